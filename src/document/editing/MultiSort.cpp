// The row sort of the multi-line window: the canvas grid orders the rows itself and asks the
// window only whether to compare numbers (text comparison is the grid's own).
#include "document/window/ListWinM.h"

#include "fw/Val.h"

// ---- sorting --------------------------------------------------------------------------------------

void ListWinM::orderRows(int32_t column, int direction)
{
    if (grid()->ColumnSortDirection.size() <= size_t(column))
        grid()->ColumnSortDirection.resize(size_t(column) + 1, 0);
    grid()->ColumnSortDirection[size_t(column)] = direction;
    grid()->setHeadingIndex(column);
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
