// The heights of rows as a person sees them: an imported list saved and opened again keeps the
// height its rows were shown at, in the file and in the window that opens it; rows sized by
// their lines stand one row height for each line.
#include "journeys/Journey.h"
#include "support/ShownMessages.h"

#include <QFile>
#include <QPushButton>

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
class RowHeightJourneyByLines : public RowHeightJourneyBase {};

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
