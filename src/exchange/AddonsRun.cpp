// Running add-ons. Each run is a process group of its own: an add-on is often a script that
// starts other programs, and when the run ends or is stopped (its time is up, the user cancels,
// the application quits) every one of them has to stop with it, or a cancelled exporter goes on
// writing its file. What leaves the group is still the run's descendant (AddonProcesses.h).
#include "exchange/Addons.h"

#include "common/DebugConsoleModule.h"
#include "exchange/AddonProcesses.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <memory>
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

// How long whatever is left of a stopped run may take to be gone once killed and reaped.
constexpr int kReapMs = 2000;

// A process that leads a group of its own, so that it and whatever it starts end together; what
// leaves the group (setsid, setpgid, a daemon) is found as the run's descendant and ended too.
class GroupProcess : public QProcess {
public:
    explicit GroupProcess(QObject *parent = nullptr) : QProcess(parent), serial_(addonprocs::nextSerial())
    {
        setChildProcessModifier([] { ::setpgid(0, 0); });
        // The marker that tells this run's orphans from every other process.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(addonprocs::markerName()),
                   QString::fromLatin1(addonprocs::markerValue(serial_)));
        setProcessEnvironment(env);
        connect(this, &QProcess::started, this, [this] { group_ = static_cast<pid_t>(processId()); });
        // Connected first, so that whatever else hears of the end hears of it with nothing left.
        connect(this, &QProcess::finished, this, &GroupProcess::endLeftovers);
        connect(this, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                letGo(); // nothing runs that could leave anything behind
        });
        live().insert(this);
    }
    ~GroupProcess() override
    {
        // Still among the live ones while it is ended: its own process is QProcess's to reap.
        if (held_)
            endGroups({this});
        live().remove(this);
        letGo();
    }
    pid_t group() const { return group_; }

    // Starts the run. From now until its descendants are ended, the program adopts what the run
    // orphans.
    void launch()
    {
        addonprocs::prepare();
        if (!held_) {
            addonprocs::hold();
            held_ = true;
        }
        start();
        const auto pid = static_cast<pid_t>(processId());
        if (pid > 0) {
            group_ = pid;
            start_ = addonprocs::startOf(pid);
        }
    }

    static QSet<GroupProcess *> &live()
    {
        static QSet<GroupProcess *> set;
        return set;
    }

    // Ends the runs still going, or whose leader has ended with something left: its group or a
    // process descending from the run. TERM to each, a short grace in which they may end by
    // themselves, then KILL to whatever is left; every process of a run that became the
    // program's child is reaped. The group numbers are taken first: a leader that ends meanwhile
    // forgets its own.
    static void endGroups(const QList<GroupProcess *> &processes)
    {
        QList<GroupProcess *> targets;
        QList<pid_t> groups;
        for (GroupProcess *p : processes)
            if (p->held_ && !p->ending_) {
                p->ending_ = true;
                targets.append(p);
                if (p->group_ > 0)
                    groups.append(p->group_);
            }
        if (targets.isEmpty())
            return;
        QList<addonprocs::Proc> left = leftoversOf(targets);
        bool clear = left.isEmpty() && !stillGoing(targets, groups);
        if (!clear)
            clear = askToEnd(targets, groups, std::move(left));
        if (!clear)
            forceToEnd(targets, groups);
        for (GroupProcess *p : std::as_const(targets)) {
            p->ending_ = false;
            if (p->state() == QProcess::NotRunning) {
                p->group_ = 0;
                p->letGo();
            }
        }
    }

private:
    // What is left of the runs of targets outside their leaders: the processes descending from
    // each run.
    static QList<addonprocs::Proc> leftoversOf(const QList<GroupProcess *> &targets)
    {
        QList<addonprocs::RunMark> marks;
        for (GroupProcess *p : targets)
            marks.append({p->serial_, p->start_,
                          p->state() != QProcess::NotRunning ? static_cast<pid_t>(p->processId()) : 0,
                          p->group_});
        return addonprocs::descendants(marks, runningLeaders());
    }
    // A leader still runs, or a group still has a process.
    static bool stillGoing(const QList<GroupProcess *> &targets, const QList<pid_t> &groups)
    {
        for (GroupProcess *p : targets)
            if (p->state() != QProcess::NotRunning)
                return true;
        for (pid_t g : groups)
            if (groupAlive(g))
                return true;
        return false;
    }
    // TERM to the groups and to what is left of the runs, then a short grace in which they may
    // end by themselves: true when nothing is left.
    static bool askToEnd(const QList<GroupProcess *> &targets, const QList<pid_t> &groups,
                         QList<addonprocs::Proc> left)
    {
        for (pid_t g : groups)
            ::kill(-g, SIGTERM);
        addonprocs::signalAll(left, SIGTERM);
        QSet<pid_t> told;
        for (const addonprocs::Proc &x : std::as_const(left))
            told.insert(x.pid);
        QElapsedTimer t;
        t.start();
        for (;;) {
            for (GroupProcess *p : targets)
                if (p->state() != QProcess::NotRunning)
                    p->waitForFinished(5);
            // What was started meanwhile is told too; what has ended is reaped.
            left = leftoversOf(targets);
            QList<addonprocs::Proc> fresh;
            for (const addonprocs::Proc &x : std::as_const(left))
                if (!told.contains(x.pid)) {
                    fresh.append(x);
                    told.insert(x.pid);
                }
            addonprocs::signalAll(fresh, SIGTERM);
            addonprocs::reap(left);
            // One look at /proc a round: what was reaped now is gone at the next.
            const bool clear = left.isEmpty() && !stillGoing(targets, groups);
            if (clear || t.elapsed() >= kGraceMs)
                return clear;
            QThread::msleep(10);
        }
    }
    // KILL to whatever is left; every process of a run that became the program's child is reaped.
    static void forceToEnd(const QList<GroupProcess *> &targets, const QList<pid_t> &groups)
    {
        for (pid_t g : groups)
            if (groupAlive(g))
                ::kill(-g, SIGKILL);
        addonprocs::signalAll(leftoversOf(targets), SIGKILL);
        for (GroupProcess *p : targets)
            if (p->state() != QProcess::NotRunning)
                p->waitForFinished(2000);
        // The killed end, and each is reaped by its parent or, once that is gone, by us.
        QElapsedTimer t;
        t.start();
        for (;;) {
            const QList<addonprocs::Proc> left = leftoversOf(targets);
            addonprocs::signalAll(left, SIGKILL);
            addonprocs::reap(left);
            if ((left.isEmpty() && !stillGoing(targets, groups)) || t.elapsed() >= kReapMs)
                break;
            QThread::msleep(10);
        }
    }

    // The processes of the runs still going: QProcess waits for each; they are never reaped here.
    static QSet<pid_t> runningLeaders()
    {
        QSet<pid_t> pids;
        for (GroupProcess *p : std::as_const(live()))
            if (p->state() != QProcess::NotRunning && p->processId() > 0)
                pids.insert(static_cast<pid_t>(p->processId()));
        return pids;
    }

    // The leader has ended by itself; what it left running (a background job of a script:
    // "(sleep 300 &)", a daemon) would go on with nobody to stop it, and even outlive the
    // program. Once all is gone the group's number is forgotten: the system may give it to
    // another group.
    void endLeftovers()
    {
        if (ending_)
            return; // being ended already; that forgets the group when it is done
        endGroups({this});
        group_ = 0;
        letGo();
    }

    void letGo()
    {
        if (held_) {
            held_ = false;
            addonprocs::release();
        }
    }

    quint64 serial_ = 0;
    quint64 start_ = 0;
    pid_t group_ = 0;
    bool ending_ = false;
    bool held_ = false;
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
             bool readOutput)
{
    p.setProgram(program);
    p.setArguments(arguments);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    if (!withInput)
        p.setStandardInputFile(QProcess::nullDevice());
    if (!readOutput)
        p.setStandardOutputFile(QProcess::nullDevice());
}

// The most of a run's standard error kept for the log; the rest is dropped.
constexpr qint64 kErrorKeep = 64 * 1024;

// Keeps the start of a stream and drops the rest.
void keepStart(QByteArray &kept, const QByteArray &chunk, qint64 most)
{
    if (kept.size() < most)
        kept += chunk.left(most - kept.size());
}

// A run's output on its way out, taken as it arrives so that no more than one read is ever held:
// the standard output written where it goes, the start of the standard error kept for the log.
class OutputPump {
public:
    OutputPump(QProcess &p, QIODevice *output, qint64 limit, AddonRun &run)
        : p_(p), output_(output), limit_(limit), run_(run)
    {
    }
    // False once the run has to end: it printed more than the limit, or its output refused it.
    bool pump()
    {
        takeErrors();
        if (!output_ || stopped_)
            return !stopped_;
        const QByteArray chunk = p_.readAllStandardOutput();
        if (chunk.isEmpty())
            return true;
        if (limit_ >= 0 && run_.outputBytes + chunk.size() > limit_) {
            run_.failure = AddonFailure::TooMuchOutput;
            stopped_ = true;
            return false;
        }
        run_.outputBytes += chunk.size();
        if (output_->write(chunk) != chunk.size()) {
            run_.failure = AddonFailure::OutputNotKept;
            run_.outputError = output_->errorString();
            stopped_ = true;
            return false;
        }
        return true;
    }
    void takeErrors() { keepStart(errors_, p_.readAllStandardError(), kErrorKeep); }
    bool stopped() const { return stopped_; }
    const QByteArray &errors() const { return errors_; }

private:
    QProcess &p_;
    QIODevice *output_;
    qint64 limit_;
    AddonRun &run_;
    QByteArray errors_;
    bool stopped_ = false;
};

// Waits for a run until it ends, taking its output as it arrives. timeoutMs >= 0 ends the wait
// after that time; otherwise what the caller shows over the run offers to stop it (a progress
// window, once the run takes a while, unless nobody is there to press its button), and its
// cancel button (or closing it) ends the wait.
// The application quitting ends it too. The wait runs the event loop, not a blocking wait,
// because only the event loop hands over each read as it comes. True when the add-on ended by
// itself and its output was all taken.
bool waitForRun(QProcess &p, int timeoutMs, const AddonRunWindow &window, OutputPump &pump)
{
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::readyReadStandardOutput, &loop, [&] {
        if (!pump.pump())
            loop.quit();
    });
    QObject::connect(&p, &QProcess::readyReadStandardError, &loop, [&] { pump.takeErrors(); });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    QTimer timer;
    if (timeoutMs >= 0) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
    }
    const std::unique_ptr<AddonRunShown> shown = window ? window(timeoutMs < 0, [&loop] { loop.quit(); }) : nullptr;
    const bool stoppable = shown && shown->stoppable();
    if (p.state() != QProcess::NotRunning)
        loop.exec(stoppable ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return pump.pump() && p.state() == QProcess::NotRunning;
}

// The description runs of one start-up, all at once.
class DescriptionScan : public QObject {
public:
    using Done = std::function<void(const QList<std::optional<AddonInfoLine>> &)>;

    DescriptionScan(const QList<QFileInfo> &items, Done done) : done_(std::move(done))
    {
        results_.resize(items.size());
        processes_.resize(items.size());
        kept_.resize(items.size());
        read_.resize(items.size());
        errors_.resize(items.size());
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
            connect(p, &QProcess::readyReadStandardOutput, this, [this, i] { take(i); });
            connect(p, &QProcess::readyReadStandardError, this,
                    [this, i] { keepStart(errors_[i], processes_[i]->readAllStandardError(), kErrorKeep); });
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
                p->launch();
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
    // Takes what a run printed as it arrives. Only the start is kept, for the first line; the
    // rest is counted and dropped, and a run that goes on printing is ended.
    void take(qsizetype i)
    {
        GroupProcess *p = processes_[i];
        if (!p || settled(i))
            return;
        const QByteArray chunk = p->readAllStandardOutput();
        read_[i] += chunk.size();
        if (kept_[i].size() < kDescriptionKeep)
            kept_[i] += chunk.left(kDescriptionKeep - kept_[i].size());
        if (read_[i] > kDescriptionReadLimit && !flooded_.contains(i)) {
            flooded_.insert(i);
            DebugConsoleModule::TRACE(QStringLiteral("add-on description: %1 prints too much, ended")
                                          .arg(p->program()));
            GroupProcess::endGroups({p});
        }
    }

    static bool hasLineEnd(const QByteArray &out)
    {
        return out.contains('\n') || out.contains('\r');
    }

    void ended(qsizetype i)
    {
        GroupProcess *p = processes_[i];
        if (!p || settled(i))
            return;
        take(i);
        keepStart(errors_[i], p->readAllStandardError(), kErrorKeep);
        traceError(errors_[i]);
        errors_[i].clear();
        // A run stopped for its time counts as failed, whatever it answered to being stopped. One
        // ended for printing too much has described itself if its first line was complete.
        const bool flooded = flooded_.contains(i);
        const bool byItself = !flooded && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
        if (!stopping_ && (byItself || (flooded && hasLineEnd(kept_[i])))) {
            AddonInfoLine info;
            if (parseDescription(kept_[i], info))
                results_[i] = info;
            else
                results_[i].reset();
        }
        kept_[i].clear();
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
    QList<QByteArray> kept_;
    QList<QByteArray> errors_;
    QList<qint64> read_;
    QSet<qsizetype> flooded_;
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
                  int timeoutMs, QIODevice *output, qint64 outputLimit, const AddonRunWindow &window)
{
    AddonRun run;
    run.program = program;
    run.timeoutMs = timeoutMs;
    run.outputLimit = outputLimit;
    GroupProcess p;
    const bool readOutput = output != nullptr;
    prepare(p, program, arguments, input != nullptr, readOutput);
    OutputPump pump(p, output, outputLimit, run);
    p.launch();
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
    const bool ended = waitForRun(p, timeoutMs, window, pump);
    if (!ended) {
        if (!pump.stopped()) {
            run.cancelled = timeoutMs < 0;
            run.failure = run.cancelled ? AddonFailure::Cancelled : AddonFailure::TimedOut;
        }
        GroupProcess::endGroups({&p});
        pump.takeErrors();
        traceError(pump.errors());
        run.errorText = errorExcerpt(pump.errors());
        return run;
    }
    traceError(pump.errors());
    run.errorText = errorExcerpt(pump.errors());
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
    case AddonFailure::TooMuchOutput:
        return QStringLiteral("プログラム「%1」の出力が%2を超えたので止めました。読み込めるのは%2までです。")
            .arg(name, sizeText(run.outputLimit));
    case AddonFailure::OutputNotKept:
        return QStringLiteral("プログラム「%1」の出力を書き込めなかったので止めました。%2")
            .arg(name, run.outputError);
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

#ifndef QUELMO_WITHOUT_TEST_HOOKS
void waitForDescriptions()
{
    while (describingAddons())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}
#endif

void endAllAddonRuns()
{
    if (describingAddons())
        currentScan()->stopAll();
    const QSet<GroupProcess *> live = GroupProcess::live();
    GroupProcess::endGroups(QList<GroupProcess *>(live.begin(), live.end()));
}

} // namespace exchange
