// Where the canvas grid puts things, read off rendered images: the lines of several text sizes
// and line heights, and the highlight frame of a scrolled grid.
#include "grid/MultiLineGridWidgetOwner.h"

#include <gtest/gtest.h>

namespace {

// The lowest dark pixel row inside a band of the image, -1 when the band has no ink.
int inkBottom(const QImage &img, const QRect &band)
{
    int bottom = -1;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                bottom = std::max(bottom, y);
    return bottom;
}

} // namespace

TEST(MultiLineGridWidgetGeometry, BaselinesStepByTheRowLineHeight)
{
    // Each size with a line height of its font's (the size and five more, as 12 pixels give 17),
    // and one far taller: the lines stand one line height apart whatever the size.
    struct Case {
        int size, line;
    };
    for (const Case &k : {Case{10, 15}, Case{12, 17}, Case{14, 19}, Case{18, 23}, Case{12, 30}}) {
        GridOwner o;
        TestGrid &g = *o.grid;
        o.fill(1, 1, 0);
        g.cells().setTextSize(k.size);
        g.handLineHeight(k.line);
        g.table().setRowHeight(0, 4 * k.line + 4);
        g.cells().setCell(0, 0, "H\rH\rH");
        const QImage img = o.render();
        // Line i stands on y = size + line * (i - 1) of the interior, which begins at y 1.
        for (int i = 1; i <= 3; ++i) {
            const int baseline = 1 + k.size + k.line * (i - 1);
            const QRect band(1, baseline - k.size + 1, 60, k.size - 1);
            EXPECT_EQ(inkBottom(img, band), baseline - 1) << "size " << k.size << " line " << i;
        }
    }
}

TEST(MultiLineGridWidgetGeometry, TheFrameFollowsTheScrollOffsets)
{
    struct Case {
        int sx, sy;
    };
    for (const Case &c : {Case{0, 0}, Case{30, 0}, Case{0, 17}, Case{45, 20}}) {
        GridOwner o;
        TestGrid &g = *o.grid;
        o.fill(40, 4);
        o.highlight = true;
        o.hr1 = 2;
        o.hr2 = 3;
        o.hc1 = 1;
        o.hc2 = 2;
        g.painter().setHighlightColour(QColor(255, 0, 0));
        g.setScrollPositionX(c.sx);
        g.setScrollPosition(c.sy);
        g.setHighlightFrame(HighlightFrame::Shown);
        g.redrawCells(-1, -1, 0, 0);
        const QImage img = g.screenImage();
        const QRgb red = qRgb(255, 0, 0);
        // The rectangle (99, 34) 201 x 35 of the unscrolled grid, moved by minus the offsets.
        const int l = 99 - c.sx, t = 34 - c.sy, r = l + 200, b = t + 34;
        for (int x : {l, l + 1, (l + r) / 2, r - 1, r}) {
            EXPECT_EQ(img.pixel(x, t + 1), red) << c.sx << "," << c.sy << " x " << x;
            EXPECT_EQ(img.pixel(x, b), red) << c.sx << "," << c.sy << " x " << x;
        }
        for (int y : {t + 3, (t + b) / 2, b - 2}) {
            EXPECT_EQ(img.pixel(l, y), red) << c.sx << "," << c.sy << " y " << y;
            EXPECT_EQ(img.pixel(r, y), red) << c.sx << "," << c.sy << " y " << y;
            EXPECT_NE(img.pixel(l - 1, y), red) << c.sx << "," << c.sy << " y " << y;
            EXPECT_NE(img.pixel(r - 2, y), red) << c.sx << "," << c.sy << " y " << y;
        }
        EXPECT_NE(img.pixel((l + r) / 2, b + 1), red);
    }
}
