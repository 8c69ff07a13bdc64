#pragma once
// The grid of multi-line documents: the canvas grid laid out by the shared column layout it owns,
// both over the document's table (a model::ColumnTable), which the document keeps while the grid
// lives. The canvas's own operations stay as they are; the layout reaches the cells through the
// table.

#include "grid/GridView.h"
#include "grid/MultiLineGridWidget.h"

class MultiLineGrid : public MultiLineGridWidget, public GridView {
public:
    explicit MultiLineGrid(model::TableDocument &document, QWidget *parent = nullptr);

    ColumnLayout &columnLayout() override { return layout_; }
    const ColumnLayout &columnLayout() const override { return layout_; }

    // ---- the canvas as the window's grid ----
    QWidget *widget() override { return this; }
    void editCell(int row, int column) override { MultiLineGridWidget::editCell(row, column); }
    int editRow() const override { return MultiLineGridWidget::editRow(); }
    int editColumn() const override { return MultiLineGridWidget::editColumn(); }
    bool readEditorCaret(int32_t &pos) const override
    {
        pos = editorCaret();
        return true;
    }
    void placeEditorCaret(int32_t pos) override { setEditorCaret(pos); }
    void setEditorSelection(qsizetype anchor, qsizetype caret) override
    {
        MultiLineGridWidget::setEditorSelection(anchor, caret);
    }
    bool editorSelection(qsizetype &anchor, qsizetype &caret) const override;
    void editorClip(Clip op, const QString &text) override;
    void editorShowsCell(int row, int column) override;
    void closeEditorOn(int row, int column) override { MultiLineGridWidget::closeEditorOn(row, column); }
    int revealCell(int row, int column) override { return MultiLineGridWidget::revealCell(row, column); }
    void setHighlightFrame(int state) override { MultiLineGridWidget::setHighlightFrame(state); }
    void redrawCells(int firstRow, int firstColumn, int lastRow, int lastColumn) override
    {
        invalidateCell(firstRow, firstColumn, lastRow, lastColumn);
    }
    int drawMode() const override { return MultiLineGridWidget::drawMode(); }
    void setDrawMode(int mode) override { MultiLineGridWidget::setDrawMode(mode); }
    int defaultRowHeight() const override { return MultiLineGridWidget::defaultRowHeight(); }
    void followLines() override { MultiLineGridWidget::followLines(); }
    int scrollPositionX() const override { return MultiLineGridWidget::scrollPositionX(); }
    void setScrollPositionX(int pixels) override { MultiLineGridWidget::setScrollPositionX(pixels); }
    int scrollPosition() const override { return MultiLineGridWidget::scrollPosition(); }
    void scrollRowsTo(int32_t y) override;
    // The canvas scrolls through the window's own bars: it has none of its own to hide.
    int listIndex() const override { return MultiLineGridWidget::listIndex(); }
    void chooseRow(int row) override { setListIndex(row); }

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
