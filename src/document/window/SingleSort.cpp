// The row sort of the single-line window, with the keys taken once per sort, and the column
// width reset.
#include "document/window/ListWin.h"

#include "fw/LongTask.h"
#include "fw/Val.h"
#include "grid/ListBoxCanvasText.h"

#include <algorithm>

// ---- sorting --------------------------------------------------------------------------------

bool ListWin::orderRows(int32_t c, int direction, fw::LongTask &task)
{
    ListBoxEx *g = grid();
    const int n = g->ListCount();
    if (c < 0 || c >= g->ColumnCount() || n < 2) {
        g->setColumnSortDirection(c, direction);
        g->setHeadingIndex(c);
        return true;
    }
    const int before = g->ColumnSortDirection(c);
    g->setColumnSortDirection(c, direction);
    const auto cancelled = [&] {
        g->setColumnSortDirection(c, before);
        return false;
    };
    // The order is worked out here from keys taken once per row (text: each distinct text's
    // collation key once; numbers: each text's leading number), and the rows move once.
    const int dir = g->ColumnSortDirection(c);
    std::vector<int> order;
    if (docState.pSort) {
        // The texts are read where they lie (no row moves until the order is made): a list of
        // views beside them would cost 16 bytes a row at the sort's fullest moment.
        order = grid::stableOrderByText(
            size_t(n), [g, c](size_t r) { return g->CellView(int(r), c); }, dir,
            [&task](int64_t done, int64_t total) { return task.report(done, total); });
    } else {
        std::vector<double> keys(static_cast<size_t>(n));
        for (int r = 0; r < n; ++r) {
            if (!task.step(r, n))
                return cancelled();
            keys[size_t(r)] = fw::Val(g->CellView(r, c));
        }
        // Ordering a million distinct numbers looks at progress on its way: キャンセル stops it.
        order = grid::stableOrderByNumber(keys, dir, [&task](int64_t done, int64_t total) {
            return task.report(done, total);
        });
    }
    // Cancelled: nothing has moved yet.
    if (order.size() != size_t(n) || !task.report(n, n))
        return cancelled();
    // Moving the rows lays their texts out again, a step of its own without progress that takes
    // a good part of a second at a million rows: the window stands before it, and キャンセル
    // pressed during it is seen after it, the rows going back to where they were.
    if (!task.passAhead(n))
        return cancelled();
    g->sortRowsInOrder(c, order);
    if (!task.stillWanted()) {
        std::vector<int> back(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            back[size_t(order[i])] = int(i);
        g->sortRowsInOrder(c, back);
        return cancelled();
    }
    // The current cell (the highlighted check box among them) stays on its record.
    if (const int32_t current = cellEditor.pPosCellRow; current >= 0 && current < n) {
        const int32_t moved = int32_t(std::find(order.begin(), order.end(), current) - order.begin());
        if (selection.pPosRow == current)
            selection.pPosRow = moved;
        cellEditor.pPosCellRow = moved;
    }
    return true;
}

bool ListWin::ListBox1_CompareRows(int32_t row1, int32_t row2, int32_t column, int32_t &result)
{
    if (docState.pSort) {
        // Text: one collation, by the keys taken for this sort.
        if (!sortTextKeys_ || size_t(std::max(row1, row2)) >= sortTextKeys_->size())
            return false;
        result = sortTextKeys_->compare(size_t(row1), size_t(row2));
        return true;
    }
    double a, b;
    if (size_t(std::max(row1, row2)) < sortNumKeys_.size()) {
        a = sortNumKeys_[size_t(row1)];
        b = sortNumKeys_[size_t(row2)];
    } else {
        a = fw::Val(grid()->Cell(row1, column));
        b = fw::Val(grid()->Cell(row2, column));
    }
    result = a == b ? 0 : (b < a ? 1 : -1);
    return true;
}
