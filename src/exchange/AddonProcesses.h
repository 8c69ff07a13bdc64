#pragma once
// The processes an add-on run leaves behind. A script can start programs that leave its process
// group (setsid, setpgid) or its tree (a daemon that forks twice): while any run goes, the program
// is a child subreaper, so that whatever a run orphans becomes the program's child instead of
// escaping; each run's environment carries a marker of its own, so that an orphan is told apart
// from what the program starts outside any add-on (a browser the desktop opens for a web address).
// When a run ends, its descendants are found in /proc, ended and reaped.

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QtGlobal>
#include <sys/types.h>

namespace exchange::addonprocs {

// What a run is known by.
struct RunMark {
    quint64 serial = 0; // the number in its marker
    quint64 start = 0;  // when its leader started, in the ticks /proc/<pid>/stat counts in
    pid_t leader = 0;   // its process while it runs, else 0
    pid_t group = 0;    // its process group, else 0
};

// A process by its number and its start: a number the system hands out again is another process.
struct Proc {
    pid_t pid = 0;
    quint64 start = 0;
    bool zombie = false;
    bool operator==(const Proc &o) const { return pid == o.pid && start == o.start; }
};

// The environment variable that marks a run, and its value for a run (serial 0: the program
// itself, so that what it starts outside any add-on carries a marker that names no run).
QByteArray markerName();
QByteArray markerValue(quint64 serial);
// Puts the program's own marker into its environment; once, early, before anything is started.
void prepare();
// A new run's serial (never 0).
quint64 nextSerial();
// The start of a process; 0 when there is none.
quint64 startOf(pid_t pid);

// While at least one run is held, the program is a child subreaper.
void hold();
void release();

// Every process that descends from the runs, their leaders not counted. leaders: the processes
// the program runs itself and waits for through QProcess (never counted, never reaped here).
// Besides the processes below a run's leader and in its group, an orphan the program adopted is
// counted with a run when its marker names the run, or when it carries no marker of this program
// at all (its environment was cleared, or it has ended), is outside the program's own process
// group and started after the run did.
QList<Proc> descendants(const QList<RunMark> &runs, const QSet<pid_t> &leaders);
// Sends sig to each that is still the same process and has not ended.
void signalAll(const QList<Proc> &procs, int sig);
// Reaps each that has ended and is the program's child.
void reap(const QList<Proc> &procs);

} // namespace exchange::addonprocs
