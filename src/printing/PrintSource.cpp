#include "printing/PrintSource.h"

#include "grid/ColumnModel.h"

#include <algorithm>

namespace printing {

PrintSource PrintSource::fromColumns(ColumnModel &grid)
{
    PrintSource s;
    s.columnCount = grid.describedColumns();
    s.font = grid.FontDefault;
    s.fontSize = grid.FontSizeDefault;
    s.hMargin = grid.hMargin;
    s.vMargin = grid.vMargin;
    const int n = s.columnCount;
    s.width.resize(size_t(n));
    s.color.resize(size_t(n));
    s.align.resize(size_t(n));
    s.periodOffset.resize(size_t(n));
    s.bold.resize(size_t(n));
    s.italic.resize(size_t(n));
    s.underline.resize(size_t(n));
    s.kind.resize(size_t(n));
    s.totWidth = 0;
    for (int c = 0; c < n; ++c) {
        const size_t i = size_t(c);
        s.width[i] = grid.ColumnWidth.value(c, 0);
        s.totWidth += s.width[i];
        s.color[i] = grid.tColors.value(c, QColor(0, 0, 0));
        s.align[i] = grid.tAlign.value(c, 0);
        s.periodOffset[i] = grid.PeriodOffset(grid.tAlignOff.value(c, 0));
        s.bold[i] = grid.myBold.value(c, false);
        s.italic[i] = grid.myItalic.value(c, false);
        s.underline[i] = grid.myUnderline.value(c, false);
        s.kind[i] = grid.myCellKind.value(c, 0);
    }
    ColumnModel *g = &grid;
    s.text = [g](int r, int c) { return g->cmText(r, c); };
    s.check = [g](int r, int c) { return g->tableModel().check(r, c); };
    s.heading = [g](int c) { return g->tableModel().heading(c); };
    return s;
}

void PrintSource::setRowHeights(int rows, const std::function<int32_t(int)> &stored, bool useDefault)
{
    rowCount = std::max(0, rows);
    rowHeight.resize(size_t(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        const int32_t h = stored(r);
        rowHeight[size_t(r)] = h > 0 ? h : (useDefault ? defaultRowHeight : 0);
    }
}

} // namespace printing
