#include "window/WindowCursor.h"

#include "model/TableModel.h"
#include "model/TableMoves.h"

#include <algorithm>
#include <vector>

WindowCursor::WindowCursor(model::TableModel &table) : table_(table)
{
    table_.addListener(this);
}

WindowCursor::~WindowCursor()
{
    table_.removeListener(this);
}

void WindowCursor::rowsInserted(int at, int count)
{
    for (int32_t *row : {&currentRow, &editRow})
        if (*row >= at)
            *row += count;
    if (!blockShown || at > blockLastRow)
        return;
    // Rows inserted inside the block would make it cover cells it did not.
    if (at > blockFirstRow) {
        dropBlock();
        return;
    }
    blockFirstRow += count;
    blockLastRow += count;
}

void WindowCursor::rowsRemoved(int at, int count)
{
    const int end = at + count;
    // On a row that went, a position stays where it was: on the row that came up in its place.
    for (int32_t *row : {&currentRow, &editRow})
        if (*row >= end)
            *row -= count;
    if (blockShown && at <= blockLastRow) {
        const int first = blockFirstRow, last = blockLastRow;
        if (at <= first && end > last) {
            dropBlock();
        } else {
            // What is left of it: the rows before the removed ones and the ones after, now
            // side by side.
            blockFirstRow = first < at ? first : std::max(at, first - count);
            blockLastRow = last >= end ? last - count : at - 1;
        }
    }
    dropPastTable();
}

void WindowCursor::rowsPermuted(const model::RowOrder &order)
{
    for (int32_t *row : {&currentRow, &editRow})
        if (*row >= 0)
            *row = order.newRow(*row);
    // Its rows went apart: the block would stand on other cells.
    if (blockShown)
        dropBlock();
}

void WindowCursor::columnsChanged(const model::ColumnMoves &moves)
{
    // A position on a column that went stays where it was: on the column that came in its place.
    for (int32_t *column : {&currentColumn, &editColumn})
        if (const int moved = moves.newColumn(*column); moved >= 0)
            *column = moved;
    if (blockShown) {
        // The block stays on its cells while those left of it stand side by side in their order
        // with nothing new among them.
        std::vector<int> kept;
        for (int c = blockFirstColumn; c <= blockLastColumn; ++c)
            if (const int moved = moves.newColumn(c); moved >= 0)
                kept.push_back(moved);
        const bool together = !kept.empty() && std::is_sorted(kept.begin(), kept.end()) && kept.back() - kept.front() + 1 == int(kept.size());
        if (!together) {
            dropBlock();
        } else {
            blockFirstColumn = kept.front();
            blockLastColumn = kept.back();
            if (blockCheckColumn >= 0)
                blockCheckColumn = moves.newColumn(blockCheckColumn);
        }
    }
    dropPastTable();
}

void WindowCursor::reset()
{
    dropPastTable();
}

void WindowCursor::dropPastTable()
{
    const int rows = table_.rows(), columns = table_.columns();
    if (currentRow >= rows || currentColumn >= columns)
        currentRow = currentColumn = -1;
    if (editRow >= rows || editColumn >= columns)
        editRow = editColumn = -1;
    if (blockShown && (blockLastRow >= rows || blockLastColumn >= columns))
        dropBlock();
}

void WindowCursor::dropBlock()
{
    hideBlock();
    emit blockDropped();
}
