// Where the multi-line grid's cells stand: the columns' running left edges, the rows' tops from
// the table's running sums, and the hit tests of a point.
#include "grid/MultiLineGeometry.h"

#include "model/ColumnTable.h"

#include <algorithm>

MultiLineGeometry::MultiLineGeometry(const model::ColumnTable &table) : table_(table)
{
    setColumnWidths(widths_);
}

void MultiLineGeometry::setColumnWidths(std::vector<int> widths)
{
    widths_ = std::move(widths);
    lefts_.assign(widths_.size() + 1, 0);
    for (size_t i = 0; i < widths_.size(); ++i)
        lefts_[i + 1] = lefts_[i] + widths_[i];
}

int MultiLineGeometry::columnWidth(int column) const
{
    return (column >= 0 && size_t(column) < widths_.size()) ? widths_[size_t(column)] : 0;
}

int64_t MultiLineGeometry::columnLeft(int column) const
{
    column = std::clamp(column, 0, int(lefts_.size()) - 1);
    return lefts_[size_t(column)];
}

int64_t MultiLineGeometry::rowTop(int row) const { return table_.heights().top(row); }

int64_t MultiLineGeometry::totalHeight() const { return table_.heights().total(); }

int MultiLineGeometry::rowAt(int64_t y) const
{
    const int rows = std::min(table_.rows(), table_.heights().size());
    if (y < 0 || rows == 0)
        return -1;
    // Both bounds count: the boundary line between two rows belongs to the upper one.
    const int r = y == 0 ? 0 : table_.heights().rowAt(y - 1);
    return r < rows ? r : -1;
}

int MultiLineGeometry::columnAt(int x) const
{
    int64_t left = -int64_t(scrollX_);
    for (int c = 0; c < table_.columns(); ++c) {
        const int w = columnWidth(c);
        if (left <= x && x <= left + w)
            return c;
        left += w;
    }
    return -1;
}
