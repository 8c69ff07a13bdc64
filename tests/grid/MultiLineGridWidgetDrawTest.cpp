// The canvas grid's drawing: the DrawMode gate, cell geometry, grid lines, the highlight frame,
// the picture of the visible area while scrolling, and the vertical scroll bar.
#include "grid/MultiLineGridWidgetOwner.h"
#include "grid/GridPictures.h"

#include "fw/Fonts.h"
#include "support/TableRows.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <cmath>

namespace {

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

bool isBlack(const QImage &img, int x, int y) { return img.pixel(x, y) == kBlack; }
bool isWhite(const QImage &img, int x, int y) { return img.pixel(x, y) == kWhite; }

// Dark pixels (text) inside a rectangle: the bounding box, empty when none.
QRect inkBox(const QImage &img, const QRect &area)
{
    int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

int textWidth(const QString &s) { return int(std::floor(QFontMetricsF(fw::fontFor(QString(), 12)).horizontalAdvance(s))); }

} // namespace

TEST(MultiLineGridWidgetDraw, FromTheFirstRequestEveryPaintRepaints)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    g.table().setColumnCount(2);
    // Row operations come in runs: the next paint shows the end of the run.
    tablerows::addRow(g, "a");
    tablerows::addRow(g, "b");
    EXPECT_EQ(g.painter().picture().repaints(), 0);
    g.Event_Paint(g.graphics());
    EXPECT_EQ(g.painter().picture().repaints(), 1);
    g.Event_Paint(g.graphics());
    EXPECT_EQ(g.painter().picture().repaints(), 2);
    EXPECT_EQ(g.drawMode(), DrawMode::Normal);
}

TEST(MultiLineGridWidgetDraw, AfterAScrollEveryRequestStillRepaints)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(40, 3);
    g.setScrollPosition(40);
    EXPECT_EQ(g.drawMode(), DrawMode::Scrolled);
    const int before = g.painter().picture().repaints();
    g.Event_Paint(g.graphics());
    g.redrawCells(1, 1, 2, 2);
    g.redrawCells(-1, -1, 0, 0);
    EXPECT_EQ(g.painter().picture().repaints(), before + 3);
    EXPECT_EQ(g.drawMode(), DrawMode::Scrolled);
}

TEST(MultiLineGridWidgetDraw, ChangesPutOffAtDrawModeMinusOneShowAtTheNextPaint)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(3, 2);
    o.render();
    g.setDrawMode(DrawMode::Held);
    g.cells().setCell(0, 0, QString());
    g.redrawCells(0, 0, 0, 0);
    EXPECT_NE(inkBox(g.screenImage(), QRect(1, 2, 97, 15)), QRect());
    // The control's own paint shows the change, whatever the DrawMode.
    const QImage shown = g.grab().toImage();
    EXPECT_EQ(inkBox(shown, QRect(1, 2, 97, 15)), QRect());
    EXPECT_EQ(g.drawMode(), DrawMode::Held);
}

TEST(MultiLineGridWidgetDraw, DrawModeMinusOneDrawsNothingButAForcedRedraw)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(5, 2);
    g.setDrawMode(DrawMode::Held);
    const int blits = g.painter().picture().blits(), repaints = g.painter().picture().repaints();
    g.Event_Paint(g.graphics());
    g.redrawCells(0, 0, 1, 1);
    tablerows::addRow(g, "");
    tablerows::removeAllRows(g);
    EXPECT_EQ(g.painter().picture().blits(), blits);
    EXPECT_EQ(g.painter().picture().repaints(), repaints);
    g.redrawCells(-1, -1, 0, 0);
    EXPECT_EQ(g.painter().picture().repaints(), repaints + 1);
    EXPECT_EQ(g.painter().picture().blits(), blits + 1);
    EXPECT_EQ(g.drawMode(), DrawMode::Held);
    // A scroll setter switches to blitting (DrawMode 1) whatever the mode was.
    g.setScrollPosition(3);
    EXPECT_EQ(g.drawMode(), DrawMode::Scrolled);
    EXPECT_EQ(g.painter().picture().repaints(), repaints + 1);
}

TEST(MultiLineGridWidgetDraw, SolidLinesBelowRowsAndRightOfColumns)
{
    GridOwner o;
    o.fill(3, 2);
    o.grid->cells().setCell(0, 0, QString()); // keep the sampled pixels free of text
    const QImage img = o.render();
    // Top edge of the canvas in the border colour.
    EXPECT_EQ(img.pixel(300, 0), qRgb(192, 192, 192));
    for (int y : {17, 34, 51}) {
        EXPECT_TRUE(isBlack(img, 0, y)) << y;
        EXPECT_TRUE(isBlack(img, 199, y)) << y;
        EXPECT_TRUE(isWhite(img, 200, y)) << y;
        EXPECT_FALSE(isBlack(img, 50, y - 1)) << y;
    }
    for (int x : {99, 199}) {
        EXPECT_TRUE(isBlack(img, x, 5)) << x;
        EXPECT_TRUE(isBlack(img, x, 51)) << x;
        EXPECT_TRUE(isWhite(img, x, 52)) << x;
    }
    EXPECT_TRUE(isWhite(img, 0, 5)); // nothing left of the first column
    EXPECT_TRUE(isWhite(img, 98, 5));
}

TEST(MultiLineGridWidgetDraw, DottedLinesEveryOtherPixel)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    g.table().setColumnCount(1);
    g.showColumnWidths("7");
    tablerows::addRow(g, "");
    g.table().setRowHeight(0, 6);
    g.setBorders(2, 2);
    g.redrawCells(-1, -1, 0, 0);
    const QImage pic = g.painter().picture().image();
    // Horizontal under the row (y 6), table width 7: dots at 0, 2, 4.
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(isBlack(pic, x, 6), x == 0 || x == 2 || x == 4) << x;
    // Vertical at x 6 over a table height of 6: dots at 0, 2, 4, 6.
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(isBlack(pic, 6, y), y % 2 == 0 && y <= 6) << y;
}

TEST(MultiLineGridWidgetDraw, LineCodesChooseTheStylePerDirection)
{
    struct Case {
        int h, v;
        bool hLine, vLine, hDotted;
    };
    const std::vector<Case> cases = {
        {2, 0, true, false, true}, {3, 2, true, true, false}, {1, 1, false, false, false},
        {4, 4, false, false, false}, {5, 5, false, false, false}, {0, 3, false, true, false},
    };
    for (const Case &c : cases) {
        GridOwner o;
        o.fill(2, 2);
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 2; ++col)
                o.grid->cells().setCell(r, col, QString());
        o.grid->setBorders(c.v, c.h);
        const QImage img = o.render();
        EXPECT_EQ(isBlack(img, 10, 17), c.hLine) << c.h << "/" << c.v;
        EXPECT_EQ(isBlack(img, 11, 17), c.hLine && !c.hDotted) << c.h << "/" << c.v;
        EXPECT_EQ(isBlack(img, 99, 10), c.vLine) << c.h << "/" << c.v;
    }
}

TEST(MultiLineGridWidgetDraw, NoRowsNoLines)
{
    GridOwner o;
    o.fill(0, 3);
    const QImage img = o.render();
    EXPECT_FALSE(inkBox(img, QRect(0, 1, 399, 299)).isValid());
}

TEST(MultiLineGridWidgetDraw, BlockRepaintDrawsOnlyTheLinesInsideTheBlock)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(3, 3, 0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            g.cells().setCell(r, c, QString());
    o.render();
    g.setBorders(3, 3);
    g.redrawCells(1, 1, 1, 1); // one cell: no line at all
    EXPECT_FALSE(inkBox(g.screenImage(), QRect(0, 1, 399, 299)).isValid());
    g.redrawCells(0, 0, 1, 1); // 2 x 2: one line each way through the middle
    const QImage img = g.screenImage();
    EXPECT_TRUE(isBlack(img, 0, 17));
    EXPECT_TRUE(isBlack(img, 199, 17));
    EXPECT_TRUE(isWhite(img, 200, 17));
    EXPECT_TRUE(isBlack(img, 99, 1));
    EXPECT_TRUE(isBlack(img, 99, 34));
    EXPECT_TRUE(isWhite(img, 99, 40));
    EXPECT_TRUE(isWhite(img, 50, 34));  // below the block's last row: untouched
    EXPECT_TRUE(isWhite(img, 199, 10)); // right of the block's last column: untouched
}

TEST(MultiLineGridWidgetDraw, TextBaselinesFollowTheTextSize)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(1, 2, 0);
    g.table().setRowHeight(0, 40);
    g.cells().setCell(0, 0, "H\rH");
    g.cells().setCell(0, 1, QString());
    g.handLineHeight(17);
    const QImage img = o.render();
    // Interior top is y 1; baselines at 12 and 12 + 17 of the interior; an "H" stands on its
    // baseline.
    const QRect first = inkBox(img, QRect(1, 1, 98, 14));
    const QRect second = inkBox(img, QRect(1, 18, 98, 21));
    ASSERT_TRUE(first.isValid());
    ASSERT_TRUE(second.isValid());
    EXPECT_EQ(first.bottom(), 1 + 12 - 1);
    EXPECT_EQ(second.bottom(), 1 + 29 - 1);
    EXPECT_EQ(first.left(), second.left());
}

TEST(MultiLineGridWidgetDraw, ARowSizedByItsLinesIsTheDefaultHeightPerLineAndShowsThemAll)
{
    // Heights follow the lines: a row stands the default height once for each line, and its last
    // line is drawn whole, with at least the margin a one-line row has below its line. The gap
    // is measured from the row's end to the lowest ink of its cell, with the view scrolled to
    // that end. A row that an edit gives the same lines grows to the height the fitting gives.
    struct Seen {
        int gap = -1;
        int fitted = 0;
        int grown = 0;
    };
    const auto rowOf = [](int lines) {
        GridOwner o;
        TestGrid &g = *o.grid;
        g.table().setColumnCount(1);
        g.showColumnWidths(QStringLiteral("100"));
        g.setRowHeightMode(1);
        g.cells().setTextSize(12);
        for (int r = 0; r < 21; ++r)
            tablerows::addRow(g, QString());
        QString text = QStringLiteral("H");
        text.reserve(2 * qsizetype(lines));
        for (int i = 1; i < lines; ++i)
            text += QStringLiteral("\rH");
        g.cells().setCell(0, 0, text);
        g.followLines(); // as the window has it after every command
        Seen seen;
        seen.fitted = g.table().heights().at(0);
        const int64_t rowEnd = g.geometry().rowTop(1);
        const int scroll = int(std::max<int64_t>(0, rowEnd - 200));
        g.setScrollPosition(scroll);
        const QImage img = o.render();
        const int end = int(rowEnd - scroll);
        const QRect ink = inkBox(img, QRect(1, 1, 98, end - 1));
        if (ink.isValid())
            seen.gap = end - ink.bottom();
        // An editor laying out a million lines is the editing tests' business.
        if (lines <= 1000) {
            g.setScrollPosition(0);
            g.editCell(1, 0);
            o.edit->setPlainText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
            g.editCell(-1, -1);
            seen.grown = g.table().heights().at(1);
        }
        return seen;
    };
    const int oneLine = rowOf(1).gap;
    ASSERT_GT(oneLine, 0);
    for (const int lines : {1, 2, 10, 1000000}) {
        const Seen seen = rowOf(lines);
        EXPECT_EQ(seen.fitted, 17 * lines) << lines << " lines";
        // (A million lines leave a tail below the last one taller than the view.)
        if (lines <= 10) {
            EXPECT_GE(seen.gap, oneLine) << lines << " lines";
        }
        if (lines <= 1000) {
            EXPECT_EQ(seen.grown, seen.fitted) << lines << " lines, grown by an edit";
        }
    }
}

TEST(MultiLineGridWidgetDraw, AlignmentPlacesEachLine)
{
    struct Case {
        model::CellAlign align;
        int offset;
        QString text;
        int x; // where the line starts in the interior
    };
    const int W = 99;
    const std::vector<Case> cases = {
        {model::CellAlign::Left, 0, "12.5", 2},
        {model::CellAlign::Centre, 0, "12.5", (W - textWidth("12.5")) / 2},
        {model::CellAlign::Right, 0, "12.5", W - textWidth("12.5") - 2},
        {model::CellAlign::DecimalPoint, -20, "12.5", W - 4 - 20 - textWidth("12")},
        {model::CellAlign::DecimalPoint, -200, "12.5", 2},
        {model::CellAlign::DecimalPoint, 0, "125", W - 4 - textWidth("125")},
    };
    for (const Case &c : cases) {
        GridOwner o;
        TestGrid &g = *o.grid;
        o.fill(1, 2, 0);
        g.cells().setCell(0, 0, c.text);
        g.cells().setCell(0, 1, c.text);
        g.setAlignment(1, c.align, c.offset);
        const QImage img = o.render();
        const QRect left = inkBox(img, QRect(0, 1, 99, 16));
        const QRect placed = inkBox(img, QRect(100, 1, 99, 16));
        ASSERT_TRUE(left.isValid());
        ASSERT_TRUE(placed.isValid());
        EXPECT_EQ(placed.left() - 100 - left.left(), c.x - 2) << int(c.align) << " " << c.offset;
    }
}

TEST(MultiLineGridWidgetDraw, CellsNeverSpillIntoTheirNeighbours)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(2, 2);
    g.cells().setCell(0, 0, QString(40, QLatin1Char('W')));
    g.cells().setCell(0, 1, QString());
    g.setAlignment(1, model::CellAlign::Right, 0);
    g.cells().setCell(1, 1, QString(40, QLatin1Char('W')));
    g.cells().setCell(1, 0, QString());
    const QImage img = o.render();
    for (int y = 1; y < 17; ++y)
        EXPECT_TRUE(isBlack(img, 99, y)) << y; // the grid line stays
    EXPECT_FALSE(inkBox(img, QRect(100, 1, 99, 16)).isValid());
    EXPECT_FALSE(inkBox(img, QRect(0, 18, 99, 16)).isValid());
    EXPECT_TRUE(inkBox(img, QRect(0, 1, 99, 16)).isValid());
    EXPECT_TRUE(inkBox(img, QRect(100, 18, 99, 16)).isValid());
}

TEST(MultiLineGridWidgetDraw, CheckBoxCellsShowTheirPictureAndNoText)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(2, 1, 0);
    g.cells().setCellType(0, 0, model::ColumnKind::CheckBox);
    g.cells().setCellType(1, 0, model::ColumnKind::CheckBox);
    g.table().setCheck(1, 0, true);
    const QImage img = o.render();
    for (int r = 0; r < 2; ++r) {
        const QImage &pic = r == 0 ? grid::uncheckedBox() : grid::checkedBox();
        ASSERT_FALSE(pic.isNull());
        const int ox = 4, oy = r * 17 + 1 + 1;
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x)
                ASSERT_EQ(img.pixel(ox + x, oy + y), pic.pixel(x, y)) << r << " " << x << "," << y;
        // The cell's text is not drawn: nothing dark right of the box.
        EXPECT_FALSE(inkBox(img, QRect(4 + pic.width() + 1, r * 17 + 1, 80, 15)).isValid());
    }
}

TEST(MultiLineGridWidgetDraw, PicturesAreLoadedOnceAndKept)
{
    grid::releaseUncheckedBox();
    const int before = grid::pictureLoadCount();
    const QImage *first = &grid::uncheckedBox();
    const QImage *again = &grid::uncheckedBox();
    EXPECT_EQ(first, again);
    EXPECT_EQ(grid::pictureLoadCount(), before + 1);
    for (const QImage *p : {&grid::uncheckedBox(), &grid::checkedBox(), &grid::headerBackground(), &grid::selectedHeadingBackground()})
        EXPECT_FALSE(p->isNull());
    EXPECT_GE(grid::headerBackground().width(), 1);
    EXPECT_GE(grid::headerBackground().height(), 20);
    EXPECT_EQ(grid::rowResizeCursor().shape(), Qt::SplitVCursor);
    EXPECT_EQ(grid::columnResizeCursor().shape(), Qt::SplitHCursor);
    EXPECT_EQ(grid::linkCursor().shape(), Qt::PointingHandCursor);
}

TEST(MultiLineGridWidgetDraw, OnlyTheBackgroundColourOfTheHandlerCounts)
{
    GridOwner o(400, 300, false);
    o.fill(1, 1, 0);
    o.background = [](fw::Graphics &gr, int, int) {
        gr.setForeColor(Qt::red);
        gr.FillRect(0, 0, 20, 10);
        gr.setForeColor(QColor(0, 200, 0));
    };
    // No text handler: the text takes the background colour and vanishes.
    const QImage img = o.render();
    for (int x : {1, 10, 50, 97})
        EXPECT_EQ(img.pixel(x, 5), qRgb(0, 200, 0)) << x;
}

TEST(MultiLineGridWidgetDraw, HighlightFrameSurroundsTheOwnersBlock)
{
    for (bool stripes : {false, true}) {
        for (bool named : {true, false}) {
            if (stripes && !named)
                continue; // judging by colour would take the striped rows in as well
            GridOwner o;
            TestGrid &g = *o.grid;
            o.fill(6, 3);
            o.stripes = stripes;
            o.nameBlock = named;
            o.highlight = true;
            o.hr1 = 2;
            o.hr2 = 3;
            o.hc1 = 1;
            o.hc2 = 2;
            g.painter().setHighlightColour(QColor(255, 0, 0));
            o.render();
            g.setHighlightFrame(HighlightFrame::Shown);
            g.redrawCells(-1, -1, 0, 0);
            const QImage img = g.screenImage();
            const QRgb red = qRgb(255, 0, 0);
            // The rectangle (99, 34) 201 x 35, two pixels wide, inside its bounds.
            for (int x : {99, 100, 200, 298, 299})
                for (int y : {34, 35, 67, 68})
                    EXPECT_EQ(img.pixel(x, y), red) << x << "," << y;
            for (int y : {40, 60}) {
                EXPECT_EQ(img.pixel(99, y), red);
                EXPECT_EQ(img.pixel(100, y), red);
                EXPECT_NE(img.pixel(101, y), red);
                EXPECT_NE(img.pixel(98, y), red);
                EXPECT_EQ(img.pixel(299, y), red);
                EXPECT_NE(img.pixel(297, y), red);
            }
            EXPECT_NE(img.pixel(150, 33), red);
            EXPECT_NE(img.pixel(150, 69), red);
        }
    }
}

TEST(MultiLineGridWidgetDraw, AFrameIsDrawnOverARepaintedPictureAndGoesAway)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(4, 2);
    o.render();
    g.setHighlightFrame(HighlightFrame::Shown);
    const int before = g.painter().picture().repaints();
    g.redrawCells(-1, -1, 0, 0);
    g.redrawCells(0, 0, 1, 1);
    EXPECT_EQ(g.painter().picture().repaints(), before + 2);
    EXPECT_EQ(g.highlightFrame(), HighlightFrame::Shown);
    g.setHighlightFrame(HighlightFrame::Erasing);
    g.redrawCells(0, 0, 0, 0);
    EXPECT_EQ(g.highlightFrame(), HighlightFrame::None);
}

TEST(MultiLineGridWidgetDraw, NoColouredCellNoFrame)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(3, 2);
    o.highlight = false;
    g.painter().setHighlightColour(QColor(255, 0, 0));
    o.render();
    g.setHighlightFrame(HighlightFrame::Shown);
    g.redrawCells(-1, -1, 0, 0);
    const QImage img = g.screenImage();
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            ASSERT_NE(img.pixel(x, y), qRgb(255, 0, 0));
}

TEST(MultiLineGridWidgetDraw, ANumberOverEmptyCellsStaysWholeWhicheverPartIsDrawnAgain)
{
    // Column 2 aligns right; its number, wider than the column, runs over the empty cell left
    // of it. Drawing that cell again, or the number's own, or a scrolled strip, keeps it whole.
    GridOwner o(300, 200);
    TestGrid &g = *o.grid;
    o.fill(3, 4);
    g.cells().setCell(0, 1, QString());
    g.cells().setCell(0, 2, QStringLiteral("1234567890123456789"));
    g.setAlignment(2, model::CellAlign::Right, 0);
    const QImage whole = o.render();
    EXPECT_TRUE(inkBox(whole, QRect(100, 1, 99, 16)).isValid());
    g.redrawCells(0, 1, 0, 1);
    EXPECT_EQ(g.screenImage(), whole);
    g.redrawCells(0, 2, 2, 3);
    EXPECT_EQ(g.screenImage(), whole);
    g.setScrollPositionX(150);
    const QImage moved = g.screenImage();
    g.forceRedraw();
    EXPECT_EQ(moved, g.screenImage());
}

TEST(MultiLineGridWidgetDraw, ScrolledPictureEqualsAFreshRepaint)
{
    struct Case {
        int borders;
        int sx, sy;
    };
    for (const Case &c : {Case{3, 0, 40}, Case{2, 0, 41}, Case{3, 37, 0}, Case{2, 33, 255},
                          Case{3, 0, 100000}, Case{2, -15, -9}}) {
        GridOwner o(300, 200);
        TestGrid &g = *o.grid;
        o.fill(200, 5, c.borders);
        g.table().setRowHeight(3, 40);
        g.cells().setCell(3, 1, "two\rlines");
        o.render();
        g.setScrollPositionX(c.sx);
        g.setScrollPosition(c.sy);
        const QImage moved = g.screenImage();
        g.forceRedraw();
        const QImage fresh = g.screenImage();
        EXPECT_EQ(moved, fresh) << c.sx << "," << c.sy;
    }
}

TEST(MultiLineGridWidgetDraw, VerticalScrollBarFollowsTheTotalHeight)
{
    GridOwner o(400, 300);
    TestGrid &g = *o.grid;
    o.fill(10, 2); // 170 pixels: shorter than the grid
    g.updateVerticalScroll();
    EXPECT_EQ(o.vbar->maximum(), 0);
    EXPECT_FALSE(g.geometry().rowsOverflow());
    for (int i = 0; i < 50; ++i)
        tablerows::addRow(g, "");
    const int64_t tot = g.geometry().totalHeight();
    EXPECT_EQ(o.vbar->maximum(), tot - 300);
    EXPECT_TRUE(g.geometry().rowsOverflow());
    // A page is the height shown, a step one default row.
    EXPECT_EQ(o.vbar->pageStep(), 300);
    EXPECT_EQ(o.vbar->singleStep(), g.defaultRowHeight());
    // Without rows a page is still the height shown.
    tablerows::removeAllRows(g);
    g.updateVerticalScroll();
    EXPECT_EQ(o.vbar->maximum(), 0);
    EXPECT_EQ(o.vbar->pageStep(), 300);
    EXPECT_FALSE(g.geometry().rowsOverflow());
}

TEST(MultiLineGridWidgetDraw, EmptyAndDegenerateGridsDrawWithoutTrouble)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    g.redrawCells(-1, -1, 0, 0); // no rows, no columns
    g.redrawCells(5, 5, 9, 9);   // a block outside the table
    g.table().setColumnCount(2);
    g.showColumnWidths("1,0");
    tablerows::addRow(g, "x");
    g.table().setRowHeight(0, 1);
    g.redrawCells(-1, -1, 0, 0);
    g.redrawCells(0, -1, 0, 3);
    g.setScrollPosition(-50);
    g.setScrollPositionX(1 << 30);
    g.drawCell(7, 7, "nowhere");
    SUCCEED();
}

TEST(MultiLineGridWidgetDraw, AGrownControlShowsTheTableInItsNewArea)
{
    GridOwner o(200, 100);
    TestGrid &g = *o.grid;
    o.fill(30, 4);
    o.render();
    g.setDrawMode(DrawMode::Scrolled); // blit only: the picture must still cover the new area
    g.resize(380, 260);
    g.redrawCells(0, 0, 0, 0);
    const QImage grown = g.screenImage();
    g.forceRedraw();
    EXPECT_EQ(grown, g.screenImage());
}

TEST(MultiLineGridWidgetDraw, InsertRowTextGoesIntoColumnZero)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(2, 2);
    tablerows::insertRow(g, 1, "new");
    tablerows::insertRow(g, 9, "end");
    EXPECT_EQ(g.cells().cellText(1, 0), "new");
    EXPECT_EQ(g.cells().cellText(3, 0), "end");
    EXPECT_EQ(g.cells().cellText(2, 0), "1,0");
}

TEST(MultiLineGridWidgetDraw, JudgingByColourAsksOnlyVisibleWidthColumnsAndIgnoresWhite)
{
    GridOwner o(400, 300, false);
    TestGrid &g = *o.grid;
    o.fill(3, 3);
    g.showColumnWidths("100,0,100");
    QList<int> asked;
    o.background = [&](fw::Graphics &gr, int r, int c) {
        asked << c;
        if (c == 1 || (r == 1 && c == 2))
            gr.setForeColor(QColor(10, 10, 10)); // column 1 has width 0: never asked
        else
            gr.setForeColor(Qt::white); // white set on purpose: does not count
    };
    g.painter().setHighlightColour(QColor(255, 0, 0));
    o.render();
    asked.clear();
    g.setHighlightFrame(HighlightFrame::Shown);
    g.redrawCells(-1, -1, 0, 0);
    EXPECT_FALSE(asked.contains(1));
    // Only cell (1, 2) counts: its frame starts on the line left of x 100.
    const QImage img = g.screenImage();
    EXPECT_EQ(img.pixel(99, 25), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(199, 25), qRgb(255, 0, 0));
    EXPECT_NE(img.pixel(50, 25), qRgb(255, 0, 0));
}

TEST(MultiLineGridWidgetDraw, AFrameFollowsTheTableWhenItScrolls)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(40, 3);
    o.highlight = true;
    o.hr1 = o.hr2 = 5;
    o.hc1 = o.hc2 = 0;
    g.painter().setHighlightColour(QColor(255, 0, 0));
    o.render();
    g.setHighlightFrame(HighlightFrame::Shown);
    g.redrawCells(-1, -1, 0, 0);
    const QRgb red = qRgb(255, 0, 0);
    EXPECT_EQ(g.screenImage().pixel(0, 90), red);
    g.setScrollPosition(17);
    EXPECT_EQ(g.screenImage().pixel(0, 90 - 17), red);
    EXPECT_NE(g.screenImage().pixel(0, 90), red);
    EXPECT_EQ(g.highlightFrame(), HighlightFrame::Shown);
}

TEST(MultiLineGridWidgetDraw, AHiddenColumnKeepsItsVerticalLine)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(2, 3);
    g.showColumnWidths("100,0,100");
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            g.cells().setCell(r, c, QString());
    const QImage img = o.render();
    // Lines at 99 (column 0), 99 again (hidden column 1: 100 + 0 - 1) and 199.
    EXPECT_TRUE(isBlack(img, 99, 10));
    EXPECT_TRUE(isBlack(img, 199, 10));
    EXPECT_TRUE(isWhite(img, 100, 10));
}

TEST(MultiLineGridWidgetDraw, AHugeCellShowsItsLinesAsASmallCellWould)
{
    // A cell of 200 000 lines whose first line is 100 000 characters long shows what a cell
    // holding only the lines and characters that fit would show: at its top, and scrolled into
    // its middle (where the picture painted in strips while scrolling equals a fresh one).
    constexpr int kLines = 200000, kPitch = 17; // one row line of the document apart
    auto lines = [](int from, int to) {
        QStringList l;
        for (int i = from; i <= to; ++i)
            l << QStringLiteral("gyp %1").arg(i); // descenders reach below the baseline
        return l;
    };
    QStringList all = lines(2, kLines);
    all.prepend(QString(100000, QLatin1Char('W')));
    QStringList top = lines(2, 20);
    top.prepend(QString(300, QLatin1Char('W')));
    QStringList middle = lines(99990, 100020);
    middle.prepend(QString(99989 - 1, QLatin1Char('\r')));
    struct Grid {
        GridOwner o{300, 200};
        explicit Grid(const QString &text)
        {
            o.fill(3, 2, 0);
            o.grid->handLineHeight(kPitch);
            o.grid->table().setRowHeight(1, kLines * kPitch);
            o.grid->cells().setCell(1, 0, text);
        }
    };
    Grid huge(all.join(QLatin1Char('\r')));
    Grid small(top.join(QLatin1Char('\r')));
    EXPECT_EQ(huge.o.render(), small.o.render());

    Grid inside(middle.join(QLatin1Char('\r')));
    const int y = int(huge.o.grid->geometry().rowTop(1)) + 100000 * kPitch + 7;
    huge.o.grid->setScrollPosition(y);
    inside.o.grid->setScrollPosition(y);
    const QImage shown = huge.o.grid->screenImage();
    EXPECT_EQ(shown, inside.o.render());
    EXPECT_TRUE(inkBox(shown, QRect(1, 0, 98, 200)).isValid());
    for (int step = 1; step <= 4; ++step)
        huge.o.grid->setScrollPosition(y + step * 6);
    const QImage scrolled = huge.o.grid->screenImage();
    EXPECT_EQ(scrolled, huge.o.render());
}

TEST(MultiLineGridWidgetDraw, AHugeCellOfLatin1IsNotWidenedWholeToBeDrawn)
{
    // A line of 5 000 000 Latin-1 letters, right-aligned: a paint widens into UTF-16 no more than
    // a short cell holds, whatever the store keeps the text as (a long text is its own UTF-16).
    GridOwner o{300, 200};
    o.fill(3, 2, 0);
    o.grid->setAlignment(0, model::CellAlign::Right, 0);
    o.grid->cells().setCell(1, 0, QString(5000000, QLatin1Char('W')));
    model::testing::mostWidened = 0;
    o.render();
    EXPECT_LE(model::testing::mostWidened, 256);
}
