#pragma once
// The program itself as a user runs it: the executable this build made, started as a desktop
// starts it (no arguments, a home folder of its own, the Japanese user's locale) on the X server
// the benchmark runs under, and driven with the X server's own input (xdotool): clicks on its
// menu bar, keys in its dialogs, names typed into its file choosers. Nothing of the program is
// linked or called from here; what is read is what the system keeps of the process: its
// resident memory, told apart into anonymous memory, file pages and shared memory, and its peak.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

// A process's memory as /proc tells it, in MiB.
struct ProcessMemory {
    double resident = 0, anonymous = 0, file = 0, shared = 0, peak = 0;
    static ProcessMemory of(pid_t pid)
    {
        ProcessMemory m;
        QFile f(QStringLiteral("/proc/%1/status").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            return m;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const auto value = [&line] { return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024.0; };
            if (line.startsWith("VmRSS:"))
                m.resident = value();
            else if (line.startsWith("RssAnon:"))
                m.anonymous = value();
            else if (line.startsWith("RssFile:"))
                m.file = value();
            else if (line.startsWith("RssShmem:"))
                m.shared = value();
            else if (line.startsWith("VmHWM:"))
                m.peak = value();
        }
        return m;
    }
};

class RealProgram {
public:
    // Where the build put the program, beside the benchmarks' folder (QUELMO_BENCH_PROGRAM names
    // another build's, for a figure beside it); empty when it is not there.
    static QString executable()
    {
        const QString named = qEnvironmentVariable("QUELMO_BENCH_PROGRAM");
        const QString p =
            named.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../quelmo")) : named;
        return QFileInfo(p).isExecutable() ? QFileInfo(p).canonicalFilePath() : QString();
    }
    // Why the program cannot be run here, or empty.
    static QString missing()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return QStringLiteral("an X server (run it under xvfb-run -a)");
        if (executable().isEmpty())
            return QStringLiteral("the program beside the benchmarks (build-release/quelmo)");
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("version")});
        if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0)
            return QStringLiteral("xdotool");
        return {};
    }

    // Started with no document named, as from the desktop; returns once its first window shows.
    RealProgram()
    {
        const QByteArray home = home_.path().toLocal8Bit(), program = QFile::encodeName(executable());
        pid_ = fork();
        if (pid_ == 0) {
            setenv("HOME", home.constData(), 1);
            setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
            setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("LANG", "ja_JP.UTF-8", 1);
            unsetenv("LC_ALL");
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(program.constData(), program.constData(), static_cast<char *>(nullptr));
            _exit(127);
        }
        watch_ = std::thread([this, pid = pid_] {
            while (!stop_.load()) {
                const double r = residentMiB(pid);
                if (r > peak_.load()) {
                    peak_ = r;
                    stepAtPeak_ = step_.load();
                }
                usleep(2000);
            }
        });
        window_ = waitForWindow(QStringLiteral("*"));
    }
    ~RealProgram() { end(); }
    bool started() const { return !window_.isEmpty(); }

    // The step the work is in (0 start-up, 1, 2, ...), told with the peak.
    void setStep(int step) { step_ = step; }
    // The highest resident memory seen, and in which step.
    double watchedPeak() const { return peak_.load(); }
    int stepAtPeak() const { return stepAtPeak_.load(); }
    ProcessMemory memory() const { return ProcessMemory::of(pid_); }

    // The first item of a menu of the bar of the window that shows first, then down keys to the
    // item wanted (an item that is off is passed over, as a person's down key passes it).
    void chooseFromFirstMenu(int downs)
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window_, QStringLiteral("25"), QStringLiteral("10"),
                 QStringLiteral("click"), QStringLiteral("1")});
        waitForWindow(QStringLiteral("*"), 2);
        xdotool({QStringLiteral("key"), QStringLiteral("--repeat"), QString::number(downs), QStringLiteral("Down")});
        key(QStringLiteral("Return"));
    }
    void key(const QString &k) { xdotool({QStringLiteral("key"), k}); }
    void type(const QString &text) { xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), text}); }
    // A shown window of the program whose title matches the pattern (a shell pattern: "開く — *",
    // "[*]" for a star), the count-th to show; its id, or empty when none came within the patience.
    QString waitForWindow(const QString &pattern, int count = 1, int patienceMs = 300000)
    {
        const QRegularExpression title = QRegularExpression::fromWildcard(pattern);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < patienceMs) {
            int seen = 0;
            for (const QString &w : shownWindows())
                if (title.match(windowName(w)).hasMatch() && ++seen >= count)
                    return w;
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return {};
            }
            usleep(50000);
        }
        return {};
    }
    // The program ended, its own peak as the system counted it (wait4), in MiB; -1 when it had
    // ended before.
    double end()
    {
        double peak = -1;
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            struct rusage ru {};
            if (wait4(pid_, &status, 0, &ru) == pid_)
                peak = double(ru.ru_maxrss) / 1024.0;
            pid_ = -1;
        }
        stop_ = true;
        if (watch_.joinable())
            watch_.join();
        return peak;
    }

private:
    static double residentMiB(pid_t pid)
    {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/statm", int(pid));
        FILE *f = std::fopen(path, "r");
        if (!f)
            return 0;
        long size = 0, resident = 0;
        const int n = std::fscanf(f, "%ld %ld", &size, &resident);
        std::fclose(f);
        return n == 2 ? double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
    }
    static QString run(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral("xdotool"), args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    void xdotool(const QStringList &args) const { run(args); }
    QStringList shownWindows() const
    {
        return run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid_)})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    static QString windowName(const QString &w) { return run({QStringLiteral("getwindowname"), w}); }

    QTemporaryDir home_;
    pid_t pid_ = -1;
    QString window_;
    std::atomic<bool> stop_{false};
    std::atomic<double> peak_{0};
    std::atomic<int> step_{0}, stepAtPeak_{0};
    std::thread watch_;
};

} // namespace bench
