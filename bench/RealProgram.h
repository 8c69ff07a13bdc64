#pragma once
// The program itself as a user runs it: the executable this build made, started as a desktop
// starts it (no arguments, a home folder of its own, the Japanese user's locale) on the X server
// the benchmark runs under, and driven with the X server's own input (xdotool): clicks on its
// menu bar, keys in its dialogs, names typed into its file choosers. Nothing of the program is
// linked or called from here; what is read is what the system keeps of the process: its
// resident memory, told apart into anonymous memory, file pages and shared memory, and its peak.
//
// Two peaks are read, and they need not agree. The watched peak is the highest resident memory
// (/proc/<pid>/statm, the count VmRSS shows) sampled every 2 ms from the moment the program runs:
// a summit shorter than that can pass unseen. The kernel's own (VmHWM, and wait4's ru_maxrss at
// the end) is not a sample of that count: the kernel notes its high-water mark only as it is about
// to unmap pages, and then from the shared total of its per-processor counters, which leaves out
// what each processor has counted and not yet handed in (less than a batch of 32 pages, or twice
// the processors where that is more, a processor for each of anonymous memory, file pages and
// shared memory: on 8 cores up to 1 MiB each), whereas statm and VmRSS add those in; and pages it
// takes back by itself (file pages reclaimed, anything swapped out) lower the count without a
// mark. A process that touches 31 pages on each of 8 cores and then unmaps them reads 4048 kB in
// statm at its summit and 3280–3440 kB as VmHWM. So the watched peak may stand a little above
// VmHWM: VmHWM is the lower bound, the watched peak the reading of resident memory itself.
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

#include <QMap>

#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <cerrno>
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

// What of the machine the program's memory moves with, told beside the figures: the X server's
// screen (its size and depth), the cores, the allocator's settings, the kernel's huge pages.
inline QString machineNotes()
{
    const auto run = [](const QString &program, const QStringList &args) {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(10000);
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    };
    QString screen;
    for (const QString &line : run(QStringLiteral("xdpyinfo"), {}).split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("dimensions:")) || line.contains(QLatin1String("depth of root window:")))
            screen += line.simplified().section(QLatin1Char(':'), 1).section(QLatin1Char(' '), 1, 1) + QLatin1Char(' ');
    QFile thp(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    const QString huge = thp.open(QIODevice::ReadOnly) ? QString::fromLatin1(thp.readAll()).trimmed() : QStringLiteral("?");
    return QStringLiteral("screen %1(size, depth); %2 cores; huge pages: %3; GLIBC_TUNABLES=%4")
        .arg(screen, QString::number(std::thread::hardware_concurrency()), huge,
             qEnvironmentVariable("GLIBC_TUNABLES", QStringLiteral("(unset)")));
}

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
    // homeFolder, where named, is the home it is started in (its files and settings stay there
    // from one start to the next, as a person's do); else a new empty one of its own.
    explicit RealProgram(const QString &homeFolder = {})
    {
        const QByteArray home = (homeFolder.isEmpty() ? home_.path() : homeFolder).toLocal8Bit(), program = QFile::encodeName(executable());
        // Until its exec the child is a copy of this process, whose pages the system counts as
        // the child's own: the watch begins once the program runs, when the pipe's end the child
        // holds closes with the exec.
        int ran[2] = {-1, -1};
        const bool told = pipe2(ran, O_CLOEXEC) == 0;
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
        if (told) {
            close(ran[1]);
            char none = 0;
            while (read(ran[0], &none, 1) < 0 && errno == EINTR) {
            }
            close(ran[0]);
        }
        // The program's folder in /proc, held open: once the program has ended and been reaped,
        // reads through it fail instead of reaching another process given the same id.
        if (pid_ > 0)
            procFolder_ = ::open(QByteArray("/proc/" + QByteArray::number(pid_)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        watch_ = std::thread([this, folder = procFolder_] {
            while (!stop_.load()) {
                const double r = residentMiB(folder);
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
    // The highest resident memory seen (see the top of this file for how it stands to VmHWM), and
    // in which step.
    double watchedPeak() const { return peak_.load(); }
    int stepAtPeak() const { return stepAtPeak_.load(); }
    ProcessMemory memory() const { return ProcessMemory::of(pid_); }
    // The resident memory of each file the program has mapped whose name matches the pattern
    // (fonts: "\\.(ttf|ttc|otf)$"), by its name, in MiB, from /proc/<pid>/smaps.
    QMap<QString, double> mappedFiles(const QRegularExpression &pattern) const
    {
        QMap<QString, double> out;
        QFile f(QStringLiteral("/proc/%1/smaps").arg(pid_));
        if (!f.open(QIODevice::ReadOnly))
            return out;
        QString current;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (!line.isEmpty() && std::isxdigit(uchar(line[0])) && fields.value(0).contains('-')) {
                const QString name = fields.size() >= 6 ? QString::fromLocal8Bit(fields.mid(5).join(' ')) : QString();
                current = pattern.match(name).hasMatch() ? QFileInfo(name).fileName() : QString();
            } else if (!current.isEmpty() && line.startsWith("Rss:")) {
                out[current] += line.mid(4).trimmed().split(' ').value(0).toDouble() / 1024.0;
            }
        }
        return out;
    }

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
    // The same for the menu `menu` places right of the first on the bar of the window now in use
    // (0 the first), reached by the right key from the first, as a person's keys reach it.
    void chooseFromMenu(int menu, int downs)
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window_, QStringLiteral("25"), QStringLiteral("10"),
                 QStringLiteral("click"), QStringLiteral("1")});
        waitForWindow(QStringLiteral("*"), 2);
        if (menu > 0)
            xdotool({QStringLiteral("key"), QStringLiteral("--repeat"), QString::number(menu), QStringLiteral("Right")});
        if (downs > 0)
            xdotool({QStringLiteral("key"), QStringLiteral("--repeat"), QString::number(downs), QStringLiteral("Down")});
        key(QStringLiteral("Return"));
    }
    // A click at (x, y) of the window now in use.
    void click(int x, int y)
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window_, QString::number(x), QString::number(y),
                 QStringLiteral("click"), QStringLiteral("1")});
    }
    // The window the menus and clicks go to from now on (a document's window once it shows).
    void useWindow(const QString &w) { window_ = w; }
    // The system's count of the process's peak started again from what it holds now (Linux), so
    // that the peak read next is the peak of what follows.
    bool restartPeak() const
    {
        QFile f(QStringLiteral("/proc/%1/clear_refs").arg(pid_));
        return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
    }
    // The window now in use made as large as the screen (the X server's own size of it), as a
    // person working through a long table makes it.
    void fillScreen()
    {
        const QStringList size = run({QStringLiteral("getdisplaygeometry")}).split(QLatin1Char(' '));
        if (size.size() == 2)
            xdotool({QStringLiteral("windowsize"), window_, size[0], QString::number(size[1].toInt() - 40)});
    }
    // Returns once the program has used no processor time for a while (its work done and drawn).
    void waitUntilIdle(int quietMs = 600)
    {
        long last = -1;
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < quietMs) {
            usleep(100000);
            const long now = processorTicks();
            if (now != last) {
                last = now;
                quiet.restart();
            }
        }
    }
    // The processor time the program has used so far (user and system), in seconds.
    double processorSeconds() const { return double(processorTicks()) / double(sysconf(_SC_CLK_TCK)); }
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
    // The program's windows shown now, by id.
    QStringList shownWindowIds() const { return shownWindows(); }
    // Waits for a window not among `known` to show (and not named by `except`, a shell pattern);
    // the seconds it took from now, or -1 when none came within the patience.
    double secondsToNewWindow(const QStringList &known, const QString &except, int patienceMs = 10000)
    {
        const QRegularExpression skip = QRegularExpression::fromWildcard(except);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < patienceMs) {
            for (const QString &w : shownWindows())
                if (!known.contains(w) && !skip.match(windowName(w)).hasMatch())
                    return double(t.nsecsElapsed()) / 1e9;
            usleep(5000);
        }
        return -1;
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
        if (procFolder_ >= 0) {
            ::close(procFolder_);
            procFolder_ = -1;
        }
        return peak;
    }

private:
    // The resident memory of the process whose /proc folder is open as folder (statm's second
    // figure, in pages: anonymous memory, file pages and shared memory together, as VmRSS).
    static double residentMiB(int folder)
    {
        if (folder < 0)
            return 0;
        const int fd = ::openat(folder, "statm", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return 0;
        char text[128];
        const ssize_t got = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (got <= 0)
            return 0;
        text[got] = 0;
        long size = 0, resident = 0;
        return std::sscanf(text, "%ld %ld", &size, &resident) == 2
                   ? double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0
                   : 0;
    }
    long processorTicks() const
    {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid_));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray stat = f.readAll();
        // Past the name in its brackets: the fields from the state on; user and system time are
        // the 14th and 15th of the line.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 12 ? fields[11].toLong() + fields[12].toLong() : -1;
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
    int procFolder_ = -1;
    QString window_;
    std::atomic<bool> stop_{false};
    std::atomic<double> peak_{0};
    std::atomic<int> step_{0}, stepAtPeak_{0};
    std::thread watch_;
};

} // namespace bench
