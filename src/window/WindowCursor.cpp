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

void WindowCursor::spanBlock(int32_t row1, int32_t column1, int32_t row2, int32_t column2, bool checkBoxes)
{
    blockFirstRow_ = std::min(row1, row2);
    blockLastRow_ = std::max(row1, row2);
    blockFirstColumn_ = std::min(column1, column2);
    blockLastColumn_ = std::max(column1, column2);
    if (checkBoxes && blockFirstColumn_ >= 0 && blockFirstColumn_ == blockLastColumn_)
        blockCheckColumn_ = blockFirstColumn_;
}

void WindowCursor::rowsInserted(int at, int count)
{
    for (int32_t *row : {&currentRow_, &editRow_})
        if (*row >= at)
            *row += count;
    if (!blockShown_ || at > blockLastRow_)
        return;
    // Rows inserted inside the block would make it cover cells it did not.
    if (at > blockFirstRow_) {
        dropBlock();
        return;
    }
    blockFirstRow_ += count;
    blockLastRow_ += count;
}

void WindowCursor::rowsRemoved(int at, int count)
{
    const int end = at + count;
    if (editRow_ >= at && editRow_ < end)
        editedRowWent_ = true;
    // On a row that went, a position stays where it was: on the row that came up in its place.
    for (int32_t *row : {&currentRow_, &editRow_})
        if (*row >= end)
            *row -= count;
    if (blockShown_ && at <= blockLastRow_) {
        const int first = blockFirstRow_, last = blockLastRow_;
        if (at <= first && end > last) {
            dropBlock();
        } else {
            // What is left of it: the rows before the removed ones and the ones after, now
            // side by side.
            blockFirstRow_ = first < at ? first : std::max(at, first - count);
            blockLastRow_ = last >= end ? last - count : at - 1;
        }
    }
    dropPastTable();
}

void WindowCursor::rowsPermuted(const model::RowOrder &order)
{
    for (int32_t *row : {&currentRow_, &editRow_})
        if (*row >= 0)
            *row = order.newRow(*row);
    // Its rows went apart: the block would stand on other cells.
    if (blockShown_)
        dropBlock();
}

void WindowCursor::columnsChanged(const model::ColumnMoves &moves)
{
    // A position on a column that went stays where it was: on the column that came in its place,
    // or on the new last one when the last went.
    if (editColumn_ >= 0 && moves.newColumn(editColumn_) < 0)
        editedColumnWent_ = true;
    for (int32_t *column : {&currentColumn_, &editColumn_}) {
        if (const int moved = moves.newColumn(*column); moved >= 0)
            *column = moved;
        else if (*column >= moves.columns() && moves.columns() > 0)
            *column = moves.columns() - 1;
    }
    if (blockShown_) {
        // The block stays on its cells while those left of it stand side by side in their order
        // with nothing new among them.
        std::vector<int> kept;
        for (int c = blockFirstColumn_; c <= blockLastColumn_; ++c)
            if (const int moved = moves.newColumn(c); moved >= 0)
                kept.push_back(moved);
        const bool together = !kept.empty() && std::is_sorted(kept.begin(), kept.end()) && kept.back() - kept.front() + 1 == int(kept.size());
        if (!together) {
            dropBlock();
        } else {
            blockFirstColumn_ = kept.front();
            blockLastColumn_ = kept.back();
            if (blockCheckColumn_ >= 0)
                blockCheckColumn_ = moves.newColumn(blockCheckColumn_);
        }
    }
    dropPastTable();
}

void WindowCursor::reset()
{
    // Everything may have changed and nothing says where a record went: a position kept by its
    // number would stand on whichever record now has it, and the editor reopen there.
    forgetCells();
    if (blockShown_)
        dropBlock();
}

void WindowCursor::dropPastTable()
{
    const int rows = table_.rows(), columns = table_.columns();
    if (currentRow_ >= rows || currentColumn_ >= columns)
        currentRow_ = currentColumn_ = -1;
    if (editRow_ >= rows || editColumn_ >= columns)
        editRow_ = editColumn_ = -1;
    if (blockShown_ && (blockLastRow_ >= rows || blockLastColumn_ >= columns))
        dropBlock();
}

void WindowCursor::dropBlock()
{
    hideBlock();
    emit blockDropped();
}
