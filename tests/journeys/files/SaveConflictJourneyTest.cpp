// Two copies of the program have one document open. The first copy saves a change; when the
// second then saves its own, it is asked before it writes over the first copy's save, and each
// answer does what it says: キャンセル leaves the file as the first copy wrote it and the change
// unsaved, 上書き保存 writes, 別名で保存... writes the second copy's version to another file.
//
// The first copy is a program of its own: this test executable started again, running only the
// journey below that opens, changes and saves the file it is given.
#include "journeys/Journey.h"
#include "common/CautionDialog.h"

#include <QProcess>
#include <QPointer>
#include <QProcessEnvironment>
#include <QPushButton>

using namespace journey;

namespace {

const char kOtherCopyFile[] = "QUELMO_JOURNEY_OTHER_COPY_FILE";

class SaveConflictJourney : public Journey {
protected:
    // The other copy opens the file, adds a row and saves, then quits.
    static void otherCopySaves(const QString &path)
    {
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kOtherCopyFile), path);
        other.setProcessEnvironment(env);
        other.setProcessChannelMode(QProcess::MergedChannels);
        other.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SaveConflictJourney.TheOtherCopyAddsARowAndSaves")});
        ASSERT_TRUE(other.waitForFinished(120000)) << "the other copy did not end";
        const QString out = QString::fromUtf8(other.readAll());
        ASSERT_EQ(other.exitCode(), 0) << qPrintable(out);
        ASSERT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << qPrintable(out);
    }
    // The question's button with this caption, clicked.
    static void answerByClicking(const QString &caption)
    {
        fw::testing::Answer a;
        a.expectKind = QStringLiteral("message");
        a.act = [caption](QWidget *box) {
            for (QPushButton *b : box->findChildren<QPushButton *>())
                if (b->text() == caption)
                    QTest::mouseClick(b, Qt::LeftButton);
        };
        fw::testing::push(a);
    }
    static int rowsIn(const QString &path) { return readDocument(path).rows(); }
    // This copy opens a document of 5 rows and adds two, not saved yet; the document's path.
    QString startWithTwoRowsAdded()
    {
        DocShape shape;
        shape.rows = 5;
        const QString path = writeDocument(QStringLiteral("共有の表.qlm"), shape);
        start({path});
        choose(QStringLiteral("表"), QStringLiteral("一行生成"));
        choose(QStringLiteral("表"), QStringLiteral("一行生成"));
        return path;
    }
};

} // namespace

// Run only as the other copy, by the journeys below.
TEST_F(SaveConflictJourney, TheOtherCopyAddsARowAndSaves)
{
    const QString path = qEnvironmentVariable(kOtherCopyFile);
    if (path.isEmpty())
        GTEST_SKIP() << "the other copy of the program in the journeys of two copies";
    start({path});
    choose(QStringLiteral("表"), QStringLiteral("一行生成"));
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    EXPECT_FALSE(title().endsWith(QStringLiteral("*"))) << qPrintable(title());
    EXPECT_TRUE(fw::testing::asked().isEmpty()) << "the first copy to save was asked something";
}

namespace {

struct Answering {
    const char *name;
    const char *answer;
    int rowsInTheFile; // the first copy's 6 or the second copy's 7
    bool stillChanged;
    const char *elsewhere; // the file 別名で保存... writes, with the second copy's 7 rows
    friend void PrintTo(const Answering &a, std::ostream *os) { *os << a.name; }
};

class SecondCopySaveJourney : public SaveConflictJourney, public ::testing::WithParamInterface<Answering> {
};

} // namespace

TEST_P(SecondCopySaveJourney, TheSecondCopyIsAskedAndTheAnswerDoesWhatItSays)
{
    const Answering &c = GetParam();
    // The second copy's change: two new rows, not saved yet.
    const QString path = startWithTwoRowsAdded();
    otherCopySaves(path);
    const QByteArray firstCopys = fileBytes(path);
    ASSERT_EQ(rowsIn(path), 6);

    answerByClicking(QString::fromUtf8(c.answer));
    const QString elsewhere = c.elsewhere ? dir.filePath(QString::fromUtf8(c.elsewhere)) : QString();
    if (c.elsewhere)
        fw::testing::pushText(elsewhere); // the save dialog
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    settle();

    ASSERT_FALSE(fw::testing::asked().isEmpty()) << "the save wrote over the other copy's without asking";
    const fw::testing::Request &q = fw::testing::asked().first();
    EXPECT_EQ(q.message, QStringLiteral("「共有の表.qlm」は、開いたあとにほかのプログラムで変更されています。"
                                        "上書き保存しますか？"));
    EXPECT_EQ(q.explanation, QStringLiteral("上書き保存すると、ほかのプログラムによる変更は失われます。"));
    QStringList buttons = q.buttons;
    buttons.sort();
    QStringList expected{QStringLiteral("上書き保存"), QStringLiteral("別名で保存..."), QStringLiteral("キャンセル")};
    expected.sort();
    EXPECT_EQ(buttons, expected);
    EXPECT_EQ(fw::testing::pending(), 0);

    EXPECT_EQ(rowsIn(path), c.rowsInTheFile);
    if (c.rowsInTheFile == 6) {
        EXPECT_EQ(fileBytes(path), firstCopys) << "the first copy's save was touched";
    }
    EXPECT_EQ(title().endsWith(QStringLiteral("*")), c.stillChanged) << qPrintable(title());
    if (c.elsewhere) {
        EXPECT_EQ(rowsIn(elsewhere), 7);
        EXPECT_EQ(title(), QString::fromUtf8(c.elsewhere));
    }
    if (c.stillChanged) {
        // Closed without saving.
        fw::testing::pushButton(Globals::CautionAlternate); // 保存しない
        front()->close();
        settle();
        return;
    }
    // The version just written is the window's own: the next save asks nothing.
    fw::testing::reset();
    choose(QStringLiteral("表"), QStringLiteral("一行生成"));
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    EXPECT_TRUE(fw::testing::asked().isEmpty()) << qPrintable(fw::testing::asked().value(0).message);
    EXPECT_FALSE(title().endsWith(QStringLiteral("*"))) << qPrintable(title());
}

INSTANTIATE_TEST_SUITE_P(EachAnswer, SecondCopySaveJourney,
                         ::testing::Values(Answering{"Cancel", "キャンセル", 6, true, nullptr},
                                           Answering{"Overwrite", "上書き保存", 7, false, nullptr},
                                           Answering{"SaveAs", "別名で保存...", 6, false, "二つ目の版.qlm"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SaveConflictJourney, ClosingWithSaveAsksTooAndCancelKeepsTheWindow)
{
    const QString path = startWithTwoRowsAdded();
    otherCopySaves(path);
    const QByteArray firstCopys = fileBytes(path);

    fw::testing::pushButton(Globals::CautionAction); // 保存する
    answerByClicking(QStringLiteral("キャンセル"));
    QPointer<DocumentWindow> window = front();
    choose(QStringLiteral("ファイル"), QStringLiteral("閉じる"));
    settle();
    ASSERT_EQ(fw::testing::asked().size(), 2);
    EXPECT_EQ(fw::testing::asked()[1].message,
              QStringLiteral("「共有の表.qlm」は、開いたあとにほかのプログラムで変更されています。上書き保存しますか？"));
    EXPECT_TRUE(window && window->isVisible()) << "the window closed and its change is lost";
    EXPECT_EQ(fileBytes(path), firstCopys);
    EXPECT_TRUE(title().endsWith(QStringLiteral("*"))) << qPrintable(title());
    // Closed without saving at last.
    fw::testing::pushButton(Globals::CautionAlternate);
    window->close();
    settle();
}

// The other copy saves while this one's save is on its way: this one had found the file as it
// read it and stopped at its question about characters Shift-JIS lacks. Before its new file
// takes the old one's place, it is asked after all, and the other copy's save stays whole.
TEST_F(SaveConflictJourney, TheOtherCopySavingDuringThisOnesSaveIsNotWrittenOver)
{
    const QString path = startWithTwoRowsAdded();
    click(0, 0);
    ASSERT_NE(editor(), nullptr);
    type(QStringLiteral("é"));
    click(1, 1); // leaving the cell stores it

    // The question about "é" is up when the other copy saves; then it is answered 保存.
    QByteArray firstCopys;
    fw::testing::Answer whileAsked;
    whileAsked.expectKind = QStringLiteral("message");
    whileAsked.act = [&](QWidget *box) {
        otherCopySaves(path);
        firstCopys = fileBytes(path);
        for (QPushButton *b : box->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("保存"))
                QTest::mouseClick(b, Qt::LeftButton);
    };
    fw::testing::push(whileAsked);
    answerByClicking(QStringLiteral("キャンセル"));
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    settle();

    ASSERT_EQ(rowsIn(path), 6) << "the other copy's save is not in the file";
    EXPECT_EQ(fileBytes(path), firstCopys) << "this copy wrote over the other copy's save";
    ASSERT_EQ(fw::testing::asked().size(), 2);
    EXPECT_EQ(fw::testing::asked()[1].message,
              QStringLiteral("「共有の表.qlm」は、開いたあとにほかのプログラムで変更されています。上書き保存しますか？"));
    EXPECT_TRUE(title().endsWith(QStringLiteral("*"))) << qPrintable(title());
    fw::testing::pushButton(Globals::CautionAlternate); // 保存しない
    front()->close();
    settle();
}

TEST_F(SaveConflictJourney, SaveAsOntoTheSameFileAsksToo)
{
    DocShape shape;
    shape.rows = 5;
    const QString path = writeDocument(QStringLiteral("共有の表.qlm"), shape);
    start({path});
    choose(QStringLiteral("表"), QStringLiteral("一行生成"));
    otherCopySaves(path);
    const QByteArray firstCopys = fileBytes(path);

    fw::testing::pushText(path); // the save dialog: the same file
    answerByClicking(QStringLiteral("キャンセル"));
    choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
    settle();
    ASSERT_EQ(fw::testing::asked().size(), 2);
    EXPECT_EQ(fw::testing::asked()[1].message,
              QStringLiteral("「共有の表.qlm」は、開いたあとにほかのプログラムで変更されています。上書き保存しますか？"));
    EXPECT_EQ(fileBytes(path), firstCopys);
    EXPECT_TRUE(title().endsWith(QStringLiteral("*"))) << qPrintable(title());

    // Another file chosen in the save dialog is no version of this one: no question.
    fw::testing::reset();
    const QString other = dir.filePath(QStringLiteral("別の表.qlm"));
    fw::testing::pushText(other);
    choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
    settle();
    EXPECT_EQ(fw::testing::asked().size(), 1) << qPrintable(fw::testing::asked().last().message);
    EXPECT_EQ(readDocument(other).rows(), 6);
    EXPECT_EQ(fileBytes(path), firstCopys);
}

// Another copy saves under the very name this one chose in its save dialog, while this one's
// save is on its way (stopped at its question about characters Shift-JIS lacks): nobody was asked
// about writing over a file of that name, so this copy asks now instead of writing over the other
// copy's file, and キャンセル leaves it whole.
TEST_F(SaveConflictJourney, SavingAsANameAnotherCopyJustSavedAsksFirst)
{
    const QString path = startWithTwoRowsAdded();
    click(0, 0);
    ASSERT_NE(editor(), nullptr);
    type(QStringLiteral("é"));
    click(1, 1); // leaving the cell stores it

    const QString newName = dir.filePath(QStringLiteral("新しい名前.qlm"));
    DocShape theirs;
    theirs.rows = 9;
    const QByteArray othersFile = documentBytes(theirs);
    fw::testing::pushText(newName); // the save dialog: a name nothing has yet
    fw::testing::Answer whileAsked;
    whileAsked.expectKind = QStringLiteral("message");
    whileAsked.act = [&](QWidget *box) {
        QFile f(newName); // the other copy's save under that name
        ASSERT_TRUE(f.open(QIODevice::NewOnly));
        f.write(othersFile);
        f.close();
        for (QPushButton *b : box->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("保存"))
                QTest::mouseClick(b, Qt::LeftButton);
    };
    fw::testing::push(whileAsked);
    answerByClicking(QStringLiteral("キャンセル"));
    choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
    settle();

    EXPECT_EQ(fileBytes(newName), othersFile) << "this copy wrote over the other copy's save";
    ASSERT_EQ(fw::testing::asked().size(), 3);
    EXPECT_EQ(fw::testing::asked()[2].message,
              QStringLiteral("「新しい名前.qlm」は、開いたあとにほかのプログラムで変更されています。上書き保存しますか？"));
    EXPECT_TRUE(title().startsWith(QStringLiteral("共有の表.qlm")) && title().endsWith(QStringLiteral("*")))
        << qPrintable(title());
    EXPECT_EQ(rowsIn(path), 5);
    fw::testing::pushButton(Globals::CautionAlternate); // 保存しない
    front()->close();
    settle();
}
