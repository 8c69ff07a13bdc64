// What the grid shows after a change is the document as it is: a person who cuts a block, clears
// it or deletes rows in the multi-line grid sees the cells the file then holds, and a column's new
// looks show in either grid as soon as the column settings are saved.
#include "journeys/Journey.h"
#include "common/CautionDialog.h"

#include <QAbstractButton>
#include <QToolButton>

using namespace journey;

namespace {

// Every third cell empty, in a pattern that moving rows or columns by one changes.
QString patterned(int r, int c)
{
    return (r + 2 * c) % 3 == 0 ? QString() : QStringLiteral("r%1c%2").arg(r).arg(c);
}

struct Command {
    const char *name;
    const char *menu;
    const char *item;
    bool asks = false;    // the command asks before it acts; the person goes ahead
    bool column = false;  // the command needs a column chosen in the header first
};

// Journeys that choose a column by its heading.
class HeadingJourney : public Journey {
protected:
    // The person clicks the heading of the column, choosing it.
    void clickHeading(int column)
    {
        QWidget *head = front()->findChild<QWidget *>(QStringLiteral("head"));
        ASSERT_NE(head, nullptr);
        const QPoint inGrid(cellRect(0, column).center().x(), 0);
        const QPoint at = head->mapFrom(front(), gridSurface()->mapTo(front(), inGrid));
        pause();
        clickAt(head, QPoint(at.x(), head->height() / 2));
    }
};

class PictureJourney : public HeadingJourney, public ::testing::WithParamInterface<Command> {};

class LooksJourney : public HeadingJourney, public ::testing::WithParamInterface<Kind> {};

} // namespace

TEST_P(PictureJourney, AfterACommandOnAHighlightedBlockTheGridShowsTheDocument)
{
    DocShape shape;
    shape.rows = 6;
    shape.cell = patterned;
    const QString path = writeDocument(QStringLiteral("表.qlm"), shape);
    start({path});
    QRect before[6][3];
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c)
            before[r][c] = cellRect(r, c);

    click(1, 0);
    click(2, 1, Qt::ShiftModifier);
    if (GetParam().column)
        clickHeading(1);
    if (GetParam().asks)
        fw::testing::pushButton(Globals::CautionAction);
    choose(QString::fromUtf8(GetParam().menu), QString::fromUtf8(GetParam().item));
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));

    const docfile::Document saved = readDocument(path);
    ASSERT_GE(saved.columns(), 3);
    const QImage shown = gridPixels();
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < saved.columns() && c < 4; ++c) {
            const bool exists = r < saved.rows();
            const QString text = exists ? saved.cells.value(r * saved.columns() + c) : QString();
            const QRect at = exists ? cellRect(r, c) : before[r][std::min(c, 2)];
            EXPECT_EQ(cellShowsInk(shown, at), !text.isEmpty())
                << "cell " << r << "," << c << " holds \"" << text.toStdString() << "\"";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PictureJourney,
    ::testing::Values(Command{"Cut", "編集", "カット"}, Command{"Clear", "編集", "クリア"},
                      Command{"DeleteRow", "表", "一行削除"}, Command{"DeleteAllRows", "表", "全行削除", true},
                      Command{"InsertColumn", "表", "一列挿入", false, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Journey, CutShowsTheCutCellsEmptyAndPutsThemOnTheClipboard)
{
    DocShape shape;
    const QString path = writeDocument(QStringLiteral("表.qlm"), shape);
    start({path});
    click(1, 0);
    click(2, 1, Qt::ShiftModifier);
    key(Qt::Key_X, Qt::ControlModifier);
    // Whichever line ends the clipboard's rows carry.
    EXPECT_EQ(clipboard().replace(QLatin1Char('\r'), QLatin1Char('\n')),
              QStringLiteral("r1c0\tr1c1\nr2c0\tr2c1\n"));
    const QImage shown = gridPixels();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(cellShowsInk(shown, cellRect(r, c)), !(r >= 1 && r <= 2 && c <= 1)) << r << "," << c;
}

TEST_F(Journey, AfterWideningAWindowWithRowsSizedByTheirLinesThePictureIsWhole)
{
    DocShape shape;
    shape.rows = 12;
    shape.rowHeightMode = 1;
    shape.cell = [](int r, int c) {
        return r % 2 ? QStringLiteral("一行目\r二行目\r三行目") : QStringLiteral("r%1c%2").arg(r).arg(c);
    };
    const QString path = writeDocument(QStringLiteral("表.qlm"), shape);
    start({path});
    DocumentWindow *w = front();
    w->resize(w->width() + 200, w->height() + 150);
    settle();
    const QImage afterResize = gridPixels();
    // 再描画 paints the whole table anew: a whole picture does not change.
    auto *redraw = w->findChild<QToolButton *>(QStringLiteral("redrawButton"));
    ASSERT_NE(redraw, nullptr);
    QTest::mouseClick(redraw, Qt::LeftButton);
    settle();
    EXPECT_EQ(gridPixels(), afterResize);
}

TEST_P(LooksJourney, AColumnSetToTheRightShowsItsTextsAtTheRightAtOnce)
{
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    start({writeDocument(QStringLiteral("右.qlm"), shape)}, GetParam().edition);
    const auto left = [](const QRect &cell) { return QRect(cell.left(), cell.top(), cell.width() / 3, cell.height()); };
    const auto right = [](const QRect &cell) {
        return QRect(cell.right() - cell.width() / 3, cell.top(), cell.width() / 3, cell.height());
    };
    QImage shown = gridPixels();
    for (int r = 0; r < 5; ++r) {
        EXPECT_TRUE(cellShowsInk(shown, left(cellRect(r, 1)))) << r;
        EXPECT_FALSE(cellShowsInk(shown, right(cellRect(r, 1)))) << r;
    }

    clickHeading(1);
    fw::testing::pushAct([](QWidget *d) {
        auto *toTheRight = d->findChild<QAbstractButton *>(QStringLiteral("alignRightButton"));
        auto *save = d->findChild<QAbstractButton *>(QStringLiteral("okButton"));
        ASSERT_TRUE(toTheRight && save);
        QTest::mouseClick(toTheRight, Qt::LeftButton);
        QTest::mouseClick(save, Qt::LeftButton);
    });
    choose(QStringLiteral("操作"), QStringLiteral("列設定..."));

    shown = gridPixels();
    for (int r = 0; r < 5; ++r) {
        EXPECT_FALSE(cellShowsInk(shown, left(cellRect(r, 1)))) << r;
        EXPECT_TRUE(cellShowsInk(shown, right(cellRect(r, 1)))) << r;
        EXPECT_TRUE(cellShowsInk(shown, left(cellRect(r, 0)))) << r; // the others stay
    }
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, LooksJourney, ::testing::ValuesIn(kBothKinds), kindName);
