#pragma once
// A benchmark's child process: this program again with other arguments, its "key=value" lines
// read, its own peak memory as the system counted it for that child alone (wait4's ru_maxrss);
// and a process's own memory figures as the system keeps them. A figure of time is read five
// times and given as its median with the lowest and highest, beside the user and system time and
// page faults of the same runs (bench::Usage, bench::Samples). A child that runs the program
// starts it as main does, through bench::ChildProgram.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// A figure of /proc/self/status in kB ("VmHWM": the peak resident memory, "VmRSS": the current),
// or -1.
inline long statusKb(const char *key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(f, line))
        if (line.rfind(k, 0) == 0)
            return std::stol(line.substr(k.size()));
    return -1;
}

struct Run {
    QMap<QString, double> v;
    double wall = 0;
    double peakMiB = 0; // the whole process's peak resident memory
    double user = 0, system = 0; // the whole process's processor time
    long faults = 0;             // the whole process's page faults
    bool ok = false;
};

// Any program, its output read as the figures' lines (or dropped, for a program that prints
// something else: quiet).
inline Run runProcess(const QString &program, const QStringList &args, bool quiet = false)
{
    Run r;
    QList<QByteArray> argBytes{QFile::encodeName(program)};
    for (const QString &a : args)
        argBytes << QFile::encodeName(a);
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    // Closed on exec, so that a child started beside another (from another thread) does not
    // hold the other's pipe open and keep its reader waiting.
    if (pipe2(out, O_CLOEXEC) != 0)
        return r;
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    QByteArray text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, n);
    close(out[0]);
    if (quiet)
        text.clear();
    int status = 0;
    struct rusage ru {};
    if (pid < 0 || wait4(pid, &status, 0, &ru) != pid)
        return r;
    r.wall = double(t.nsecsElapsed()) / 1e9;
    r.peakMiB = double(ru.ru_maxrss) / 1024.0;
    r.user = double(ru.ru_utime.tv_sec) + double(ru.ru_utime.tv_usec) / 1e6;
    r.system = double(ru.ru_stime.tv_sec) + double(ru.ru_stime.tv_usec) / 1e6;
    r.faults = ru.ru_minflt + ru.ru_majflt;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    for (const QByteArray &line : text.split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            r.v.insert(QString::fromLatin1(line.left(eq)), line.mid(eq + 1).toDouble());
    }
    return r;
}

// This program again, with other arguments.
inline Run runChild(const QStringList &args)
{
    return runProcess(QCoreApplication::applicationFilePath(), args);
}

namespace bench {

// What a stretch of work cost: its wall time, its processor time in user space and in the kernel,
// and the page faults it took (minor and major).
struct Usage {
    double wall = 0, user = 0, system = 0;
    long faults = 0;
    static Usage now()
    {
        struct rusage ru {};
        getrusage(RUSAGE_SELF, &ru);
        Usage u;
        u.user = double(ru.ru_utime.tv_sec) + double(ru.ru_utime.tv_usec) / 1e6;
        u.system = double(ru.ru_stime.tv_sec) + double(ru.ru_stime.tv_usec) / 1e6;
        u.faults = ru.ru_minflt + ru.ru_majflt;
        return u;
    }
};

// One step in this process, timed with its own processor time and page faults.
template <typename F>
Usage measure(F &&step)
{
    const Usage before = Usage::now();
    QElapsedTimer t;
    t.start();
    step();
    Usage u = Usage::now();
    u.wall = double(t.nsecsElapsed()) / 1e9;
    u.user -= before.user;
    u.system -= before.system;
    u.faults -= before.faults;
    return u;
}

struct Spread {
    double median = 0, low = 0, high = 0;
};

inline Spread spreadOf(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

// The runs of one figure: the median wall time with the lowest and the highest, and the medians
// of the user time, system time and page faults.
struct Samples {
    std::vector<Usage> runs;
    void add(const Usage &u) { runs.push_back(u); }
    Spread wall() const
    {
        return pick([](const Usage &u) { return u.wall; });
    }
    Spread user() const
    {
        return pick([](const Usage &u) { return u.user; });
    }
    Spread system() const
    {
        return pick([](const Usage &u) { return u.system; });
    }
    Spread faults() const
    {
        return pick([](const Usage &u) { return double(u.faults); });
    }
    // "0.123 s [0.120-0.131]  user 0.101 s  system 0.020 s  faults 1234", in seconds or (scale
    // 1000, unit "ms") milliseconds.
    std::string text(double scale = 1, const char *unit = "s") const
    {
        const Spread w = wall();
        char buf[200];
        std::snprintf(buf, sizeof buf, "%.3f %s [%.3f-%.3f]  user %.3f %s  system %.3f %s  faults %.0f",
                      w.median * scale, unit, w.low * scale, w.high * scale, user().median * scale, unit,
                      system().median * scale, unit, faults().median);
        return buf;
    }

private:
    template <typename F>
    Spread pick(F f) const
    {
        std::vector<double> v;
        for (const Usage &u : runs)
            v.push_back(f(u));
        return spreadOf(std::move(v));
    }
};

// A step run the given number of times in this process.
template <typename F>
Samples repeat(int runs, F &&step)
{
    Samples s;
    for (int i = 0; i < runs; ++i)
        s.add(measure(step));
    return s;
}

} // namespace bench

// The program started in a child as main starts it, for the benchmarks that link the whole
// program (the build defines QUELMO_BENCH_WHOLE_PROGRAM for them; the file and grid benchmarks
// link a layer alone).
#ifdef QUELMO_BENCH_WHOLE_PROGRAM
#include "app/App.h"
#include "BenchHome.h"
#include "common/Globals.h"
#include "common/SettingsInUse.h"
#include "fw/Testing.h"

#include <QApplication>
#include <QWidget>

namespace bench {

enum class Start {
    DefaultView, // as it comes up with no document named: its default view, an empty document
    Bare,        // the program object alone, for a child that calls Run itself
};

// A home folder of its own, the application object, dialogs answered by the fw::testing seam (a
// question nobody scripted is declined), the program's state at its start, and the program object
// of the edition named (this program's own when none is).
template <typename Application = QApplication>
struct ChildProgramOf {
    BenchHome env;
    Application qapp;
    bool prepared;
    App app;
    ChildProgramOf(int &argc, char **argv, const QString &edition = QString(), Start start = Start::DefaultView)
        : qapp(argc, argv), prepared(prepare())
    {
        for (const Edition e : {Edition::MultiLine, Edition::SingleLine})
            if (edition == AppHost::editionName(e))
                app.setEdition(e);
        if (start == Start::DefaultView) {
            app.makeDefaultWindow();
            app.initialize();
        }
    }
    static bool prepare()
    {
        fw::testing::setScripted(true);
        fw::testing::setDeclineWhenEmpty(true);
        return true;
    }
};

using ChildProgram = ChildProgramOf<QApplication>;

// A benchmark that opens windows in its own process, without the program object: a home folder
// of its own, the application, the menu bar's tables handed over as the program's start-up hands
// them, dialogs answered by the fw::testing seam, and the settings its windows are handed: new
// documents in the Osaka font at 12 points.
struct WindowsProcess {
    BenchHome env;
    QApplication qapp;
    AppSettings settings;
    WindowsProcess(int &argc, char **argv)
        : qapp(argc, argv)
    {
        App::handMenuTables();
        fw::testing::setScripted(true);
        settings.setDefaultFontSize(12);
        settings.setDefaultFontName("osaka");
    }
};

// The document windows of that kind the program has made, found among its top-level windows: the
// application's own list of them is a probe of its tests, which a benchmark's build has not.
template <typename Window>
QList<Window *> openWindowsOf()
{
    QList<Window *> found;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<Window *>(t))
            found << w;
    return found;
}

} // namespace bench
#endif
