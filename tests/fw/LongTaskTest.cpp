// A long piece of work shows its progress window early enough that a person sees it within half
// a second of the command, and not for work done in a moment.
#include "fw/LongTask.h"

#include "fw/FileDialog.h"
#include "fw/Testing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

namespace {

QProgressDialog *shownProgress()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

} // namespace

TEST(LongTask, WorkOfHalfASecondShowsItsWindowBeforeItEnds)
{
    fw::LongTask::setShowAfter(fw::LongTask::kShowAfter); // the program's own, not a test's
    QCoreApplication::processEvents(); // no command going on before this one
    QElapsedTimer clock;
    clock.start();
    qint64 firstSeen = -1;
    {
        fw::LongTask task(QStringLiteral("作業しています…"));
        // Work that looks at its progress row by row, for half a second of the clock.
        for (qint64 done = 0; clock.elapsed() < 500; ++done) {
            task.step(done, qint64(1) << 40);
            if (firstSeen < 0 && done % 1024 == 0 && shownProgress())
                firstSeen = clock.elapsed();
        }
        if (firstSeen < 0 && shownProgress())
            firstSeen = clock.elapsed();
    }
    EXPECT_GE(firstSeen, 0) << "no progress window within half a second of work";
    // Not for work done in a moment.
    EXPECT_GE(firstSeen, 200);
    EXPECT_EQ(shownProgress(), nullptr) << "the window outlived its work";
}

// A command whose work comes in two tasks one after the other (a save: the bytes made, then
// written) shows its window by the command's clock, not half a second into the second task.
TEST(LongTask, ASecondTaskOfTheSameCommandGoesOnFromTheFirstOnesStart)
{
    fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
    QCoreApplication::processEvents(); // no command going on before this one
    qint64 first = 0;
    {
        fw::LongTask made(QStringLiteral("作っています…"));
        for (qint64 done = 0; made.runningFor() < 100; ++done)
            made.step(done, qint64(1) << 40);
        first = made.runningFor();
        made.finish();
    }
    {
        fw::LongTask written(QStringLiteral("書いています…"));
        EXPECT_GE(written.runningFor(), first);
    }
    // Once the program has waited for events, the next task is another command's.
    QCoreApplication::processEvents();
    fw::LongTask next(QStringLiteral("次の作業…"));
    EXPECT_LT(next.runningFor(), first);
}

// Before a long step that has no progress of its own, the window stands at once: it would
// otherwise come only after that step, when the work is done.
TEST(LongTask, ALongStepAheadShowsTheWindowAtOnce)
{
    fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
    QCoreApplication::processEvents();
    {
        fw::LongTask task(QStringLiteral("並べ替えています…"));
        task.step(1, 2);
        EXPECT_EQ(shownProgress(), nullptr) << "a window for work done in a moment";
        task.showNow();
        EXPECT_NE(shownProgress(), nullptr);
    }
    EXPECT_EQ(shownProgress(), nullptr) << "the window outlived its work";
}

// A step without progress of its own shows the window ahead of it by the cells it goes through,
// not its rows: a table of 100 000 rows of 64 columns holds more than one of a million rows of
// ten. Counted by the program's own measure, a table users call big shows it; a small one does
// not, unless the work before the step already took half the clock's time: a machine that busy
// may take as long again for the step, unless it is a tiny one.
TEST(LongTask, AStepOverManyCellsShowsTheWindowAheadOfIt)
{
    fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
    const struct {
        qint64 rows, columns;
        bool shown;
    } cases[] = {{0, 10, false},     {20, 10, false},    {1000, 64, false},   {5000, 1, false},
                 {100000, 10, true}, {100000, 64, true}, {1000000, 10, true}, {1000000, 1, true},
                 {5000000, 10, true}};
    for (const auto &c : cases) {
        const qint64 cells = fw::LongTask::cellsOf(c.rows, c.columns);
        EXPECT_EQ(fw::LongTask::showsAhead(cells, 0), c.shown) << c.rows << " x " << c.columns;
        QCoreApplication::processEvents(); // each a command of its own
        {
            fw::LongTask task(QStringLiteral("並べ替えています…"));
            task.passAhead(cells);
            EXPECT_EQ(shownProgress() != nullptr, c.shown) << c.rows << " x " << c.columns;
        }
        EXPECT_EQ(shownProgress(), nullptr) << "the window outlived its work";
    }
    // After half the clock's time of work, a smaller step shows it too (2 000 rows of ten
    // columns), a tiny one not (20 rows).
    const qint64 smaller = fw::LongTask::cellsOf(2000, 10), tiny = fw::LongTask::cellsOf(20, 10);
    EXPECT_FALSE(fw::LongTask::showsAhead(smaller, fw::LongTask::kShowAfter / 2 - 1));
    EXPECT_TRUE(fw::LongTask::showsAhead(smaller, fw::LongTask::kShowAfter / 2));
    EXPECT_FALSE(fw::LongTask::showsAhead(tiny, fw::LongTask::kShowAfter));
    QCoreApplication::processEvents();
    {
        fw::LongTask task(QStringLiteral("並べ替えています…"));
        for (qint64 done = 0; task.runningFor() < fw::LongTask::kShowAfter / 2;)
            ++done; // the work before the step, looking at no window
        task.passAhead(smaller);
        EXPECT_NE(shownProgress(), nullptr) << "no window ahead of a step after a slow start";
    }
    EXPECT_EQ(shownProgress(), nullptr) << "the window outlived its work";
}

// A command whose first task comes after work of its own (a window made before its file is
// read) shows the window by the command's clock.
TEST(LongTask, ACommandsFirstTaskGoesOnFromTheCommandsStart)
{
    QCoreApplication::processEvents(); // no command going on before this one
    fw::LongTask::commandStarts();
    QElapsedTimer before;
    before.start();
    while (before.elapsed() < 50) {
        // the command's own work
    }
    {
        fw::LongTask task(QStringLiteral("開いています…"));
        EXPECT_GE(task.runningFor(), 50);
    }
    // Once the program has waited for events, the next task is another command's.
    QCoreApplication::processEvents();
    fw::LongTask next(QStringLiteral("次の作業…"));
    EXPECT_LT(next.runningFor(), 50);
}

// Work on a file the person chose shows its window by the clock of their answer: what runs between
// the answer and the work (the chooser going away, its memory given back), slow on a busy
// machine, counts as the command's time. Made slow here, it leaves the work's first look at the
// clock to show the window.
TEST(LongTask, WorkOnAChosenFileGoesOnFromTheAnswer)
{
    constexpr int kShowAfter = 100;
    fw::LongTask::setShowAfter(kShowAfter);
    const struct {
        const char *answer;
        bool shown;
    } cases[] = {{"/はこ/一覧.csv", true}, {"", false}}; // a file chosen; the chooser cancelled
    for (const auto &c : cases) {
        QCoreApplication::processEvents(); // no command going on before this one
        fw::testing::pushText(QString::fromUtf8(c.answer), *c.answer ? 1 : 0);
        fw::GetOpenFile(nullptr, QStringLiteral("開く"), QString(), QString());
        QElapsedTimer between;
        between.start();
        while (between.elapsed() <= kShowAfter) {
            // what comes after the answer, made slow
        }
        {
            fw::LongTask task(QStringLiteral("読み込んでいます…"));
            task.report(0, 100);
            EXPECT_EQ(shownProgress() != nullptr, c.shown) << c.answer;
        }
        EXPECT_EQ(shownProgress(), nullptr) << "the window outlived its work";
    }
    fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
}
