// The row sort of the multi-line window: the canvas grid orders the rows itself and asks the
// window only whether to compare numbers (text comparison is the grid's own).
#include "document/window/ListWinM.h"

#include "fw/LongTask.h"
#include "fw/Val.h"

// ---- sorting --------------------------------------------------------------------------------------

bool ListWinM::orderRows(int32_t column, int direction, fw::LongTask &task)
{
    ListBoxExM *g = grid();
    if (g->ColumnSortDirection.size() <= size_t(column))
        g->ColumnSortDirection.resize(size_t(column) + 1, 0);
    const int before = g->ColumnSortDirection[size_t(column)];
    g->ColumnSortDirection[size_t(column)] = direction;
    g->SortProgress = [&task](int64_t done, int64_t total) { return task.report(done, total); };
    g->setHeadingIndex(column);
    g->SortProgress = nullptr;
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
