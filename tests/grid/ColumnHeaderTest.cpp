// The column headers of both kinds, driven with the mouse: selecting, resizing, the events the
// window receives, and the drawing.

#include "GridKit.h"
#include "commands/ColumnCommands.h"
#include "support/HeardChanges.h"

#include "grid/GridPictures.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Record {
    QList<QPoint> downs, drags, ups;
    QList<bool> contextual;
};

class HeaderMouse : public ::testing::TestWithParam<GridKind> {
protected:
    void SetUp() override
    {
        kit = makeKit(GetParam());
        kit->build({100, 80}, 2);
        built = kit->model->looks();
        kit->host.show();
        head = kit->head;
        QObject::connect(head, &ColumnHeader::pressed, [this](int x, int y) {
            rec.downs << QPoint(x, y);
            rec.contextual << head->isContextualClick();
        });
        QObject::connect(head, &ColumnHeader::dragged, [this](int x, int y) { rec.drags << QPoint(x, y); });
        QObject::connect(head, &ColumnHeader::released, [this](int x, int y) { rec.ups << QPoint(x, y); });
        // As the window does: the width chosen goes into the table.
        QObject::connect(head, &ColumnHeader::columnWidthChosen, [this](int column, int width) {
            commands::setColumnWidth(kit->model->tableModel(), column, width);
        });
        // The first pointer movement into a new window only enters it.
        QTest::mouseMove(head, QPoint(390, 15));
    }
    void move(int x) { QTest::mouseMove(head, QPoint(x, 10)); }
    // The document without real columns (its looks describing none), or with the looks it was
    // built with again: the header asks the document.
    void setHasColumns(bool has)
    {
        kit->model->tableModel().setColumnLooks(has ? built : model::ColumnLooks::defaults(0, 0));
    }
    void press(int x, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mousePress(head, b, Qt::NoModifier, QPoint(x, 10));
    }
    void release(int x, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseRelease(head, b, Qt::NoModifier, QPoint(x, 10));
    }

    std::unique_ptr<GridKit> kit;
    model::ColumnLooks built;
    ColumnHeader *head = nullptr;
    Record rec;
};

TEST_P(HeaderMouse, EdgeZoneIsThreePixelsAndSetsCursor)
{
    struct Probe {
        int x;
        bool edge;
        int col;
    };
    for (const Probe p : {Probe{97, false, 0}, Probe{98, false, 0}, Probe{99, true, 0}, Probe{100, true, 0},
                          Probe{101, true, 0}, Probe{102, false, 0}, Probe{179, true, 1}, Probe{181, true, 1},
                          Probe{182, false, 1}, Probe{50, false, 1}}) {
        move(p.x);
        EXPECT_EQ(head->onColumnEdge(), p.edge) << p.x;
        EXPECT_EQ(head->onColumnEdge(), p.edge) << p.x;
        if (p.edge) {
            EXPECT_EQ(head->edgeColumn(), p.col) << p.x;
        }
        EXPECT_EQ(head->cursor().shape(), p.edge ? grid::columnResizeCursor().shape() : Qt::ArrowCursor) << p.x;
    }
}

TEST_P(HeaderMouse, ScrolledZonesMove)
{
    kit->model->setTotalWidth(2000);
    kit->model->updateScrollRange();
    kit->bar->setValue(30);
    move(70);
    EXPECT_TRUE(head->onColumnEdge());
    EXPECT_EQ(head->edgeColumn(), 0);
    move(150);
    EXPECT_EQ(head->edgeColumn(), 1);
    move(100);
    EXPECT_FALSE(head->onColumnEdge());
}

TEST_P(HeaderMouse, PressSelectsColumnAndReachesWindow)
{
    move(50);
    press(50);
    release(50);
    EXPECT_EQ(kit->model->selectedColumn(), 0);
    move(140);
    press(140);
    EXPECT_EQ(kit->model->selectedColumn(), 1);
    release(141);
    EXPECT_EQ(rec.downs, (QList<QPoint>{QPoint(50, 10), QPoint(140, 10)}));
    EXPECT_EQ(rec.ups, (QList<QPoint>{QPoint(50, 10), QPoint(141, 10)}));
    EXPECT_EQ(head->lastPressX(), 140);
    // Right of the last column: nothing selected, the window still hears the press.
    move(190);
    press(190);
    release(190);
    EXPECT_EQ(kit->model->selectedColumn(), 1);
    EXPECT_EQ(rec.downs.size(), 3);
}

TEST_P(HeaderMouse, BoundaryPressSelectsLeftColumn)
{
    kit->model->setResizeGrabZone(0); // no edge zone, so the boundary is a body press
    move(100);
    press(100);
    release(100);
    EXPECT_EQ(kit->model->selectedColumn(), 0);
}

TEST_P(HeaderMouse, DoubleClickReachesWindowTwice)
{
    // The window tells a double click by the time and place of the two presses; the header
    // passes both on as ordinary presses and releases, whether the second press comes as a
    // press or, as the window system delivers it, as a double-click event alone.
    for (const bool asDoubleClickEvent : {false, true}) {
        SCOPED_TRACE(asDoubleClickEvent ? "double-click event" : "second press");
        rec = Record();
        kit->model->setSelectedColumn(-1);
        move(40);
        press(40);
        release(40);
        if (asDoubleClickEvent)
            QTest::mouseDClick(head, Qt::LeftButton, Qt::NoModifier, QPoint(41, 10));
        else
            press(41);
        release(41);
        EXPECT_EQ(rec.downs, (QList<QPoint>{QPoint(40, 10), QPoint(41, 10)}));
        EXPECT_EQ(rec.ups, (QList<QPoint>{QPoint(40, 10), QPoint(41, 10)}));
        EXPECT_EQ(head->lastPressX(), 41);
        EXPECT_EQ(kit->model->selectedColumn(), 0);
    }
}

TEST_P(HeaderMouse, ContextClickSelectsFirstThenTellsWindow)
{
    move(150);
    press(150, Qt::RightButton);
    release(150, Qt::RightButton);
    EXPECT_EQ(kit->model->selectedColumn(), 1);
    ASSERT_EQ(rec.contextual.size(), 1);
    EXPECT_TRUE(rec.contextual[0]);
    move(20);
    press(20);
    release(20);
    EXPECT_FALSE(rec.contextual[1]);
    // Control with the left button is a contextual click too.
    move(60);
    QTest::mousePress(head, Qt::LeftButton, Qt::ControlModifier, QPoint(60, 10));
    QTest::mouseRelease(head, Qt::LeftButton, Qt::ControlModifier, QPoint(60, 10));
    ASSERT_EQ(rec.contextual.size(), 3);
    EXPECT_TRUE(rec.contextual[2]);
    EXPECT_EQ(kit->model->selectedColumn(), 0);
}

TEST_P(HeaderMouse, DragOnEdgeResizesLiveWithMinimumAndTheTableTakesTheWidthOnce)
{
    testsupport::HeardChanges heard;
    kit->model->tableModel().addListener(&heard);
    const uint64_t stamp = kit->model->tableModel().stamp();
    move(100);
    ASSERT_TRUE(head->onColumnEdge());
    press(100);
    EXPECT_TRUE(rec.downs.isEmpty()); // a press on an edge selects nothing and is not forwarded
    EXPECT_EQ(kit->model->selectedColumn(), -1);
    move(130);
    EXPECT_EQ(kit->model->columnWidth(0), 130);
    EXPECT_EQ(kit->model->totalWidth(), 210);
    EXPECT_EQ(kit->gridWidthText(), "130,80");
    EXPECT_TRUE(head->widthChanged());
    move(5);
    EXPECT_EQ(kit->model->columnWidth(0), 7);
    EXPECT_EQ(kit->model->totalWidth(), 87);
    EXPECT_EQ(kit->gridWidthText(), "7,80");
    // Back to the right: the column widens at once by the pointer's step.
    move(15);
    EXPECT_EQ(kit->model->columnWidth(0), 17);
    EXPECT_TRUE(rec.drags.isEmpty());
    // A step that only moves vertically changes no width and goes to the window.
    QTest::mouseMove(head, QPoint(15, 4));
    EXPECT_EQ(rec.drags, (QList<QPoint>{QPoint(15, 4)}));
    EXPECT_EQ(kit->model->columnWidth(0), 17);
    // Only the view showed the widths tried: the table has not changed yet.
    EXPECT_EQ(kit->model->looks().width[0], 100);
    EXPECT_EQ(kit->model->tableModel().stamp(), stamp);
    EXPECT_EQ(heard.take(), QStringList());
    release(15);
    EXPECT_EQ(heard.take(), QStringList({"looks"}));
    kit->model->tableModel().removeListener(&heard);
    EXPECT_EQ(kit->model->looks().width[0], 17);
    EXPECT_EQ(kit->gridWidthText(), "17,80");
    EXPECT_EQ(rec.ups.size(), 1);
    EXPECT_TRUE(rec.downs.isEmpty());
    EXPECT_EQ(kit->model->totalWidth(), 97);
    EXPECT_EQ(kit->bar->maximum(), std::max(0, 97 - kit->gridWidget->width() + 16));
    EXPECT_EQ(kit->bar->pageStep(), int(400.0 * (400.0 / 97)));
}

TEST_P(HeaderMouse, DragOnEdgeRestylesNoCell)
{
    // A width step repaints what shows; it never works the columns' looks out again (a look the
    // grid was given by hand, which the columns' looks do not give, stays).
    kit->setBold(1, 1, true);
    move(100);
    ASSERT_TRUE(head->onColumnEdge());
    press(100);
    move(140);
    move(150);
    release(150);
    EXPECT_EQ(kit->gridWidthText(), "150,80");
    EXPECT_TRUE(kit->bold(1, 1));
}

TEST_P(HeaderMouse, WideningLastColumnRaisesScrollMaximumBySixteen)
{
    move(180);
    press(180);
    QTest::mouseMove(head, QPoint(399, 10));
    release(399);
    EXPECT_EQ(kit->model->looks().width[1], 80 + 219);
    EXPECT_EQ(kit->model->totalWidth(), 399);
    EXPECT_EQ(kit->bar->maximum(), std::max(0, 399 - 400 + 16));
}

TEST_P(HeaderMouse, DragOffEdgeGoesToWindow)
{
    move(40);
    press(40);
    move(60);
    release(60);
    EXPECT_EQ(rec.drags, (QList<QPoint>{QPoint(60, 10)}));
    EXPECT_EQ(kit->model->looks().width[0], 100);
}

TEST_P(HeaderMouse, WithoutColumnsPointerChangesNothing)
{
    move(100);
    ASSERT_TRUE(head->onColumnEdge());
    setHasColumns(false);
    move(50);
    EXPECT_TRUE(head->onColumnEdge()); // the state stays as it was
    kit->model->setSelectedColumn(-1);
    setHasColumns(true);
    move(60); // off the edges: no longer over one
    ASSERT_FALSE(head->onColumnEdge());
    setHasColumns(false);
    press(50);
    release(50);
    EXPECT_EQ(kit->model->selectedColumn(), -1);
    EXPECT_EQ(rec.downs.size(), 1);
}

TEST_P(HeaderMouse, StaleResizeStateNeverReachesMissingColumn)
{
    move(180);
    ASSERT_EQ(head->edgeColumn(), 1);
    commands::removeColumn(kit->model->tableModel(), 1); // the pointer did not move since
    press(180);
    move(200);
    release(200);
    EXPECT_EQ(kit->model->looks().width.size(), 1);
    EXPECT_EQ(kit->model->looks().width[0], 100);
    // And after the only column is gone, presses select nothing and nothing is drawn,
    // even before the window clears the header's Column flag.
    commands::removeColumn(kit->model->tableModel(), 0);
    move(50);
    press(50);
    release(50);
    EXPECT_EQ(kit->model->selectedColumn(), -1);
    head->drawHeadings();
    EXPECT_EQ(QColor(head->picture().pixel(100, 10)), QColor(Qt::white));
}

TEST_P(HeaderMouse, PaintEventShowsWhatDrawCanvasDraws)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&kit->host));
    kit->model->setSelectedColumn(0);
    head->drawHeadings();
    const QImage direct = head->picture().copy();
    EXPECT_EQ(head->screenImage().convertToFormat(QImage::Format_RGB32), direct);
    head->Refresh();
    head->repaint();
    EXPECT_EQ(head->picture(), direct);
    EXPECT_EQ(head->screenImage().convertToFormat(QImage::Format_RGB32), direct);
}

TEST_P(HeaderMouse, PointerMovementClearsResized)
{
    move(100);
    press(100);
    move(120);
    release(120);
    EXPECT_TRUE(head->widthChanged());
    EXPECT_TRUE(head->onColumnEdge()); // the release leaves the state to the next movement
    move(50);
    EXPECT_FALSE(head->widthChanged());
    EXPECT_FALSE(head->onColumnEdge());
}

TEST_P(HeaderMouse, DrawingPlainStyle)
{
    kit->model->setSelectedColumn(1);
    head->drawHeadings();
    const QImage &img = head->picture();
    ASSERT_EQ(img.size(), QSize(400, 20));
    EXPECT_EQ(QColor(img.pixel(100, 10)), QColor(Qt::black));  // separator after column 0
    EXPECT_EQ(QColor(img.pixel(180, 10)), QColor(Qt::black));  // after column 1
    EXPECT_EQ(QColor(img.pixel(100, 0)), QColor(Qt::white));   // separators start at y = 1
    EXPECT_EQ(QColor(img.pixel(103, 3)), QColor(200, 200, 200)); // heading column marked
    EXPECT_EQ(QColor(img.pixel(101, 3)), QColor(Qt::white));   // one white pixel by the separator
    EXPECT_EQ(QColor(img.pixel(5, 3)), QColor(Qt::white));     // other column plain
    EXPECT_EQ(QColor(img.pixel(300, 10)), QColor(Qt::white));  // right of the last column
    // Without real columns only the background shows.
    setHasColumns(false);
    head->drawHeadings();
    EXPECT_EQ(QColor(head->picture().pixel(100, 10)), QColor(Qt::white));
    EXPECT_EQ(QColor(head->picture().pixel(103, 3)), QColor(Qt::white));
}

TEST_P(HeaderMouse, DrawingScrolledAndPictureStyle)
{
    kit->model->setTotalWidth(2000);
    kit->model->updateScrollRange();
    kit->bar->setValue(30);
    head->setBackgroundStyle(1);
    head->drawHeadings();
    EXPECT_EQ(QColor(head->picture().pixel(70, 10)), QColor(Qt::black));
    EXPECT_EQ(QColor(head->picture().pixel(150, 10)), QColor(Qt::black));
    const QImage &strip = grid::headerBackground();
    if (!strip.isNull()) {
        EXPECT_EQ(QColor(head->picture().pixel(300, 5)), QColor(strip.pixel(0, 5)));
    }
}

TEST_P(HeaderMouse, HeadingTooWideShowsItsMiddle)
{
    kit->model->tableModel().setHeading(1, QString(40, QChar('W')));
    kit->model->setSelectedColumn(-1);
    head->drawHeadings();
    // The text stays between the margins: the separator pixels are intact.
    EXPECT_EQ(QColor(head->picture().pixel(100, 10)), QColor(Qt::black));
    EXPECT_EQ(QColor(head->picture().pixel(180, 10)), QColor(Qt::black));
    EXPECT_EQ(QColor(head->picture().pixel(101, 10)), QColor(Qt::white));
}

INSTANTIATE_TEST_SUITE_P(BothHeaders, HeaderMouse, ::testing::Values(GridKind::Single, GridKind::Multi),
                         [](const auto &info) { return std::string(kindName(info.param)); });

} // namespace
