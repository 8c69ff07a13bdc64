#pragma once
// The grid of multi-line documents: the canvas grid with the shared column layer on top, both
// over the document's table (a model::ColumnTable), which the document keeps while the grid
// lives. The canvas's own operations stay as they are; the layer reaches the cells through the
// table.

#include "grid/ColumnLayout.h"
#include "grid/ListBoxCanvas.h"

class ListBoxExM : public ListBoxCanvas, public ColumnLayout {
public:
    explicit ListBoxExM(model::TableDocument &document, QWidget *parent = nullptr);

    // The canvas asks these of its owner class; both are the column layer's.
    void DrawList() override { ColumnLayout::DrawList(); }
    void ResetScroll() override { ColumnLayout::ResetScroll(); }

    // ---- the canvas under the column layer ----
    void cmSetWidthText(const QString &text) override { setColumnWidths(text); }
    void cmPrepareForNewTable() override { prepareForNewTable(); }
    void cmApplyFont() override;
    void cmSetCheckboxCell(int row, int column) override { setCellType(row, column, 2); }
    void cmSetTextCell(int row, int column, int align, int offset, bool bold, bool italic,
                       bool underline) override;
    void cmSetColumnLooks(int column, int rows, bool checkbox, int align, int offset, bool bold,
                          bool italic, bool underline, int right, int bottom) override;
    void cmRefresh() override { Refresh(); }
    void cmCommitEdit() override;
    bool cmStoreEdit() override { return storeEditor(); }
    int cmWidth() const override { return width(); }
    int cmScrollAllowance() const override { return 0; }
    void cmAfterResetScroll() override;

private:
    // A change of the columns' looks: the widths follow and the cells take the looks.
    void looksChanged() override { followLooks(); }
    // The in-place editor is closed and parked: closing it again would change only the DrawMode.
    bool editorParked() const;
};
