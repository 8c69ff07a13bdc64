#pragma once
// The grid of single-line documents: the list box laid out by the shared column layout it owns,
// both over the document's table (a model::RowTable), which the document keeps while the grid
// lives.

#include "grid/GridView.h"
#include "grid/SingleLineGridBase.h"

class SingleLineGrid : public SingleLineGridBase, public GridView {
public:
    explicit SingleLineGrid(model::TableDocument &document, QWidget *parent = nullptr);

    ColumnLayout &columnLayout() override { return layout_; }
    const ColumnLayout &columnLayout() const override { return layout_; }

    // ---- the list box as the window's grid ----
    QWidget *widget() override { return this; }
    void editCell(int row, int column) override { SingleLineGridBase::editCell(row, column); }
    int editRow() const override { return SingleLineGridBase::editRow(); }
    int editColumn() const override { return SingleLineGridBase::editColumn(); }
    // With no editor open there is no caret to read or place.
    bool readEditorCaret(int32_t &pos) const override;
    void placeEditorCaret(int32_t pos) override;
    void setEditorSelection(qsizetype anchor, qsizetype caret) override
    {
        SingleLineGridBase::setEditorSelection(anchor, caret);
    }
    bool editorSelection(qsizetype &anchor, qsizetype &caret) const override;
    void editorClip(Clip op, const QString &text) override;
    void editorShowsCell(int row, int column) override;
    // The list box's editor ends when it loses the focus; in a window that is not active the
    // focus does not move, and the edit ends all the same.
    void editorLeft() override { commitEdit(); }
    void closeEditorOn(int row, int column) override { SingleLineGridBase::closeEditorOn(row, column); }
    int revealCell(int row, int column) override { return SingleLineGridBase::revealCell(row, column); }
    void setHighlightFrame(int state) override { SingleLineGridBase::setHighlightFrame(state); }
    // The list box draws its rows whole.
    void redrawCells(int, int, int, int) override { refresh(); }
    int drawMode() const override { return SingleLineGridBase::drawMode(); }
    void setDrawMode(int mode) override { SingleLineGridBase::setDrawMode(mode); }
    int defaultRowHeight() const override { return SingleLineGridBase::defaultRowHeight(); }
    // Every row stands one line of the document's font high.
    void followLines() override;
    int scrollPositionX() const override { return SingleLineGridBase::scrollPositionX(); }
    void setScrollPositionX(int pixels) override { SingleLineGridBase::setScrollPositionX(pixels); }
    int scrollPosition() const override { return SingleLineGridBase::scrollPosition(); }
    void scrollRowsTo(int32_t row) override;
    void setAutoHideScrollbars(bool on) override;
    int listIndex() const override { return SingleLineGridBase::listIndex(); }
    // The row chosen stays chosen (for "一行削除" and "一行挿入") until the next click that is
    // not swallowed; the list box never keeps a row selected of its own accord.
    void chooseRow(int row) override;
    bool menuChoosesRow() const override { return true; }
    // A row is being chosen through chooseRow: the list box's selection is meant to stay.
    bool choosingRow() const { return choosingRow_; }

    // ---- the list box under the column layout ----
    void showColumnWidths(const QString &text) override { setColumnWidths(text); }
    void beforeTableReplaced() override { prepareForNewTable(); }
    // An edit in progress shows as its cell's text; the rest of the cells, the check marks,
    // headings and borders are read and written in the table itself.
    QString shownCellText(int row, int column) const override { return cellText(row, column); }
    void applyDocumentFont() override;
    // Kept per column: the look of every row, those to come too, costs one entry a column. An
    // open editor stays as it is, with what was typed in it.
    void showColumnLooks(const std::vector<ColumnCellLook> &looks) override
    {
        std::vector<ColumnLook> put;
        put.reserve(looks.size());
        for (const ColumnCellLook &k : looks)
            put.push_back({k.checkbox, k.align, k.offset, k.bold, k.italic, k.underline, k.right, k.bottom});
        setColumnLooks(put);
    }
    void endEditForRedraw() override
    {
        const int e = editColumn();
        if (editRow() >= 0 && e >= 0 && e < layout_.describedColumns() && !layout_.looks().isCheckBoxColumn(e))
            closeEditorOn(editRow(), e);
    }
    void redrawGrid() override { refresh(true); }
    // A cell outside the table only closes the editor, storing what was typed.
    void commitEdit() override
    {
        if (editorOpen())
            editCell(-1, -1);
    }
    bool storeEdit() override { return storeEditor(); }
    bool editorHoldsChange() const override { return editorDiffersFromCell(); }
    int gridWidth() const override { return width(); }
    // The list box's own frame and scroll bar take room beside the columns.
    int scrollAllowance() const override { return 16; }

private:
    // A change of the columns' looks: the widths and the looks the list box draws follow.
    void looksChanged() override { layout_.followLooks(); }

    ColumnLayout layout_;
    bool choosingRow_ = false;
};
