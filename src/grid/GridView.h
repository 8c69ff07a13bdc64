#pragma once
// What a document window asks of its grid, whichever grid it is: both grids implement it, and the
// window holds its grid as one of these. Besides what the column layout asks (ColumnLayoutGrid):
// the cell editor (open it on a cell, its caret and selection, the clipboard on its text), the
// reveal of a cell, the highlighted frame, the drawing gate, the rows' default height, the scroll
// and the selected row.

#include "grid/ColumnLayout.h"
#include "grid/EditedCellText.h"

#include <QString>
#include <QtGlobal>
#include <cstdint>

class QWidget;

// The frame around the highlighted block: shown, to be erased at the grid's next drawing, or none.
enum class HighlightFrame { Erasing = -1, None = 0, Shown = 1 };
// The drawing gate. Held: redraw requests wait for the grid's next paint. The other states are
// kept as the windows set them (normal, scrolled, editing) and draw alike.
enum class DrawMode { Held = -1, Normal = 0, Scrolled = 1, Editing = 2 };

class GridView : public ColumnLayoutGrid {
public:
    // The grid as the control placed in the window.
    virtual QWidget *widget() = 0;
    virtual ColumnLayout &columnLayout() = 0;
    virtual const ColumnLayout &columnLayout() const = 0;

    // ---- the cell editor ----
    // Opens the editor on a cell, storing what was typed into the cell it leaves; (-1, -1) only
    // closes it.
    virtual void editCell(int row, int column) = 0;
    // The cell the editor is open on; -1 while it is closed.
    virtual int editRow() const = 0;
    virtual int editColumn() const = 0;
    // The open edit the editor shows: its cell, its text as typed, the caret and the selection
    // as positions in the whole text, and the clipboard on all of that selection.
    virtual EditedCellText &edit() = 0;
    virtual const EditedCellText &edit() const = 0;
    // The open editor's caret placed, a position in the cell's text (where a click fell).
    virtual void placeEditorCaret(int32_t pos) = 0;
    // A command wrote the cell the editor is open on (through the table): the editor shows the
    // cell's text and keeps it.
    virtual void editorShowsCell(int row, int column) = 0;
    // The focus went from the editor to elsewhere in the window (a Shift-click, "行を選択",
    // "列を選択"): what the grid's editor does then.
    virtual void editorLeft() {}
    // The editor open on the cell closes, storing what was typed (a click off the cells, the
    // cell losing the focus).
    virtual void closeEditorOn(int row, int column) = 0;

    // ---- what it shows ----
    // Scrolls the rows so that the cell shows; the horizontal position that shows it (as far as
    // the columns reach), which the window's bar takes.
    virtual int revealCell(int row, int column) = 0;
    // The frame around the highlighted block (Shown, or Erasing at the next drawing).
    virtual void setHighlightFrame(HighlightFrame state) = 0;
    // The cells of a range drawn again; (-1, -1, 0, 0) the whole grid.
    virtual void redrawCells(int firstRow, int firstColumn, int lastRow, int lastColumn) = 0;
    // The drawing gate; a grid may keep it without effect.
    virtual DrawMode drawMode() const = 0;
    virtual void setDrawMode(DrawMode mode) = 0;
    // The height of one line of the document's font (model::TableDocument::lineHeight).
    virtual int defaultRowHeight() const = 0;
    // The rows follow the document's line height and row height mode: after each command (rows
    // whose heights follow their lines take the heights of what the command wrote), and when the
    // window handed the document another line height or the mode changed.
    virtual void followLines() = 0;

    // ---- scroll and the selected row ----
    // Horizontal offset in pixels; vertical in the grid's own unit (rows or pixels).
    virtual int scrollPositionX() const = 0;
    virtual void setScrollPositionX(int pixels) = 0;
    virtual int scrollPosition() const = 0;
    // The vertical offset held to the grid's range, its bar in step.
    virtual void scrollRowsTo(int32_t y) = 0;
    // Scroll bars shown only when needed (true) or always.
    virtual void setAutoHideScrollbars(bool) {}
    // The selected row (-1 none), the one "一行削除" removes and "一行挿入" inserts before.
    virtual int listIndex() const = 0;
    virtual void chooseRow(int row) = 0;
    // "行を選択" also makes its row the selected row: in a grid whose cell clicks select no row,
    // it is the way to choose one for the row commands.
    virtual bool menuChoosesRow() const { return false; }

protected:
    ~GridView() = default;
};
