#pragma once
// A benchmark's child process: this program again with other arguments, its "key=value" lines
// read, its own peak memory as the system counted it for that child alone (wait4's ru_maxrss).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

struct Run {
    QMap<QString, double> v;
    double wall = 0;
    double peakMiB = 0; // the whole process's peak resident memory
    bool ok = false;
};

inline Run runChild(const QStringList &args)
{
    Run r;
    QList<QByteArray> argBytes{QFile::encodeName(QCoreApplication::applicationFilePath())};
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
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    QByteArray text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, n);
    close(out[0]);
    int status = 0;
    struct rusage ru {};
    if (pid < 0 || wait4(pid, &status, 0, &ru) != pid)
        return r;
    r.wall = double(t.nsecsElapsed()) / 1e9;
    r.peakMiB = double(ru.ru_maxrss) / 1024.0;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    for (const QByteArray &line : text.split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            r.v.insert(QString::fromLatin1(line.left(eq)), line.mid(eq + 1).toDouble());
    }
    return r;
}
