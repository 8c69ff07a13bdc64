#include "model/ColumnTable.h"

#include <algorithm>
#include <utility>

namespace model {

size_t ColumnTable::bytes() const
{
    return cells.bytes() + checks.bytes() + cellType.bytes() + alignment.bytes() + alignmentOffset.bytes() + bordersRight.bytes() + bordersBottom.bytes() + heights.bytes();
}

void ColumnTable::redim(int lastRow, int lastColumn)
{
    // The looks grow first and shrink last, once the texts and marks have their shape: memory
    // running out on the way leaves them at least as large as they were, which the table allows
    // (narrowed, they would have dropped their columns' looks). The texts and the marks take
    // their new shape together or not at all: the marks are never left wider than the texts (a
    // later row removal would have to narrow them, which needs memory). A part that drops rows
    // or columns comes first, the marks ahead of the texts (a column change of the marks needs
    // memory, the texts' drop needs none); then a part that grows, the texts ahead of the marks,
    // which when they find no memory leave the texts to go back to their old size (which needs
    // none). The texts keep the old size when memory runs out, which is what a caller compares
    // with to know the stores must grow.
    LookArray<int> *const lookArrays[] = {&alignment, &alignmentOffset, &bordersBottom, &bordersRight, &cellType};
    for (LookArray<int> *l : lookArrays)
        l->redim(std::max(lastRow, l->rows() - 1), std::max(lastColumn, l->cols() - 1));
    const auto fitLooks = [&]() noexcept {
        for (LookArray<int> *l : lookArrays)
            l->redim(lastRow, lastColumn); // only ever narrower or shorter here: needs no memory
    };
    const int rows = std::max(0, lastRow + 1), cols = std::max(0, lastColumn + 1);
    const int keptRows = std::min(rows, cells.rows()), keptCols = std::min(cols, cells.cols());
    if (keptRows < cells.rows() || keptCols < cells.cols()) {
        checks.redim(keptRows - 1, keptCols - 1);
        cells.redim(keptRows - 1, keptCols - 1);
    }
    if (rows == keptRows && cols == keptCols) {
        checks.redim(lastRow, lastColumn); // the same shape as the texts' once a shrink left it wider
        fitLooks();
        return;
    }
    cells.redim(lastRow, lastColumn);
    try {
        checks.redim(lastRow, lastColumn);
    } catch (...) {
        cells.redim(keptRows - 1, keptCols - 1);
        throw;
    }
    fitLooks();
}

void ColumnTable::insertStoreRows(int at, int count)
{
    // The texts take the rows in one pass, whole or not at all; the other stores row by row.
    // When one runs out of memory, those that took rows give them back (the texts' removal needs
    // no memory once they took rows), so that the table is as it was.
    cells.insertRows(at, count);
    int made = 0;
    try {
        for (; made < count; ++made)
            insertLookRow(at);
    } catch (...) {
        for (int i = 0; i < made; ++i)
            removeLookRow(at);
        cells.removeRows(at, count);
        throw;
    }
}

void ColumnTable::insertLookRow(int at)
{
    // Each store takes the row whole or not at all; when one runs out of memory, those that took
    // it give it back.
    int done = 0;
    try {
        checks.insertRow(at), ++done;
        cellType.insertRow(at), ++done;
        alignment.insertRow(at), ++done;
        alignmentOffset.insertRow(at), ++done;
        bordersRight.insertRow(at), ++done;
        bordersBottom.insertRow(at);
    } catch (...) {
        if (done > 0)
            checks.removeRow(at);
        if (done > 1)
            cellType.removeRow(at);
        if (done > 2)
            alignment.removeRow(at);
        if (done > 3)
            alignmentOffset.removeRow(at);
        if (done > 4)
            bordersRight.removeRow(at);
        throw;
    }
}

void ColumnTable::removeLookRow(int at)
{
    checks.removeRow(at);
    cellType.removeRow(at);
    alignment.removeRow(at);
    alignmentOffset.removeRow(at);
    bordersRight.removeRow(at);
    bordersBottom.removeRow(at);
}

void ColumnTable::extendHeadings(int n)
{
    for (int i = int(headings.size()); i < n; ++i)
        headings.append(QString::number(i));
}

void ColumnTable::beginLoad(std::vector<int> h)
{
    rowCount = int(h.size());
    redim(rowCount - 1, std::max(columnCount, cells.cols()) - 1);
    heights.assign(std::move(h));
}

void ColumnTable::beginLoadSame(int rows, int h)
{
    rowCount = std::max(rows, 0);
    redim(rowCount - 1, std::max(columnCount, cells.cols()) - 1);
    heights.assignSame(rowCount, h);
}

void ColumnTable::loadRow(int r, const QStringView *texts, int n)
{
    cells.loadRow(r, texts, std::min(n, columnCount));
}

void ColumnTable::adopt(ColumnTable &&t)
{
    takeCommon(t);
    rowCount = std::exchange(t.rowCount, 0);
    columnCount = std::exchange(t.columnCount, 0);
    cells = std::move(t.cells);
    checks = std::move(t.checks);
    cellType = std::move(t.cellType);
    alignment = std::move(t.alignment);
    alignmentOffset = std::move(t.alignmentOffset);
    bordersRight = std::move(t.bordersRight);
    bordersBottom = std::move(t.bordersBottom);
    heights = std::move(t.heights);
    headings = std::move(t.headings);
    notifyReset();
}

void ColumnTable::storeBorders(int r, int c, int right, int bottom)
{
    bordersRight.set(r, c, right);
    bordersBottom.set(r, c, bottom);
}

void ColumnTable::storeClearColumnBorders(int c)
{
    bordersRight.fillColumn(c, 0);
    bordersBottom.fillColumn(c, 0);
}

void ColumnTable::storeHeading(int c, const QString &text)
{
    if (c < 0)
        return;
    extendHeadings(c + 1);
    headings[c] = text;
}

void ColumnTable::storeInsertRows(int at, int count, int h)
{
    // The count changes last, and rows inserted before memory ran out go again: the table is
    // as it was (its stores maybe longer, which it allows).
    if (at >= rowCount) {
        redim(rowCount + count - 1, columnCount - 1);
        heights.appendMany(count, h);
        rowCount += count;
        return;
    }
    // The stores take the table's shape before any row goes in (narrowing the marks may need
    // memory); the rows then go in whole or not at all.
    redim(rowCount - 1, columnCount - 1);
    insertStoreRows(at, count);
    try {
        heights.insert(at, count, h);
    } catch (...) {
        removeStoreRows(at, count);
        throw;
    }
    rowCount += count;
}

void ColumnTable::storeAppendRows(const QStringView *texts, int rows, int n, int h)
{
    const int first = rowCount;
    storeInsertRows(first, rows, h);
    try {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < n; ++c)
                cells.set(first + r, c, texts[size_t(r) * size_t(n) + size_t(c)]);
    } catch (...) {
        // Memory ran out part way: the new rows go again, the last first, which needs none.
        for (int r = rows; r-- > 0;)
            heights.remove(first + r);
        rowCount = first;
        redim(rowCount - 1, std::max(columnCount, cells.cols()) - 1);
        throw;
    }
}

void ColumnTable::removeStoreRows(int at, int count)
{
    cells.removeRows(at, count);
    for (int i = 0; i < count; ++i)
        removeLookRow(at);
}

void ColumnTable::storeRemoveRows(int at, int count)
{
    removeStoreRows(at, count);
    heights.remove(at, count);
    rowCount -= count;
    // As wide as the stores are: a removal never copies a store, so it needs no memory and is
    // never left half done.
    redim(rowCount - 1, std::max(columnCount, cells.cols()) - 1);
}

void ColumnTable::storePermuteRows(const std::vector<int> &order)
{
    // Stores left longer than the table (rows added when memory ran out) take its length first,
    // which needs no memory, so that the order moves every one of them.
    if (cells.rows() != rowCount || cellType.rows() != rowCount)
        redim(rowCount - 1, std::max(columnCount, cells.cols()) - 1);
    if (order.size() != size_t(cells.rows()))
        return;
    permuteStoreRows(order);
}

void ColumnTable::permuteStoreRows(const std::vector<int> &order)
{
    // Everything that needs memory is made first: the room the texts' places are gathered in,
    // the walker over the order's cycles and the look columns in their new order. Then every
    // store takes the order, which needs none: memory running out leaves every store as it was,
    // with nothing to put back.
    auto room = cells.orderRoom();
    const RowCycles cycles(order);
    auto types = cellType.reorderedRows(order);
    auto aligns = alignment.reorderedRows(order);
    auto offsets = alignmentOffset.reorderedRows(order);
    auto rights = bordersRight.reorderedRows(order);
    auto bottoms = bordersBottom.reorderedRows(order);
    // Told before anything moves, so that telling needs no memory afterwards.
    cells.changedRows.markAll();
    heights.changedRows.markAll();
    cells.permuteRows(order, room);
    checks.permuteRows(cycles);
    cellType.takeRows(std::move(types));
    alignment.takeRows(std::move(aligns));
    alignmentOffset.takeRows(std::move(offsets));
    bordersRight.takeRows(std::move(rights));
    bordersBottom.takeRows(std::move(bottoms));
    heights.permute(cycles);
    // The order is whole; laying the texts out in it only makes later reads faster, and a column
    // without memory for it keeps its old block.
    cells.layOutInRowOrder();
}

void ColumnTable::storeColumnCount(int n)
{
    // The stores stay at least n columns wide, whatever came before: a count lowered, a row
    // operation, then the count raised again must still find room for every column's cells.
    // The count changes last, so that memory running out on the way leaves the table as it was
    // (some stores maybe wider, which the table allows).
    if (cells.cols() < n || cells.rows() != rowCount)
        redim(rowCount - 1, std::max(n, cells.cols()) - 1);
    extendHeadings(n);
    columnCount = n;
}

void ColumnTable::storePermuteColumnCells(const std::vector<int> &src)
{
    // Whole columns change places with their storage; columns past src stay where they are.
    std::vector<int> from(static_cast<size_t>(cells.cols()));
    for (size_t c = 0; c < from.size(); ++c)
        from[c] = c < src.size() ? src[c] : int(c);
    // The texts and the marks move together or not at all: the marks are moved aside first,
    // then the texts (which need no more than a list of their columns), and the marks taken in
    // last, allocating nothing. A table without a mark has none to move.
    bool marked = false;
    for (int r = 0; r < checks.rows() && !marked; ++r)
        for (int c = 0; c < checks.cols() && !marked; ++c)
            marked = std::as_const(checks)(r, c);
    if (!marked) {
        cells.permuteColumns(from);
        return;
    }
    allocationPoint();
    Array2D<Flag> moved = checks;
    moved.permuteColumns(from);
    cells.permuteColumns(from);
    checks = std::move(moved);
}

void ColumnTable::storeClearRows()
{
    rowCount = 0;
    redim(-1, columnCount - 1);
    heights.clear();
}

} // namespace model
