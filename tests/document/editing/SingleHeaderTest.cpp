// The single-line window's column header: dropping a column elsewhere, the drag marker, the
// automatic scrolling, and the header and cell context menus.
#include "SingleTestSupport.h"
#include "support/DocumentWindowProbe.h"
#include "support/LookEdits.h"

#include "fw/Ticks.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

using singletest::SingleWindow;

namespace {

class SingleHeader : public SingleWindow {
protected:
    void SetUp() override
    {
        SingleWindow::SetUp();
        // The window is shown and exposed before any test clicks on it, and noDoubleClick comes
        // last so that no click made during setup counts toward a double click.
        win->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(win));
        noDoubleClick();
    }
    // The next release on the header is a first click.
    void noDoubleClick() { DocumentWindowProbe(*win).forgetHeaderClicks(); }
    // Whether the column-move marker draws its frame, as it does only while a column is dragged.
    bool markerDrawn() const
    {
        // Paints the marker into a white 20x20 image: while no column is dragged the marker draws
        // nothing, so the corner stays white, and during a drag the dotted frame darkens pixel (0,
        // 0), as MarkerFollowsDragAndDrawsDottedFrame checks.
        QImage img(20, 20, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            // The painter lives in its own block so that its painting ends before the pixels are
            // read.
            QPainter p(&img);
            DocumentWindowProbe(*win).paintColumnMoveMarker(p, 20, 20);
        }
        return img.pixelColor(0, 0) != QColor(Qt::white);
    }
    // Press on column `from`'s heading, drag to x, release there.
    void dragColumn(int pressX, int dropX)
    {
        // Cleared before each drag so that cases run back to back in one test are not taken for
        // double clicks, which open the column settings instead of moving anything.
        noDoubleClick();
        // The press goes through the header itself, as a real press would; the drag and the
        // release go to the window's handlers, both at the drop x.
        win->header()->Event_MouseDown(pressX, 5);
        DocumentWindowProbe(*win).onHeaderMouseDrag(dropX, 5);
        DocumentWindowProbe(*win).onHeaderMouseUp(dropX, 5);
    }
};

TEST_F(SingleHeader, DropColumnLookupIncludesBothEdgesOnTheLeftColumn)
{
    // Eight columns of width 100 span x 0 to 800 at scroll 0. The cases pin that a boundary x
    // belongs to the column on its left: 100 is still column 0 and 101 is column 1, while 801 lies
    // past the last column and gives -1. Scrolled by 50, x 50 maps to content x 100, so column 0
    // again, and x 51 maps to 101, column 1.
    table(8, 1);
    struct Case {
        int scroll, x, column;
    } cases[] = {{0, 0, 0}, {0, 100, 0}, {0, 101, 1}, {0, 799, 7}, {0, 801, -1},
                 {50, 49, 0}, {50, 50, 0}, {50, 51, 1}};
    for (const Case &c : cases) {
        // The maximum is raised first so that setValue is not clamped to a smaller range; both are
        // set in every case so the offset is exactly c.scroll.
        win->control<QScrollBar>(QStringLiteral("hscrollbar"))->setMaximum(1000);
        win->control<QScrollBar>(QStringLiteral("hscrollbar"))->setValue(c.scroll);
        EXPECT_EQ(DocumentWindowProbe(*win).columnAtHeaderX(c.x), c.column) << c.scroll << "," << c.x;
    }
}

TEST_F(SingleHeader, DraggingColumnDropsItOverAnother)
{
    // Each case presses on column 1 (x 150 lies in 101..200) and drops elsewhere. At 350 it lands
    // on column 3, so c1 goes last; at 50 it lands on column 0, so c1 goes first. At 200 and 150
    // it lands on column 1 itself, and 900 lies past the four columns, so nothing moves.
    struct Case {
        int dropX;
        QStringList expected;
    } cases[] = {{350, {"c0", "c2", "c3", "c1"}}, {50, {"c1", "c0", "c2", "c3"}},
                 {200, {"c0", "c1", "c2", "c3"}}, {150, {"c0", "c1", "c2", "c3"}},
                 {900, {"c0", "c1", "c2", "c3"}}};
    for (const Case &c : cases) {
        // Every case starts from a fresh 4x2 table, because an earlier case may have moved
        // columns: everything is deleted first, and the caution is confirmed by the queued answer.
        if (win->header()->showsColumns()) {
            fw::testing::pushButton(Globals::CautionAction);
            DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableDelAll"));
        }
        table(4, 2);
        // A block is made before the drag so the test can see whether a move drops it.
        scenes::makeBlock(win, 0, 0, 1, 1);
        ASSERT_EQ(scenes::block(win), (QList<int>{0, 0, 1, 1}));
        dragColumn(150, c.dropX);
        EXPECT_EQ(headings(), c.expected) << c.dropX;
        // Row 1, column 3 shows whether the cell contents moved with the headings: it reads r1c1
        // only when c1 was dropped last.
        EXPECT_EQ(g()->shownCellText(1, 3), c.expected[3] == "c1" ? QStringLiteral("r1c1") : QStringLiteral("r1c3"));
        // Every case that moves c1 changes the second heading, so this tells the moving cases from
        // the others.
        const bool moved = c.expected[1] != "c1";
        EXPECT_EQ(win->document().isModified(), moved) << c.dropX;
        EXPECT_EQ(scenes::block(win).isEmpty(), moved);
        if (moved) {
            EXPECT_EQ(g()->columnLayout().selectedColumn(), -1);
            // After a move the status line shows the cursor back at [0,0], with the table size
            // unchanged.
            EXPECT_EQ(DocumentWindowProbe(*win).statusText(), QStringLiteral("[0,0] 4列 x 2行"));
        }
        // Each release, whether it moved a column or not, ends the drag and hides the marker
        // frame.
        EXPECT_FALSE(markerDrawn());
    }
}

TEST_F(SingleHeader, MoveRefusals)
{
    // This 3-column table has no rows, so both attempts are refused: first because no column is
    // selected, then, with column 0 selected, because there are no rows. Each refusal needs its
    // own queued caution answer.
    table(3, 0);
    fw::testing::pushButton(Globals::CautionAction);
    DocumentWindowProbe(*win).moveSelectedColumn(2);
    EXPECT_EQ(lastMessage(), QStringLiteral("列を指定して下さい。"));
    g()->columnLayout().setSelectedColumn(0);
    fw::testing::pushButton(Globals::CautionAction);
    DocumentWindowProbe(*win).moveSelectedColumn(2);
    EXPECT_EQ(lastMessage(), QStringLiteral("行がないと、入れ替えはできません。"));
    EXPECT_EQ(headings(), (QStringList{"c0", "c1", "c2"}));
    EXPECT_FALSE(win->document().isModified());
}

TEST_F(SingleHeader, MarkerFollowsDragAndDrawsDottedFrame)
{
    table(3, 1);
    noDoubleClick();
    win->header()->selectColumnAt(150);
    DocumentWindowProbe(*win).onHeaderMouseDown(150, 5);
    DocumentWindowProbe(*win).onHeaderMouseDrag(170, 5);
    EXPECT_TRUE(markerDrawn());
    // The marker is centred on the pointer: a drag to x 170 puts its left edge at 170 - 50 = 120,
    // half its width of 100, which is also the width of each column here, and its top lines up
    // with the header's.
    EXPECT_EQ(win->control(QStringLiteral("columnMoveMarker"))->x(), 170 - 50);
    EXPECT_EQ(win->control(QStringLiteral("columnMoveMarker"))->width(), 100);
    EXPECT_EQ(win->control(QStringLiteral("columnMoveMarker"))->y(), win->control(QStringLiteral("head"))->y());
    QImage img(100, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        DocumentWindowProbe(*win).paintColumnMoveMarker(p, win->control(QStringLiteral("columnMoveMarker"))->width(), win->control(QStringLiteral("columnMoveMarker"))->height());
    }
    // The sampled pixels pin down the dotted frame. Along the top row, x 2 is a gap between the
    // dark dots at 0, 1, 3 and 4, and the far corner at 99 is dark. The left edge is dark at every
    // sampled height, while (99, 5) stays white.
    const QColor dark(64, 64, 64);
    for (int x : {0, 1, 3, 4, 99})
        EXPECT_EQ(img.pixelColor(x, 0), dark) << x;
    EXPECT_EQ(img.pixelColor(2, 0), QColor(Qt::white));
    for (int y : {0, 3, 18, 19})
        EXPECT_EQ(img.pixelColor(0, y), dark) << y;
    EXPECT_EQ(img.pixelColor(99, 5), QColor(Qt::white));
    // Releasing, here over the same column, ends the drag, and the marker is no longer drawn.
    DocumentWindowProbe(*win).onHeaderMouseUp(150, 5);
    EXPECT_FALSE(markerDrawn());
}

TEST_F(SingleHeader, DragNearEitherEndScrolls)
{
    // The cases run in order on one scroll position that starts at 100, and each drag within 30 px
    // of an edge scrolls by 10. So w - 29 scrolls right to 110, w - 30 and 30 lie outside both
    // zones and leave 110, 29 scrolls back to 100, and 5 scrolls to 90.
    table(10, 1);
    win->control<QScrollBar>(QStringLiteral("hscrollbar"))->setMaximum(1000);
    win->control<QScrollBar>(QStringLiteral("hscrollbar"))->setValue(100);
    const int w = win->control(QStringLiteral("head"))->width();
    struct Case {
        int x, expected;
    } cases[] = {{w - 29, 110}, {w - 30, 110}, {30, 110}, {29, 100}, {5, 90}};
    for (const Case &c : cases) {
        DocumentWindowProbe(*win).onHeaderMouseDrag(c.x, 5);
        EXPECT_EQ(win->control<QScrollBar>(QStringLiteral("hscrollbar"))->value(), c.expected) << c.x;
    }
}

TEST_F(SingleHeader, DoubleClickOpensColumnSettingsAndMovesNothing)
{
    table(3, 2);
    noDoubleClick();
    // The first click selects column 1 and asks nothing.
    QTest::mouseClick(win->control(QStringLiteral("head")), Qt::LeftButton, {}, QPoint(150, 5));
    EXPECT_EQ(g()->columnLayout().selectedColumn(), 1);
    EXPECT_TRUE(fw::testing::asked().isEmpty());
    fw::testing::pushButton(0); // the column settings, cancelled
    // Two pixels away from the first, this click counts as the second half of a double click and
    // opens the column settings.
    QTest::mouseClick(win->control(QStringLiteral("head")), Qt::LeftButton, {}, QPoint(152, 6));
    ASSERT_EQ(fw::testing::asked().size(), 1);
    EXPECT_EQ(fw::testing::asked()[0].kind, QStringLiteral("dialog:ColumnSettingsDialog"));
    // Though the two clicks landed a few pixels apart, no column moved and the document is
    // unchanged.
    EXPECT_EQ(headings(), (QStringList{"c0", "c1", "c2"}));
    EXPECT_FALSE(win->document().isModified());
}

TEST_F(SingleHeader, HeaderMenuDependsOnColumnKind)
{
    table(3, 4);
    // Column 1 becomes a check-box column, and applyLooksAndRedraw makes the header use the new
    // kind before the right click.
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::CheckBox; });
    g()->columnLayout().applyLooksAndRedraw();
    // A check-box column: three items; "全てチェックする" checks every row.
    fw::testing::pushText(QStringLiteral("全てチェックする"));
    QTest::mouseClick(win->control(QStringLiteral("head")), Qt::RightButton, {}, QPoint(150, 5));
    ASSERT_FALSE(fw::testing::asked().isEmpty());
    EXPECT_EQ(fw::testing::asked().last().buttons,
              (QStringList{"列設定...", "全てチェックする", "全てクリアする"}));
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(g()->cells().cellCheck(r, 1));

    // Cleared so that the right click on column 2 starts afresh after the one on column 1.
    noDoubleClick();
    fw::testing::pushText(QStringLiteral("降順にソート"));
    // x 250 lies in column 2, a plain column, whose menu holds the sorts, with an empty entry
    // between the first three items and the sorts.
    QTest::mouseClick(win->control(QStringLiteral("head")), Qt::RightButton, {}, QPoint(250, 5));
    EXPECT_EQ(fw::testing::asked().last().buttons,
              (QStringList{"列設定...", "自動挿入...", "列の値を合計", "", "昇順にソート",
                           "昇順にソート（数値）", "降順にソート", "降順にソート（数値）"}));
    // The descending sort on column 2 reverses rows r0..r3 and leaves the headings in place.
    EXPECT_EQ(column(2), (QStringList{"r3c2", "r2c2", "r1c2", "r0c2"}));
    EXPECT_EQ(headings(), (QStringList{"c0", "c1", "c2"}));
}

TEST_F(SingleHeader, CellMenuOnlyWhileEditingAndSelectsRowOrColumn)
{
    // Five columns and ten rows.
    table(5, 10);
    // Not editing: no menu at all.
    QTest::mouseClick(g()->viewport(), Qt::RightButton, {}, g()->geometry().cellRect(1, 1).center());
    EXPECT_TRUE(fw::testing::asked().isEmpty());

    // A left click on cell (3, 2) opens the editor there, and the menu then acts on that cell.
    QTest::mouseClick(g()->viewport(), Qt::LeftButton, {}, g()->geometry().cellRect(3, 2).center());
    ASSERT_TRUE(DocumentWindowProbe(*win).editedCell());
    fw::testing::pushText(QStringLiteral("行を選択"));
    // The right click lands on (6, 4), yet the row selected is row 3, the edited cell's row,
    // across columns 0 to 4.
    QTest::mouseClick(g()->viewport(), Qt::RightButton, {}, g()->geometry().cellRect(6, 4).center());
    ASSERT_EQ(fw::testing::asked().size(), 1);
    EXPECT_EQ(fw::testing::asked().last().buttons, (QStringList{"アクセス", "行を選択", "列を選択"}));
    EXPECT_EQ(scenes::block(win), (QList<int>{3, 0, 3, 4}));
    EXPECT_FALSE(win->document().isModified());

    // The menu acts on the cell last clicked; the click that opened it only ends the selection
    // mode: no editor opens where it landed.
    QTest::mouseClick(g()->viewport(), Qt::LeftButton, {}, g()->geometry().cellRect(1, 2).center());
    ASSERT_EQ(scenes::edited(win), (QList<int>{1, 2}));
    fw::testing::pushText(QStringLiteral("列を選択"));
    QTest::mouseClick(g()->viewport(), Qt::RightButton, {}, g()->geometry().cellRect(0, 0).center());
    // Column 2 of the edited cell is selected across all rows 0 to 9, whatever cell the right
    // click landed on.
    EXPECT_EQ(scenes::block(win), (QList<int>{0, 2, 9, 2}));
    EXPECT_FALSE(g()->editorOpen());
    EXPECT_EQ(scenes::current(win), (QList<int>{1, 2}));
    // The next cell click is a click again.
    QTest::mouseClick(g()->viewport(), Qt::LeftButton, {}, g()->geometry().cellRect(0, 0).center());
    // The block is cleared and the editor opens at (0, 0).
    EXPECT_EQ(scenes::block(win), QList<int>{});
    EXPECT_TRUE(g()->editorOpen());
}

} // namespace
