// The canvas grid: the default row height and what it does to the rows in each RowHeightMode,
// and the growth of a row when an edit adds lines (mode 1).
#include "grid/ListBoxCanvas.h"

#include "grid/ListBoxCanvasText.h"

#include <climits>

namespace {

// Heights and sizes come from documents; a product or sum beyond the int range saturates
// instead of wrapping into a negative height.
int saturated(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

} // namespace

void ListBoxCanvas::setDefaultRowHeight(int height)
{
    xDefaultRowHeight = height;
    if (MultiLine == 0) {
        for (int r = 0; r < RowHeight.size(); ++r)
            RowHeight(r) = height;
    } else if (MultiLine == 1) {
        for (int r = 0; r < RowHeight.size(); ++r) {
            int m = 0;
            for (int c = 0; c < xColumnCount; ++c)
                m = std::max(m, grid::lineCount(CellView(r, c)));
            RowHeight(r) = saturated(int64_t(height) * std::max(m, 1));
        }
    }
}

void ListBoxCanvas::xRowHeightRefresh()
{
    // The running sums follow every write to RowHeight, so the total is already the sum; only
    // the heights written past the rows (a loader's slip) are dropped here.
    if (RowHeight.size() > ListCount)
        RowHeight.resize(ListCount, xDefaultRowHeight);
}

void ListBoxCanvas::xRowHeightAutoResize(int row, int column, const QString &text)
{
    if (MultiLine != 1)
        return;
    int m = 0;
    for (int c = 0; c < ColumnCount(); ++c)
        m = std::max(m, grid::lineCount(c == column ? QStringView(text) : CellView(row, c)));
    const int h = saturated(int64_t(m) * (int64_t(TextSize()) + 4));
    if (RowHeight.at(row) < h) {
        RowHeight(row) = h;
        xForceRedraw();
    }
}
