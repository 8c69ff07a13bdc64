// The canvas grid: sorting rows by one column, as text (one collation) or as numbers (the
// leading number of each text). The keys are computed once and the sort is stable, so rows with
// equal keys keep their previous order and 100 000 rows sort in a blink.
#include "grid/ListBoxCanvas.h"

#include "fw/Memory.h"
#include "fw/Val.h"
#include "grid/ListBoxCanvasText.h"

namespace {

// From this many rows on, the memory the order took goes back to the system before the rows move.
constexpr int kGiveBackRows = 1 << 16;

} // namespace

void ListBoxCanvas::setHeadingIndex(int column)
{
    xHeadingIndex = column;
    // An edit still open would otherwise be committed into whatever row moves under it.
    if (xEditRow >= 0 && xEditCol >= 0)
        EditCell(-1, -1);
    int result = 0;
    const bool numeric = CompareRows ? CompareRows(0, 0, 0, result) : false;
    xSort(numeric);
}

void ListBoxCanvas::xSort(bool numeric)
{
    const int n = std::min(ListCount, RowHeight.size());
    const int col = xHeadingIndex;
    if (col < 0 || col >= Cell.cols() || size_t(col) >= ColumnSortDirection.size())
        return;
    const int d = ColumnSortDirection[size_t(col)];
    if (n < 2 || (d != 1 && d != -1))
        return;
    std::vector<int> order;
    if (numeric) {
        std::vector<double> keys(static_cast<size_t>(n));
        for (int r = 0; r < n; ++r) {
            if (SortProgress && (r & 0xFFF) == 0 && !SortProgress(r, n))
                return;
            keys[size_t(r)] = fw::Val(CellView(r, col));
        }
        // Ordering a million distinct numbers looks at progress on its way: キャンセル stops it.
        order = grid::stableOrderByNumber(keys, d, SortProgress);
    } else {
        // The texts are read where they lie (the table is not written until the order is made):
        // a list of views beside them would cost 16 bytes a row at the sort's fullest moment.
        order = grid::stableOrderByText(
            size_t(n), [this, col](size_t r) { return CellView(int(r), col); }, d, SortProgress);
    }
    // Stopped: nothing has moved yet.
    if (order.size() != size_t(n) || (SortProgress && !SortProgress(n, n)))
        return;
    // What working out the order took is freed, but inside the allocator's heap; given back, it
    // is not resident beside the room the rows' move takes next.
    if (n >= kGiveBackRows)
        fw::returnFreedMemory();
    bool moved = false;
    for (int r = 0; r < n && !moved; ++r)
        moved = order[size_t(r)] != r;
    if (!moved)
        return;
    // The texts are laid out again in the new order, a step of its own that takes a good part
    // of a second at a million rows: the progress window stands before it, not after.
    if (SortProgress && !SortProgress(-1, n))
        return;
    xSortRow(n - 1, order);
    // キャンセル pressed while the rows moved (the move looks at no window on its way) is seen
    // now: the rows go back to where they were, as if the sort had been stopped earlier.
    if (SortProgress && !SortProgress(-2, n)) {
        std::vector<int> back(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            back[size_t(order[i])] = int(i);
        xSortRow(n - 1, back);
        return;
    }
    if (RowsOrdered)
        RowsOrdered(order);
    // The new order must show whatever the DrawMode: a blit alone would show the old rows
    // while clicks already hit the new ones.
    forceRepaintShowingFrame();
}

void ListBoxCanvas::xSortRow(int lastRow, const std::vector<int> &order)
{
    if (lastRow + 1 != Cell.rows() || size_t(lastRow + 1) != order.size())
        return;
    // One operation of the table, which its listeners hear of once.
    table_.permuteRows(order);
}
