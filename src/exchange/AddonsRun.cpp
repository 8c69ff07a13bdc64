// Running add-ons. Each run is a process group of its own: an add-on is often a script that
// starts other programs, and when the run is stopped (its time is up, the user cancels, the
// application quits) every one of them has to stop with it, or a cancelled exporter goes on
// writing its file.
#include "exchange/Addons.h"

#include "common/DebugConsoleModule.h"
#include "fw/ModalDialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace exchange {

namespace {

// How long a stopped group has to end by itself after TERM before it is killed.
constexpr int kGraceMs = 500;

void traceError(const QByteArray &err)
{
    if (err.isEmpty())
        return;
    // Into the log, kept out of sight: an add-on's complaints are no table rows.
    DebugConsoleModule::gDCRelease = true;
    for (const QString &line : QString::fromUtf8(err).split(u'\n', Qt::SkipEmptyParts))
        DebugConsoleModule::print(line);
    DebugConsoleModule::gDCRelease = false;
}

bool groupAlive(pid_t group)
{
    return group > 0 && ::kill(-group, 0) == 0;
}

// A process that leads a group of its own, so that it and whatever it starts end together.
class GroupProcess : public QProcess {
public:
    explicit GroupProcess(QObject *parent = nullptr) : QProcess(parent)
    {
        setChildProcessModifier([] { ::setpgid(0, 0); });
        connect(this, &QProcess::started, this, [this] { group_ = static_cast<pid_t>(processId()); });
        live().insert(this);
    }
    ~GroupProcess() override
    {
        live().remove(this);
        if (state() != QProcess::NotRunning)
            endGroups({this});
    }
    pid_t group() const { return group_; }

    static QSet<GroupProcess *> &live()
    {
        static QSet<GroupProcess *> set;
        return set;
    }

    // Ends the groups of the processes still running: TERM to every member, a short grace in
    // which they may end by themselves, then KILL to whatever is left.
    static void endGroups(const QList<GroupProcess *> &processes)
    {
        QList<GroupProcess *> running;
        for (GroupProcess *p : processes)
            if (p->state() != QProcess::NotRunning && p->group() > 0)
                running.append(p);
        if (running.isEmpty())
            return;
        for (GroupProcess *p : running)
            ::kill(-p->group(), SIGTERM);
        QElapsedTimer t;
        t.start();
        for (;;) {
            bool left = false;
            for (GroupProcess *p : running) {
                if (p->state() != QProcess::NotRunning)
                    p->waitForFinished(5);
                left = left || p->state() != QProcess::NotRunning || groupAlive(p->group());
            }
            if (!left || t.elapsed() >= kGraceMs)
                break;
            QThread::msleep(10);
        }
        for (GroupProcess *p : running)
            ::kill(-p->group(), SIGKILL);
        for (GroupProcess *p : running)
            if (p->state() != QProcess::NotRunning)
                p->waitForFinished(2000);
    }

private:
    pid_t group_ = 0;
};

// Why a program did not start, as far as the file tells.
AddonFailure startFailure(const QString &program)
{
    const QFileInfo fi(program);
    if (!fi.exists())
        return AddonFailure::NotFound;
    if (fi.isDir() || !fi.isExecutable())
        return AddonFailure::NotExecutable;
    return AddonFailure::NotStarted;
}

void prepare(QProcess &p, const QString &program, const QStringList &arguments, bool withInput,
             bool keepOutput)
{
    p.setProgram(program);
    p.setArguments(arguments);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    if (!withInput)
        p.setStandardInputFile(QProcess::nullDevice());
    if (!keepOutput)
        p.setStandardOutputFile(QProcess::nullDevice());
}

// Waits for a run without a time limit. The interface stays alive, a progress window appears
// once the run takes a while, and its cancel button (or closing it) stops the add-on. True when
// the add-on ended by itself.
bool waitOrCancel(QProcess &p, QWidget *owner)
{
    const fw::OwnerComesBack back(owner);
    const auto progress = fw::ProgressWindow(QStringLiteral("アドオン・ソフトウェアを実行しています…"),
                                             QStringLiteral("キャンセル"), owner);
    if (!progress) {
        // Nobody to press cancel: wait as the add-on takes.
        return p.waitForFinished(-1);
    }
    progress->setObjectName(QStringLiteral("AddonProgress"));
    progress->setMinimumDuration(500);
    progress->setValue(0); // starts the clock after which the window shows itself
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(progress.get(), &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    // The application quitting ends the wait too (and with it the add-on).
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    if (p.state() != QProcess::NotRunning)
        loop.exec();
    return p.state() == QProcess::NotRunning;
}

// The description runs of one start-up, all at once.
class DescriptionScan : public QObject {
public:
    using Done = std::function<void(const QList<std::optional<AddonInfoLine>> &)>;

    DescriptionScan(const QList<QFileInfo> &items, Done done) : done_(std::move(done))
    {
        results_.resize(items.size());
        processes_.resize(items.size());
        left_ = static_cast<int>(items.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            results_[i] = AddonInfoLine::fallback(items[i].fileName());
            const QString program = programOf(items[i]);
            if (program.isEmpty()) {
                --left_;
                continue;
            }
            auto *p = new GroupProcess(this);
            processes_[i] = p;
            prepare(*p, program, {}, false, true);
            connect(p, &QProcess::finished, this, [this, i] { ended(i); });
            connect(p, &QProcess::errorOccurred, this, [this, i](QProcess::ProcessError e) {
                if (e == QProcess::FailedToStart) {
                    traceError(processes_[i]->errorString().toUtf8());
                    settle(i);
                }
            });
        }
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &DescriptionScan::timeUp);
    }

    void start()
    {
        for (GroupProcess *p : std::as_const(processes_))
            if (p)
                p->start();
        if (left_ == 0) {
            // Nothing to wait for; still answered from the event loop, like every other case.
            QTimer::singleShot(0, this, &DescriptionScan::finish);
            return;
        }
        timer_.start(describeTimeoutMs());
    }

    bool finished() const { return finished_; }

    // Ends the runs still going; each counts as failed.
    void stopAll()
    {
        stopping_ = true;
        QList<GroupProcess *> running;
        for (GroupProcess *p : std::as_const(processes_))
            if (p && p->state() != QProcess::NotRunning)
                running.append(p);
        GroupProcess::endGroups(running);
        for (qsizetype i = 0; i < processes_.size(); ++i)
            settle(i);
    }

private:
    void ended(qsizetype i)
    {
        GroupProcess *p = processes_[i];
        if (!p || settled(i))
            return;
        traceError(p->readAllStandardError());
        // A run stopped for its time counts as failed, whatever it answered to being stopped.
        if (!stopping_ && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0) {
            AddonInfoLine info;
            if (parseDescription(p->readAllStandardOutput(), info))
                results_[i] = info;
            else
                results_[i].reset();
        }
        settle(i);
    }

    bool settled(qsizetype i) const { return done_i_.contains(i); }

    void settle(qsizetype i)
    {
        if (!processes_[i] || settled(i))
            return;
        done_i_.insert(i);
        if (--left_ == 0)
            finish();
    }

    void timeUp()
    {
        DebugConsoleModule::TRACE(QStringLiteral("add-on descriptions: time is up"));
        stopAll();
    }

    void finish()
    {
        if (finished_)
            return;
        finished_ = true;
        timer_.stop();
        if (done_)
            done_(results_);
        deleteLater();
    }

    Done done_;
    QList<std::optional<AddonInfoLine>> results_;
    QList<GroupProcess *> processes_;
    QSet<qsizetype> done_i_;
    QTimer timer_;
    int left_ = 0;
    bool finished_ = false;
    bool stopping_ = false;
};

QPointer<DescriptionScan> &currentScan()
{
    static QPointer<DescriptionScan> scan;
    return scan;
}

} // namespace

AddonRun runAddon(const QString &program, const QStringList &arguments, const QByteArray *input,
                  int timeoutMs, bool keepOutput, QWidget *owner)
{
    AddonRun run;
    run.program = program;
    run.timeoutMs = timeoutMs;
    GroupProcess p;
    prepare(p, program, arguments, input != nullptr, keepOutput);
    p.start();
    if (!p.waitForStarted()) {
        run.failure = startFailure(program);
        traceError(p.errorString().toUtf8());
        return run;
    }
    if (input) {
        p.write(*input);
        // The byte 04 ends the stream for the add-on; closing the channel ends it for a reader
        // that reads to the end of its input.
        p.closeWriteChannel();
    }
    const bool ended = timeoutMs >= 0 ? p.waitForFinished(timeoutMs) : waitOrCancel(p, owner);
    if (!ended) {
        run.cancelled = timeoutMs < 0;
        run.failure = run.cancelled ? AddonFailure::Cancelled : AddonFailure::TimedOut;
        GroupProcess::endGroups({&p});
        traceError(p.readAllStandardError());
        return run;
    }
    if (keepOutput)
        run.out = p.readAllStandardOutput();
    traceError(p.readAllStandardError());
    if (p.exitStatus() != QProcess::NormalExit) {
        run.failure = AddonFailure::Crashed;
        return run;
    }
    run.ran = true;
    run.exitCode = p.exitCode();
    return run;
}

QString failureText(const AddonRun &run)
{
    const QString name = QFileInfo(run.program).fileName();
    switch (run.failure) {
    case AddonFailure::None:
        break;
    case AddonFailure::NotFound:
        return QStringLiteral("プログラム「%1」が見つかりません。").arg(name);
    case AddonFailure::NotExecutable:
        return QStringLiteral("プログラム「%1」には実行の許可がありません。").arg(name);
    case AddonFailure::NotStarted:
        return QStringLiteral("プログラム「%1」を起動できませんでした。").arg(name);
    case AddonFailure::TimedOut:
        return QStringLiteral("プログラム「%1」が%2秒たっても終わらないので止めました。")
            .arg(name)
            .arg((run.timeoutMs + 999) / 1000);
    case AddonFailure::Crashed:
        return QStringLiteral("プログラム「%1」が異常終了しました。").arg(name);
    case AddonFailure::Cancelled:
        return QStringLiteral("プログラム「%1」を中止しました。").arg(name);
    }
    return QStringLiteral("code = ") + QString::number(run.exitCode);
}

void describeAddons(const QList<QFileInfo> &items,
                    std::function<void(const QList<std::optional<AddonInfoLine>> &)> done)
{
    static bool hooked = false;
    if (!hooked && QCoreApplication::instance()) {
        hooked = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { endAllAddonRuns(); });
    }
    auto *scan = new DescriptionScan(items, std::move(done));
    currentScan() = scan;
    scan->start();
}

bool describingAddons()
{
    return currentScan() && !currentScan()->finished();
}

void waitForDescriptions()
{
    while (describingAddons())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void endAllAddonRuns()
{
    if (describingAddons())
        currentScan()->stopAll();
    const QSet<GroupProcess *> live = GroupProcess::live();
    GroupProcess::endGroups(QList<GroupProcess *>(live.begin(), live.end()));
}

} // namespace exchange
