#include "model/TableModel.h"

#include "model/AllocationFault.h"
#include "model/CellRollback.h"
#include "model/CellView.h"
#include "model/ColumnOrder.h"
#include "model/TableMoves.h"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

namespace model {

namespace {
// Where each of n columns comes from after a change of a table that had `before`: one column
// made (change 1) or taken away (change -1) at `at`, or none (0).
std::vector<int> columnsFrom(int n, int before, int at, int change)
{
    std::vector<int> from(size_t(std::max(n, 0)));
    for (int c = 0; c < n; ++c) {
        int was = c;
        if (c >= at && change > 0)
            was = c == at ? -1 : c - 1;
        else if (c >= at && change < 0)
            was = c + 1;
        from[size_t(c)] = was < before ? was : -1;
    }
    return from;
}
} // namespace

TableModel::~TableModel() = default;

QString TableModel::text(int r, int c) const
{
    return textView(r, c).toString();
}

void TableModel::textViews(const int *rows, size_t count, int c, CellView *out) const
{
    for (size_t k = 0; k < count; ++k)
        out[k] = textView(rows[k], c);
}

void TableModel::rowTextViews(int r, int from, CellView *views) const
{
    for (int c = from; c < columns(); ++c)
        views[c - from] = textView(r, c);
}

void TableModel::takeCommon(TableModel &o)
{
    looks_ = std::move(o.looks_);
}

void TableModel::setColumnLook(int c, const ColumnLook &look)
{
    if (!looks_.set(c, look))
        return;
    stamp_ = ++stampsGiven_;
    notifyLooksChanged();
}

void TableModel::setColumnLooks(ColumnLooks looks)
{
    looks_ = std::move(looks);
    stamp_ = ++stampsGiven_;
    notifyLooksChanged();
}

void TableModel::setText(int r, int c, QStringView t)
{
    if (!contains(r, c) || textView(r, c) == CellView(t))
        return;
    storeText(r, c, t);
    tellCells(r, c, r, c);
}

void TableModel::setCheck(int r, int c, bool on)
{
    if (!contains(r, c))
        return;
    storeCheck(r, c, on);
    tellCells(r, c, r, c);
}

void TableModel::clearColumn(int c, ColumnPart part)
{
    if (c < 0 || c >= columns())
        return;
    const int n = rows();
    const Batch batch(*this); // one change of the column's cells
    CellRollback cells(*this);
    for (int r = 0; r < n; ++r) {
        if (part == ColumnPart::Texts)
            cells.setText(r, c, QStringView());
        else
            cells.setCheck(r, c, false);
    }
}

void TableModel::setHeading(int c, const QString &text)
{
    if (c < 0 || c >= columns())
        return;
    storeHeading(c, text);
    tellColumnsStay();
}

void TableModel::setRowHeight(int r, int h)
{
    if (r < 0 || r >= rows())
        return;
    storeRowHeight(r, h);
    tellCells(r, 0, r, columns() - 1);
}

void TableModel::insertRows(int at, int count, int h)
{
    if (count <= 0)
        return;
    at = std::clamp(at, 0, rows());
    storeInsertRows(at, count, h);
    tellChange(Change::RowsInserted, at, count);
}

void TableModel::appendRows(const QStringView *texts, int rowCount, int n, int h)
{
    if (rowCount <= 0)
        return;
    const int at = rows();
    const int cols = std::clamp(n, 0, columns());
    if (cols < n) {
        // The stores read rows of cols texts: the texts of the columns the table lacks are left
        // out, so that each row still begins with its own first text.
        std::vector<QStringView> narrowed(size_t(rowCount) * size_t(cols));
        for (int r = 0; r < rowCount; ++r)
            std::copy_n(texts + size_t(r) * size_t(n), cols, narrowed.begin() + ptrdiff_t(size_t(r) * size_t(cols)));
        storeAppendRows(narrowed.data(), rowCount, cols, h);
    } else {
        storeAppendRows(texts, rowCount, cols, h);
    }
    tellChange(Change::RowsInserted, at, rowCount);
}

void TableModel::removeRows(int at, int count)
{
    if (at < 0 || at >= rows() || count <= 0)
        return;
    count = std::min(count, rows() - at);
    storeRemoveRows(at, count);
    tellChange(Change::RowsRemoved, at, count);
}

void TableModel::permuteRows(const std::vector<int> &order)
{
    if (order.size() != size_t(rows()))
        return;
    storePermuteRows(order);
    tellChange(Change::RowsPermuted, 0, 0, &order);
}

void TableModel::setColumnCount(int n)
{
    const int before = columns();
    storeColumnCount(std::max(0, n));
    if (hasListeners()) {
        const std::vector<int> from = columnsFrom(columns(), before, before, 0);
        tellChange(Change::Columns, 0, 0, &from);
    } else {
        tellChange(Change::Columns);
    }
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
void TableModel::permuteColumnCells(const std::vector<int> &src)
{
    if (src.empty())
        return;
    storePermuteColumnCells(src);
    tellCells(0, 0, rows() - 1, columns() - 1);
}
#endif

void TableModel::permuteColumns(const std::vector<int> &src)
{
    const int n = columns();
    if (int(src.size()) != n)
        return;
    std::vector<char> seen(static_cast<size_t>(n), 0);
    for (const int s : src) {
        if (s < 0 || s >= n || seen[size_t(s)])
            return; // not a permutation
        seen[size_t(s)] = 1;
    }
    // The headings and the looks in their new order are made aside first; the cells then move
    // whole or not at all, and the rest is taken in without allocating (every heading has its
    // place already): memory running out leaves the table as it was.
    std::vector<QString> headings(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c)
        headings[size_t(c)] = heading(src[size_t(c)]);
    const bool movesLooks = looks_.covered() >= n;
    ColumnLooks moved;
    if (movesLooks) {
        moved = looks_;
        moved.permute(src);
    }
    storePermuteColumnCells(src);
    for (int c = 0; c < n; ++c)
        storeHeading(c, headings[size_t(c)]);
    if (movesLooks)
        looks_ = std::move(moved);
    tellChange(Change::Columns, 0, 0, &src);
}

void TableModel::insertColumn(int at, int w)
{
    const int n = columns();
    if (at < 0 || at > n)
        return;
    moveCellsForColumnAt(at);
    for (int c = n; c > at; --c)
        storeHeading(c, heading(c - 1));
    storeHeading(at, QString::number(at));
    looks_.insertDefault(at, w);
    tellColumnsShift(n, at, 1);
}

void TableModel::removeColumn(int at)
{
    const int n = columns();
    if (at < 0 || at >= n)
        return;
    std::vector<int> src(static_cast<size_t>(n));
    for (int c = 0; c < n - 1; ++c)
        src[size_t(c)] = c < at ? c : c + 1;
    src[size_t(n) - 1] = -1;
    storePermuteColumnCells(src);
    for (int c = at; c < n - 1; ++c)
        storeHeading(c, heading(c + 1));
    // The vacated last place is left clean for a column added there later.
    storeHeading(n - 1, QString::number(n - 1));
    storeColumnCount(n - 1);
    looks_.removeAt(at);
    tellColumnsShift(n, at, -1);
}

void TableModel::moveColumn(int from, int to)
{
    const int n = columns();
    if (from < 0 || to < 0 || from >= n || to >= n || from == to)
        return;
    const std::vector<int> src = moveOrder(n, from, to);
    permuteColumns(src);
}

bool TableModel::insertColumnCells(int at, const std::function<bool(qint64, qint64)> &goOn)
{
    if (at < 0 || at > columns())
        return false;
    const int n = columns();
    if (!storeInsertColumnCells(at, goOn))
        return false;
    tellColumnsShift(n, at, 1);
    return true;
}

void TableModel::removeColumnCells(int at)
{
    const int n = columns();
    if (at < 0 || at >= n || n < 2)
        return;
    storeRemoveColumnCells(at);
    tellColumnsShift(n, at, -1);
}

bool TableModel::storeInsertColumnCells(int at, const std::function<bool(qint64, qint64)> &goOn)
{
    // Asked once, before anything moves: the cells move in one step.
    if (goOn && !goOn(0, rows()))
        return false;
    moveCellsForColumnAt(at);
    return true;
}

void TableModel::moveCellsForColumnAt(int at)
{
    const int n = columns();
    std::vector<int> src(size_t(n) + 1);
    for (int c = 0; c <= n; ++c)
        src[size_t(c)] = c < at ? c : c == at ? -1
                                              : c - 1;
    // The count is raised first; memory running out while the cells move lowers it again, which
    // needs none.
    storeColumnCount(n + 1);
    try {
        storePermuteColumnCells(src);
    } catch (...) {
        storeColumnCount(n);
        throw;
    }
}

void TableModel::storeRemoveColumnCells(int at)
{
    const int n = columns();
    std::vector<int> src(static_cast<size_t>(n));
    for (int c = 0; c < n - 1; ++c)
        src[size_t(c)] = c < at ? c : c + 1;
    src[size_t(n) - 1] = -1;
    storePermuteColumnCells(src);
    // The vacated last place is left clean for a column added there later.
    storeHeading(n - 1, QString::number(n - 1));
    storeColumnCount(n - 1);
}

void TableModel::clearRows()
{
    storeClearRows();
    tellChange(Change::Reset);
}

void TableModel::addListener(TableListener *l)
{
    if (l && std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end())
        listeners_.push_back(l);
}

void TableModel::removeListener(TableListener *l)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

void TableModel::notifyReset()
{
    tellChange(Change::Reset);
}

void TableModel::notifyLooksChanged()
{
    if (listeners_.empty())
        return;
    if (batch_ > 0) {
        batchedLooks_ = true;
        return;
    }
    tell([](TableListener &l) { l.looksChanged(); });
}

void TableModel::tellColumnsStay()
{
    const int n = columns();
    if (hasListeners()) {
        const std::vector<int> from = columnsFrom(n, n, n, 0);
        tellChange(Change::Columns, 0, 0, &from);
    } else {
        tellChange(Change::Columns);
    }
}

void TableModel::tellColumnsShift(int before, int at, int change)
{
    if (hasListeners()) {
        const std::vector<int> from = columnsFrom(columns(), before, at, change);
        tellChange(Change::Columns, 0, 0, &from);
    } else {
        tellChange(Change::Columns);
    }
}

void TableModel::keepBatchedMoves(Change kind, const std::vector<int> *order)
{
    // Kept aside for the batch's close, which tells the change as itself; where there is no
    // room for them, the change is told as one of everything.
    try {
        if (kind == Change::RowsPermuted && order && batchedOther_ == 0) {
            allocationPoint();
            batchedRowOrder_ = *order;
        } else if (kind == Change::Columns && order) {
            if (!batchedColumns_) {
                batchedColumnsFrom_ = *order;
            } else {
                // Where each column comes from over both changes.
                std::vector<int> from(order->size());
                for (size_t c = 0; c < from.size(); ++c) {
                    const int was = (*order)[c];
                    from[c] = was >= 0 && size_t(was) < batchedColumnsFrom_.size() ? batchedColumnsFrom_[size_t(was)] : -1;
                }
                batchedColumnsFrom_.swap(from);
            }
            batchedColumns_ = true;
        }
    } catch (const std::bad_alloc &) {
        batchedAllColumns_ = false;
        ++batchedOther_; // more than one change: told as a reset
    }
}

void TableModel::tellChange(Change kind, int at, int count, const std::vector<int> *order)
{
    stamp_ = ++stampsGiven_;
    if (listeners_.empty())
        return;
    if (batch_ > 0) {
        keepBatchedMoves(kind, order);
        // Rows added one after another (a run of new rows) are one insert.
        if (kind == Change::RowsInserted && batchedOther_ > 0 && batchedKind_ == Change::RowsInserted
            && at == batchedAt_ + batchedCount_) {
            batchedCount_ += count;
            return;
        }
        if (batchedOther_ == 0)
            batchedCellsFirst_ = batchedCells_;
        ++batchedOther_;
        batchedAllColumns_ = batchedAllColumns_ && kind == Change::Columns;
        batchedKind_ = kind, batchedAt_ = at, batchedCount_ = count;
        return;
    }
    tellNow(kind, at, count, order);
}

void TableModel::tellNow(Change kind, int at, int count, const std::vector<int> *order)
{
    if (kind == Change::RowsPermuted && order) {
        const RowOrder rows(*order); // its inverse, once worked out, serves every listener
        tell([&](TableListener &l) { l.rowsPermuted(rows); });
        return;
    }
    if (kind == Change::Columns) {
        std::vector<int> stay;
        if (!order) {
            stay = columnsFrom(columns(), columns(), columns(), 0);
            order = &stay;
        }
        const ColumnMoves moves(*order);
        tell([&](TableListener &l) { l.columnsChanged(moves); });
        return;
    }
    // A new order nobody gave is no order: the rows are told as changed whole.
    tell([&](TableListener &l) {
        switch (kind) {
        case Change::RowsInserted: l.rowsInserted(at, count); break;
        case Change::RowsRemoved: l.rowsRemoved(at, count); break;
        case Change::RowsPermuted:
        case Change::Columns:
        case Change::Reset: l.reset(); break;
        }
    });
}

void TableModel::tellCells(int r1, int c1, int r2, int c2)
{
    stamp_ = ++stampsGiven_;
    passOnCells(r1, c1, r2, c2);
}

void TableModel::putBackTo(uint64_t stamp)
{
    stamp_ = stamp;
    passOnCells(0, 0, rows() - 1, columns() - 1);
}

void TableModel::passOnCells(int r1, int c1, int r2, int c2)
{
    if (listeners_.empty())
        return;
    if (batch_ > 0) {
        if (!batchedCells_) {
            batchedCells_ = true;
            batchR1_ = r1, batchC1_ = c1, batchR2_ = r2, batchC2_ = c2;
        } else {
            batchR1_ = std::min(batchR1_, r1), batchC1_ = std::min(batchC1_, c1);
            batchR2_ = std::max(batchR2_, r2), batchC2_ = std::max(batchC2_, c2);
        }
        return;
    }
    tell([&](TableListener &l) { l.cellsChanged(r1, c1, r2, c2); });
}

bool TableModel::Batch::close() noexcept
{
    if (!open_)
        return !failed_;
    open_ = false;
    try {
        t_.closeBatch();
    } catch (...) {
        // Only telling can fail (a listener's own memory): the table is whole. The command, or
        // whoever runs it, hears of it through the flag.
        failed_ = true;
        if (std::uncaught_exceptions() == unwinding_)
            listenersFailed_ = true;
    }
    return !failed_;
}

void TableModel::closeBatch()
{
    if (--batch_ > 0)
        return;
    const int other = std::exchange(batchedOther_, 0);
    const bool allColumns = std::exchange(batchedAllColumns_, true);
    const bool cells = std::exchange(batchedCells_, false), looks = std::exchange(batchedLooks_, false);
    const bool cellsFirst = std::exchange(batchedCellsFirst_, false);
    // Texts written into rows after they were inserted are part of the insert.
    const bool cellsInNewRows = cells && !cellsFirst && batchedKind_ == Change::RowsInserted
                                && batchR1_ >= batchedAt_ && batchR2_ < batchedAt_ + batchedCount_;
    std::vector<int> rowOrder, columnsFrom;
    rowOrder.swap(batchedRowOrder_);
    columnsFrom.swap(batchedColumnsFrom_);
    const bool columnsKept = std::exchange(batchedColumns_, false);
    if (other > 0 && allColumns)
        tellNow(Change::Columns, 0, 0, columnsKept ? &columnsFrom : nullptr);
    else if (other == 1 && (!cells || cellsInNewRows))
        tellNow(batchedKind_, batchedAt_, batchedCount_, batchedKind_ == Change::RowsPermuted ? &rowOrder : nullptr);
    else if (other > 0)
        tellNow(Change::Reset, 0, 0, nullptr);
    else if (cells)
        passOnCells(batchR1_, batchC1_, batchR2_, batchC2_);
    // The looks go on the cells as they now stand.
    if (looks)
        notifyLooksChanged();
}

} // namespace model
