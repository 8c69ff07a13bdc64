// A person imports text that the program cannot or should not take whole: a pipe is refused at
// once with the reason, and a table wider than a document holds comes in with the columns that
// can be saved, the person told so, and saves.
#include "journeys/Journey.h"
#include "support/ShownMessages.h"

#include <sys/stat.h>

using namespace journey;

namespace {

class HostileImportJourney : public Journey {
protected:
    // File > テキスト読み込み..., the options confirmed as they stand, then the file chosen and
    // the message that follows answered.
    void importText(const QString &path)
    {
        fw::testing::pushButton(1); // 実行
        fw::testing::pushText(path);
        fw::testing::pushButton(1); // OK
        choose(QStringLiteral("ファイル"), QStringLiteral("テキスト読み込み..."));
        settle();
    }
    static QStringList messages() { return testsupport::shownMessages(); }
    static int documentWindows()
    {
        int n = 0;
        for (QWidget *t : QApplication::topLevelWidgets())
            n += qobject_cast<DocumentWindow *>(t) && t->isVisible();
        return n;
    }
};

} // namespace

TEST_F(HostileImportJourney, APipeIsRefusedAtOnceWithTheReason)
{
    start({}, Edition::SingleLine);
    const int windows = documentWindows();
    const QString pipe = dir.filePath(QStringLiteral("データ.csv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    importText(pipe);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ファイルを開けませんでした。|") + pipe +
                                      QStringLiteral("\n通常のファイルではありません（デバイスやパイプなどは読み込めません）。")});
    EXPECT_EQ(documentWindows(), windows) << "a window was made for the pipe";
    EXPECT_EQ(fw::testing::pending(), 0);
}

TEST_F(HostileImportJourney, AWideTableComesInWithSixtyFourColumnsAndSaves)
{
    start({}, Edition::SingleLine);
    QStringList heads, cells;
    for (int c = 0; c < 70; ++c) {
        heads << QStringLiteral("h%1").arg(c);
        cells << QString::number(c);
    }
    const QString csv = dir.filePath(QStringLiteral("wide.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((heads.join(u',') + u'\n' + cells.join(u',') + u'\n').toLatin1());
    }
    importText(csv);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("作成できる列は最大６４列迄です。|このファイルには70列の行があります。"
                                                     "先頭の６４列だけを読み込み、残りの列は読み込みませんでした。")});
    EXPECT_TRUE(title().startsWith(QStringLiteral("wide.csv"))) << qPrintable(title());
    EXPECT_TRUE(statusLine().endsWith(QStringLiteral("64列 x 1行"))) << qPrintable(statusLine());

    const QString saved = dir.filePath(QStringLiteral("wide.qlm"));
    fw::testing::pushText(saved);
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    settle();
    const docfile::Document doc = readDocument(saved);
    ASSERT_EQ(doc.columns(), 64);
    EXPECT_EQ(doc.headings.value(63), QStringLiteral("h63"));
    EXPECT_EQ(doc.cells.value(63), QStringLiteral("63"));
    EXPECT_EQ(messages().size(), 1) << "the save was refused: " << qPrintable(messages().last());
}
