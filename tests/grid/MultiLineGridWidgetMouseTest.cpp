// The canvas grid's mouse handling, driven with QTest on a shown window: clicks and drags, the
// grid's own double-press rule, check boxes, shift-clicks and row-edge dragging.
#include "grid/MultiLineGridWidgetOwner.h"

#include "fw/Ticks.h"
#include "support/TableRows.h"

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct MultiLineGridWidgetMouse : ::testing::Test {
    fw::ManualTicks ticks;
    GridOwner o;
    TestGrid &g = *o.grid;

    void SetUp() override
    {
        o.fill(6, 3);
        o.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&o));
        o.log.clear();
    }
    // Each gesture happens well after the last one unless a test says otherwise.
    void later() { ticks.advance(100); }
    void click(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::mouseClick(&g, Qt::LeftButton, m, p);
    }
    void move(QPoint p, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), g.mapToGlobal(QPointF(p)), Qt::NoButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(&g, &e);
    }
    QStringList events(const QString &name) const { return o.log.filter(name); }
};

} // namespace

TEST_F(MultiLineGridWidgetMouse, ClickOnACellRaisesItsEventsInOrder)
{
    later();
    click({150, 25});
    // The first press leaves no cell.
    EXPECT_EQ(o.log, QStringList({"MouseDown 150 25", "CellClick 1 1 150 25", "MouseUp 1 1"}));
    EXPECT_EQ(g.listIndex(), 1);
    EXPECT_EQ(g.editRow_, 1); // the owner opened the editor there
    later();
    o.log.clear();
    click({160, 30}); // the same cell again: no CellLostFocus
    EXPECT_EQ(events("CellLostFocus").size(), 0);
    EXPECT_EQ(events("CellClick").size(), 1);
    // A press on another cell leaves the one being edited (the keys took the editor there),
    // not the one pressed.
    g.editCell(3, 2);
    later();
    o.log.clear();
    click({50, 25});
    EXPECT_EQ(events("CellLostFocus"), QStringList({"CellLostFocus 3 2"}));
    // With no editor open it leaves the one pressed before.
    g.editCell(-1, -1);
    later();
    o.log.clear();
    click({250, 25});
    EXPECT_EQ(events("CellLostFocus"), QStringList({"CellLostFocus 1 0"}));
}

TEST_F(MultiLineGridWidgetMouse, BoundaryLinesBelongToTheUpperRowAndLeftColumn)
{
    g.setRowHeightMode(0); // no row-edge zone
    struct Case {
        QPoint p;
        int row, col;
    };
    for (const Case &c : {Case{{50, 17}, 0, 0}, Case{{50, 18}, 1, 0}, Case{{100, 5}, 0, 0},
                          Case{{101, 5}, 0, 1}, Case{{1, 1}, 0, 0}}) {
        later();
        click(c.p);
        EXPECT_EQ(g.pressRow_, c.row) << c.p.x() << "," << c.p.y();
        EXPECT_EQ(g.pressColumn_, c.col) << c.p.x() << "," << c.p.y();
    }
}

TEST_F(MultiLineGridWidgetMouse, AClickMovesLessThanSixPixels)
{
    struct Case {
        QPoint to;
        bool click;
    };
    for (const Case &c : {Case{{155, 30}, true}, Case{{156, 25}, false}, Case{{150, 31}, false}}) {
        later();
        o.log.clear();
        g.cells().setCellType(1, 1, model::ColumnKind::CheckBox);
        const bool before = g.table().check(1, 1);
        QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, {150, 25});
        QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, c.to);
        EXPECT_EQ(events("CellClick").size(), c.click ? 1 : 0) << c.to.x() << "," << c.to.y();
        EXPECT_EQ(bool(g.table().check(1, 1)), c.click ? !before : before);
        EXPECT_EQ(events("MouseUp"), QStringList({"MouseUp 1 1"}));
    }
}

TEST_F(MultiLineGridWidgetMouse, ASecondPressWithinTheIntervalAndSixPixelsIsSwallowed)
{
    later();
    click({50, 5});
    ticks.advance(39);
    o.log.clear();
    click({55, 10}); // the same spot within 5 pixels, 39 ticks later
    EXPECT_TRUE(o.log.isEmpty());
    EXPECT_EQ(g.listIndex(), 0);
    // Six pixels away on the same cell is a click of its own however quick.
    ticks.advance(10);
    click({50, 11});
    EXPECT_EQ(events("CellClick").size(), 1);
    ticks.advance(40);
    click({250, 40});
    EXPECT_EQ(g.listIndex(), 2);
    EXPECT_EQ(events("CellClick").size(), 2);
}

TEST_F(MultiLineGridWidgetMouse, AQuickPressOnAnotherCellIsAClickOfItsOwn)
{
    later();
    click({50, 5});
    ticks.advance(10);
    o.log.clear();
    click({250, 40}); // another cell, 10 ticks later
    EXPECT_EQ(g.listIndex(), 2);
    EXPECT_EQ(g.pressRow_, 2);
    EXPECT_EQ(g.pressColumn_, 2);
    EXPECT_EQ(g.previousRow_, 0);
    EXPECT_EQ(events("CellClick"), QStringList({"CellClick 2 2 250 40"}));
}

TEST_F(MultiLineGridWidgetMouse, CheckBoxToggleIsReportedAfterTheClickAndOnceForADoubleClick)
{
    g.cells().setCellType(2, 0, model::ColumnKind::CheckBox);
    later();
    click({20, 40});
    EXPECT_TRUE(g.table().check(2, 0));
    EXPECT_EQ(o.log.mid(o.log.size() - 3),
              QStringList({"CellClick 2 0 20 40", "CellAction 2 0", "MouseUp 2 0"}));
    // A double click: press, release, the second press (Qt's double-click event), release.
    later();
    click({20, 40});
    ticks.advance(10);
    QTest::mouseDClick(&g, Qt::LeftButton, Qt::NoModifier, {20, 40});
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, {20, 40});
    EXPECT_FALSE(g.table().check(2, 0)); // toggled once, not twice
    EXPECT_EQ(events("CellAction").size(), 2);
}

TEST_F(MultiLineGridWidgetMouse, ShiftClickAsksForTheFrameAndNeverToggles)
{
    g.cells().setCellType(3, 1, model::ColumnKind::CheckBox);
    later();
    click({50, 5});
    EXPECT_EQ(g.editRow_, 0);
    later();
    click({150, 60}, Qt::ShiftModifier);
    EXPECT_FALSE(g.table().check(3, 1));
    EXPECT_EQ(g.highlightFrame(), HighlightFrame::Shown);
    EXPECT_EQ(g.editRow_, -1);
    EXPECT_EQ(events("CellAction").size(), 0);
    later();
    click({150, 60}); // an ordinary click lets the frame go
    EXPECT_EQ(g.highlightFrame(), HighlightFrame::Erasing); // erased by the next redraw
    EXPECT_TRUE(g.table().check(3, 1));
}

TEST_F(MultiLineGridWidgetMouse, PressesOutsideTheCells)
{
    later();
    click({50, 250}); // below the last row
    EXPECT_EQ(g.listIndex(), -1);
    EXPECT_EQ(o.log, QStringList({"MouseDown 50 250", "MouseUp -1 0"}));
    ticks.advance(1);
    o.log.clear();
    click({50, 260}); // never swallowed as a double press
    EXPECT_EQ(events("MouseDown").size(), 1);
    later();
    o.log.clear();
    click({350, 25}); // right of the last column
    EXPECT_EQ(g.listIndex(), 1);
    EXPECT_EQ(o.log, QStringList({"MouseDown 350 25", "MouseUp 1 -1"}));
}

TEST_F(MultiLineGridWidgetMouse, DraggingARowEdgeResizesTheRow)
{
    move({50, 16}); // within the edge zone of row 0 (edge 17)
    EXPECT_TRUE(g.resizingRow_);
    EXPECT_EQ(g.resizeRowNumber_, 0);
    EXPECT_EQ(g.cursor().shape(), Qt::SplitVCursor);
    const int repaints = g.painter().picture().repaints();
    QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, {50, 16});
    move({50, 26}, Qt::LeftButton);
    move({50, 36}, Qt::LeftButton);
    EXPECT_EQ(g.table().heights().at(0), 37);
    EXPECT_EQ(g.painter().picture().repaints(), repaints); // nothing is repainted while dragging
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, {50, 36});
    EXPECT_EQ(g.geometry().totalHeight(), 37 + 5 * 17);
    EXPECT_GT(g.painter().picture().repaints(), repaints);
    EXPECT_EQ(events("CellClick").size(), 0);
    EXPECT_EQ(events("MouseUp").size(), 1);
    // Upwards the row stops at the buffer + 5.
    move({50, 37});
    QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, {50, 37});
    move({50, 0}, Qt::LeftButton);
    EXPECT_EQ(g.table().heights().at(0), 7);
    move({50, 2}, Qt::LeftButton); // back down grows at once
    EXPECT_EQ(g.table().heights().at(0), 9);
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, {50, 2});
}

TEST_F(MultiLineGridWidgetMouse, RowEdgesAreOnlyDraggableInModeTwo)
{
    for (int mode : {0, 1}) {
        g.setRowHeightMode(mode);
        move({50, 17});
        EXPECT_FALSE(g.resizingRow_);
        EXPECT_EQ(g.cursor().shape(), Qt::ArrowCursor);
        later();
        o.log.clear();
        click({50, 17});
        EXPECT_EQ(events("CellClick").size(), 1);
        EXPECT_EQ(g.table().heights().at(0), 17);
    }
    g.setRowHeightMode(2);
    for (int y : {15, 19}) { // the zone is edge - 1 .. edge + 1
        move({50, y});
        EXPECT_FALSE(g.resizingRow_) << y;
    }
}

TEST_F(MultiLineGridWidgetMouse, AnEdgePressReleasedInPlaceRepaintsWithoutAClick)
{
    later();
    click({150, 25}); // a cell press first
    o.log.clear();
    move({50, 34});
    ASSERT_TRUE(g.resizingRow_);
    const int repaints = g.painter().picture().repaints();
    click({50, 34});
    EXPECT_GT(g.painter().picture().repaints(), repaints);
    EXPECT_EQ(o.log, QStringList({"MouseUp 1 1"}));
}

TEST_F(MultiLineGridWidgetMouse, RowEdgeDragWhileAFrameIsShownStillShowsTheNewHeights)
{
    o.highlight = true;
    o.hr1 = o.hr2 = 0;
    o.hc1 = o.hc2 = 0;
    g.setHighlightFrame(HighlightFrame::Shown);
    move({50, 17});
    QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, {50, 17});
    move({50, 27}, Qt::LeftButton);
    const int repaints = g.painter().picture().repaints();
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, {50, 27});
    EXPECT_GT(g.painter().picture().repaints(), repaints);
    EXPECT_EQ(g.highlightFrame(), HighlightFrame::Shown);
    // The row line now lies at 27.
    EXPECT_EQ(g.screenImage().pixel(150, 27), qRgb(0, 0, 0));
}

TEST_F(MultiLineGridWidgetMouse, ShrinkingARowAtTheBottomScrollsBackAndShowsTheNewTable)
{
    for (int i = 0; i < 34; ++i)
        tablerows::addRow(g, "");
    g.updateVerticalScroll();
    o.vbar->setValue(o.vbar->maximum()); // 40 rows of 17 in 300 pixels: 380
    ASSERT_EQ(g.scrollPosition(), 380);
    move({50, 28}); // the lower edge of row 23 (content 408)
    ASSERT_TRUE(g.resizingRow_);
    QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, {50, 28});
    move({50, 18}, Qt::LeftButton);
    // The table is 10 pixels shorter: the bar pulls the grid back to 370 at once, which scrolls
    // it (DrawMode 1).
    EXPECT_EQ(g.table().heights().at(23), 7);
    EXPECT_EQ(g.scrollPosition(), 370);
    EXPECT_EQ(g.drawMode(), DrawMode::Scrolled);
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, {50, 18});
    // The release shows the new heights where the grid now stands.
    const QImage shown = g.screenImage();
    EXPECT_EQ(shown.pixel(0, 23 * 17 + 7 - 370), qRgb(0, 0, 0)); // the shrunk row's lower line
    g.forceRedraw();
    EXPECT_EQ(shown, g.screenImage());
}

TEST_F(MultiLineGridWidgetMouse, ScrolledClicksHitTheRowOnScreen)
{
    for (int i = 0; i < 40; ++i)
        tablerows::addRow(g, "");
    g.updateVerticalScroll();
    ASSERT_TRUE(g.geometry().rowsOverflow());
    o.vbar->setValue(34); // two rows up: the window hands the value to the grid
    EXPECT_EQ(g.scrollPosition(), 34);
    g.setScrollPositionX(100);
    later();
    click({50, 5});
    EXPECT_EQ(g.pressRow_, 2);
    EXPECT_EQ(g.pressColumn_, 1);
    // The editor opens over that cell where it is shown.
    EXPECT_EQ(o.edit->x(), 100 - 100 + GridOwner::kLeft + 1);
    EXPECT_EQ(o.edit->y(), 34 - 34 + GridOwner::kTop + 1);
}

TEST_F(MultiLineGridWidgetMouse, KeysAndLeavingGoToTheOwner)
{
    QStringList seen;
    g.KeyDown = [&](const QKeyEvent &e) {
        seen << QStringLiteral("KeyDown %1").arg(e.key());
        return true;
    };
    g.MouseExit = [&] { seen << QStringLiteral("MouseExit"); };
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_A);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&g, &leave);
    EXPECT_EQ(seen, QStringList({QStringLiteral("KeyDown %1").arg(int(Qt::Key_A)), "MouseExit"}));
}

TEST_F(MultiLineGridWidgetMouse, ARefreshBringsAPaintEvent)
{
    QApplication::processEvents();
    const int repaints = g.painter().picture().repaints();
    g.redrawGrid();
    QApplication::processEvents();
    EXPECT_EQ(g.painter().picture().repaints(), repaints + 1);
    // Showing what the grid drew raises no further Paint.
    g.redrawCells(0, 0, 0, 0);
    QApplication::processEvents();
    EXPECT_EQ(g.painter().picture().repaints(), repaints + 2);
}
