// A person imports a list that a Linux tool wrote in EUC-JP (iconv's EUC-JP-MS, as glibc-based
// programs write it): the IBM extension kanji of names (髙, 﨑) come in as themselves.
#include "journeys/Journey.h"
#include "support/ShownMessages.h"

#include <QComboBox>
#include <QProcess>

using namespace journey;

TEST_F(Journey, AnEucJpListFromLinuxToolsImportsItsKanjiWhole)
{
    const QString text = QStringLiteral("氏名,住所\n髙橋一郎,東京都\n山﨑花子,大阪府\n");
    const QString csv = dir.filePath(QStringLiteral("名簿.csv"));
    {
        QProcess iconv;
        iconv.setStandardOutputFile(csv);
        iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                              QStringLiteral("-t"), QStringLiteral("EUC-JP-MS")});
        ASSERT_TRUE(iconv.waitForStarted());
        iconv.write(text.toUtf8());
        iconv.closeWriteChannel();
        ASSERT_TRUE(iconv.waitForFinished());
        ASSERT_EQ(iconv.exitCode(), 0);
    }
    start({}, Edition::SingleLine);
    // 実行, with EUC chosen as the text's encoding.
    fw::testing::pushAct([](QWidget *d) {
        auto *encoding = d->findChild<QComboBox *>(QStringLiteral("encodingPopup"));
        ASSERT_TRUE(encoding);
        // Typed on the closed pop-up, whose keyboard search picks the entry.
        QTest::keyClicks(encoding, QStringLiteral("EUC"));
        ASSERT_EQ(encoding->currentText(), QStringLiteral("EUC"));
    },
                         1);
    fw::testing::pushText(csv);
    choose(QStringLiteral("ファイル"), QStringLiteral("テキスト読み込み..."));
    settle();
    EXPECT_EQ(testsupport::shownMessages(), QStringList{}) << "nothing was unreadable";

    const QString saved = dir.filePath(QStringLiteral("名簿.qlm"));
    fw::testing::pushText(saved);
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    settle();
    const docfile::Document doc = readDocument(saved);
    ASSERT_EQ(doc.columns(), 2);
    EXPECT_EQ(doc.headings.value(0), QStringLiteral("氏名"));
    EXPECT_TRUE(doc.cells.contains(QStringLiteral("髙橋一郎"))) << qPrintable(doc.cells.join(u'|'));
    EXPECT_TRUE(doc.cells.contains(QStringLiteral("山﨑花子"))) << qPrintable(doc.cells.join(u'|'));
    EXPECT_EQ(fw::testing::pending(), 0);
}
