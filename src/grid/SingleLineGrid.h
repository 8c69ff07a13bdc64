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
    model::CellView shownCellView(int row, int column) const override;
    void shownRowViews(int row, model::CellView *out, int count) const override { rowViews(row, out, count); }
    void applyDocumentFont() override;
    void makeCheckboxCell(int row, int column) override { putType(row, column, TypeCheckbox); }
    void styleTextCell(int row, int column, int align, int offset, bool bold, bool italic,
                       bool underline) override
    {
        // Type 0 on the edited cell closes the editor there, as a direct write of the type does.
        if (row == editRow() && column == editColumn())
            setCellType(row, column, 0);
        putStyle(row, column, 0, align, offset, bold, italic, underline);
    }
    // Every column in one pass over the rows, each distinct look worked out once.
    void styleAllColumns(int rows, const std::vector<ColumnCellLook> &looks) override
    {
        if (rows != listCount()) {
            layout_.setAllColumnLooksByColumn(rows, looks);
            return;
        }
        std::vector<ColumnLook> put;
        for (const ColumnCellLook &k : looks)
            put.push_back({k.checkbox, k.align, k.offset, k.bold, k.italic, k.underline, k.right, k.bottom});
        // Text cells on the edited cell's column close the editor there, as a direct write of
        // the type does.
        const int e = editColumn();
        if (e >= 0 && size_t(e) < looks.size() && !looks[size_t(e)].checkbox && editRow() >= 0 && editRow() < rows)
            setCellType(editRow(), e, 0);
        putColumnLooks(put);
    }
    void styleColumn(int column, int rows, bool checkbox, int align, int offset, bool bold, bool italic,
                     bool underline, int right, int bottom) override
    {
        layout_.setColumnLooksCellByCell(column, rows, checkbox, align, offset, bold, italic, underline, right,
                                         bottom);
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
    // The list box keeps a look per cell: a change of the columns' looks is put on every cell,
    // and the widths follow.
    void looksChanged() override { layout_.followLooks(); }

    ColumnLayout layout_;
};
