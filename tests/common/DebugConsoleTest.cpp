/*
 * Tests the debug console, a tool window that is created by the first traced line and shows the
 * log with the last line selected. Each test starts and ends with the console released and
 * gDCRelease cleared, because the console lives in the global gDebugConsole pointer and would
 * otherwise carry into the next test. The tests cover hidden creation while gDCRelease is set,
 * dropping the lines on close, and saving between start and end markers. They also check the
 * layout that follows the window size and the bounds on line count, total bytes and line length.
 */
#include "common/DebugConsole.h"
#include "common/DebugConsoleModule.h"
#include "fw/Testing.h"
#include "support/DialogHands.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace t = fw::testing;
using namespace DebugConsoleModule;

namespace {
struct ConsoleFixture : ::testing::Test {
    void SetUp() override
    {
        // Release() drops any console left behind by an earlier test, so the check that
        // gDebugConsole starts null holds.
        Release();
        gDCRelease = false;
    }
    void TearDown() override
    {
        Release();
        gDCRelease = false;
    }
};
using DebugConsoleT = ConsoleFixture;

// Reads a file as UTF-8. If the file cannot be opened, the expectation fails and an empty string
// is returned.
QString readAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}
} // namespace

TEST_F(DebugConsoleT, FirstLineCreatesTheConsole)
{
    EXPECT_TRUE(gDebugConsole.isNull());
    print(QStringLiteral("one"));
    ASSERT_FALSE(gDebugConsole.isNull());
    DebugConsole *c = gDebugConsole;
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->windowTitle(), u"デバッグ情報");
    EXPECT_TRUE(c->windowFlags() & Qt::Tool);
    // RUNTRACE appends to the console that already exists instead of making a new one, as the
    // pointer comparison on the next line checks.
    RUNTRACE(QStringLiteral("two"));
    EXPECT_EQ(gDebugConsole.data(), c);
    EXPECT_EQ(c->logView()->lines(), (QStringList{"one", "two"}));
    EXPECT_EQ(c->logView()->currentRow(), 1); // the last line is selected
}

TEST_F(DebugConsoleT, ImportConsoleStaysOutOfSight)
{
    // While gDCRelease is true, the console is created hidden. The flag is cleared straight after
    // so that a failing check cannot leave it set, although TearDown also clears it.
    gDCRelease = true;
    RUNTRACE(QStringLiteral("line"));
    gDCRelease = false;
    ASSERT_FALSE(gDebugConsole.isNull());
    EXPECT_FALSE(gDebugConsole->isVisible());
    RUNTRACE(QStringLiteral("next"));
    EXPECT_FALSE(gDebugConsole->isVisible()); // later lines never move it
    EXPECT_EQ(gDebugConsole->logView()->count(), 2);
}

TEST_F(DebugConsoleT, ClosingDropsTheLines)
{
    print(QStringLiteral("old"));
    QPointer<DebugConsole> first = gDebugConsole;
    first->close();
    // close() only schedules deletion. Sending the deferred-delete events makes the deletion
    // happen now, so the QPointer and gDebugConsole both become null before the next print.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gDebugConsole.isNull());
    EXPECT_TRUE(first.isNull());
    print(QStringLiteral("new"));
    EXPECT_EQ(gDebugConsole->logView()->lines(), QStringList{"new"});
}

TEST_F(DebugConsoleT, SavesTheLogBetweenMarkers)
{
    QTemporaryDir dir;
    print(QStringLiteral("行1"));
    print(QStringLiteral("line 2"));
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    t::pushText(path);
    // The save button asks for a path through a "save" request whose message is the default file
    // name, and the queued path answers it.
    hands::click(gDebugConsole, "saveButton");
    ASSERT_EQ(t::asked().size(), 1);
    EXPECT_EQ(t::asked()[0].kind, u"save");
    EXPECT_EQ(t::asked()[0].message, u"記録書類");
    // The file holds the start marker, each line and the end marker, each ending in "\n" and
    // written as UTF-8 so the Japanese line survives.
    EXPECT_EQ(readAll(path), QStringLiteral("--- ログ開始 ---\n行1\nline 2\n--- ログ終了 ---\n"));
}

TEST_F(DebugConsoleT, EmptyLogAndCancelledOrFailedSave)
{
    QTemporaryDir dir;
    DebugLogView lb;
    const QString path = dir.filePath(QStringLiteral("empty.txt"));
    t::pushText(path);
    // An empty log still writes both markers.
    EXPECT_TRUE(lb.SaveLog(QStringLiteral("記録書類")));
    EXPECT_EQ(readAll(path), QStringLiteral("--- ログ開始 ---\n--- ログ終了 ---\n"));
    // An empty answer with result 0 stands for a cancelled save, and SaveLog reports false.
    t::pushText(QString(), 0);
    EXPECT_FALSE(lb.SaveLog(QStringLiteral("記録書類")));
    // A path inside a folder that does not exist cannot be written, so SaveLog reports false.
    t::pushText(dir.filePath(QStringLiteral("no/such/folder/x.txt")));
    EXPECT_FALSE(lb.SaveLog(QStringLiteral("記録書類")));
}

TEST_F(DebugConsoleT, ListAndButtonFollowTheWindowEdges)
{
    DebugConsole c;
    EXPECT_EQ(c.size(), QSize(160, 200));
    EXPECT_EQ(c.minimumSize(), QSize(64, 64));
    // The list above the button without overlapping it; the button at the bottom right.
    QWidget *list = hands::control(&c, "logView");
    auto *save = hands::control<QPushButton>(&c, "saveButton");
    ASSERT_TRUE(list && save);
    EXPECT_EQ(list, c.logView());
    // In a 160 by 200 window the list starts one pixel outside the left and top edges and is 162
    // wide, so it also overhangs the right edge by one. It is 182 tall, ending just above the
    // button row at y 182.
    EXPECT_EQ(list->geometry(), QRect(-1, -1, 162, 182));
    // The 70 by 18 button sits 88 px from the right edge (160 - 88 = 72) and flush with the bottom
    // (182 + 18 = 200).
    EXPECT_EQ(save->geometry(), QRect(72, 182, 70, 18));
    EXPECT_EQ(save->text(), u"ログ保存...");
    c.show();
    c.resize(300, 400);
    EXPECT_EQ(list->geometry(), QRect(-1, -1, 302, 382));
    // After resizing to 300 by 400 the same offsets hold: x = 300 - 88 = 212 and y = 400 - 18 =
    // 382, so the button stays anchored to the bottom right and the list grows with the window.
    EXPECT_EQ(save->geometry(), QRect(212, 382, 70, 18));
}

TEST_F(DebugConsoleT, TraceDoesNotOpenTheConsole)
{
    // TRACE only logs, unlike print and RUNTRACE, which create the console.
    TRACE(QStringLiteral("gridView.KeyDown=a"));
    EXPECT_TRUE(gDebugConsole.isNull());
}

TEST_F(DebugConsoleT, TheLogKeepsOnlyTheNewestLinesWithinItsBounds)
{
    // Built hidden so that thousands of lines do not repaint a visible window.
    gDCRelease = true;
    // Many short lines: bounded by count.
    const int many = int(LogLines::kMaxLines) * 3;
    for (int i = 0; i < many; ++i)
        RUNTRACE(QString::number(i));
    gDCRelease = false;
    DebugLogView *lb = gDebugConsole->logView();
    // After three times kMaxLines lines the count is at most kMaxLines but more than half of it,
    // so trimming drops a block of the oldest lines rather than the whole log.
    EXPECT_LE(lb->count(), LogLines::kMaxLines);
    EXPECT_GT(lb->count(), LogLines::kMaxLines / 2);
    EXPECT_EQ(lb->lines().last(), QString::number(many - 1));
    EXPECT_EQ(lb->currentRow(), lb->count() - 1);
    // The lines kept are the newest, in order.
    EXPECT_EQ(lb->lines().first(), QString::number(many - lb->count()));

    // Long lines: bounded by size, and a single huge line is cut.
    const QString wide(1000, u'あ');
    for (int i = 0; i < 5000; ++i)
        print(wide);
    // With 5000 lines of 1000 wide characters each, the byte bound cuts in long before the
    // line-count bound.
    EXPECT_LE(lb->log().bytes(), LogLines::kMaxBytes);
    print(QString(1'000'000, u'x'));
    // A million-character line is kept cut to kMaxLineChars + 1 characters, and the byte total
    // still stays within kMaxBytes.
    EXPECT_EQ(lb->lines().last().size(), LogLines::kMaxLineChars + 1);
    EXPECT_LE(lb->log().bytes(), LogLines::kMaxBytes);
}
