// The single-line window's comparison of two rows, which the list box's own sort by a heading
// asks for (the window's row sort is the document's command, commands/RowCommands.h).
#include "window/SingleLineWindow.h"

#include "fw/Val.h"
#include "grid/MultiLineGridWidgetText.h"

#include <algorithm>

// ---- sorting --------------------------------------------------------------------------------

bool SingleLineWindow::compareRows(int32_t row1, int32_t row2, int32_t column, int32_t &result)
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
