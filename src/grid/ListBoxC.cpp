#include "grid/ListBoxC.h"

#include <algorithm>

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
    h_.assign(kMinimum, 0);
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
    std::vector<int32_t> next(h_);
    for (size_t i = 0; i < order.size() && i < next.size(); ++i)
        next[i] = at(order[i]);
    h_ = std::move(next);
}

ListBoxC::ListBoxC(QWidget *parent) : fw::ListBox(parent) {}

void ListBoxC::AddRow(const QString &text)
{
    // The new row's entry is the one at its index (0 while rows stay below the minimum).
    fw::ListBox::AddRow(text);
    RowHeight.ensureRows(ListCount());
}

void ListBoxC::InsertRow(int row, const QString &text, int indent)
{
    const int at = std::clamp(row, 0, ListCount());
    fw::ListBox::InsertRow(row, text, indent);
    RowHeight.insert(at, 0);
    RowHeight.ensureRows(ListCount());
    RowHeight.fit(ListCount());
}

void ListBoxC::RemoveRow(int row)
{
    if (row < 0 || row >= ListCount())
        return;
    fw::ListBox::RemoveRow(row);
    RowHeight.remove(row);
}

void ListBoxC::DeleteAllRows()
{
    fw::ListBox::DeleteAllRows();
    RowHeight.clear();
}

void ListBoxC::rowsPermuted(const std::vector<int> &order)
{
    RowHeight.permute(order);
}
