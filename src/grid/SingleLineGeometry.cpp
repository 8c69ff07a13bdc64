// Where the single-line grid's cells stand: the widths laid out from the width list, the cells'
// rectangles, the cell under a point and the scroll that shows a cell.
#include "grid/SingleLineGeometry.h"

#include "grid/SingleLineGridWidget.h"

#include <QScrollBar>
#include <QStringList>
#include <algorithm>

namespace {
// The width of each column before the first field, and of every column when the width list is
// empty.
constexpr int kDefaultColumnWidth = 100;
} // namespace

// Two zero edges match the single starting column, so totalPixelWidth and columnLeft read 0 before
// the first layOut.
SingleLineGeometry::SingleLineGeometry(SingleLineGridWidget &grid) : grid_(grid), lefts_(2, 0) {}

void SingleLineGeometry::setColumnCount(int n)
{
    columns_ = n;
    layOut();
}

void SingleLineGeometry::setColumnWidths(const QString &text)
{
    widthText_ = text;
    layOut();
}

void SingleLineGeometry::layOut()
{
    // An empty list must give no fields: split would give one empty field, whose toInt of 0 would
    // make every column 0 pixels wide.
    const QStringList fields = widthText_.isEmpty() ? QStringList() : widthText_.split(QLatin1Char(','));
    const int avail = grid_.viewport() ? grid_.viewport()->width() : grid_.width();
    widths_.assign(size_t(columns_), kDefaultColumnWidth);
    int last = kDefaultColumnWidth;
    for (int c = 0; c < columns_; ++c) {
        if (c < fields.size()) {
            const QString f = fields[c].trimmed();
            int w;
            // A share of the viewport: "25%" with a viewport 400 wide gives 100.
            if (f.endsWith(QLatin1Char('%')))
                w = int(double(avail) * f.chopped(1).toDouble() / 100.0);
            else
                w = f.toInt();
            // A negative field gives 0; last carries over, so "50,80" over four columns lays out
            // 50, 80, 80, 80.
            last = std::max(0, w);
        }
        widths_[size_t(c)] = last;
    }
    // One edge more than columns: the last entry is the total width.
    lefts_.assign(size_t(columns_) + 1, 0);
    for (int c = 0; c < columns_; ++c)
        lefts_[size_t(c) + 1] = lefts_[size_t(c)] + widths_[size_t(c)];
}

int SingleLineGeometry::columnPixelWidth(int column) const
{
    return column >= 0 && column < columns_ ? widths_[size_t(column)] : 0;
}

int SingleLineGeometry::columnLeft(int column) const
{
    // Clamped, so column columns_ reads the right edge of them all and any index outside reads an
    // edge.
    return lefts_[size_t(std::clamp(column, 0, columns_))];
}

int SingleLineGeometry::visibleRows() const
{
    // Whole rows only, rounded down; at least one even when the viewport is lower than a row.
    return std::max(1, grid_.viewport()->height() / rowHeight_);
}

void SingleLineGeometry::updateVerticalRange()
{
    QScrollBar *vb = grid_.verticalScrollBar();
    // The highest value leaves the last rows filling the page: 100 rows with 20 shown give 0 to
    // 80.
    vb->setRange(0, std::max(0, grid_.cells().rowCount() - visibleRows()));
    vb->setPageStep(visibleRows());
}

QRect SingleLineGeometry::cellRect(int row, int column) const
{
    if (column < 0 || column >= columns_ || row < 0)
        return {};
    const int x = lefts_[size_t(column)] - scrollX_;
    const int y = (row - grid_.scrollPosition()) * rowHeight_;
    return QRect(x, y, widths_[size_t(column)], rowHeight_);
}

int SingleLineGeometry::columnAt(int x) const
{
    // The first column whose right edge lies beyond x.
    const auto it = std::upper_bound(lefts_.begin() + 1, lefts_.end(), x);
    // With edges 0, 100, 180, x = 150 finds 180 and gives column 1; x beyond the total gives
    // columns_, which cellAt rejects.
    return std::max(0, int(it - lefts_.begin()) - 1);
}

bool SingleLineGeometry::cellAt(const QPoint &p, int &row, int &column) const
{
    row = column = -1;
    // Integer division rounds toward zero, so without this check a point a few pixels above the
    // viewport would read as the first row shown.
    if (p.y() < 0)
        return false;
    const int r = p.y() / rowHeight_ + grid_.scrollPosition();
    const int x = p.x() + scrollX_;
    if (r >= grid_.cells().rowCount() || x < 0 || x >= totalPixelWidth())
        return false;
    row = r;
    column = columnAt(x);
    return column >= 0 && column < columns_;
}

int SingleLineGeometry::scrollXShowing(int column) const
{
    int x = scrollX_;
    if (column >= 0 && column < columns_) {
        const int left = lefts_[size_t(column)], right = lefts_[size_t(column) + 1];
        const int shown = grid_.viewport()->width();
        // The right edge is brought in first and the left edge wins after: viewport 300, column
        // 200 to 600, scroll 0 gives 300, then 200.
        if (right - x > shown)
            x = right - shown;
        if (left < x)
            x = left;
    }
    return x;
}
