#include "grid/MultiLineGrid.h"

#include "model/ColumnTable.h"
#include "model/TableDocument.h"

#include <QPlainTextEdit>

MultiLineGrid::MultiLineGrid(model::TableDocument &document, QWidget *parent)
    : MultiLineGridWidget(static_cast<model::ColumnTable &>(document.table()), parent), layout_(document, *this)
{
}

QString MultiLineGrid::shownCellText(int row, int column) const { return table().text(row, column); }

model::CellView MultiLineGrid::shownCellView(int row, int column) const { return table().textView(row, column); }

void MultiLineGrid::shownRowViews(int row, model::CellView *out, int count) const
{
    if (count == table().columns())
        table().rowTextViews(row, 0, out);
    else
        ColumnLayoutGrid::shownRowViews(row, out, count);
}

void MultiLineGrid::applyDocumentFont()
{
    textFont_ = layout_.documentFont();
    setTextSize(layout_.documentFontSize());
}

void MultiLineGrid::styleTextCell(int row, int column, int align, int offset, bool bold, bool italic,
                                  bool underline)
{
    // Storing a text cell's looks leaves an open editor on its cell: applyLooksAndRedraw comes here for
    // every cell whenever the columns' looks or widths change, and the editor follows its cell
    // at the next drawing. A parked editor keeps the DrawMode that closing it leaves.
    table().applyCellType(row, column, 0);
    if (editorParked())
        drawMode_ = highlightFrame_ == 0 ? 1 : 2; // as editCell(-1, -1) leaves it
    table().applyCellAlignment(row, column, align, offset);
    setCellBold(row, column, bold);
    setCellItalic(row, column, italic);
    setCellUnderline(row, column, underline);
}

void MultiLineGrid::styleColumn(int column, int rows, bool checkbox, int align, int offset,
                                bool bold, bool italic, bool underline, int right, int bottom)
{
    // The canvas keeps looks by column, so a whole column is set in one step, leaving what the
    // cell-by-cell writers would leave. Where the tables are not the column's length, they run.
    // A column of check boxes has no text to edit: an editor on it closes.
    if (checkbox && column == editColumn_ && editRow_ >= 0)
        editCell(-1, -1);
    const model::LookArray<int> &types = table().cellTypes();
    const bool whole = rows > 0 && column >= 0 && column < types.cols() && rows == types.rows() &&
                       rows == table().alignments().rows() && rows == table().rightBorders().rows();
    if (!whole) {
        layout_.setColumnLooksCellByCell(column, rows, checkbox, align, offset, bold, italic, underline,
                                         right, bottom);
        return;
    }
    model::ColumnTable &t = table();
    if (checkbox) {
        t.applyColumnType(column, 2);
    } else {
        t.applyColumnType(column, 0);
        if (editorParked())
            drawMode_ = highlightFrame_ == 0 ? 1 : 2; // as editCell(-1, -1) leaves it
        t.applyColumnAlignment(column, align, offset);
        setCellBold(0, column, bold);
        setCellItalic(0, column, italic);
        setCellUnderline(0, column, underline);
    }
    t.applyColumnBorders(column, right, bottom);
}

bool MultiLineGrid::editorParked() const
{
    return editRow_ < 0 && editColumn_ < 0 &&
           (!editor_ || (editor_->y() == -500 && editor_->size() == QSize(1, 1)));
}

void MultiLineGrid::commitEdit()
{
    // The canvas commits a changed text into the cell it remembers when its editor closes.
    if (editRow() >= 0 && editColumn() >= 0)
        editCell(-1, -1);
}

void MultiLineGrid::scrollRangeUpdated()
{
    // Also without the window's vertical bar: the canvas still notes whether its rows overflow.
    updateVerticalScroll();
}
