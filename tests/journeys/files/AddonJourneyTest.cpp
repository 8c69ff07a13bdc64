// A person imports through an add-on that starts programs of its own, some of which leave its
// process group and its tree (setsid, setpgid, a daemon that forks twice): once the import is
// done, none of them runs on, and none is left behind unreaped.
#include "journeys/Journey.h"
#include "exchange/Addons.h"
#include "support/ShownMessages.h"

#include <QFileInfo>
#include <QThread>

#include <csignal>

using namespace journey;

namespace {

const char *const kStarted[] = {"setsid", "setsid-f", "setpgid", "daemon"};

class AddonJourney : public Journey {
protected:
    void SetUp() override
    {
        Journey::SetUp();
        QDir(exchange::addonFolder()).removeRecursively();
    }
    void TearDown() override
    {
        // A failing journey leaves no sleep behind either.
        for (qint64 pid : pids)
            if (pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
                ::kill(static_cast<pid_t>(pid), SIGKILL);
        exchange::endAllAddonRuns();
        exchange::waitForDescriptions();
        QDir(exchange::addonFolder()).removeRecursively();
        Journey::TearDown();
    }
    // The pid a process of the add-on wrote into its file.
    qint64 pidOf(const char *name) const
    {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }
    // Gone altogether: ended, and reaped by whoever it was left to.
    static bool goneSoon(qint64 pid)
    {
        const QString stat = QStringLiteral("/proc/%1/stat").arg(pid);
        return QTest::qWaitFor([&] { return !QFileInfo::exists(stat); }, 5000);
    }
    QList<qint64> pids;
};

} // namespace

TEST_F(AddonJourney, NothingAnImportAddonStartedRunsOnOnceTheImportIsDone)
{
    const QString d = dir.path();
    const QString addon = QDir(exchange::addonFolder()).filePath(QStringLiteral("表変換"));
    QDir().mkpath(exchange::addonFolder());
    {
        QFile f(addon);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'Conv,1.0,import,UTF-8'; exit 0; fi
d=')" + d.toUtf8() + R"('
setsid sleep 1000 & echo $! > "$d/setsid"
setsid -f sh -c 'echo $$ > "$1"; exec sleep 1000' sh "$d/setsid-f"
perl -e 'setpgrp(0, 0); open(F, ">", $ARGV[0]) or die; print F "$$\n"; close F; exec "sleep", "1000"' "$d/setpgid" &
(setsid sh -c 'echo $$ > "$1"; exec sleep 1000' sh "$d/daemon" &)
for f in setsid setsid-f setpgid daemon; do
  while [ ! -s "$d/$f" ]; do sleep 0.01; done
done
echo 'name,qty'
echo 'apple,3'
)");
    }
    QFile::setPermissions(addon, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString input = dir.filePath(QStringLiteral("sales.xls"));
    {
        QFile f(input);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    start({});
    // The add-ons describe themselves while the first window shows; the menu lists them then.
    ASSERT_TRUE(QTest::qWaitFor([] { return !exchange::describingAddons(); }, 10000));
    settle();
    fw::testing::pushButton(1); // the import options as they stand: 実行
    fw::testing::pushText(input);
    choose(QStringLiteral("アドオン"), QStringLiteral("表変換"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return front() != nullptr; }, 5000));
    EXPECT_TRUE(title().startsWith(QStringLiteral("sales"))) << qPrintable(title());
    EXPECT_TRUE(testsupport::shownMessages().isEmpty()) << qPrintable(testsupport::shownMessages().join(u'\n'));
    EXPECT_EQ(fw::testing::pending(), 0);
    for (const char *name : kStarted) {
        const qint64 pid = pidOf(name);
        pids << pid;
        ASSERT_GT(pid, 0) << name;
        EXPECT_TRUE(goneSoon(pid)) << name << " still runs, or was never reaped";
    }
}
