#pragma once
// The cursor and the edit session of a document window, the same in both window kinds: the
// current cell, the cell the grid's editor is open on, the highlighted block and the check boxes
// it sets together, the clicks that made them, and the caret the editor keeps while the window
// is behind. The window's cell events and commands move them through the steps below; the grid
// shows them.

#include "grid/EditedCellText.h"
#include "window/WindowCursor.h"

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <optional>

class DecimalPlacesFit;
class GridView;
class WindowControls;
namespace model {
class TableModel;
}

class EditSession {
public:
    // A cell of the table, and a block of cells from its first to its last row and column.
    struct Cell {
        int32_t row = 0;
        int32_t column = 0;
        bool operator==(const Cell &) const = default;
    };
    struct CellBlock {
        int32_t firstRow = 0;
        int32_t firstColumn = 0;
        int32_t lastRow = 0;
        int32_t lastColumn = 0;
        bool operator==(const CellBlock &) const = default;
    };

    // The clicks that made the current cell and the highlighted block (the cursor keeps those).
    struct Selection {
        int32_t pointerColumn = 0; // cell under the pointer as last shown, from 1
        int32_t pointerRow = 0;
        int32_t clickedRow = 0; // cell last clicked
        int32_t clickedColumn = 0;
        bool rowOrColumnChosen = false;
        bool onCheckBox = false;
    };

    // Which of the clicked cell's lines becomes the block: its row, or its column.
    enum class RowOrColumn { Row, Column };

    // The session works with the window's controls (made after it: it reaches them at each use)
    // and tells the window when the grid's editor opened (true) or closed, for the status line
    // and the modified mark.
    EditSession(model::TableModel &table, DecimalPlacesFit &decimalPlaces, const WindowControls &controls,
                std::function<void(bool open)> editorShown);
    EditSession(const EditSession &) = delete;
    EditSession &operator=(const EditSession &) = delete;

    // ---- the positions ----------------------------------------------------------------------
    // The current cell, the editor's cell and the highlighted block, which follow the table as
    // it changes.
    WindowCursor &cursor() { return cursor_; }
    const WindowCursor &cursor() const { return cursor_; }
    Selection &selection() { return selection_; }
    const Selection &selection() const { return selection_; }

    // The cell open in the cell editor and the highlighted block; none when there is none.
    std::optional<Cell> editedCell() const;
    std::optional<CellBlock> highlightedBlock() const;
    // The cell the cell editor stands on, or last stood on when it is closed: the cell keys move
    // on from it and a paste goes there.
    std::optional<Cell> editorCell() const;
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // The current cell; none when there is none.
    std::optional<Cell> currentCell() const;
    // The check box a click made current, shown highlighted; none when the current cell is no
    // check box.
    std::optional<Cell> currentCheckBox() const;
    // The column of check boxes the highlighted block lies in, whose boxes one click sets
    // together; -1 when the block is not one such column.
    int32_t blockCheckBoxColumn() const { return cursor_.blockCheckColumn; }
#endif

    // ---- the highlighted block -----------------------------------------------------------------
    // Records the block spanned by two corner cells in any order; the caller shows it
    // (cursor().showBlock()).
    void setHighlightedBlock(int32_t row1, int32_t col1, int32_t row2, int32_t col2);
    // "行を選択" or "列を選択": the row clickedRow or the column clickedColumn becomes the block.
    void selectRowOrColumn(RowOrColumn which);
    // Every check box of the selected column set or cleared.
    void setAllCheckBoxes(bool state);

    // ---- the cell editor -----------------------------------------------------------------------
    // The open edit: its cell, its text as typed, the caret and the selection in the whole text.
    // The grid's editor is a view of it (the grid is made after the session and goes first).
    EditedCellText &edit() { return edit_; }
    const EditedCellText &edit() const { return edit_; }
    // A cell is open in the grid's editor, as the person sees it.
    bool editorOpen() const { return editorOpen_; }
    // The grid's editor opened on a cell or closed, whatever opened or closed it (a click, a
    // key, a command, the grid itself): the window counts a cell as edited exactly while the
    // person sees an editor, and never keeps a count of its own beside the grid's. The status
    // line names the cell the editor opened on, however it got there.
    void gridEditorOpened(bool open);
    // Opens the grid's editor on a cell; the columns of the cell it left fit their places.
    void gridEditCell(int32_t row, int32_t column);
    // The cell the grid's editor is open on, whoever opened it; none while it is closed.
    std::optional<Cell> gridEditorCell() const;
    bool gridEditorOn(int32_t row, int32_t column) const { return gridEditorCell() == Cell{row, column}; }
    // Scrolls the grid so that the whole cell shows (its top-left part when it is larger).
    void gridRevealCell(int32_t row, int32_t column);
    // Stores the open editor's text into its cell (DocumentWindow::storeEditor).
    void storeEditor();
    // Stores the open editor's text and closes the editor, before a command that writes cells
    // the editor may stand on (column settings, automatic insertion): an editor left open would
    // write its text back over the command's result when it leaves its cell.
    void endEditBeforeCommand();

    // ---- the edit left for a command ----------------------------------------------------------
    // A command that changes the table runs with the editor's text stored and the editor closed:
    // the cell, its caret and selection are kept here (they are what the window's return to the
    // front restores too), and the cursor follows the cell while the table changes.
    void leaveEditForCommand();
    // After the command the edit goes on on its cell at its new place, the caret and selection
    // where they were, unless it ends for good: endsForGood (the command's entry says so, and the
    // command changed the table), or its row went, or no cell of text stands there any more.
    // When the edited column went, the edit goes on in the cell that came into its place, or in
    // the new last column when it was the last, the caret at the end. False: the edit ended for
    // good, and the keys go to the window.
    bool backToEditAfterCommand(bool endsForGood);

    // Opens the editor on a cell scrolled into view with a selection (a find's match), which the
    // window's return to the front keeps; the cell keys move on from it. False when no editor
    // stands there.
    bool openWithSelection(int32_t row, int32_t column, qsizetype anchor, qsizetype caret);

    // ---- the caret kept while the window is behind ---------------------------------------------
    // The window goes behind: the editor's caret and selection are kept for its return.
    void keepCaret();
    // The window comes to the front: the editor is on its cell with the caret and selection it
    // had, or that a command run meanwhile gave it (keepSelection).
    void restoreCaret();
    // The editor's selection to come back with (a find opening its match).
    void keepSelection(qsizetype anchor, qsizetype caret);
    // The editor ended by the status placard: it comes back with the caret at the start.
    void caretToStart() { caretWhenInactive_ = 0; }

private:
    GridView &grid() const;

    model::TableModel &table_;
    DecimalPlacesFit &decimalPlaces_;
    const WindowControls &controls_;
    std::function<void(bool open)> editorShown_;
    EditedCellText edit_;
    WindowCursor cursor_;
    Selection selection_;
    bool editorOpen_ = false;           // written by gridEditorOpened only
    bool leftForCommand_ = false;       // an edit was left for the running command
    int32_t caretWhenInactive_ = 0;     // caret of the cell editor across deactivation
    qsizetype anchorWhenInactive_ = -1; // the anchor of its selection then (-1: at the caret)
};
