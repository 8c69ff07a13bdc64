#include "exchange/AddonProcesses.h"

#include <QHash>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace exchange::addonprocs {

namespace {

// One process as /proc/<pid>/stat tells it.
struct ProcEntry {
    pid_t pid = 0, parent = 0, group = 0, session = 0;
    quint64 start = 0;
    char state = 0;
};

// The most of a process's environment looked through for the marker.
constexpr qsizetype kEnvironmentRead = 1024 * 1024;

int g_holds = 0;
quint64 g_serial = 0;

// Reads up to size bytes of a file under /proc; -1 when it cannot be opened.
qsizetype readProcFile(const char *path, char *buf, qsizetype size)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    qsizetype got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buf + got, size_t(size - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    return got;
}

bool readEntry(pid_t pid, ProcEntry &e)
{
    char path[48];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    char buf[1024];
    const qsizetype n = readProcFile(path, buf, qsizetype(sizeof buf) - 1);
    if (n <= 0)
        return false;
    buf[n] = 0;
    // The name in parentheses may hold blanks and parentheses: the fields follow the last ')'.
    const char *close = std::strrchr(buf, ')');
    if (!close || close[1] != ' ' || close[2] == 0)
        return false;
    e.pid = pid;
    e.state = close[2];
    // After the state: parent, group, session, and 15 more up to the start (the 22nd field).
    const char *at = close + 3;
    unsigned long long f[19];
    for (unsigned long long &v : f) {
        char *end = nullptr;
        v = std::strtoull(at, &end, 10);
        if (end == at)
            return false;
        at = end;
    }
    e.parent = pid_t(f[0]);
    e.group = pid_t(f[1]);
    e.session = pid_t(f[2]);
    e.start = f[18];
    return true;
}

QHash<pid_t, ProcEntry> scanProcesses()
{
    QHash<pid_t, ProcEntry> table;
    DIR *d = ::opendir("/proc");
    if (!d)
        return table;
    while (const dirent *ent = ::readdir(d)) {
        const char *name = ent->d_name;
        if (*name < '1' || *name > '9' || std::strspn(name, "0123456789") != std::strlen(name))
            continue;
        ProcEntry e;
        if (readEntry(pid_t(std::atol(name)), e))
            table.insert(e.pid, e);
    }
    ::closedir(d);
    return table;
}

enum class Mark { Run, Program, None };

// The marker in the environment a process was started with: Run (with its serial) for one of
// this program's runs, Program for what this program started outside any run, None when there is
// no marker of this program (or the environment cannot be read).
Mark markOf(pid_t pid, quint64 &serial)
{
    char path[48];
    std::snprintf(path, sizeof path, "/proc/%d/environ", int(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Mark::None;
    QByteArray env;
    char buf[16384];
    while (env.size() < kEnvironmentRead) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        env.append(buf, n);
    }
    ::close(fd);
    const QByteArray key = markerName() + '=';
    qsizetype at = key.size();
    if (!env.startsWith(key)) {
        at = env.indexOf('\0' + key);
        if (at < 0)
            return Mark::None;
        at += 1 + key.size();
    }
    const qsizetype end = env.indexOf('\0', at);
    const QByteArray value = env.mid(at, end < 0 ? -1 : end - at);
    const qsizetype dot = value.indexOf('.');
    bool pidOk = false, serialOk = false;
    const qint64 owner = value.left(dot).toLongLong(&pidOk);
    serial = value.mid(dot + 1).toULongLong(&serialOk);
    if (dot < 0 || !pidOk || !serialOk || owner != ::getpid())
        return Mark::None;
    return serial == 0 ? Mark::Program : Mark::Run;
}

// The process as it is now, when it is still the one meant.
std::optional<ProcEntry> sameProcess(const Proc &p)
{
    ProcEntry e;
    if (!readEntry(p.pid, e) || e.start != p.start)
        return std::nullopt;
    return e;
}

} // namespace

QByteArray markerName()
{
    return QByteArrayLiteral("QUELMO_ADDON_RUN");
}

QByteArray markerValue(quint64 serial)
{
    return QByteArray::number(qint64(::getpid())) + '.' + QByteArray::number(serial);
}

void prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ::setenv(markerName().constData(), markerValue(0).constData(), 1);
}

quint64 nextSerial()
{
    return ++g_serial;
}

quint64 startOf(pid_t pid)
{
    ProcEntry e;
    return pid > 0 && readEntry(pid, e) ? e.start : 0;
}

void hold()
{
    if (g_holds++ == 0)
        ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
}

void release()
{
    if (g_holds > 0 && --g_holds == 0)
        ::prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0);
}

QList<Proc> descendants(const QList<RunMark> &runs, const QSet<pid_t> &leaders)
{
    QList<Proc> found;
    if (runs.isEmpty())
        return found;
    const QHash<pid_t, ProcEntry> table = scanProcesses();
    const pid_t self = ::getpid();
    const pid_t ownGroup = ::getpgrp();
    quint64 earliest = runs.first().start;
    QSet<quint64> serials;
    QSet<pid_t> runLeaders, groups;
    for (const RunMark &r : runs) {
        earliest = std::min(earliest, r.start);
        serials.insert(r.serial);
        if (r.leader > 0)
            runLeaders.insert(r.leader);
        if (r.group > 0)
            groups.insert(r.group);
    }
    QHash<pid_t, QList<pid_t>> children;
    for (const ProcEntry &e : table)
        children[e.parent].append(e.pid);

    QList<pid_t> tops;
    for (pid_t c : children.value(self)) {
        const ProcEntry &e = table[c];
        if (leaders.contains(c)) {
            // A run's own process: what runs below it is the run's; it is QProcess's to wait for.
            if (runLeaders.contains(c))
                tops.append(c);
            continue;
        }
        // An orphan the program adopted while a run went, known by its marker. One without (it
        // has ended and shows no environment any more, or its environment was cleared) is taken
        // when it started after the runs did, outside the program's own process group, where
        // every child the program starts and waits for by itself stays (a run's processes are in
        // the run's group, or one they made).
        const bool unmarkedOfARun = e.group != ownGroup && e.start >= earliest;
        bool take = false;
        if (e.state == 'Z') {
            take = unmarkedOfARun;
        } else {
            quint64 serial = 0;
            switch (markOf(c, serial)) {
            case Mark::Run:
                take = serials.contains(serial);
                break;
            case Mark::Program:
                break; // started by the program outside any add-on
            case Mark::None:
                take = unmarkedOfARun;
                break;
            }
        }
        if (take)
            tops.append(c);
    }
    // The runs' groups and sessions, should a member live outside the program's tree (when the
    // system would not make the program a subreaper).
    for (const ProcEntry &e : table)
        if (e.pid != self && !leaders.contains(e.pid) && (groups.contains(e.group) || groups.contains(e.session)))
            tops.append(e.pid);

    QSet<pid_t> seen;
    while (!tops.isEmpty()) {
        const pid_t p = tops.takeLast();
        if (p == self || seen.contains(p))
            continue;
        seen.insert(p);
        if (!leaders.contains(p)) {
            const ProcEntry &e = table[p];
            found.append(Proc{p, e.start, e.state == 'Z'});
        }
        tops.append(children.value(p));
    }
    return found;
}

void signalAll(const QList<Proc> &procs, int sig)
{
    for (const Proc &p : procs) {
        if (p.zombie)
            continue;
#ifdef SYS_pidfd_open
        // Through a handle on the process, looked at once the handle is held: a number the system
        // has given to another process meanwhile is never signalled.
        const int fd = int(::syscall(SYS_pidfd_open, p.pid, 0));
        if (fd >= 0) {
            if (sameProcess(p))
                ::syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0);
            ::close(fd);
            continue;
        }
        if (errno != ENOSYS)
            continue; // gone
#endif
        if (sameProcess(p))
            ::kill(p.pid, sig);
    }
}

void reap(const QList<Proc> &procs)
{
    const pid_t self = ::getpid();
    for (const Proc &p : procs) {
        const std::optional<ProcEntry> e = sameProcess(p);
        if (e && e->state == 'Z' && e->parent == self)
            ::waitpid(p.pid, nullptr, WNOHANG);
    }
}

} // namespace exchange::addonprocs
