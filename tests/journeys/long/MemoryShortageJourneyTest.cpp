// A person's machine runs out of memory in the middle of a command: opening a document that
// describes more cells than there is room for, importing a text too large for what is left, or
// making columns for a long table. The command stops with 「メモリが足りません。」, the program goes
// on, the document the command worked on is as it was and the other open document is untouched;
// after the message every document can be saved.
//
// The shortage is real (journeys/CappedMemory.h): the address space is capped a little above
// what the program holds when the command starts, so that the command's own allocations fail.
#include "journeys/CappedMemory.h"
#include "common/CautionDialog.h"
#include "support/ShownMessages.h"

using namespace journey;
using namespace journey::capped;

namespace {

const QString kShortage = QStringLiteral("メモリが足りません。");

class MemoryShortageJourney : public Journey {
protected:
    // The other document a person has open: its title, its status line and its cells as a save
    // writes them, before and after.
    struct Other {
        QString path;
        QString title;
        QString status;
    };
    Other openOther(bool multiLine = true)
    {
        DocShape shape;
        shape.multiLine = multiLine;
        shape.columns = 3;
        shape.rows = 4;
        Other o;
        o.path = writeDocument(QStringLiteral("ほかの書類.qlm"), shape);
        return o;
    }
    // Brings the other document's window to the front through the Window menu, and reads it.
    void lookAtOther(Other &o)
    {
        choose(QStringLiteral("ウィンドウ"), QStringLiteral("ほかの書類.qlm"));
        settle();
        o.title = title();
        o.status = statusLine();
    }
    // What the other window shows is what it showed, and saved under another name it writes
    // the cells it was opened with.
    void expectOtherUntouched(const Other &before)
    {
        Other now = before;
        lookAtOther(now);
        EXPECT_EQ(now.title, before.title);
        EXPECT_EQ(now.status, before.status);
        const QString copy = dir.filePath(QStringLiteral("写し.qlm"));
        fw::testing::pushText(copy);
        choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
        settle();
        const docfile::Document saved = readDocument(copy);
        ASSERT_EQ(saved.columns(), 3);
        ASSERT_EQ(saved.rows(), 4);
        EXPECT_EQ(saved.cells.value(3 * 3 + 2), QStringLiteral("r3c2"));
    }
    QWidget *head() const { return front()->findChild<QWidget *>(QStringLiteral("head")); }
    QPoint heading(int column) const
    {
        const QPoint at = head()->mapFrom(front(), gridSurface()->mapTo(front(), cellRect(0, column).center()));
        return {at.x(), head()->height() / 2};
    }
    static bool shortageShown()
    {
        for (const QString &m : testsupport::shownMessages())
            if (m.startsWith(kShortage + u'|'))
                return true;
        return false;
    }
    static int documentWindows()
    {
        int n = 0;
        for (QWidget *t : QApplication::topLevelWidgets())
            n += qobject_cast<DocumentWindow *>(t) && t->isVisible();
        return n;
    }
};

} // namespace

// Seconds long by their size (tables of 100 000 to 500 000 rows): the quick loop leaves them out.
using MemoryShortageJourneySlow = MemoryShortageJourney;

TEST_F(MemoryShortageJourneySlow, OpeningADocumentOfMoreCellsThanThereIsRoomForStopsThatOpenAlone)
{
    if (!inChild())
        return runInAChild();
    Other other = openOther();
    // 100 000 rows of 64 one-letter cells: 32 MB of file, three times that as a table.
    const QString big = dir.filePath(QStringLiteral("大きな表.qlm"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(uniformDocument(64, 100000, QStringLiteral("a"), true));
    }
    start({other.path});
    lookAtOther(other);

    fw::testing::pushText(big); // the Open dialog
    fw::testing::pushButton(Globals::CautionAction);
    // Room to read the file, which goes by a few megabytes at a time, not to make its table (a
    // cell costs at least its text and a count of where its text lies: well over a byte).
    capAddressSpace(QFileInfo(big).size() / 5);
    choose(QStringLiteral("ファイル"), QStringLiteral("開く..."));
    settle();
    liftCap();

    EXPECT_TRUE(shortageShown()) << qPrintable(testsupport::shownMessages().join(u'\n'));
    EXPECT_EQ(documentWindows(), 1) << "a window of the document that did not open is left";
    expectOtherUntouched(other);
}

TEST_F(MemoryShortageJourney, ImportingATextLargerThanThereIsRoomForStopsThatImportAlone)
{
    if (!inChild())
        return runInAChild();
    Other other = openOther();
    // 64 short fields a line, 82 MB: a row of cells takes about its line's bytes, so the table
    // needs about three times the room left to it below.
    const QString text = dir.filePath(QStringLiteral("大きなデータ.csv"));
    {
        QByteArray line;
        for (int c = 0; c < 64; ++c)
            line += c ? ",a" : "a";
        line += '\n';
        QByteArray block;
        for (int i = 0; i < 1000; ++i)
            block += line;
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 640; ++i)
            f.write(block);
    }
    start({other.path});
    lookAtOther(other);

    fw::testing::pushButton(1); // 実行, the import options as they stand
    fw::testing::pushText(text);
    fw::testing::pushButton(Globals::CautionAction);
    // A third of what its rows take; the file is read a few megabytes at a time.
    capAddressSpace(32 << 20);
    choose(QStringLiteral("ファイル"), QStringLiteral("テキスト読み込み..."));
    settle();
    liftCap();

    EXPECT_TRUE(shortageShown()) << qPrintable(testsupport::shownMessages().join(u'\n'));
    EXPECT_EQ(documentWindows(), 1) << "a window of the import that failed is left";
    expectOtherUntouched(other);
}

TEST_F(MemoryShortageJourneySlow, MakingColumnsForALongTableLeavesItAsItWas)
{
    constexpr int kLongRows = 500000;
    if (!inChild())
        return runInAChild();
    Other other = openOther();
    const QString longTable = dir.filePath(QStringLiteral("長い表.qlm"));
    {
        QFile f(longTable);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(uniformDocument(1, kLongRows, QStringLiteral("true"), true, true));
    }
    start({other.path, longTable});
    lookAtOther(other);
    choose(QStringLiteral("ウィンドウ"), QStringLiteral("長い表.qlm"));
    settle();
    const QString title0 = title(), status0 = statusLine();
    ASSERT_TRUE(status0.endsWith(QStringLiteral("1列 x %1行").arg(kLongRows))) << qPrintable(status0);

    fw::testing::pushAct([](QWidget *w) {
        auto *field = w->findChild<QLineEdit *>();
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, QStringLiteral("63"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    fw::testing::pushButton(Globals::CautionAction);
    // A column of check boxes, all checked: 63 columns more take some 30 MB of check marks for
    // the 500 000 rows (a table without marks keeps no storage for columns that hold nothing):
    // room for a third of them.
    capAddressSpace(10 << 20);
    choose(QStringLiteral("表"), QStringLiteral("ｎ列生成..."));
    settle();
    liftCap();

    EXPECT_TRUE(shortageShown()) << qPrintable(testsupport::shownMessages().join(u'\n'));
    choose(QStringLiteral("ウィンドウ"), QStringLiteral("長い表.qlm"));
    settle();
    EXPECT_EQ(title(), title0) << "the document is marked changed";
    EXPECT_EQ(statusLine(), status0);
    // Saved under another name, it is the table it was.
    const QString copy = dir.filePath(QStringLiteral("長い表の写し.qlm"));
    fw::testing::pushText(copy);
    choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
    settle();
    const QByteArray head = fileBytes(copy);
    EXPECT_EQ(docfile::peekHeader(head).pref[docfile::SetColumns], 1);
    EXPECT_EQ(docfile::peekHeader(head).pref[docfile::SetRows], kLongRows);
    expectOtherUntouched(other);
}

// A sort runs out of memory on a long table whose cell the person has just typed into; the
// message is answered, and 別名で保存 then writes the table with every cell and the typed one,
// through the chooser as it comes up and is drawn. The program keeps room back for that: what
// the sort could not have is nearly all there was.
TEST_F(MemoryShortageJourneySlow, AfterAShortageTheTableIsSavedUnderAnotherNameWithEveryCell)
{
    constexpr int kRows = 200000;
    if (!inChild())
        return runInAChild();
    const QString table = dir.filePath(QStringLiteral("長い表.qlm"));
    {
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(uniformDocument(2, kRows, QStringLiteral("あいう"), true));
    }
    start({table});
    click(1, 0);
    type(QStringLiteral("編集"));
    pause();
    clickAt(head(), heading(0));

    fw::testing::pushText(QStringLiteral("降順にソート"));
    fw::testing::pushButton(Globals::CautionAction);
    // Not a byte to spare beyond what the program holds.
    capAddressSpace(0);
    pause();
    clickAt(head(), heading(0), Qt::NoModifier, Qt::RightButton);
    settle();
    EXPECT_TRUE(shortageShown()) << qPrintable(testsupport::shownMessages().join(u'\n'));

    const QString copy = dir.filePath(QStringLiteral("写し.qlm"));
    answerTheSaveChooserWith(copy);
    choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
    settle();
    liftCap();

    expectEveryCellAndTheEdit(readDocument(copy), kRows);
}
