// Add-ons that start other programs: whenever a run is stopped, nothing it started is left
// running; a failed run is reported with its real reason; the start-up does not wait for the
// descriptions before its window shows.
#include "app/App.h"
#include "ExchangeFixture.h"
#include "dialogs/ExchangeDialogs.h"
#include "fw/core/FileRead.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace {

// An add-on that starts a long sleep in the background, records the sleep's pid, and then
// waits (without exec, so that the shell stays the sleep's parent).
QByteArray spawningScript(const QString &pidFile, bool describe)
{
    QByteArray s = "#!/bin/sh\n";
    if (!describe)
        s += "if [ $# -eq 0 ]; then echo 'S,1,import,UTF-8'; exit 0; fi\n";
    s += "sleep 3600 &\n";
    s += "echo $! > '" + pidFile.toUtf8() + "'\n";
    s += "wait\n";
    return s;
}

qint64 recordedPid(const QString &pidFile)
{
    qint64 pid = 0;
    // Returns as soon as the add-on wrote it; the bound only ends a test whose add-on never did.
    const bool recorded = QTest::qWaitFor(
        [&] {
            QFile f(pidFile);
            if (f.open(QIODevice::ReadOnly))
                pid = f.readAll().trimmed().toLongLong();
            return pid > 0;
        },
        20000);
    return recorded ? pid : 0;
}

// A process that no longer runs: gone, or a zombie waiting for whoever adopted it.
bool ended(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray s = stat.readAll();
    const qsizetype close = s.lastIndexOf(')');
    return close >= 0 && s.mid(close + 2, 1) == "Z";
}

bool endsSoon(qint64 pid)
{
    return QTest::qWaitFor([pid] { return ended(pid); }, 2000);
}

// No process of the group is left, not even one waiting to be reaped.
bool groupGoneSoon(qint64 group)
{
    return QTest::qWaitFor([group] { return ::kill(-static_cast<pid_t>(group), 0) != 0; }, 2000);
}

// The most memory this process has held since the last reset, and the reset (to what it holds
// now); in bytes.
qint64 peakMemory()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}
bool resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// An add-on whose processes leave its group and its tree every way a script can: setsid, setsid
// with a fork of its own, setpgid, a daemon that forks twice, and one that starts with an empty
// environment. Each writes its pid into a file of dir named after it; the add-on goes on (tail)
// once every file is there, and once the program's own process (file "unrelated") is there too
// when waitForUnrelated.
const char *const kEscapes[] = {"setsid", "setsid-f", "setpgid", "daemon", "bare"};
QByteArray escapingScript(const QString &dir, const QByteArray &tail, bool waitForUnrelated)
{
    QByteArray s = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'E,1,import,UTF-8'; exit 0; fi
d=')" + dir.toUtf8() + R"('
setsid sleep 1000 & echo $! > "$d/setsid"
setsid -f sh -c 'echo $$ > "$1"; exec sleep 1000' sh "$d/setsid-f"
perl -e 'setpgrp(0, 0); open(F, ">", $ARGV[0]) or die; print F "$$\n"; close F; exec "sleep", "1000"' "$d/setpgid" &
(setsid sh -c 'echo $$ > "$1"; exec sleep 1000' sh "$d/daemon" &)
(env -i /usr/bin/setsid sh -c 'echo $$ > "$1"; exec sleep 1000' sh "$d/bare" &)
for f in setsid setsid-f setpgid daemon bare)" + QByteArray(waitForUnrelated ? " unrelated" : "") + R"(; do
  while [ ! -s "$d/$f" ]; do sleep 0.01; done
done
)";
    return s + tail;
}

// A process that is gone altogether: ended, and reaped by whoever it was left to.
bool goneSoon(qint64 pid)
{
    const QString stat = QStringLiteral("/proc/%1/stat").arg(pid);
    return QTest::qWaitFor([&stat] { return !QFileInfo::exists(stat); }, 5000);
}

} // namespace

class AddonGroups : public ExchangeFixture {
protected:
    void TearDown() override
    {
        // A failing test must not leave its sleep behind either.
        for (qint64 pid : pids)
            if (pid > 0 && !ended(pid))
                ::kill(static_cast<pid_t>(pid), SIGKILL);
        ExchangeFixture::TearDown();
    }
    QString executable(const QString &name, const QByteArray &script)
    {
        const QString path = QDir(exchange::addonFolder()).filePath(name);
        writeFile(path, script);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    QList<qint64> pids;
};

TEST_F(AddonGroups, ADescriptionRunPastItsTimeEndsWithEverythingItStarted)
{
    const QString pidFile = log.filePath(QStringLiteral("pid"));
    executable(QStringLiteral("hangs"), spawningScript(pidFile, true));
    const int saved = exchange::describeTimeoutMs();
    exchange::describeTimeoutMs() = 1500;
    QDir().mkpath(App::prefFolder());
    app->initPalette();
    app->resetPreferences();
    app->savePreferences();
    app->start({});
    // The start-up is done and its window made while the description still runs.
    EXPECT_TRUE(exchange::describingAddons());
    EXPECT_FALSE(App::instance()->documentWindows().singleLine.isEmpty() && App::instance()->documentWindows().multiLine.isEmpty());
    const qint64 pid = recordedPid(pidFile);
    pids << pid;
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(ended(pid));
    exchange::waitForDescriptions();
    exchange::describeTimeoutMs() = saved;
    EXPECT_TRUE(endsSoon(pid));
    ASSERT_EQ(app->addonCount(), 1);
    EXPECT_EQ(exchange::addonInfo(0).fields(), (QStringList{"hangs", "unknown", "import", "Shift-JIS"}));
}

TEST_F(AddonGroups, CancellingOrClosingTheProgressWindowEndsEverythingTheAddonStarted)
{
    for (const bool close : {false, true}) {
        const QString pidFile = log.filePath(close ? QStringLiteral("pid-close") : QStringLiteral("pid-cancel"));
        const QString program = executable(QStringLiteral("slow"), spawningScript(pidFile, false));
        QTimer::singleShot(1200, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<QProgressDialog *>(w); p && p->isVisible()) {
                    if (close) {
                        p->close();
                        continue;
                    }
                    for (QPushButton *b : p->findChildren<QPushButton *>())
                        if (b->text() == QStringLiteral("キャンセル"))
                            b->click();
                }
        });
        fw::testing::setScripted(false);
        const exchange::AddonRun run = exchange::runAddon(program, {QStringLiteral("in")}, nullptr, -1, nullptr, -1,
                                                          exchange::addonProgressOver(nullptr));
        fw::testing::setScripted(true);
        const qint64 pid = recordedPid(pidFile);
        pids << pid;
        ASSERT_GT(pid, 0) << close;
        EXPECT_TRUE(run.cancelled) << close;
        EXPECT_EQ(run.failure, exchange::AddonFailure::Cancelled) << close;
        EXPECT_TRUE(endsSoon(pid)) << close;
    }
}

TEST_F(AddonGroups, QuittingDuringARunEndsEverythingTheAddonStarted)
{
    const QString pidFile = log.filePath(QStringLiteral("pid"));
    const QString program = executable(QStringLiteral("slow"), spawningScript(pidFile, false));
    // The run happens inside the application's event loop, which is told to quit meanwhile.
    exchange::AddonRun run;
    fw::testing::setScripted(false);
    QTimer::singleShot(0, [&] {
        run = exchange::runAddon(program, {QStringLiteral("in")}, nullptr, -1, nullptr, -1,
                                 exchange::addonProgressOver(nullptr));
    });
    QTimer::singleShot(800, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    fw::testing::setScripted(true);
    const qint64 pid = recordedPid(pidFile);
    pids << pid;
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(run.ran);
    EXPECT_TRUE(endsSoon(pid));
}

TEST_F(AddonGroups, TheReasonOfAFailedRunIsNamed)
{
    const QString folder = exchange::addonFolder();
    writeFile(folder + "/plain", "#!/bin/sh\necho x\n"); // no permission to run
    const QString exits = executable(QStringLiteral("exits"), "#!/bin/sh\nexit 3\n");
    const QString crashes = executable(QStringLiteral("crashes"), "#!/bin/sh\nkill -9 $$\n");
    const QString hangs = executable(QStringLiteral("hangs"), "#!/bin/sh\nsleep 30\n");
    struct Case {
        QString program;
        int timeoutMs;
        exchange::AddonFailure failure;
        const char *text;
    };
    const Case cases[] = {
        {folder + "/missing", 5000, exchange::AddonFailure::NotFound, "プログラム「missing」が見つかりません。"},
        {folder + "/plain", 5000, exchange::AddonFailure::NotExecutable, "プログラム「plain」には実行の許可がありません。"},
        {exits, 5000, exchange::AddonFailure::None, "code = 3"},
        {crashes, 5000, exchange::AddonFailure::Crashed, "プログラム「crashes」が異常終了しました。"},
        {hangs, 300, exchange::AddonFailure::TimedOut, "プログラム「hangs」が1秒たっても終わらないので止めました。"},
    };
    for (const Case &c : cases) {
        const exchange::AddonRun run = exchange::runAddon(c.program, {}, nullptr, c.timeoutMs);
        EXPECT_EQ(run.failure, c.failure) << c.text;
        EXPECT_EQ(exchange::failureText(run), QString::fromUtf8(c.text));
    }
}

TEST_F(AddonGroups, AnImportAddonThatCannotRunIsReportedWithItsReason)
{
    writeAddon("conv", "C,1,import,UTF-8");
    start();
    ASSERT_EQ(app->addonCount(), 1);
    // Its permission to run is gone after the start-up.
    QFile::setPermissions(QDir(exchange::addonFolder()).filePath("conv"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString input = files.filePath(QStringLiteral("in.dat"));
    writeFile(input, "x");
    fw::testing::pushButton(1);
    fw::testing::pushText(input);
    fw::testing::pushButton(2);
    app->runAddon(0);
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages().last(), QStringLiteral("アドオン・ソフトウェア内でエラーが発生しました。|プログラム「conv」には実行の許可がありません。"));
}

TEST_F(AddonGroups, WhatARunLeavesBehindWhenItEndsByItselfIsEnded)
{
    // The description and the run each leave a sleep in their group and end at once, well.
    const QString dir = log.path();
    const QString program = executable(
        QStringLiteral("leaves"),
        "#!/bin/sh\n"
        "if [ $# -eq 0 ]; then echo $$ > '" + dir.toUtf8() + "/group-d'; (sleep 300 & echo $! > '" + dir.toUtf8() + "/pid-d');"
        " echo 'L,1,export,UTF-8'; exit 0; fi\n"
        "echo $$ > '" + dir.toUtf8() + "/group-r'\n"
        "(sleep 300 & echo $! > '" + dir.toUtf8() + "/pid-r')\n"
        "cat > /dev/null\n");
    start();
    const qint64 described = recordedPid(dir + "/pid-d");
    pids << described;
    ASSERT_GT(described, 0);
    ASSERT_EQ(app->addonCount(), 1);
    EXPECT_EQ(exchange::addonInfo(0).fields(), (QStringList{"L", "1", "export", "UTF-8"}));
    EXPECT_TRUE(endsSoon(described));
    EXPECT_TRUE(groupGoneSoon(recordedPid(dir + "/group-d")));

    const QByteArray input = "a,b\n\x04";
    const exchange::AddonRun run = exchange::runAddon(program, {QStringLiteral("out")}, &input);
    EXPECT_TRUE(run.ran);
    EXPECT_EQ(run.exitCode, 0);
    const qint64 ran = recordedPid(dir + "/pid-r");
    pids << ran;
    ASSERT_GT(ran, 0);
    EXPECT_TRUE(endsSoon(ran));
    EXPECT_TRUE(groupGoneSoon(recordedPid(dir + "/group-r")));
}

TEST_F(AddonGroups, ADescriptionRunThatFloodsItsOutputIsEndedAndKeepsLittle)
{
    // 200 MB each: one after its description line, one without any line end.
    executable(QStringLiteral("a-lines"), "#!/bin/sh\necho 'F,1,export,UTF-8'\nyes 'more and more text' | head -c 200000000\n");
    executable(QStringLiteral("b-zeros"), "#!/bin/sh\nhead -c 200000000 /dev/zero\n");
    const int saved = exchange::describeTimeoutMs();
    exchange::describeTimeoutMs() = 120000; // ended for what it prints, not for its time
    ASSERT_TRUE(resetPeakMemory());
    const qint64 before = peakMemory();
    start();
    const qint64 peak = peakMemory();
    exchange::describeTimeoutMs() = saved;
    EXPECT_LT(peak - before, qint64(100) * 1024 * 1024);
    ASSERT_EQ(app->addonCount(), 2);
    EXPECT_EQ(exchange::addonInfo(0).fields(), (QStringList{"F", "1", "export", "UTF-8"}));
    EXPECT_EQ(exchange::addonInfo(1).fields(), (QStringList{"b-zeros", "unknown", "import", "Shift-JIS"}));
}

TEST_F(AddonGroups, AnImportAddonsOutputGoesToItsFileAsItArrives)
{
    if (testsupport::kSanitized)
        GTEST_SKIP() << "no memory figures under a sanitizer";
    const QString program = executable(QStringLiteral("big"), "#!/bin/sh\nhead -c 200000000 /dev/zero\n");
    QTemporaryFile out;
    ASSERT_TRUE(out.open());
    ASSERT_TRUE(resetPeakMemory());
    const qint64 before = peakMemory();
    const exchange::AddonRun run = exchange::runAddon(program, {}, nullptr, -1, &out, exchange::addonOutputLimit());
    const qint64 peak = peakMemory();
    EXPECT_TRUE(run.ran);
    EXPECT_EQ(run.outputBytes, 200000000);
    out.flush();
    EXPECT_EQ(out.size(), 200000000);
    EXPECT_LT(peak - before, qint64(50) * 1024 * 1024);
}

TEST_F(AddonGroups, AnImportAddonThatPrintsPastTheLimitIsEndedAndReported)
{
    const QString dir = log.path();
    executable(QStringLiteral("flood"), "#!/bin/sh\n"
                                        "if [ $# -eq 0 ]; then echo 'Y,1,import,UTF-8'; exit 0; fi\n"
                                        "echo $$ > '" + dir.toUtf8() + "/group'\n"
                                        "yes 'a,b,c'\n");
    start();
    ASSERT_EQ(app->addonCount(), 1);
    fw::setFileReadLimit(1024 * 1024);
    const QString input = files.filePath(QStringLiteral("in.dat"));
    writeFile(input, "x");
    const qsizetype windows = App::instance()->documentWindows().singleLine.size();
    fw::testing::pushButton(1);
    fw::testing::pushText(input);
    fw::testing::pushButton(1);
    app->runAddon(0);
    fw::setFileReadLimit(fw::kDefaultFileReadLimit);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], QStringLiteral("アドオン・ソフトウェアの出力が大きすぎるので読み込みを中止しました。|"
                                            "プログラム「flood」の出力が1 MBを超えたので止めました。読み込めるのは1 MBまでです。"));
    EXPECT_EQ(App::instance()->documentWindows().singleLine.size(), windows);
    EXPECT_TRUE(QDir(App::prefFolder()).entryList({QStringLiteral("*.txt")}, QDir::Files).isEmpty());
    EXPECT_TRUE(groupGoneSoon(recordedPid(dir + "/group")));
}

TEST_F(AddonGroups, AnImportAddonMayPrintWhatTheImportReadsAndNotOneByteMore)
{
    // One limit for both: what the add-on may print is what the import then reads.
    executable(QStringLiteral("at"), "#!/bin/sh\n"
                                     "if [ $# -eq 0 ]; then echo 'A,1,import,UTF-8'; exit 0; fi\n"
                                     "yes 'a,b' | head -c 65536\n");
    executable(QStringLiteral("over"), "#!/bin/sh\n"
                                       "if [ $# -eq 0 ]; then echo 'O,1,import,UTF-8'; exit 0; fi\n"
                                       "yes 'a,b' | head -c 65537\n");
    start();
    ASSERT_EQ(app->addonCount(), 2);
    fw::setFileReadLimit(64 * 1024);
    const QString input = files.filePath(QStringLiteral("in.dat"));
    writeFile(input, "x");
    struct Case {
        int index;
        bool imported;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.index);
        const qsizetype windows = App::instance()->documentWindows().singleLine.size();
        const qsizetype shown = messages().size();
        fw::testing::pushButton(1);
        fw::testing::pushText(input);
        if (!c.imported)
            fw::testing::pushButton(1);
        app->runAddon(c.index);
        EXPECT_EQ(fw::testing::pending(), 0);
        EXPECT_EQ(App::instance()->documentWindows().singleLine.size(), windows + (c.imported ? 1 : 0));
        if (c.imported) {
            EXPECT_EQ(messages().size(), shown);
            ASSERT_NE(lastImport(), nullptr);
            EXPECT_EQ(lastImport()->grid()->cells().rowCount(), 65536 / 4 - 1); // the first line is the heading
        } else {
            ASSERT_EQ(messages().size(), shown + 1);
            EXPECT_EQ(messages().last(), QStringLiteral("アドオン・ソフトウェアの出力が大きすぎるので読み込みを中止しました。|"
                                                        "プログラム「over」の出力が64 KBを超えたので止めました。読み込めるのは64 KBまでです。"));
        }
    }
    fw::setFileReadLimit(fw::kDefaultFileReadLimit);
    EXPECT_TRUE(QDir(App::prefFolder()).entryList({QStringLiteral("*.txt")}, QDir::Files).isEmpty());
}

TEST_F(AddonGroups, EverythingARunStartedEndsWithItInItsGroupOrNotAndIsReaped)
{
    const QString dir = log.path();
    const QString program = executable(QStringLiteral("escapes"), escapingScript(dir, "exit 0\n", true));
    // Meanwhile the program starts something of its own, as it does for a web address: the end
    // of the run leaves that alone.
    QTimer::singleShot(0, [&] {
        QProcess::startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo $$ > \"$1\"; exec sleep 1000"),
                                                            QStringLiteral("sh"), dir + QStringLiteral("/unrelated")});
    });
    const exchange::AddonRun run = exchange::runAddon(program, {QStringLiteral("in")});
    EXPECT_TRUE(run.ran);
    EXPECT_EQ(run.exitCode, 0);
    for (const char *name : kEscapes) {
        const qint64 pid = recordedPid(dir + QStringLiteral("/") + QString::fromLatin1(name));
        pids << pid;
        ASSERT_GT(pid, 0) << name;
        EXPECT_TRUE(goneSoon(pid)) << name;
    }
    const qint64 unrelated = recordedPid(dir + QStringLiteral("/unrelated"));
    pids << unrelated;
    ASSERT_GT(unrelated, 0);
    EXPECT_FALSE(ended(unrelated));
}

TEST_F(AddonGroups, QuittingEndsEverythingARunStartedInItsGroupOrNotAndReapsIt)
{
    const QString dir = log.path();
    const QString program = executable(QStringLiteral("escapes"), escapingScript(dir, "exec sleep 1000\n", false));
    start();
    ASSERT_EQ(app->addonCount(), 1);
    // The run happens inside the application's event loop, which is told to quit once every
    // process of the run has written its pid.
    exchange::AddonRun run;
    fw::testing::setScripted(false);
    QTimer::singleShot(0, [&] {
        run = exchange::runAddon(program, {QStringLiteral("in")}, nullptr, -1, nullptr, -1,
                                 exchange::addonProgressOver(nullptr));
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (const char *name : kEscapes)
            if (QFileInfo(dir + QStringLiteral("/") + QString::fromLatin1(name)).size() == 0)
                return;
        watch.stop();
        QCoreApplication::quit();
    });
    watch.start(20);
    QCoreApplication::exec();
    fw::testing::setScripted(true);
    EXPECT_FALSE(run.ran);
    for (const char *name : kEscapes) {
        const qint64 pid = recordedPid(dir + QStringLiteral("/") + QString::fromLatin1(name));
        pids << pid;
        ASSERT_GT(pid, 0) << name;
        EXPECT_TRUE(goneSoon(pid)) << name;
    }
}
