#pragma once
// The column layout that both document grids own (columnLayout()): the widths as shown and their
// total, the selected column, the horizontal scroll bar, and how each column's cells are drawn,
// derived from the column's looks.
//
// It is written once. The cells, check marks, headings, borders and column looks are the grid's
// table's (tableModel()), which the grid follows as a listener: the column commands change the
// table (the window runs them), and the layer follows (followLooks). What is the grid's own
// (its width list, the looks it draws its columns with, its editor, its width and scroll) goes
// through the small set of calls of ColumnLayoutGrid, which the grid implements. Following a
// change never writes the table.
//
// Two states: with no columns the grid shows one placeholder column while the table's looks
// describe none (hasColumns() false); with n real columns the looks describe all n.
//
// The font and the border codes the cells are drawn with are the document's settings, read
// where they are kept; nobody redraws the grid by hand after a change of its table.

#include "model/ColumnLooks.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QScrollBar>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace model {
class TableDocument;
class TableModel;
} // namespace model

// What the column layout asks of the grid it lays out: the grid's own width list, the cell looks
// it draws, its editor, its width and scroll. Both grids implement it and hand themselves to
// their layout.
class ColumnLayoutGrid {
public:
    ColumnLayoutGrid() = default;
    ColumnLayoutGrid(const ColumnLayoutGrid &) = delete;
    ColumnLayoutGrid &operator=(const ColumnLayoutGrid &) = delete;

    // The grid lays its columns out by this width list ("100,80,120").
    virtual void showColumnWidths(const QString &text) = 0;
    // Before the document replaces the table: what the grid keeps of the table that goes (the
    // editor) is put away; the column count and row range follow the table's reset.
    virtual void beforeTableReplaced() = 0;
    // A cell's text as the grid shows it: an edit in progress counts in a grid that keeps its
    // editor's text apart from the cell until it is committed. Every other read and write of
    // the cells, check marks, headings and borders goes to the table itself.
    virtual QString shownCellText(int row, int column) const = 0;
    // The cells' font: the document's.
    virtual void applyDocumentFont() = 0;
    // How the cells of one column are drawn, derived from the column's looks and the document's
    // settings: a check box, or a text with an alignment, the decimal point's offset and styles;
    // and the border codes.
    struct ColumnCellLook {
        bool checkbox = false;
        model::CellAlign align = model::CellAlign::Left;
        int offset = 0;
        bool bold = false, italic = false, underline = false;
        int right = 0, bottom = 0;
        bool operator==(const ColumnCellLook &) const = default;
    };
    // The grid draws column c's cells as looks[c] says from now on, every row alike, those it
    // has and those to come; it keeps them itself (the table holds none of it) and writes
    // nothing. An editor stays open on a text column; on a column of check boxes it closes.
    virtual void showColumnLooks(const std::vector<ColumnCellLook> &looks) = 0;
    // The window's redraw of the whole grid ends an edit on a text cell, storing what was typed,
    // as the list box's change of a cell's type does; a grid whose redraw leaves its editor
    // alone does nothing. Never called while the grid follows a change of its table.
    virtual void endEditForRedraw() {}
    // The grid is drawn again with the looks its columns have.
    virtual void redrawGrid() = 0;
    // The grid control's own width and the allowance its scroll maximum adds.
    virtual int gridWidth() const = 0;
    virtual int scrollAllowance() const = 0;
    // The layout has just set the horizontal scroll range.
    virtual void scrollRangeUpdated() {}
    // Ends an edit in progress, storing its text in the cell it belongs to. Called before cells
    // move between columns: an editor left open would afterwards write into whatever cell has
    // taken the edited one's place.
    virtual void commitEdit() {}
    // Stores the text of an edit in progress into its cell and goes on editing; true when the
    // cell's text changed.
    virtual bool storeEdit() = 0;
    // An edit in progress holds a text other than its cell's (storing it would change the cell).
    virtual bool editorHoldsChange() const = 0;

protected:
    ~ColumnLayoutGrid() = default;
};

class ColumnLayout {
    // The document the grid shows: its settings hold the font and the border codes, its table
    // the column looks (under the names below) and the cells, reached through it or through the
    // grid's ColumnLayoutGrid calls.
    model::TableDocument &document_;
    model::TableModel &table_;
    // The grid laid out, which owns this layout.
    ColumnLayoutGrid &grid_;

public:
    ColumnLayout(model::TableDocument &document, ColumnLayoutGrid &grid);
    ColumnLayout(const ColumnLayout &) = delete;
    ColumnLayout &operator=(const ColumnLayout &) = delete;

    model::TableModel &tableModel() { return table_; }
    const model::TableModel &tableModel() const { return table_; }
    model::TableDocument &document() { return document_; }
    const model::TableDocument &document() const { return document_; }
    // The grid laid out, whichever its kind: the text it shows, its editor, its width.
    ColumnLayoutGrid &grid() { return grid_; }
    const ColumnLayoutGrid &grid() const { return grid_; }

    // The document font and the border codes of the vertical (right) and horizontal (bottom)
    // lines, as the document's settings hold them.
    const QString &documentFont() const;
    int32_t documentFontSize() const;
    int32_t borderCodeRight() const;
    int32_t borderCodeBottom() const;

    // The column looks, as the table holds them: written through the table's operations.
    const model::ColumnLooks &looks() const;
    // A column's width as this view shows it: the table's, or the width a drag of the column's
    // edge is trying (0 outside the described columns).
    int32_t columnWidth(int column) const;
    // While a column's edge is dragged the view alone shows the column at the width tried (the
    // grid, the header and the scroll range follow); the table changes once, when the drag ends,
    // through the window's command. Ending the preview shows the table's widths again.
    void previewColumnWidth(int column, int32_t width);
    void endWidthPreview();
    // The column whose width is being tried; -1 while none is.
    int previewColumn() const { return previewColumn_; }

    // Pixels on either side of a column's right edge in which a header press grabs the edge.
    int32_t resizeGrabZone() const { return resizeGrabZone_; }
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    void setResizeGrabZone(int32_t pixels) { resizeGrabZone_ = pixels; }
#endif
    // The sum of the column widths, which the scroll range and the header follow.
    int32_t totalWidth() const { return totalWidth_; }
    void setTotalWidth(int32_t pixels) { totalWidth_ = pixels; }
    // The window's horizontal scroll bar (not owned; null until the window gives it one).
    QScrollBar *scrollBar() const { return scrollBar_; }
    void setScrollBar(QScrollBar *bar) { scrollBar_ = bar; }
    // The column selected in the header, -1 for none.
    int32_t selectedColumn() const { return selectedColumn_; }
    void setSelectedColumn(int32_t column) { selectedColumn_ = column; }
    // The width the placeholder column shows at when there are no real columns.
    int32_t defaultColumnWidth() const { return defaultColumnWidth_; }
    // The cells' text margins: above the baseline (from the document font's descent) and at the
    // left and right.
    int32_t verticalMargin() const { return verticalMargin_; }
    void setVerticalMargin(int32_t pixels) { verticalMargin_ = pixels; }
    int32_t horizontalMargin() const { return horizontalMargin_; }

    // ---- layout and display ----------------------------------------------------------------
    // The grid takes its columns' looks (applyColumnLooks) and is drawn again.
    void applyLooksAndRedraw();
    // The window's redraw (after a resize): as applyLooksAndRedraw, and an edit the grid's
    // redraw ends is ended (endEditForRedraw).
    void drawList();
    // The scroll bar's range and page follow the total width and the grid's width.
    void updateScrollRange();
    // The total width is summed again from the columns' widths.
    void sumColumnWidths();
    // The start-up values: no column selected, the default width, grab zone and margins.
    void setDefaults();
    // Where the decimal point of a cell with that many decimals stands, in the document font.
    int32_t decimalPointOffset(int32_t decimals);
    // The columns or their looks changed in the table (a command, a load, another view's
    // change): the widths, their total and the scroll range follow, and the columns' looks are
    // worked out again unless only widths changed (a column edge dragged, at every pointer
    // step: only the widths follow).
    void followLooks();

    // The document replaces the table (replace): the grid gets ready before (beforeTableReplaced)
    // and follows its reset; then the columns' widths and the scroll range follow it, the grid
    // takes the columns' looks, no column is selected, and the grid is drawn again.
    void followNewTable(const std::function<void()> &replace);

    // The grid takes every column's looks, the font and the border codes, without a redraw.
    // False with no real columns (the grid keeps what it drew with).
    bool applyColumnLooks();
    // The document has real columns (its looks describe them).
    bool hasColumns() const;
    // The width list built from looks().width: "100,80,120".
    QString widthText() const;
    // How many columns the layer can describe safely: the grid's count, bounded by looks().width.
    int describedColumns() const;

private:
    // What the columns' looks were last worked out from, the widths left out.
    struct DrawnFrom {
        model::ColumnLooks looks;
        QString font;
        int32_t fontSize = 0, right = 0, bottom = 0;
        int columns = -1;
        bool operator==(const DrawnFrom &) const = default;
    };
    DrawnFrom drawnFrom() const;
    DrawnFrom drawn_;

    int32_t resizeGrabZone_ = 0;
    int32_t totalWidth_ = 0;
    QPointer<QScrollBar> scrollBar_;
    int32_t selectedColumn_ = 0;
    int32_t defaultColumnWidth_ = 100;
    int32_t verticalMargin_ = 0;
    int32_t horizontalMargin_ = 0;
    int previewColumn_ = -1;
    int32_t previewWidth_ = 0;
};
