/*
 * Keeps a single-line table's row heights and forwards its cells to a RowStore, with the headings
 * and the height list kept in step with the store's rows and columns. RowHeightArray holds either
 * one shared height and a count, or one entry per row once spell() runs; every change tries to
 * stay in the shared form. RowTable changes that touch both cells and heights either build what
 * needs memory before changing anything, or undo their finished steps when an exception is thrown.
 */
#include "model/RowTable.h"

#include "model/AllocationFault.h"
#include "model/RowStore.h"

#include <algorithm>
#include <optional>

namespace model {

void RowHeightArray::spell()
{
    // Writes out the shared height once per entry; for example, a count of 101 with a shared
    // height of 20 becomes 101 entries of 20.
    if (h_.empty())
        h_.assign(size_t(count_), same_);
}

void RowHeightArray::set(int i, int32_t h)
{
    // Writing the shared height into a shared-height list changes nothing, so the list keeps its
    // compact form.
    if (i < 0 || i >= count_ || (h_.empty() && h == same_))
        return;
    spell();
    h_[size_t(i)] = h;
}

void RowHeightArray::put(int at, int32_t h)
{
    if (at < 0)
        return;
    // Appending the shared height right at the end only counts the entry.
    if (h_.empty() && at == count_ && h == same_) {
        ++count_;
        return;
    }
    // For example, a list of 101 zeros given put(150, 20) first grows its count to 151, which
    // still needs no entries; set() then writes them out and stores 20 at entry 150.
    ensureRows(at + 1);
    set(at, h);
}

void RowHeightArray::insert(int at, int32_t h)
{
    // Clamping means an index of size() appends.
    at = std::clamp(at, 0, size());
    if (h_.empty() && h == same_) {
        ++count_;
        return;
    }
    spell();
    h_.insert(h_.begin() + at, h);
    ++count_;
}

void RowHeightArray::remove(int at)
{
    if (at < 0 || at >= size())
        return;
    if (h_.empty() && (count_ > kMinimum || same_ == 0)) {
        // One entry fewer, or a 0 put back at the end of a list of zeros.
        count_ = std::max(count_ - 1, kMinimum);
        return;
    }
    // A list of 101 with a nonzero shared height is written out here: 100 entries keep it, and a 0
    // is appended to keep the minimum.
    spell();
    h_.erase(h_.begin() + at);
    if (int(h_.size()) < kMinimum)
        h_.push_back(0);
    count_ = int(h_.size());
}

void RowHeightArray::clear()
{
    // A fresh list, so that the room a million rows took goes back.
    std::vector<int32_t>().swap(h_);
    // This matches a freshly made list: 101 entries, all 0.
    count_ = kMinimum;
    same_ = 0;
}

void RowHeightArray::ensureRows(int rows)
{
    if (rows <= count_)
        return;
    // New entries are 0, so only a list of zeros can grow without writing entries out.
    if (h_.empty() && same_ == 0) {
        count_ = rows;
        return;
    }
    spell();
    h_.resize(size_t(rows), 0);
    count_ = rows;
}

void RowHeightArray::assignSame(int n, int32_t h)
{
    if (n >= kMinimum) {
        std::vector<int32_t>().swap(h_);
        count_ = n;
        same_ = h;
        return;
    }
    // Fewer than the minimum are written out and padded with zeros; for example, n = 3 and h = 20
    // gives three entries of 20 and 98 of 0, with a count of 101.
    std::vector<int32_t> next(size_t(kMinimum), 0);
    std::fill_n(next.begin(), std::max(n, 0), h);
    h_.swap(next);
    count_ = int(h_.size());
    same_ = 0;
}

void RowHeightArray::assign(const std::vector<int> &h)
{
    const int n = int(h.size());
    // The check on n comes first, so front() is never read when h is empty.
    if (n >= kMinimum && std::all_of(h.begin(), h.end(), [&](int x) { return x == h.front(); })) {
        std::vector<int32_t>().swap(h_);
        count_ = n;
        same_ = h.front();
        return;
    }
    std::vector<int32_t> next(size_t(std::max(n, kMinimum)), 0);
    std::copy(h.begin(), h.end(), next.begin());
    h_.swap(next);
    count_ = int(h_.size());
    same_ = 0;
}

void RowHeightArray::fit(int rows)
{
    const int keep = std::max(kMinimum, rows);
    if (count_ <= keep)
        return;
    // The count never drops below kMinimum, even for fewer rows.
    count_ = keep;
    if (!h_.empty())
        h_.resize(size_t(keep));
}

void RowHeightArray::permute(const std::vector<int> &order)
{
    take(permuted(order));
}

RowHeightArray RowHeightArray::permuted(const std::vector<int> &order) const
{
    allocationPoint();
    RowHeightArray next;
    next.count_ = count_;
    next.same_ = same_;
    if (h_.empty())
        return next; // every entry the same: any order is this one
    next.h_ = h_;
    // Entries past the end of order keep their place. An index in order that is out of range reads
    // as 0.
    for (size_t i = 0; i < order.size() && i < next.h_.size(); ++i)
        next.h_[i] = at(order[i]);
    return next;
}

RowTable::RowTable() : cells_(std::make_unique<RowStore>()) {}

RowTable::~RowTable() = default;

int RowTable::rows() const { return cells_->rows(); }

int RowTable::columns() const { return cells_->columns(); }

CellView RowTable::textView(int r, int c) const { return contains(r, c) ? cells_->textView(r, c) : CellView(); }

void RowTable::textViews(const int *rows, size_t count, int c, CellView *out) const
{
    // An out-of-range column gives empty views for every requested row.
    if (c >= 0 && c < cells_->columns())
        cells_->textViews(rows, count, c, out);
    else
        std::fill(out, out + count, CellView());
}

void RowTable::rowTextViews(int r, int from, CellView *views) const
{
    const int n = cells_->columns();
    // If from is at or past the last column, nothing is written to views.
    if (from >= n)
        return;
    if (r >= 0 && r < cells_->rows())
        cells_->rowViews(r, from, n, views);
    else
        std::fill(views, views + (n - from), CellView());
}

// There is no bounds check here, unlike the overload above.
void RowTable::rowTextViews(int r, int from, int to, CellView *views) const { cells_->rowViews(r, from, to, views); }

bool RowTable::check(int r, int c) const { return contains(r, c) && cells_->check(r, c); }

size_t RowTable::bytes() const { return cells_->bytes() + heights_.bytes(); }

void RowTable::giveBackRoom() { cells_->fitBlocks(); }

void RowTable::reserveRows(int n) { cells_->reserveRows(size_t(std::max(n, 0))); }

void RowTable::releaseRowCells(int r)
{
    if (r >= 0 && r < rows())
        cells_->releaseRow(r);
}

void RowTable::storeText(int r, int c, QStringView t) { cells_->setText(r, c, t); }

void RowTable::storeCheck(int r, int c, bool on) { cells_->setCheck(r, c, on); }

void RowTable::resizeColumns(int n)
{
    n = std::max(1, n);
    cells_->setColumns(n);
    // New headings are numbered by position; for example, growing from 2 to 4 columns appends "2"
    // and "3".
    while (headings_.size() > n)
        headings_.removeLast();
    while (headings_.size() < n)
        headings_.append(QString::number(headings_.size()));
}

void RowTable::storeHeading(int c, const QString &text)
{
    if (c >= 0 && c < headings_.size())
        headings_[c] = text;
}

void RowTable::beginLoad(std::vector<int> h)
{
    cells_->appendEmptyRows(int(h.size()));
    heights_.assign(h);
}

void RowTable::beginLoadSame(int rows, int h)
{
    rows = std::max(rows, 0);
    cells_->appendEmptyRows(rows);
    heights_.assignSame(rows, h);
}

void RowTable::loadRow(int r, const QStringView *texts, int n)
{
    if (r >= 0 && r < rows())
        cells_->setRowTexts(r, texts, n);
}

void RowTable::takeCells(RowStore &&cells, int n, const QStringList &headings)
{
    // The argument receives the store's previous contents.
    cells_->swap(cells);
    resizeColumns(n);
    // The rows are all there: the room taken for more goes back.
    cells_->fitLastRegion();
    for (int c = 0; c < headings.size() && c < headings_.size(); ++c)
        headings_[c] = headings[c];
    // Rows without a height entry get 0.
    heights_.ensureRows(rows());
}

void RowTable::takeContent(TableModel &&from)
{
    // The dynamic_cast throws std::bad_cast if from is not a RowTable.
    adopt(std::move(dynamic_cast<RowTable &>(from)));
}

void RowTable::adopt(RowTable &&t)
{
    takeCommon(t);
    cells_->swap(*t.cells_);
    // t is emptied after the swap, so it gives up the content it received.
    t.cells_->clear();
    headings_ = std::move(t.headings_);
    heights_ = std::move(t.heights_);
    notifyReset();
}

void RowTable::storeInsertRows(int at, int count, int h)
{
    // Rows inserted before memory ran out go again: the table is as it was.
    int made = 0;
    try {
        for (; made < count; ++made) {
            // Each loop pass adds a cell row and its height as a pair. The inner catch removes the
            // cell row when the height insert fails, so made counts only complete pairs.
            cells_->insertRow(at);
            try {
                heights_.insert(at, h);
            } catch (...) {
                cells_->removeRow(at);
                throw;
            }
        }
    } catch (...) {
        // Every undone row sits at at, so removing at that position made times takes them all out.
        for (int i = 0; i < made; ++i) {
            cells_->removeRow(at);
            heights_.remove(at);
        }
        throw;
    }
    // Together these leave one height per row, never fewer than 101.
    heights_.ensureRows(rows());
    heights_.fit(rows());
}

void RowTable::storeAppendRows(const QStringView *texts, int rowCount, int n, int h)
{
    cells_->reserveRows(size_t(rows()) + size_t(rowCount));
    // Memory running out part way takes the new rows away again, and the heights back to what
    // they were (a short list keeps entries past its rows, so it is kept whole; it is small).
    const int first = rows();
    std::optional<RowHeightArray> was;
    if (first < RowHeightArray::kMinimum)
        was = heights_;
    try {
        for (int r = 0; r < rowCount; ++r) {
            // The index is taken before the append, so the height goes to the new row.
            const int at = rows();
            cells_->appendRow(texts + size_t(r) * size_t(n), n);
            heights_.put(at, h);
        }
    } catch (...) {
        // Rows are removed from the end until only the first rows are left.
        while (rows() > first)
            cells_->removeRow(rows() - 1);
        if (was)
            heights_.take(std::move(*was));
        else
            heights_.fit(first);
        throw;
    }
}

void RowTable::storeRemoveRows(int at, int count)
{
    // Rows after at move up each time, so each pass removes the next row of the range.
    for (int i = 0; i < count; ++i) {
        cells_->removeRow(at);
        heights_.remove(at);
    }
}

void RowTable::storePermuteRows(const std::vector<int> &order)
{
    // Rows already in this order (a column sorted again) stay where they lie, their heights too.
    bool moves = false;
    for (size_t i = 0; i < order.size() && !moves; ++i)
        moves = order[i] != int(i);
    if (!moves)
        return;
    // Both new orders are made before either is taken: memory running out on the way leaves the
    // cells and their heights as they were.
    RowHeightArray h = heights_.permuted(order);
    cells_->permuteRows(order);
    heights_.take(std::move(h));
}

void RowTable::storePermuteColumnCells(const std::vector<int> &src)
{
    cells_->permuteTexts(src);
}

void RowTable::storeClearRows()
{
    cells_->clear();
    heights_.clear();
}

bool RowTable::storeInsertColumnCells(int at, const std::function<bool(qint64, qint64)> &goOn)
{
    // The headings of one more column are made before the cells move, so that nothing can fail
    // after them.
    const int n = cells_->columns() + 1;
    QStringList h = headings_;
    while (h.size() > n)
        h.removeLast();
    while (h.size() < n)
        h.append(QString::number(h.size()));
    // If this returns false, the headings are left unchanged.
    if (!cells_->insertColumn(at, goOn))
        return false;
    headings_.swap(h);
    return true;
}

void RowTable::storeRemoveColumnCells(int at)
{
    cells_->removeColumn(at);
    // Headings past the store's column count are dropped.
    while (headings_.size() > cells_->columns())
        headings_.removeLast();
}

} // namespace model
