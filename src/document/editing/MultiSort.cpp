// The row sort of the multi-line window: the canvas grid orders the rows itself and asks the
// window only whether to compare numbers (text comparison is the grid's own).
#include "document/window/ListWinM.h"

#include "fw/Val.h"

// ---- sorting --------------------------------------------------------------------------------------

void ListWinM::rowSort(bool text, int direction)
{
    const int32_t column = selectedColumn();
    if (column < 0) {
        caution(QStringLiteral("列を指定して下さい。"));
        return;
    }
    pSort = text;
    if (grid()->ColumnSortDirection.size() <= size_t(column))
        grid()->ColumnSortDirection.resize(size_t(column) + 1, 0);
    grid()->ColumnSortDirection[size_t(column)] = direction;
    // The rows move under the editor: its text is stored first and the edit ends.
    endEdit();
    grid()->setHeadingIndex(column);
    wChanged(true);
}

void ListWinM::SortA(bool text)
{
    rowSort(text, 1);
}

void ListWinM::SortD(bool text)
{
    rowSort(text, -1);
}

bool ListWinM::ListBox1_CompareRows(int32_t row1, int32_t row2, int32_t column, int32_t &result)
{
    if (pSort)
        return false;
    const double a = fw::Val(grid()->Cell(row1, column));
    const double b = fw::Val(grid()->Cell(row2, column));
    result = a == b ? 0 : (a > b ? 1 : -1);
    return true;
}
