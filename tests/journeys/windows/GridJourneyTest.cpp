// Scrolling a long table, the pointer and status line, the column-width command and the cell
// editor's place, in the multi-line window as a person meets them.
#include "journeys/Journey.h"
#include "support/DialogHands.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace journey;

namespace {

QScrollBar *verticalBar(DocumentWindow *w)
{
    return w->findChild<QScrollBar *>(QStringLiteral("rowScrollBar"));
}

// Dark pixels (text) inside a rectangle: their bounding box, empty when none.
QRect inkBox(const QImage &img, const QRect &area)
{
    int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
    const QRect a = area.intersected(img.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (qGray(img.pixel(x, y)) < 100) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

} // namespace

TEST_F(Journey, TheWheelScrollsThreeRowsAPageIsTheVisibleHeight)
{
    DocShape shape;
    shape.rows = 2000;
    shape.rowHeight = 19; // the height new rows get: one step of the arrows
    const QString path = writeDocument(QStringLiteral("長い表.qlm"), shape);
    start({path});
    QWidget *grid = gridSurface();
    const QImage before = gridPixels();
    const int threeRows = cellRect(3, 0).top() - cellRect(0, 0).top();
    ASSERT_GT(threeRows, 30);

    wheel(grid, QPoint(50, 50), 1);
    const QImage after = gridPixels();
    // The rows moved up by three rows' height, nothing else changed.
    const int h = before.height() - 1 - threeRows - 2;
    EXPECT_EQ(after.copy(0, 1, before.width(), h), before.copy(0, 1 + threeRows, before.width(), h));

    // A click in the empty track below the thumb pages by what the grid shows.
    QScrollBar *bar = verticalBar(front());
    ASSERT_NE(bar, nullptr);
    const int start = bar->value();
    clickAt(bar, QPoint(bar->width() / 2, bar->height() - bar->width() - 4));
    EXPECT_EQ(bar->value() - start, grid->height());
    // The arrow moves one row.
    const int paged = bar->value();
    clickAt(bar, QPoint(bar->width() / 2, bar->height() - 3));
    EXPECT_EQ(bar->value() - paged, cellRect(1, 0).top() - cellRect(0, 0).top());
}

TEST_F(Journey, TheStatusLineAndThePointerFollowThePointerOverTheGrid)
{
    DocShape shape;
    const QString path = writeDocument(QStringLiteral("表.qlm"), shape);
    start({path});
    QWidget *grid = gridSurface();
    moveTo(grid, cellRect(2, 1).center());
    EXPECT_TRUE(statusLine().startsWith(QStringLiteral("[2,3] "))) << statusLine().toStdString();
    // On the lower edge of a row the pointer offers to drag it; off the edge it is an arrow.
    moveTo(grid, QPoint(cellRect(2, 1).center().x(), cellRect(2, 1).bottom() + 1));
    EXPECT_NE(grid->cursor().shape(), Qt::ArrowCursor);
    moveTo(grid, cellRect(1, 0).center());
    EXPECT_EQ(grid->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(statusLine().startsWith(QStringLiteral("[1,2] "))) << statusLine().toStdString();
    moveTo(grid, QPoint(cellRect(1, 0).center().x(), cellRect(4, 0).bottom() + 30));
    EXPECT_TRUE(statusLine().startsWith(QStringLiteral("[-,-] "))) << statusLine().toStdString();
}

TEST_F(Journey, ResettingTheColumnWidthsResizesEveryColumn)
{
    DocShape shape;
    const QString path = writeDocument(QStringLiteral("表.qlm"), shape);
    start({path});
    fw::testing::pushAct([](QWidget *d) {
        hands::typeInto(d, "widthField", QStringLiteral("60"));
        hands::click(d, "okButton");
    });
    choose(QStringLiteral("操作"), QStringLiteral("列幅をリセット..."));
    EXPECT_EQ(cellRect(1, 0).left(), 1);
    EXPECT_EQ(cellRect(1, 1).left(), 61);
    EXPECT_EQ(cellRect(1, 2).left(), 121);
    // The grid draws the cells where the columns now are: nothing right of the third.
    const QImage shown = gridPixels();
    EXPECT_TRUE(cellShowsInk(shown, cellRect(1, 2)));
    EXPECT_FALSE(cellShowsInk(shown, QRect(181, cellRect(1, 2).top(), 100, cellRect(1, 2).height())));
    EXPECT_TRUE(title().endsWith(QStringLiteral("*")) || title() != QStringLiteral("表.qlm"));
}

TEST_F(Journey, TheCellEditorShowsTheCellsLinesWhereTheCellShowsThem)
{
    DocShape shape;
    shape.columnWidth = 300;
    shape.cell = [](int r, int c) {
        return r == 1 && c == 1 ? QStringLiteral("Hg一行目\rHg二行目\rHg三行目")
                                : QStringLiteral("r%1c%2").arg(r).arg(c);
    };
    const QString path = writeDocument(QStringLiteral("表.qlm"), shape);
    start({path});
    // The row is made tall enough for its three lines by dragging its lower edge.
    QWidget *grid = gridSurface();
    const QRect cell0 = cellRect(1, 1);
    drag(grid, QPoint(cell0.center().x(), cell0.bottom() + 1),
         QPoint(cell0.center().x(), cell0.bottom() + 1 + 40));
    const QRect cell = cellRect(1, 1);
    ASSERT_GE(cell.height(), 50);
    const QRect inWindow(grid->mapTo(front(), cell.topLeft()), cell.size());
    const QImage shown = front()->grab().toImage();
    // Right of the caret's column, so that a blinking caret does not count.
    const QRect textArea = inWindow.adjusted(2, 0, 0, 0);
    const QRect drawn = inkBox(shown, textArea);
    ASSERT_FALSE(drawn.isEmpty());

    click(1, 1);
    ASSERT_NE(editor(), nullptr);
    const QRect edited = inkBox(front()->grab().toImage(), textArea);
    EXPECT_NEAR(edited.left(), drawn.left(), 1);
    EXPECT_NEAR(edited.top(), drawn.top(), 1);
    // Every line is seen: the last one ends no higher than in the cell.
    EXPECT_GE(edited.bottom(), drawn.bottom() - 1);
    EXPECT_EQ(edited.height() > drawn.height() / 2, true);
    // The editor covers the cell's interior, the same width, from its left edge.
    const QRect editorAt(editor()->mapTo(front(), QPoint(0, 0)), editor()->size());
    EXPECT_TRUE(editorAt.contains(inWindow)) << editorAt.y() << " " << inWindow.y();
    EXPECT_EQ(editorAt.left(), inWindow.left());
    EXPECT_EQ(editorAt.width(), inWindow.width());

    // It follows the cell when the columns scroll sideways.
    auto *sideways = front()->findChild<QScrollBar *>(QStringLiteral("hscrollbar"));
    ASSERT_NE(sideways, nullptr);
    ASSERT_GT(sideways->maximum(), 0);
    clickAt(sideways, QPoint(sideways->width() - 3, sideways->height() / 2));
    settle();
    const QRect cellNow(grid->mapTo(front(), cellRect(1, 1).topLeft()), cellRect(1, 1).size());
    ASSERT_NE(cellNow, inWindow);
    ASSERT_NE(editor(), nullptr);
    const QRect editorNow(editor()->mapTo(front(), QPoint(0, 0)), editor()->size());
    EXPECT_EQ(editorNow.left(), cellNow.left());
    EXPECT_EQ(editorNow.top() - cellNow.top(), editorAt.top() - inWindow.top());
}
