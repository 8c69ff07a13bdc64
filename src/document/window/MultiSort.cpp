// The row sort of the multi-line window: the canvas grid orders the rows itself and asks the
// window only whether to compare numbers (text comparison is the grid's own).
#include "document/window/ListWinM.h"

#include "fw/LongTask.h"
#include "fw/Val.h"

#include <algorithm>

// ---- sorting --------------------------------------------------------------------------------------

bool ListWinM::orderRows(int32_t column, int direction, fw::LongTask &task)
{
    ListBoxExM *g = grid();
    if (g->ColumnSortDirection.size() <= size_t(column))
        g->ColumnSortDirection.resize(size_t(column) + 1, 0);
    const int before = g->ColumnSortDirection[size_t(column)];
    g->ColumnSortDirection[size_t(column)] = direction;
    g->SortProgress = [&task](int64_t done, int64_t total) {
        if (done >= 0)
            return task.report(done, total);
        // The rows' move looks at no window: the window stands before it, and キャンセル
        // pressed during it is seen after it.
        return done == -1 ? task.passAhead(total) : task.stillWanted();
    };
    // The current cell stays on its record.
    g->RowsOrdered = [this](const std::vector<int> &order) {
        const int32_t current = cellEditor.pPosCellRow;
        if (current < 0 || size_t(current) >= order.size())
            return;
        const int32_t moved = int32_t(std::find(order.begin(), order.end(), current) - order.begin());
        if (selection.pPosRow == current)
            selection.pPosRow = moved;
        cellEditor.pPosCellRow = moved;
    };
    g->setHeadingIndex(column);
    g->SortProgress = nullptr;
    g->RowsOrdered = nullptr;
    if (!task.cancelled())
        return true;
    g->ColumnSortDirection[size_t(column)] = before;
    return false;
}

bool ListWinM::ListBox1_CompareRows(int32_t row1, int32_t row2, int32_t column, int32_t &result)
{
    if (docState.pSort)
        return false;
    const double a = fw::Val(grid()->CellView(row1, column));
    const double b = fw::Val(grid()->CellView(row2, column));
    result = a == b ? 0 : (a > b ? 1 : -1);
    return true;
}
