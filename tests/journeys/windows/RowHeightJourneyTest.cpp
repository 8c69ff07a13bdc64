// The heights of rows as a person sees them: an imported list saved and opened again keeps the
// height its rows were shown at, in the file and in the window that opens it; rows sized by
// their lines stand one row height for each line.
#include "journeys/Journey.h"
#include "common/CautionDialog.h"
#include "support/ShownMessages.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

using namespace journey;

namespace {

class RowHeightJourneyBase : public Journey {
protected:
    // The height of a row as the grid shows it: from its top to the next row's top.
    int shownHeight(int row) const { return cellRect(row + 1, 0).top() - cellRect(row, 0).top(); }
    // The heights every row of a saved file holds.
    static QList<int32_t> savedHeights(const QString &path)
    {
        const docfile::Document doc = readDocument(path);
        QList<int32_t> heights;
        for (int32_t r = 0; r < doc.rows(); ++r)
            heights << (doc.sameHeight ? *doc.sameHeight : doc.rowHeights.value(r));
        return heights;
    }
};

class RowHeightJourney : public RowHeightJourneyBase, public ::testing::WithParamInterface<Kind> {};
class RowHeightJourneyByLines : public RowHeightJourneyBase {
protected:
    // A document whose rows follow their lines: 2 columns of 4 rows, one cell of three lines.
    QString openByLines()
    {
        DocShape shape;
        shape.columns = 2;
        shape.rows = 4;
        shape.rowHeightMode = 1;
        shape.cell = [](int r, int c) {
            return r == 3 && c == 0 ? QStringLiteral("a\rb\rc") : QStringLiteral("r%1c%2").arg(r).arg(c);
        };
        const QString path = writeDocument(QStringLiteral("行.qlm"), shape);
        start({path});
        return path;
    }
    // The window as it shows, the editor over the grid included, and where a cell of the grid
    // stands in it.
    QImage windowPixels() const
    {
        settle();
        return front()->grab().toImage();
    }
    // Inside its dotted borders, whose dots fall otherwise on a row that moved by an odd height.
    QRect cellInWindow(int row, int column) const
    {
        const QRect r = cellRect(row, column).adjusted(2, 2, -2, -2);
        return QRect(gridSurface()->mapTo(front(), r.topLeft()), r.size());
    }
};

} // namespace

TEST_P(RowHeightJourney, ImportedRowsAreSavedAndReopenedAtTheHeightShown)
{
    const QString list = dir.filePath(QStringLiteral("名簿.txt"));
    {
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("name,city\nsato,tokyo\nsuzuki,osaka\nito,nagoya\n");
    }
    start({}, GetParam().edition);
    fw::testing::pushButton(1); // 実行, the options as they stand
    fw::testing::pushText(list);
    choose(QStringLiteral("ファイル"), QStringLiteral("テキスト読み込み..."));
    settle();
    ASSERT_TRUE(statusLine().endsWith(QStringLiteral("2列 x 3行"))) << qPrintable(statusLine());
    const int shown = shownHeight(0);
    ASSERT_GT(shown, 0);
    for (int r = 1; r < 2; ++r)
        EXPECT_EQ(shownHeight(r), shown) << "row " << r;

    const QString saved = dir.filePath(QStringLiteral("名簿.qlm"));
    fw::testing::pushText(saved);
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    settle();
    EXPECT_EQ(savedHeights(saved), QList<int32_t>(3, shown));

    // Opened again, the rows stand as high as they did, also once the table has changed (a row
    // added) and the document's settings have been confirmed, and a second save writes the same.
    front()->close();
    settle();
    fw::testing::pushText(saved);
    choose(QStringLiteral("ファイル"), QStringLiteral("開く..."));
    settle();
    ASSERT_NE(front(), nullptr);
    choose(QStringLiteral("表"), QStringLiteral("一行生成"));
    // The document's settings confirmed as they stand (the grid draws its cells anew).
    fw::testing::pushAct([](QWidget *d) {
        auto *save = d->findChild<QPushButton *>(QStringLiteral("okButton"));
        ASSERT_TRUE(save);
        QTest::mouseClick(save, Qt::LeftButton);
    });
    choose(QStringLiteral("操作"), QStringLiteral("文書設定..."));
    settle();
    ASSERT_TRUE(statusLine().endsWith(QStringLiteral("2列 x 4行"))) << qPrintable(statusLine());
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(shownHeight(r), shown) << "row " << r;
    const QString again = dir.filePath(QStringLiteral("名簿2.qlm"));
    fw::testing::pushText(again);
    choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
    settle();
    EXPECT_EQ(savedHeights(again), QList<int32_t>(4, shown));
    EXPECT_EQ(testsupport::shownMessages(), QStringList{});
    EXPECT_EQ(fw::testing::pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, RowHeightJourney, ::testing::ValuesIn(kBothKinds), kindName);

TEST_F(RowHeightJourneyByLines, RowsStandOneRowHeightForEachLine)
{
    DocShape shape;
    shape.columns = 2;
    shape.rows = 4;
    shape.rowHeightMode = 1;
    // Rows of one, two and three lines (the tallest cell counts), and one of empty cells.
    const QStringList first = {QStringLiteral("一"), QStringLiteral("一\r二"), QStringLiteral("一"), QString()};
    const QStringList second = {QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("a\rb\rc"), QString()};
    shape.cell = [&](int r, int c) { return (c == 0 ? first : second).value(r); };
    start({writeDocument(QStringLiteral("行.qlm"), shape)});
    const int one = shownHeight(0);
    ASSERT_GT(one, 0);
    EXPECT_EQ(shownHeight(1), 2 * one);
    EXPECT_EQ(shownHeight(2), 3 * one);
    EXPECT_EQ(shownHeight(3), one);
    // One line is the height a new row gets.
    choose(QStringLiteral("表"), QStringLiteral("一行生成"));
    settle();
    ASSERT_TRUE(statusLine().endsWith(QStringLiteral("2列 x 5行"))) << qPrintable(statusLine());
    EXPECT_EQ(shownHeight(4), one);
    EXPECT_EQ(shownHeight(2), 3 * one);
}

TEST_F(RowHeightJourneyByLines, RowsFollowTheLinesOfWhatAPasteAndAnAutomaticInsertionWrite)
{
    const QString path = openByLines();
    const int one = shownHeight(0);
    ASSERT_GT(one, 0);
    ASSERT_EQ(shownHeight(3), 3 * one);

    // Another program's cell of two lines, pasted as a block: its row shows both lines at once
    // and is saved so.
    QApplication::clipboard()->setText(QStringLiteral("\"one\ntwo\"\tx\n"));
    click(1, 0);
    ASSERT_NE(editor(), nullptr);
    key(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(shownHeight(1), 2 * one) << "the pasted second line is hidden";
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(savedHeights(path), (QList<int32_t>{one, 2 * one, one, 3 * one}));

    // One line written into every cell of the first column: every row is one line again.
    QWidget *head = front()->findChild<QWidget *>(QStringLiteral("head"));
    ASSERT_NE(head, nullptr);
    pause();
    clickAt(head, QPoint(cellRect(0, 0).center().x(), head->height() / 2));
    fw::testing::pushAct([](QWidget *d) {
        auto *fixed = d->findChild<QAbstractButton *>(QStringLiteral("textButton"));
        auto *text = d->findChild<QLineEdit *>(QStringLiteral("textField"));
        auto *run = d->findChild<QAbstractButton *>(QStringLiteral("okButton"));
        ASSERT_TRUE(fixed && text && run);
        QTest::mouseClick(fixed, Qt::LeftButton, {}, QPoint(4, fixed->height() / 2));
        QTest::keyClicks(text, QStringLiteral("X"));
        QTest::mouseClick(run, Qt::LeftButton);
    });
    fw::testing::pushButton(Globals::CautionCancel); // 実行 over the filled cells
    choose(QStringLiteral("操作"), QStringLiteral("自動挿入..."));
    ASSERT_EQ(fw::testing::pending(), 0) << "no automatic insertion dialog";
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(shownHeight(r), one) << "row " << r;
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(savedHeights(path), QList<int32_t>(4, one));
}

TEST_F(RowHeightJourneyByLines, ARowGrowsAsItsLinesAreTypedAndTheRowBelowStaysInSight)
{
    const QString path = openByLines();
    const int one = shownHeight(0);
    click(1, 0);
    ASSERT_NE(editor(), nullptr);
    const QImage before = windowPixels().copy(cellInWindow(2, 0));

    key(Qt::Key_End);
    key(Qt::Key_Return);
    type(QStringLiteral("xyz"));
    EXPECT_EQ(shownHeight(1), 2 * one);
    // The row below moved down whole, its text uncovered by the editor's second line.
    EXPECT_TRUE(windowPixels().copy(cellInWindow(2, 0)) == before) << "the editor covers the row below";

    click(0, 1);
    EXPECT_EQ(shownHeight(1), 2 * one);
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(savedHeights(path), (QList<int32_t>{one, 2 * one, one, 3 * one}));
}

TEST_F(RowHeightJourneyByLines, ARowGrownByTypedLinesStaysSoWhenTheWindowIsResizedAndClicksFindTheRowsShown)
{
    const QString path = openByLines();
    const int one = shownHeight(0);
    click(1, 0);
    ASSERT_NE(editor(), nullptr);
    const QImage below = windowPixels().copy(cellInWindow(2, 0));
    key(Qt::Key_End);
    key(Qt::Key_Return);
    type(QStringLiteral("xyz"));
    ASSERT_EQ(shownHeight(1), 2 * one);

    // The window redraws its grid for its new size while the line is still being typed.
    front()->resize(front()->width() + 40, front()->height() + 30);
    settle();
    EXPECT_EQ(shownHeight(1), 2 * one) << "the row went back under the editor's second line";
    EXPECT_TRUE(windowPixels().copy(cellInWindow(2, 0)) == below) << "the editor covers the row below";
    // A click on the row below as shown goes into that row.
    click(2, 0);
    key(Qt::Key_End);
    type(QStringLiteral("!"));
    key(Qt::Key_S, Qt::ControlModifier);
    const docfile::Document saved = readDocument(path);
    EXPECT_EQ(saved.cells.value(1 * 2), QStringLiteral("r1c0\rxyz"));
    EXPECT_EQ(saved.cells.value(2 * 2), QStringLiteral("r2c0!"));
    EXPECT_EQ(savedHeights(path), (QList<int32_t>{one, 2 * one, one, 3 * one}));
}

TEST_F(RowHeightJourneyByLines, AFontAndARowModeChosenInTheSettingsAreFollowedByEveryRowAndSaved)
{
    const QString path = openByLines();
    const int one = shownHeight(0);
    ASSERT_EQ(shownHeight(3), 3 * one);
    // 文書設定: the font size typed on its pop-up, the row mode clicked on the 拡張機能 page, 保存.
    const auto chooseSettings = [this](const QString &size, const QString &mode) {
        fw::testing::pushAct([size, mode](QWidget *d) {
            auto *sizes = d->findChild<QComboBox *>(QStringLiteral("fontSizePopup"));
            auto *tabs = d->findChild<QTabWidget *>(QStringLiteral("tabs"));
            auto *save = d->findChild<QPushButton *>(QStringLiteral("okButton"));
            ASSERT_TRUE(sizes && tabs && save);
            QTest::keyClicks(sizes, size);
            ASSERT_EQ(sizes->currentText(), size);
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(3).center());
            auto *button = d->findChild<QRadioButton *>(mode);
            ASSERT_TRUE(button);
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
            ASSERT_TRUE(button->isChecked());
            QTest::mouseClick(save, Qt::LeftButton);
        });
        choose(QStringLiteral("操作"), QStringLiteral("文書設定..."));
        settle();
        ASSERT_EQ(fw::testing::pending(), 0) << "no settings dialog";
    };

    // A larger font, the rows still following their lines: each stands one line of the new font
    // for each of its lines.
    chooseSettings(QStringLiteral("24"), QStringLiteral("autoHeightButton"));
    const int large = shownHeight(0);
    EXPECT_GT(large, one);
    EXPECT_EQ(shownHeight(3), 3 * large);
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(savedHeights(path), (QList<int32_t>{large, large, large, 3 * large}));

    // One line a row and the first font again, chosen together: every row one line of it.
    chooseSettings(QStringLiteral("12"), QStringLiteral("singleLineButton"));
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(shownHeight(r), one) << "row " << r;
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(savedHeights(path), QList<int32_t>(4, one));
    EXPECT_EQ(readDocument(path).pref[docfile::SetRowHeightMode], 0);
    EXPECT_EQ(testsupport::shownMessages(), QStringList{});
}
