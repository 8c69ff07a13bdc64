// The canvas grid: construction, opening, columns, widths, text size, cell types and styles,
// scroll offsets.
#include "grid/MultiLineGridWidget.h"

#include "fw/Val.h"
#include "grid/MultiLineGridWidgetText.h"
#include "model/ColumnTable.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

MultiLineGridWidget::MultiLineGridWidget(model::ColumnTable &table, QWidget *parent) : fw::Canvas(parent), table_(table)
{
    rebuildColumnSums();
    table_.addListener(this);
}

MultiLineGridWidget::~MultiLineGridWidget()
{
    table_.removeListener(this);
    // The editor, the scroll bar and the window belong to the owner; only forget them.
    editor_ = nullptr;
    rowScrollBar_ = nullptr;
}

QString MultiLineGridWidget::CellText(int row, int column) const { return table_.cellTexts().text(row, column); }

model::CellView MultiLineGridWidget::CellView(int row, int column) const { return table_.cellTexts().view(row, column); }

void MultiLineGridWidget::SetCell(int row, int column, QStringView text) { table_.setText(row, column, text); }

void MultiLineGridWidget::SetCell(int row, int column, const QString &text) { table_.setText(row, column, text); }

int MultiLineGridWidget::ColumnCount() const { return table_.columns(); }

int64_t MultiLineGridWidget::totalHeight() const { return table_.heights().total(); }

int64_t MultiLineGridWidget::rowTop(int row) const { return table_.heights().top(row); }

void MultiLineGridWidget::Event_Open()
{
    xInit();
    if (xOpen)
        xOpen();
    if (Open)
        Open();
}

void MultiLineGridWidget::xInit()
{
    rowHeightMode_ = 2;
    setDefaultRowHeight(17);
    xRow_prev = -1;
    xCol_prev = -1;
    xEditRow = -1;
    xEditCol = -1;
    xAllowResize = true;
    xAllowResizeRows = true;
    xResizeBuffer = 2;
    xDblclickTime = 40;
    xWrapText = true;
    xBorderColor = QColor(192, 192, 192);
    xMarginH = 5;
    xMarginV = -2;
    drawMode_ = 0;
}

void MultiLineGridWidget::xRedimArrays(int, int lastColumn)
{
    // The table keeps its own stores in shape; what the grid keeps per column follows.
    const size_t n = size_t(std::max(0, lastColumn + 1));
    sortDirections_.resize(n, 0);
    xBold.resize(n, false);
    xItalic.resize(n, false);
    xUnderline.resize(n, false);
}

void MultiLineGridWidget::setColumnCount(int count)
{
    count = std::max(0, count);
    // Through the table (the count, the stores and numbered headings for new columns in one
    // operation), which tells every listener, this grid too; also where the stores have not
    // taken the table's length yet (a new table's).
    if (count != table_.columns() || table_.cellTexts().rows() != table_.rows())
        table_.setColumnCount(count);
    layOutColumns(count);
}

void MultiLineGridWidget::layOutColumns(int count)
{
    if (count == 0)
        xColumnWidth.clear();
    else
        xColumnWidth.assign(size_t(count), 100);
    rebuildColumnSums();
    // The per-column arrays are always at least count columns wide, as the table's stores are:
    // a count lowered, a row operation, then the count raised again must still find room for
    // every column.
    if (int(xBold.size()) < count)
        xRedimArrays(table_.rows() - 1, std::max(count, table_.cellTexts().cols()) - 1);
}

void MultiLineGridWidget::setColumnWidths(const QString &text)
{
    xColumnWidths = text;
    if (text.isEmpty()) {
        setColumnCount(0);
        xColumnWidths = text;
        return;
    }
    const QStringList fields = text.split(QLatin1Char(','));
    const int n = std::max<int>(1, int(fields.size()));
    xColumnWidth.assign(size_t(n), 0);
    for (int i = 0; i < int(fields.size()); ++i) {
        const QString &f = fields[i];
        const double v = fw::Val(f);
        double w;
        if (f.endsWith(QLatin1Char('%')))
            w = double(width()) * v / 100.0;
        else
            w = v;
        // Cut to whole pixels; a value out of the int range (or not a number) gives 0.
        if (!std::isfinite(w) || std::fabs(w) > 1e9)
            w = 0;
        xColumnWidth[size_t(i)] = int(std::trunc(w));
    }
    rebuildColumnSums();
}

void MultiLineGridWidget::setCellType(int row, int column, int type)
{
    table_.applyCellType(row, column, type);
    if (type == 0)
        EditCell(-1, -1);
}

int MultiLineGridWidget::CellType(int row, int column) const { return table_.cellType(row, column); }

void MultiLineGridWidget::setCellBold(int, int column, bool value)
{
    if (column >= 0 && size_t(column) < xBold.size())
        xBold[size_t(column)] = value;
}

void MultiLineGridWidget::setCellItalic(int, int column, bool value)
{
    if (column >= 0 && size_t(column) < xItalic.size())
        xItalic[size_t(column)] = value;
}

void MultiLineGridWidget::setCellUnderline(int, int column, bool value)
{
    if (column >= 0 && size_t(column) < xUnderline.size())
        xUnderline[size_t(column)] = value;
}

void MultiLineGridWidget::setTextSize(int size)
{
    xTextSize = size;
    // The default row height stays the owner's, measured from the document's font, which is
    // also what a save writes and an open measures again: a second rule here (the size and five
    // more) would show rows at one height and keep them at another. Where heights follow a rule
    // the rows are fitted to it again.
    if (rowHeightMode_ != 2)
        setDefaultRowHeight(xDefaultRowHeight);
}

void MultiLineGridWidget::setScrollPositionX(int pixels)
{
    xScrollPositionX = pixels;
    drawMode_ = 1;
    followEditor();
    xDrawList(QStringLiteral("ScrollPositionX"), true, 0, 0, table_.rows() - 1, ColumnCount() - 1);
}

void MultiLineGridWidget::setScrollPosition(int pixels)
{
    xScrollPosition = pixels;
    drawMode_ = 1;
    followEditor();
    xDrawList(QStringLiteral("ScrollPosition"), true, 0, 0, table_.rows() - 1, ColumnCount() - 1);
}

int MultiLineGridWidget::RevealCell(int row, int column)
{
    if (row >= 0 && row < table_.rows()) {
        const int64_t top = table_.heights().top(row), bottom = table_.heights().top(row + 1);
        int64_t y = xScrollPosition;
        if (bottom - y > height())
            y = bottom - height();
        if (top < y)
            y = top;
        const int to = int(std::clamp<int64_t>(y, 0, INT32_MAX));
        if (to != xScrollPosition) {
            if (rowScrollBar_)
                rowScrollBar_->setValue(to);
            else
                setScrollPosition(to);
        }
    }
    int64_t x = xScrollPositionX;
    if (column >= 0 && column < ColumnCount()) {
        const int64_t left = columnLeft(column), right = left + columnWidth(column);
        if (right - x > width())
            x = right - width();
        if (left < x)
            x = left;
    }
    return int(std::clamp<int64_t>(x, 0, INT32_MAX));
}

int MultiLineGridWidget::columnWidth(int column) const
{
    return (column >= 0 && size_t(column) < xColumnWidth.size()) ? xColumnWidth[size_t(column)] : 0;
}

bool MultiLineGridWidget::columnBold(int column) const
{
    return column >= 0 && size_t(column) < xBold.size() && xBold[size_t(column)];
}

bool MultiLineGridWidget::columnItalic(int column) const
{
    return column >= 0 && size_t(column) < xItalic.size() && xItalic[size_t(column)];
}

bool MultiLineGridWidget::columnUnderline(int column) const
{
    return column >= 0 && size_t(column) < xUnderline.size() && xUnderline[size_t(column)];
}

int64_t MultiLineGridWidget::totalWidth() const { return colLeft_.back(); }

int64_t MultiLineGridWidget::columnLeft(int column) const
{
    column = std::clamp(column, 0, int(colLeft_.size()) - 1);
    return colLeft_[size_t(column)];
}

void MultiLineGridWidget::rebuildColumnSums()
{
    colLeft_.assign(xColumnWidth.size() + 1, 0);
    for (size_t i = 0; i < xColumnWidth.size(); ++i)
        colLeft_[i + 1] = colLeft_[i] + xColumnWidth[i];
}
