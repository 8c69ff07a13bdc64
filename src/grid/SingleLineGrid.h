#pragma once
// The grid of single-line documents: the list box laid out by the shared column layout it owns,
// both over the document's table (a model::RowTable), which the document keeps while the grid
// lives.

#include "grid/ColumnLayout.h"
#include "grid/SingleLineGridBase.h"

class SingleLineGrid : public SingleLineGridBase, public ColumnLayoutGrid {
public:
    explicit SingleLineGrid(model::TableDocument &document, QWidget *parent = nullptr);

    ColumnLayout &columnLayout() { return layout_; }
    const ColumnLayout &columnLayout() const { return layout_; }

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
        if (editRow() >= 0 && e >= 0 && e < layout_.describedColumns() && layout_.looks().kind.value(e) != 1)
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
};
