#pragma once
// A benchmark's child process: this program again with other arguments, its "key=value" lines
// read, its own peak memory as the system counted it for that child alone (wait4's ru_maxrss);
// and a process's own memory figures as the system keeps them.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <fstream>
#include <string>
#include <vector>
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
    if (pipe(out) != 0)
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
