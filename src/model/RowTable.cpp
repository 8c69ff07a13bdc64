#include "model/RowTable.h"

#include "model/AllocationFault.h"

#include <algorithm>

namespace model {

void RowHeightArray::insert(int at, int32_t h)
{
    at = std::clamp(at, 0, size());
    h_.insert(h_.begin() + at, h);
}

void RowHeightArray::remove(int at)
{
    if (at < 0 || at >= size())
        return;
    h_.erase(h_.begin() + at);
    if (size() < kMinimum)
        h_.push_back(0);
}

void RowHeightArray::clear()
{
    // A fresh array, so that the room a million rows took goes back.
    std::vector<int32_t>(size_t(kMinimum), 0).swap(h_);
}

void RowHeightArray::ensureRows(int rows)
{
    if (rows > size())
        h_.resize(size_t(rows), 0);
}

void RowHeightArray::fit(int rows)
{
    const size_t keep = size_t(std::max(kMinimum, rows));
    if (h_.size() > keep)
        h_.resize(keep);
}

void RowHeightArray::permute(const std::vector<int> &order)
{
    take(permuted(order));
}

std::vector<int32_t> RowHeightArray::permuted(const std::vector<int> &order) const
{
    allocationPoint();
    std::vector<int32_t> next(h_);
    for (size_t i = 0; i < order.size() && i < next.size(); ++i)
        next[i] = at(order[i]);
    return next;
}

void RowTable::resizeColumns(int n)
{
    n = std::max(1, n);
    cells.setColumns(n);
    while (headings.size() > n)
        headings.removeLast();
    while (headings.size() < n)
        headings.append(QString::number(headings.size()));
}

void RowTable::storeBorders(int r, int c, int right, int bottom)
{
    CellLook l = cells.look(r, c);
    l.borderR = int8_t(right);
    l.borderB = int8_t(bottom);
    cells.setLook(r, c, l);
}

void RowTable::storeHeading(int c, const QString &text)
{
    if (c >= 0 && c < headings.size())
        headings[c] = text;
}

void RowTable::beginLoad(std::vector<int> h)
{
    const int n = int(h.size());
    cells.appendEmptyRows(n);
    heights.ensureRows(rows());
    for (int r = 0; r < n; ++r)
        heights[r] = h[size_t(r)];
}

void RowTable::loadRow(int r, const QStringView *texts, int n)
{
    if (r >= 0 && r < rows())
        cells.setRowTexts(r, texts, n);
}

void RowTable::adopt(RowTable &&t)
{
    takeCommon(t);
    cells.swap(t.cells);
    t.cells.clear();
    headings = std::move(t.headings);
    heights = std::move(t.heights);
    notifyReset();
}

void RowTable::storeInsertRows(int at, int count, int h)
{
    for (int i = 0; i < count; ++i) {
        cells.insertRow(at);
        heights.insert(at, h);
    }
    heights.ensureRows(rows());
    heights.fit(rows());
}

void RowTable::storeAppendRows(const QStringView *texts, int rowCount, int n, int h)
{
    cells.reserveRows(size_t(rows()) + size_t(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        const int at = rows();
        cells.appendRow(texts + size_t(r) * size_t(n), n);
        heights.ensureRows(at + 1);
        heights[at] = h;
    }
}

void RowTable::storeRemoveRows(int at, int count)
{
    for (int i = 0; i < count; ++i) {
        cells.removeRow(at);
        heights.remove(at);
    }
}

void RowTable::storePermuteRows(const std::vector<int> &order)
{
    // Both new orders are made before either is taken: memory running out on the way leaves the
    // cells and their heights as they were.
    std::vector<int32_t> h = heights.permuted(order);
    cells.permuteRows(order);
    heights.take(std::move(h));
}

void RowTable::storePermuteColumnCells(const std::vector<int> &src)
{
    cells.permuteTexts(src);
}

void RowTable::storeClearRows()
{
    cells.clear();
    heights.clear();
}

bool RowTable::storeInsertColumnCells(int at, const std::function<bool(qint64, qint64)> &goOn)
{
    // The headings of one more column are made before the cells move, so that nothing can fail
    // after them.
    const int n = cells.columns() + 1;
    QStringList h = headings;
    while (h.size() > n)
        h.removeLast();
    while (h.size() < n)
        h.append(QString::number(h.size()));
    if (!cells.insertColumn(at, goOn))
        return false;
    headings.swap(h);
    return true;
}

void RowTable::storeRemoveColumnCells(int at)
{
    cells.removeColumn(at);
    while (headings.size() > cells.columns())
        headings.removeLast();
}

} // namespace model
