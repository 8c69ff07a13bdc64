// Add-ons that start other programs: whenever a run is stopped, nothing it started is left
// running; a failed run is reported with its real reason; the start-up does not wait for the
// descriptions before its window shows.
#include "ExchangeFixture.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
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
    for (int i = 0; i < 200; ++i) {
        QFile f(pidFile);
        if (f.open(QIODevice::ReadOnly)) {
            const qint64 pid = f.readAll().trimmed().toLongLong();
            if (pid > 0)
                return pid;
        }
        QThread::msleep(10);
    }
    return 0;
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
    for (int i = 0; i < 100 && !ended(pid); ++i)
        QThread::msleep(20);
    return ended(pid);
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
    app->InitColor();
    app->InitPref();
    app->SavePref();
    Globals::ResetAll();
    app->Startup({});
    // The start-up is done and its window made while the description still runs.
    EXPECT_TRUE(exchange::describingAddons());
    EXPECT_FALSE(Globals::gIwinS.isEmpty() && Globals::gIwinM.isEmpty());
    const qint64 pid = recordedPid(pidFile);
    pids << pid;
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(ended(pid));
    exchange::waitForDescriptions();
    exchange::describeTimeoutMs() = saved;
    EXPECT_TRUE(endsSoon(pid));
    ASSERT_EQ(app->pAcnt, 1);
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
        const exchange::AddonRun run = exchange::runAddon(program, {QStringLiteral("in")});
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
    QTimer::singleShot(0, [&] { run = exchange::runAddon(program, {QStringLiteral("in")}); });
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
    ASSERT_EQ(app->pAcnt, 1);
    // Its permission to run is gone after the start-up.
    QFile::setPermissions(QDir(exchange::addonFolder()).filePath("conv"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString input = files.filePath(QStringLiteral("in.dat"));
    writeFile(input, "x");
    fw::testing::pushButton(1);
    fw::testing::pushText(input);
    fw::testing::pushButton(2);
    app->Plugins(0);
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages().last(), QStringLiteral("アドオン・ソフトウェア内でエラーが発生しました。|プログラム「conv」には実行の許可がありません。"));
}
