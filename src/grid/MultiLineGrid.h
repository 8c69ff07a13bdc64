#pragma once
// The grid of multi-line documents: the canvas grid laid out by the shared column layout it owns,
// both over the document's table (a model::ColumnTable), which the document keeps while the grid
// lives. The canvas's own operations stay as they are; the layout reaches the cells through the
// table.

#include "grid/ColumnLayout.h"
#include "grid/MultiLineGridWidget.h"

class MultiLineGrid : public MultiLineGridWidget, public ColumnLayoutGrid {
public:
    explicit MultiLineGrid(model::TableDocument &document, QWidget *parent = nullptr);

    ColumnLayout &columnLayout() { return layout_; }
    const ColumnLayout &columnLayout() const { return layout_; }

    // The canvas asks these of its owner class; both are the column layout's.
    void applyLooksAndRedraw() override { layout_.applyLooksAndRedraw(); }
    void updateScrollRange() override { layout_.updateScrollRange(); }

    // ---- the canvas under the column layout ----
    void showColumnWidths(const QString &text) override { setColumnWidths(text); }
    void beforeTableReplaced() override { prepareForNewTable(); }
    QString shownCellText(int row, int column) const override;
    void applyDocumentFont() override;
    // Kept per column: the look of every row, those to come too, costs one entry a column.
    void showColumnLooks(const std::vector<ColumnCellLook> &looks) override;
    void redrawGrid() override { Refresh(); }
    void commitEdit() override;
    bool storeEdit() override { return storeEditor(); }
    bool editorHoldsChange() const override { return editorDiffersFromCell(); }
    int gridWidth() const override { return width(); }
    int scrollAllowance() const override { return 0; }
    void scrollRangeUpdated() override;

private:
    // A change of the columns' looks: the widths and the looks the grid draws follow.
    void looksChanged() override { layout_.followLooks(); }
    // The in-place editor is closed and parked: closing it again would change only the DrawMode.
    bool editorParked() const;

    ColumnLayout layout_;
};
