#include "model/ColumnTable.h"
#include "model/RowTable.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace model {

size_t ColumnTable::bytes() const
{
    return cells_.bytes() + checks_.bytes() + heights_.bytes();
}

void ColumnTable::redim(int lastRow, int lastColumn)
{
    // The texts and the marks take their new shape together or not at all: the marks are never
    // left wider than the texts (a later row removal would have to narrow them, which needs
    // memory). A part that drops rows or columns comes first, the marks ahead of the texts (a
    // column change of the marks needs memory, the texts' drop needs none); then a part that
    // grows, the texts ahead of the marks, which when they find no memory leave the texts to go
    // back to their old size (which needs none). The texts keep the old size when memory runs
    // out, which is what a caller compares with to know the stores must grow.
    const int rows = std::max(0, lastRow + 1), cols = std::max(0, lastColumn + 1);
    const int keptRows = std::min(rows, cells_.rows()), keptCols = std::min(cols, cells_.cols());
    if (keptRows < cells_.rows() || keptCols < cells_.cols()) {
        checks_.redim(keptRows - 1, keptCols - 1);
        cells_.redim(keptRows - 1, keptCols - 1);
    }
    if (rows == keptRows && cols == keptCols) {
        checks_.redim(lastRow, lastColumn); // the same shape as the texts' once a shrink left it wider
        return;
    }
    cells_.redim(lastRow, lastColumn);
    try {
        checks_.redim(lastRow, lastColumn);
    } catch (...) {
        cells_.redim(keptRows - 1, keptCols - 1);
        throw;
    }
}

void ColumnTable::insertStoreRows(int at, int count)
{
    // The texts take the rows in one pass, whole or not at all; the marks row by row. When the
    // marks run out of memory, the rows that went in go again (the texts' removal needs no
    // memory once they took rows), so that the table is as it was.
    cells_.insertRows(at, count);
    int made = 0;
    try {
        for (; made < count; ++made)
            checks_.insertRow(at);
    } catch (...) {
        for (int i = 0; i < made; ++i)
            checks_.removeRow(at);
        cells_.removeRows(at, count);
        throw;
    }
}

void ColumnTable::extendHeadings(int n)
{
    for (int i = int(headings_.size()); i < n; ++i)
        headings_.append(QString::number(i));
}

void ColumnTable::beginLoad(std::vector<int> h)
{
    rowCount_ = int(h.size());
    redim(rowCount_ - 1, std::max(columnCount_, cells_.cols()) - 1);
    heights_.assign(std::move(h));
}

void ColumnTable::beginLoadSame(int rows, int h)
{
    rowCount_ = std::max(rows, 0);
    redim(rowCount_ - 1, std::max(columnCount_, cells_.cols()) - 1);
    heights_.assignSame(rowCount_, h);
}

void ColumnTable::loadRow(int r, const QStringView *texts, int n)
{
    cells_.loadRow(r, texts, std::min(n, columnCount_));
}

void ColumnTable::loadRow(int r, const CellView *texts, int n)
{
    cells_.loadRow(r, texts, std::min(n, columnCount_));
}

void ColumnTable::takeContent(TableModel &&from)
{
    adopt(std::move(dynamic_cast<ColumnTable &>(from)));
}

std::vector<ChangedRows::Span> ColumnTable::rowsChangedSinceFit(bool texts) const
{
    std::vector<ChangedRows::Span> spans = heights_.changedRows.spans();
    if (texts) {
        const std::vector<ChangedRows::Span> &more = cells_.changedRows.spans();
        spans.insert(spans.end(), more.begin(), more.end());
    }
    // Sorted, joined where they touch, and cut to the rows the heights have.
    const int last = heights_.size() - 1;
    std::sort(spans.begin(), spans.end(), [](const ChangedRows::Span &a, const ChangedRows::Span &b) { return a.first < b.first; });
    std::vector<ChangedRows::Span> out;
    for (ChangedRows::Span s : spans) {
        s.first = std::max(s.first, 0);
        s.last = std::min(s.last, last);
        if (s.first > s.last)
            continue;
        if (!out.empty() && s.first <= out.back().last + 1)
            out.back().last = std::max(out.back().last, s.last);
        else
            out.push_back(s);
    }
    return out;
}

void ColumnTable::fitRowHeights(const RowFit &fit)
{
    if (!fit.sets()) {
        lastFit_.valid = false;
        return;
    }
    const int rows = heights_.size();
    std::vector<ChangedRows::Span> spans;
    bool whole = !lastFit_.valid || lastFit_.mode != fit.mode || lastFit_.lineHeight != fit.lineHeight ||
                 lastFit_.columns != columnCount_;
    if (!whole) {
        spans = rowsChangedSinceFit(fit.mode == 1);
        // Past a quarter of the rows one pass over all of them is the cheaper road.
        int64_t changed = 0;
        for (const ChangedRows::Span &s : spans)
            changed += int64_t(s.last) - s.first + 1;
        whole = changed > rows / 4;
    }
    if (whole) {
        if (fit.mode == 0) {
            putRowHeights(fit.lineHeight);
        } else {
            std::vector<int> lines(size_t(rows), 0);
            for (int c = 0; c < columnCount_; ++c)
                cells_.maxLines(c, lines);
            for (int &h : lines)
                h = fit.heightFor(h);
            if (fit.editedRow >= 0 && fit.editedRow < rows)
                lines[size_t(fit.editedRow)] = fit.withEditor(fit.editedRow, lines[size_t(fit.editedRow)]);
            putRowHeights(std::move(lines));
        }
    } else {
        std::vector<std::pair<int, int>> fits;
        for (const ChangedRows::Span &s : spans)
            for (int r = s.first; r <= s.last; ++r)
                fits.emplace_back(r, fit.mode == 0 ? fit.lineHeight : fit.withEditor(r, fit.heightFor(linesOfRow(r))));
        putRowHeights(fits);
    }
    lastFit_ = {true, fit.mode, fit.lineHeight, columnCount_};
}

bool ColumnTable::fitRowHeight(const RowFit &fit, int r)
{
    if (fit.mode != 1 || r < 0 || r >= heights_.size())
        return false;
    const int h = fit.heightFor(linesOfRow(r));
    if (heights_.at(r) == h)
        return false;
    setRowHeight(r, h);
    return true;
}

bool ColumnTable::growRowHeight(const RowFit &fit, int r, int lines)
{
    if (fit.mode != 1 || r < 0 || r >= heights_.size())
        return false;
    const int h = fit.heightFor(lines);
    if (heights_.at(r) >= h)
        return false;
    setRowHeight(r, h);
    return true;
}

int ColumnTable::linesOfRow(int r) const
{
    int m = 0;
    for (int c = 0; c < columnCount_; ++c)
        m = std::max(m, lineCount(textView(r, c)));
    return m;
}

void ColumnTable::putRowHeights(int h)
{
    const int n = heights_.size();
    int first = n, last = -1;
    // Rows that already all have the height (a column inserted or removed) cost nothing a row.
    for (int r = heights_.allAre(h) ? n : 0; r < n; ++r) {
        if (heights_.at(r) != h) {
            first = std::min(first, r);
            last = r;
        }
    }
    if (first <= last)
        heights_.fill(h);
    fitted(first, last);
}

void ColumnTable::putRowHeights(std::vector<int> heights)
{
    const int n = std::min(heights_.size(), int(heights.size()));
    int first = n, last = -1;
    for (int r = 0; r < n; ++r) {
        if (heights_.at(r) != heights[size_t(r)]) {
            first = std::min(first, r);
            last = r;
        }
    }
    if (first <= last) {
        heights.resize(size_t(heights_.size()), 0);
        heights_.assign(std::move(heights));
    }
    fitted(first, last);
}

void ColumnTable::putRowHeights(const std::vector<std::pair<int, int>> &rowHeights)
{
    int first = heights_.size(), last = -1;
    for (const auto &[r, h] : rowHeights) {
        if (r < 0 || r >= heights_.size() || heights_.at(r) == h)
            continue;
        heights_.set(r, h);
        first = std::min(first, r);
        last = std::max(last, r);
    }
    fitted(first, last);
}

void ColumnTable::fitted(int first, int last)
{
    heights_.changedRows.clear();
    cells_.changedRows.clear();
    if (first > last)
        return; // no height changed: nothing to tell
    tellCells(first, 0, last, columnCount_ - 1);
}

void ColumnTable::adopt(ColumnTable &&t)
{
    takeCommon(t);
    rowCount_ = std::exchange(t.rowCount_, 0);
    columnCount_ = std::exchange(t.columnCount_, 0);
    cells_ = std::move(t.cells_);
    checks_ = std::move(t.checks_);
    heights_ = std::move(t.heights_);
    headings_ = std::move(t.headings_);
    notifyReset();
}

void ColumnTable::storeHeading(int c, const QString &text)
{
    if (c < 0)
        return;
    extendHeadings(c + 1);
    headings_[c] = text;
}

void ColumnTable::storeInsertRows(int at, int count, int h)
{
    // The count changes last, and rows inserted before memory ran out go again: the table is
    // as it was (its stores maybe longer, which it allows).
    if (at >= rowCount_) {
        redim(rowCount_ + count - 1, columnCount_ - 1);
        heights_.appendMany(count, h);
        rowCount_ += count;
        return;
    }
    // The stores take the table's shape before any row goes in (narrowing the marks may need
    // memory); the rows then go in whole or not at all.
    redim(rowCount_ - 1, columnCount_ - 1);
    insertStoreRows(at, count);
    try {
        heights_.insert(at, count, h);
    } catch (...) {
        removeStoreRows(at, count);
        throw;
    }
    rowCount_ += count;
}

void ColumnTable::storeAppendRows(const QStringView *texts, int rows, int n, int h)
{
    const int first = rowCount_;
    storeInsertRows(first, rows, h);
    try {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < n; ++c)
                cells_.set(first + r, c, texts[size_t(r) * size_t(n) + size_t(c)]);
    } catch (...) {
        // Memory ran out part way: the new rows go again, the last first, which needs none.
        for (int r = rows; r-- > 0;)
            heights_.remove(first + r);
        rowCount_ = first;
        redim(rowCount_ - 1, std::max(columnCount_, cells_.cols()) - 1);
        throw;
    }
}

void ColumnTable::removeStoreRows(int at, int count)
{
    cells_.removeRows(at, count);
    for (int i = 0; i < count; ++i)
        checks_.removeRow(at);
}

void ColumnTable::storeRemoveRows(int at, int count)
{
    removeStoreRows(at, count);
    heights_.remove(at, count);
    rowCount_ -= count;
    // As wide as the stores are: a removal never copies a store, so it needs no memory and is
    // never left half done.
    redim(rowCount_ - 1, std::max(columnCount_, cells_.cols()) - 1);
}

void ColumnTable::storePermuteRows(const std::vector<int> &order)
{
    // Stores left longer than the table (rows added when memory ran out) take its length first,
    // which needs no memory, so that the order moves every one of them.
    if (cells_.rows() != rowCount_ || checks_.rows() != rowCount_)
        redim(rowCount_ - 1, std::max(columnCount_, cells_.cols()) - 1);
    if (order.size() != size_t(cells_.rows()))
        return;
    permuteStoreRows(order);
}

void ColumnTable::permuteStoreRows(const std::vector<int> &order)
{
    // Everything that needs memory is made first: the room the texts' places are gathered in,
    // and the walker over the order's cycles. Then every
    // store takes the order, which needs none: memory running out leaves every store as it was,
    // with nothing to put back.
    auto room = cells_.orderRoom();
    const RowCycles cycles(order);
    // Told before anything moves, so that telling needs no memory afterwards.
    cells_.changedRows.markAll();
    heights_.changedRows.markAll();
    cells_.permuteRows(order, room);
    checks_.permuteRows(cycles);
    heights_.permute(cycles);
    // The order is whole; laying the texts out in it only makes later reads faster, and a column
    // without memory for it keeps its old block.
    cells_.layOutInRowOrder();
}

void ColumnTable::storeColumnCount(int n)
{
    // The stores stay at least n columns wide, whatever came before: a count lowered, a row
    // operation, then the count raised again must still find room for every column's cells.
    // The count changes last, so that memory running out on the way leaves the table as it was
    // (some stores maybe wider, which the table allows).
    if (cells_.cols() < n || cells_.rows() != rowCount_)
        redim(rowCount_ - 1, std::max(n, cells_.cols()) - 1);
    extendHeadings(n);
    columnCount_ = n;
}

void ColumnTable::storePermuteColumnCells(const std::vector<int> &src)
{
    // Whole columns change places with their storage; columns past src stay where they are.
    std::vector<int> from(static_cast<size_t>(cells_.cols()));
    for (size_t c = 0; c < from.size(); ++c)
        from[c] = c < src.size() ? src[c] : int(c);
    // The texts and the marks move together or not at all: the marks are moved aside first,
    // then the texts (which need no more than a list of their columns), and the marks taken in
    // last, allocating nothing. A table without a mark has none to move.
    bool marked = false;
    for (int r = 0; r < checks_.rows() && !marked; ++r)
        for (int c = 0; c < checks_.cols() && !marked; ++c)
            marked = std::as_const(checks_)(r, c);
    if (!marked) {
        cells_.permuteColumns(from);
        return;
    }
    allocationPoint();
    Array2D<Flag> moved = checks_;
    moved.permuteColumns(from);
    cells_.permuteColumns(from);
    checks_ = std::move(moved);
}

void ColumnTable::storeClearRows()
{
    rowCount_ = 0;
    redim(-1, columnCount_ - 1);
    heights_.clear();
}

std::unique_ptr<ColumnTable> columnsFromRows(RowTable &rows, int32_t rowHeight)
{
    auto table = std::make_unique<ColumnTable>();
    ColumnTable &t = *table;
    const int n = rows.columns();
    t.setColumnLooks(rows.looks());
    t.setColumnCount(n);
    for (int c = 0; c < n; ++c)
        t.setHeading(c, rows.heading(c));
    t.beginLoad(std::vector<int>(size_t(rows.rows()), rowHeight));
    // Each text handed over as the rows keep it: a Latin-1 one goes into a narrow column as its
    // bytes, never widened on the way.
    std::vector<CellView> texts(static_cast<size_t>(n));
    for (int r = 0; r < rows.rows(); ++r) {
        for (int c = 0; c < n; ++c)
            texts[size_t(c)] = rows.textView(r, c);
        t.loadRow(r, texts.data(), n);
        rows.releaseRowCells(r);
    }
    rows.clearRows();
    return table;
}

} // namespace model
