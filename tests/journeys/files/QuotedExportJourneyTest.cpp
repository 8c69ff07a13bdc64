// A person exports a table whose cells hold commas, tabs, double quotes and line breaks, and
// imports the file again: the import gives back the very table, with either separator.
#include "journeys/Journey.h"
#include "support/ShownMessages.h"

#include <QAbstractButton>

using namespace journey;

namespace {

class QuotedExportJourney : public Journey, public ::testing::WithParamInterface<const char *> {
protected:
    // File > テキスト書き出し... with the separator whose button is captioned separator, into path.
    void exportAs(const QString &separator, const QString &path)
    {
        fw::testing::pushAct([separator](QWidget *d) {
            for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                if (b->text() == separator)
                    QTest::mouseClick(b, Qt::LeftButton);
            for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                if (b->text() == QStringLiteral("実行"))
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        fw::testing::pushText(path);
        choose(QStringLiteral("ファイル"), QStringLiteral("テキスト書き出し..."));
        settle();
    }
    // File > テキスト読み込み... with the separator whose button is captioned separator (the
    // other options as the dialog offers them), from path.
    void importFrom(const QString &separator, const QString &path)
    {
        fw::testing::pushAct([separator](QWidget *d) {
            for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                if (b->text() == separator)
                    QTest::mouseClick(b, Qt::LeftButton);
        },
                             1);
        fw::testing::pushText(path);
        choose(QStringLiteral("ファイル"), QStringLiteral("テキスト読み込み..."));
        settle();
    }
};

} // namespace

TEST_P(QuotedExportJourney, AnExportedTableImportsAsTheSameTable)
{
    const QString separator = QString::fromUtf8(GetParam());
    const QStringList cells = {
        QStringLiteral("東京, 大阪"), QStringLiteral("say \"hi\""), QStringLiteral("\""),
        QStringLiteral("一行目\r二行目"), QStringLiteral("tab\there"), QString(),
        QStringLiteral("\"quoted\""), QStringLiteral("plain"), QStringLiteral(","),
    };
    DocShape shape;
    shape.columns = 3;
    shape.rows = 3;
    shape.cell = [&cells](int r, int c) { return cells[r * 3 + c]; };
    const QString document = writeDocument(QStringLiteral("名簿.qlm"), shape);
    start({document}, Edition::MultiLine);

    const QString text = dir.filePath(QStringLiteral("書き出し.txt"));
    exportAs(separator, text);
    ASSERT_TRUE(QFile::exists(text));
    importFrom(separator, text);
    EXPECT_EQ(testsupport::shownMessages(), QStringList{});
    ASSERT_TRUE(title().startsWith(QStringLiteral("書き出し"))) << title().toStdString();

    // What came in, saved as a document of its own.
    const QString saved = dir.filePath(QStringLiteral("読み込み.qlm"));
    fw::testing::pushText(saved);
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    settle();
    const docfile::Document doc = readDocument(saved);
    EXPECT_EQ(doc.headings, (QList<QString>{QStringLiteral("列1"), QStringLiteral("列2"), QStringLiteral("列3")}));
    EXPECT_EQ(doc.cells, cells);
    EXPECT_EQ(fw::testing::pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Separators, QuotedExportJourney, ::testing::Values("カンマ", "タブ"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.index == 0 ? "Comma" : "Tab");
                         });
