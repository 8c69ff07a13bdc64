// The canvas grid takes whatever its owner hands it: rows and columns out of range, rows of no
// height, an empty table, a block turned inside out. Nothing of that may crash it or divide by
// zero (the sanitizer build runs these as well); and the block repaint keeps the line geometry.
#include "grid/MultiLineGridWidgetOwner.h"

#include "fw/Ticks.h"
#include "support/TableRows.h"

#include <QTest>
#include <array>
#include <climits>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Shape {
    const char *name;
    int rows, cols;
    std::function<void(TestGrid &)> tweak;
};

struct Poke {
    const char *name;
    std::function<void(GridOwner &, TestGrid &)> run;
};

} // namespace

TEST(MultiLineGridWidgetRobust, NoOwnerInputCrashesTheGrid)
{
    const std::vector<Shape> shapes = {
        {"empty", 0, 0, nullptr},
        {"columns, no rows", 0, 3, nullptr},
        {"rows, no columns", 3, 0, nullptr},
        {"rows of height 0", 4, 2,
         [](TestGrid &g) {
             for (int r = 0; r < g.table().rows(); ++r)
                 g.table().setRowHeight(r, 0);
         }},
        {"fewer widths than columns", 3, 4, [](TestGrid &g) { g.showColumnWidths("50"); }},
        {"junk widths", 3, 4, [](TestGrid &g) { g.showColumnWidths("%,,-40,1e300,abc,70%"); }},
        {"count lowered below the arrays", 3, 4, [](TestGrid &g) { g.table().setColumnCount(1); }},
    };
    const std::vector<Poke> pokes = {
        {"rows out of range",
         [](GridOwner &, TestGrid &g) {
             tablerows::removeRow(g, -1);
             tablerows::removeRow(g, g.table().rows());
             tablerows::removeRow(g, 1 << 30);
             tablerows::insertRow(g, -7, "x");
             tablerows::insertRow(g, 1 << 30, "");
             tablerows::removeRow(g, g.table().rows() - 1);
         }},
        {"cells out of range",
         [](GridOwner &, TestGrid &g) {
             g.cells().setCellType(-1, 5, model::ColumnKind::CheckBox);
             g.cells().setCellType(99, 99, model::ColumnKind::Text);
             g.cells().setCellBold(0, -3, true);
             g.cells().setCellItalic(0, 1 << 20, true);
             g.cells().setCellUnderline(-5, 99, true);
             g.cells().setCell(-1, 0, "lost");
             g.table().setCheck(7, -7, true);
             (void)g.cells().cellType(-1, -1);
         }},
        {"blocks inside out and outside",
         [](GridOwner &, TestGrid &g) {
             for (auto b : {std::array<int, 4>{-1, -1, 0, 0}, {5, 5, 1, 1}, {-1, 3, 2, -9},
                            {0, 0, 1 << 30, 1 << 30}, {-5, -5, -2, -2}, {2, 0, 2, 99}})
                 g.redrawCells(b[0], b[1], b[2], b[3]);
             g.setDrawMode(DrawMode::Editing);
             g.redrawCells(0, 0, 50, 50);
             g.setHighlightFrame(HighlightFrame::Shown);
             g.redrawCells(-1, -1, 0, 0);
             g.setHighlightFrame(HighlightFrame::Erasing);
             g.redrawCells(3, 3, 3, 3);
         }},
        {"editing anywhere",
         [](GridOwner &o, TestGrid &g) {
             g.editCell(0, 0);
             o.edit->setPlainText("a\nb");
             g.editCell(g.table().rows(), 0);
             g.editCell(0, g.cells().columnCount());
             g.editCell(-1, 3);
             g.editCell(0, 0);
             g.table().setColumnCount(0); // the edited column goes away under the editor
             g.editCell(-1, -1);
             g.Event_LostFocus();
         }},
        {"scroll offsets and heights",
         [](GridOwner &, TestGrid &g) {
             g.setScrollPosition(-1000);
             g.setScrollPositionX(1 << 30);
             g.setScrollPosition(1 << 30);
             g.setScrollPositionX(-(1 << 30));
             g.updateVerticalScroll();
             g.setRowHeightMode(1);
             g.handLineHeight(0);
             g.cells().setTextSize(0);
             g.setRowHeightMode(0);
             g.handLineHeight(-3);
             g.updateVerticalScroll();
             g.forceRedraw();
         }},
        {"sizes beyond any sense",
         [](GridOwner &, TestGrid &g) {
             g.setRowHeightMode(0);
             g.cells().setTextSize(INT_MAX); // the default row height saturates instead of wrapping
             EXPECT_GT(g.defaultRowHeight(), 0);
             g.setRowHeightMode(1);
             if (g.table().rows() > 0 && g.cells().columnCount() > 0)
                 g.cells().setCell(0, 0, "a\rb\rc");
             g.handLineHeight(INT_MAX / 2);
             for (int r = 0; r < g.table().heights().size(); ++r)
                 EXPECT_GE(g.table().heights().at(r), 0) << r;
             g.cells().setTextSize(12);
             g.handLineHeight(17);
         }},
        {"highlight of a block the grid does not have",
         [](GridOwner &o, TestGrid &g) {
             o.highlight = true;
             o.hr1 = 1 << 30;
             o.hc1 = -5;
             o.hr2 = -9;
             o.hc2 = 1 << 30;
             g.setHighlightFrame(HighlightFrame::Shown);
             g.redrawCells(-1, -1, 0, 0);
             o.nameBlock = false; // judged by colour instead
             g.redrawCells(0, 0, 0, 0);
         }},
        {"mouse anywhere",
         [](GridOwner &o, TestGrid &g) {
             fw::ManualTicks ticks;
             for (QPoint p : {QPoint(0, 0), QPoint(-5, -5), QPoint(150, 17), QPoint(399, 299),
                              QPoint(50, 1), QPoint(101, 35)}) {
                 ticks.advance(100);
                 QMouseEvent mv(QEvent::MouseMove, QPointF(p), g.mapToGlobal(QPointF(p)),
                                Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                 QApplication::sendEvent(&g, &mv);
                 QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, p);
                 QMouseEvent drag(QEvent::MouseMove, QPointF(p + QPoint(0, -40)),
                                  g.mapToGlobal(QPointF(p + QPoint(0, -40))), Qt::NoButton,
                                  Qt::LeftButton, Qt::NoModifier);
                 QApplication::sendEvent(&g, &drag);
                 tablerows::removeAllRows(g); // rows gone under a pending drag or click
                 QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, p + QPoint(0, -40));
                 o.fill(3, 2);
             }
         }},
    };
    for (const Shape &s : shapes) {
        for (const Poke &k : pokes) {
            GridOwner o;
            TestGrid &g = *o.grid;
            o.fill(s.rows, s.cols);
            if (s.tweak)
                s.tweak(g);
            o.render();
            k.run(o, g);
            o.render();
            EXPECT_EQ(g.table().cellTexts().rows(), g.table().rows()) << s.name << " / " << k.name;
            EXPECT_EQ(g.table().heights().size(), g.table().rows()) << s.name << " / " << k.name;
            int64_t sum = 0;
            for (int r = 0; r < g.table().heights().size(); ++r)
                sum += g.table().heights().at(r);
            EXPECT_EQ(g.geometry().totalHeight(), sum) << s.name << " / " << k.name;
        }
    }
}

TEST(MultiLineGridWidgetRobust, BlockRepaintKeepsItsEdgesAndStartsDotsAtItsOwnCorner)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(4, 3, 2);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            g.cells().setCell(r, c, QString());
    const QImage before = o.render();
    // Whole table: vertical dots on even y, horizontal dots on even x.
    EXPECT_EQ(before.pixel(199, 20), qRgb(0, 0, 0));
    EXPECT_EQ(before.pixel(199, 19), qRgb(255, 255, 255));
    g.redrawCells(1, 1, 2, 2); // rows start at y 17 (odd), columns at x 100 (even)
    const QImage after = g.screenImage();
    // Inside the block the vertical line of column 1 now has its dots on odd y from 17.
    for (int y = 18; y <= 50; ++y)
        EXPECT_EQ(after.pixel(199, y) == qRgb(0, 0, 0), y % 2 == 1) << y;
    // The horizontal line below row 1 runs from x 100 in steps of 2, up to 298.
    for (int x = 100; x <= 298; ++x)
        EXPECT_EQ(after.pixel(x, 34) == qRgb(0, 0, 0), x % 2 == 0) << x;
    // The line above the block, its last column's line and everything outside stay as they were,
    // but for the block's own vertical dots, which run from its top edge (y 17) to its bottom
    // edge (y 51) inclusive.
    EXPECT_EQ(after.pixel(199, 17), qRgb(0, 0, 0));
    EXPECT_EQ(after.pixel(199, 51), qRgb(0, 0, 0));
    for (int x = 0; x < 400; ++x) {
        if (x != 199) {
            EXPECT_EQ(after.pixel(x, 17), before.pixel(x, 17)) << x;
        }
    }
    for (int y = 0; y < 300; ++y) {
        EXPECT_EQ(after.pixel(299, y), before.pixel(299, y)) << y;
        EXPECT_EQ(after.pixel(99, y), before.pixel(99, y)) << y;
    }
    for (int x = 0; x < 400; ++x) {
        if (x != 199) {
            EXPECT_EQ(after.pixel(x, 51), before.pixel(x, 51)) << x;
        }
    }
}
