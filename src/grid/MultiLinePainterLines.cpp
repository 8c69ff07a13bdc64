// The multi-line grid's painter: grid lines and the highlight frame.
//
// One line style rules each direction for the whole table (the codes of cell (0, 0)): 3 solid,
// 2 dotted (a black pixel every second pixel), anything else none. Lines are drawn after the
// cells; a whole-table pass draws every line at full length, a block pass only the lines inside
// the block. Only the part that falls in the rectangle being painted is drawn.
#include "grid/MultiLinePainter.h"

#include "fw/Graphics.h"
#include "fw/Picture.h"
#include "grid/MultiLineGridWidget.h"
#include "model/ColumnTable.h"

#include <QPainter>
#include <algorithm>
#include <vector>

namespace {

// The border codes read from column 0's style are compared with these two values; each direction
// is drawn in one style or not at all.
constexpr int kSolid = 3;
constexpr int kDotted = 2;

// First even number at or after v.
int64_t evenAtOrAfter(int64_t v) { return (v % 2 == 0) ? v : v + 1; }

// Rows whose bottom line lies in the painted band: from the first whose bottom is at or below
// the band's top.
int firstRowEndingAtOrAfter(const model::RowHeightList &rh, int64_t y)
{
    // A band that starts at or above the table's top begins with row 0.
    if (y <= 0)
        return 0;
    // Asking for the row at y - 1 rather than at y keeps a row whose bottom line lies exactly on
    // y: with rows 20 high and y = 20, the row at 19 is row 0, and its line at 20 falls inside the
    // band.
    return rh.rowAt(y - 1);
}

} // namespace

void MultiLinePainter::drawGridLines(fw::Graphics &g, int row1, int column1, int row2, int column2)
{
    // A negative bound in any corner draws no lines at all, for example a block marked with -1.
    if (row1 < 0 || column1 < 0 || row2 < 0 || column2 < 0)
        return;
    // The lines are the document's border codes, which every column is drawn with.
    const int hCode = grid_.cells().columnStyle(0).borderBottom;
    const int vCode = grid_.cells().columnStyle(0).borderRight;
    // A block running from cell (0, 0) to the last row and column takes the full-length passes;
    // any smaller block only gets the lines that fall between its own cells.
    const bool whole = row1 == 0 && column1 == 0 && row2 == grid_.table().rows() - 1 && column2 == grid_.cells().columnCount() - 1;
    // Each pass draws only the directions whose code matches its style, so calling both covers
    // mixes such as solid row lines with dotted column lines.
    if (whole)
        drawDottedLinesFull(g, hCode, vCode);
    else
        drawDottedLinesPart(g, hCode, vCode, row1, column1, row2, column2);
    if (whole)
        drawSolidLinesFull(g, hCode, vCode);
    else
        drawSolidLinesPart(g, hCode, vCode, row1, column1, row2, column2);
}

void MultiLinePainter::drawSolidLinesFull(fw::Graphics &g, int hCode, int vCode)
{
    g.setForeColor(Qt::black);
    // The table's total size in content pixels limits how far the full-length lines run.
    const int64_t tw = grid_.geometry().totalWidth(), th = grid_.geometry().totalHeight();
    if (hCode == kSolid && tw > 0) {
        // regX1_ is exclusive, hence the - 1; the run is also cut at the table's last pixel
        // column, tw - 1.
        const int64_t x0 = std::max<int64_t>(0, regX0_), x1 = std::min(tw - 1, regX1_ - 1);
        // A row's bottom line lies at the top of the next row, top(r + 1), and the loop begins
        // with the first row that ends in the band.
        for (int r = firstRowEndingAtOrAfter(grid_.table().heights(), regY0_); r < grid_.table().heights().size(); ++r) {
            const int64_t y = grid_.table().heights().top(r + 1);
            // Rows lie top to bottom, so the first line below the band ends the loop.
            if (y >= regY1_)
                break;
            // x0 > x1 when the band lies wholly right of the table, and then no row line is drawn.
            if (x0 <= x1)
                g.DrawLine(int(x0), int(y), int(x1), int(y));
        }
    }
    // Column lines are drawn only when there is at least one row.
    if (vCode == kSolid && grid_.table().heights().size() > 0) {
        const int64_t y0 = std::max<int64_t>(0, regY0_), y1 = std::min(th, regY1_ - 1);
        // Each column's line is its own last pixel column, left + width - 1: a column at 0 that is
        // 80 wide gets its line at x = 79.
        for (int c = 0; grid_.geometry().columnLeft(c) < tw; ++c) {
            const int64_t x = grid_.geometry().columnLeft(c) + grid_.geometry().columnWidth(c) - 1;
            // Columns whose line falls outside the band are skipped, but the loop goes on to the
            // later columns.
            if (x < regX0_ || x >= regX1_ || y0 > y1)
                continue;
            g.DrawLine(int(x), int(y0), int(x), int(y1));
        }
    }
}

void MultiLinePainter::drawDottedLinesFull(fw::Graphics &g, int hCode, int vCode)
{
    g.setForeColor(Qt::black);
    const int64_t tw = grid_.geometry().totalWidth(), th = grid_.geometry().totalHeight();
    std::vector<QPoint> dots;
    if (hCode == kDotted) {
        // Dots at (2k, y) for k = 0 .. tw div 2 - 1.
        const int64_t last = 2 * (tw / 2 - 1);
        // Rounding up to an even x keeps every dot on the same even grid whatever band is painted:
        // a band starting at 35 starts its dots at 36. Neighbouring repaints therefore join
        // without a shift.
        const int64_t x0 = evenAtOrAfter(std::max<int64_t>(0, regX0_));
        const int64_t x1 = std::min(last, regX1_ - 1);
        for (int r = firstRowEndingAtOrAfter(grid_.table().heights(), regY0_); r < grid_.table().heights().size(); ++r) {
            const int64_t y = grid_.table().heights().top(r + 1);
            if (y >= regY1_)
                break;
            // Every second pixel gets a dot, which gives the dotted look.
            for (int64_t x = x0; x <= x1; x += 2)
                dots.emplace_back(int(x), int(y));
        }
    }
    if (vCode == kDotted && grid_.table().heights().size() > 0) {
        // Dots at (x, 2k) for k = 0 .. th div 2.
        const int64_t last = 2 * (th / 2);
        const int64_t y0 = evenAtOrAfter(std::max<int64_t>(0, regY0_));
        const int64_t y1 = std::min(last, regY1_ - 1);
        for (int c = 0; grid_.geometry().columnLeft(c) < tw; ++c) {
            const int64_t x = grid_.geometry().columnLeft(c) + grid_.geometry().columnWidth(c) - 1;
            if (x < regX0_ || x >= regX1_)
                continue;
            for (int64_t y = y0; y <= y1; y += 2)
                dots.emplace_back(int(x), int(y));
        }
    }
    // All dots of both directions are collected first and handed over in one call; the list is
    // empty when neither direction is dotted.
    g.DrawDots(dots.data(), int(dots.size()));
}

void MultiLinePainter::drawSolidLinesPart(fw::Graphics &g, int hCode, int vCode, int row1,
                                          int column1, int row2, int column2)
{
    g.setForeColor(Qt::black);
    // x1 and y1 are the block's exclusive right and bottom edges, one past its last pixel.
    const int64_t x0 = grid_.geometry().columnLeft(column1), x1 = grid_.geometry().columnLeft(column2) + grid_.geometry().columnWidth(column2);
    const int64_t y0 = grid_.table().heights().top(row1), y1 = grid_.table().heights().top(row2) + grid_.table().heights().at(row2);
    if (hCode == kSolid) {
        // b is inclusive, hence x1 - 1 and regX1_ - 1.
        const int64_t a = std::max(x0, regX0_), b = std::min(x1 - 1, regX1_ - 1);
        // Only the lines between the block's rows are drawn, the bottoms of rows row1 to row2 - 1.
        // For rows 2 to 4 that is top(3) and top(4); the block's outer edge is left alone.
        for (int r = std::max(row1, firstRowEndingAtOrAfter(grid_.table().heights(), regY0_)); r <= row2 - 1; ++r) {
            const int64_t y = grid_.table().heights().top(r + 1);
            if (y >= regY1_)
                break;
            if (a <= b)
                g.DrawLine(int(a), int(y), int(b), int(y));
        }
    }
    if (vCode == kSolid) {
        const int64_t a = std::max(y0, regY0_), b = std::min(y1, regY1_ - 1);
        // In the same way only the right lines of column1 to column2 - 1 are drawn, so the block's
        // last column gets none.
        for (int c = column1; c <= column2 - 1; ++c) {
            const int64_t x = grid_.geometry().columnLeft(c) + grid_.geometry().columnWidth(c) - 1;
            if (x < regX0_ || x >= regX1_ || a > b)
                continue;
            g.DrawLine(int(x), int(a), int(x), int(b));
        }
    }
}

void MultiLinePainter::drawDottedLinesPart(fw::Graphics &g, int hCode, int vCode, int row1,
                                           int column1, int row2, int column2)
{
    g.setForeColor(Qt::black);
    const int64_t x0 = grid_.geometry().columnLeft(column1), x1 = grid_.geometry().columnLeft(column2) + grid_.geometry().columnWidth(column2);
    const int64_t y0 = grid_.table().heights().top(row1), y1 = grid_.table().heights().top(row2) + grid_.table().heights().at(row2);
    std::vector<QPoint> dots;
    if (hCode == kDotted) {
        // Dots at (x0 + 2k, y) for k = 0 .. (x1 - x0) div 2 - 1: they start at the block's edge.
        const int64_t last = x0 + 2 * ((x1 - x0) / 2 - 1);
        int64_t a = std::max(x0, regX0_);
        // The parity is measured from x0. With x0 = 81 and a band starting at 100, 100 - 81 is
        // odd, so the dots start at 101 and stay in step with the block's first dot.
        if ((a - x0) % 2 != 0)
            ++a;
        const int64_t b = std::min(last, regX1_ - 1);
        for (int r = std::max(row1, firstRowEndingAtOrAfter(grid_.table().heights(), regY0_)); r <= row2 - 1; ++r) {
            const int64_t y = grid_.table().heights().top(r + 1);
            if (y >= regY1_)
                break;
            for (int64_t x = a; x <= b; x += 2)
                dots.emplace_back(int(x), int(y));
        }
    }
    if (vCode == kDotted) {
        // This follows the same scheme as the full pass, but counted from the block's top y0.
        const int64_t last = y0 + 2 * ((y1 - y0) / 2);
        int64_t a = std::max(y0, regY0_);
        // a moves to the next pixel in step with y0 for the same reason as the row dots.
        if ((a - y0) % 2 != 0)
            ++a;
        const int64_t b = std::min(last, regY1_ - 1);
        for (int c = column1; c <= column2 - 1; ++c) {
            const int64_t x = grid_.geometry().columnLeft(c) + grid_.geometry().columnWidth(c) - 1;
            if (x < regX0_ || x >= regX1_)
                continue;
            for (int64_t y = a; y <= b; y += 2)
                dots.emplace_back(int(x), int(y));
        }
    }
    g.DrawDots(dots.data(), int(dots.size()));
}

void MultiLinePainter::drawHighlightFrame()
{
    // The starting values are chosen so that the first cell found by the colour scan takes over
    // all four edges through min and max.
    int64_t left = 999999, top = 999999, right = 0, bottom = 0;
    bool found = false;
    // Should the owner return true without setting the block, r2 < r1 stays in place and no frame
    // is drawn.
    int r1 = 0, c1 = 0, r2 = -1, c2 = -1;
    if (owner_ && owner_->highlightedBlock(r1, c1, r2, c2)) {
        // The owner names its block: frame exactly that, whatever else it colours.
        if (r1 > r2)
            std::swap(r1, r2);
        if (c1 > c2)
            std::swap(c1, c2);
        r1 = std::max(r1, 0);
        c1 = std::max(c1, 0);
        // The last row is capped by the smaller of the table's row count and the height list's
        // size.
        r2 = std::min(r2, std::min(grid_.table().rows(), grid_.table().heights().size()) - 1);
        c2 = std::min(c2, grid_.cells().columnCount() - 1);
        // A block lying wholly outside the table ends up empty after clamping, and then no frame
        // is drawn.
        if (r1 <= r2 && c1 <= c2) {
            found = true;
            left = grid_.geometry().columnLeft(c1);
            right = grid_.geometry().columnLeft(c2) + grid_.geometry().columnWidth(c2);
            top = grid_.table().heights().top(r1);
            bottom = grid_.table().heights().top(r2) + grid_.table().heights().at(r2);
        }
    } else if (owner_) {
        // Judge by colour: every cell the owner paints in anything but white counts.
        fw::Picture scratch(10, 10);
        fw::Graphics &g = scratch.graphics();
        const QColor white(255, 255, 255);
        int64_t y = 0;
        for (int r = 0; r < grid_.table().heights().size(); ++r) {
            int64_t x = 0;
            for (int c = 0; c < grid_.cells().columnCount(); ++c) {
                const int wc = grid_.geometry().columnWidth(c);
                // Zero-width columns are never asked about, and x does not move past them.
                if (wc > 0) {
                    // Each cell starts out white, so a cell whose colour the owner leaves alone
                    // does not count.
                    g.setForeColor(white);
                    owner_->chooseCellBackground(g, r, c);
                    // rgb() drops the alpha, so a translucent white still counts as white.
                    if (g.ForeColor().rgb() != white.rgb()) {
                        found = true;
                        // Every coloured cell widens a single bounding rectangle, so scattered
                        // cells get one frame around all of them.
                        left = std::min(left, x);
                        top = std::min(top, y);
                        right = std::max(right, x + wc);
                        bottom = std::max(bottom, y + grid_.table().heights().at(r));
                    }
                }
                x += wc;
            }
            y += grid_.table().heights().at(r);
        }
    }
    // Without an owner, found stays false and no frame is drawn.
    if (!found)
        return;
    // The frame goes straight onto the canvas and not into the picture, so it is not kept in the
    // picture.
    fw::Graphics &g = grid_.graphics();
    g.setForeColor(highlightColour_);
    g.setPenSize(2, 2);
    // Content coordinates become canvas coordinates by subtracting the scroll offsets. With left
    // 80, right 240 and scrollX 0, the rectangle's x is 79 and its width is 161.
    g.DrawRect(int(left - 1 - grid_.geometry().scrollX()), int(top - grid_.geometry().scrollY()), int(right - left + 1),
               int(bottom - top + 1));
    // The 1-pixel pen is restored for whatever is drawn on the canvas next.
    g.setPenSize(1, 1);
}
