// The multi-line window's answer to the canvas grid's own sort by a heading: whether to compare
// numbers (the window's row sort is the document's command, commands/RowCommands.h).
#include "window/MultiLineWindow.h"

#include "fw/Val.h"
#include "model/CellView.h"

#include <algorithm>

// ---- sorting --------------------------------------------------------------------------------------

bool MultiLineWindow::compareRows(int32_t row1, int32_t row2, int32_t column, int32_t &result)
{
    if (docState.pSort)
        return false;
    const double a = fw::Val(model::CellUtf16(grid()->CellView(row1, column)));
    const double b = fw::Val(model::CellUtf16(grid()->CellView(row2, column)));
    result = a == b ? 0 : (a > b ? 1 : -1);
    return true;
}
