#pragma once
// A benchmark runs the program against a home folder of its own, so the user's preferences,
// key assignments and add-ons neither slow it nor change what it measures.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

struct BenchHome {
    QTemporaryDir home;
    BenchHome()
    {
        made().push_back(&home);
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ~BenchHome() { std::erase(made(), &home); }
    BenchHome(const BenchHome &) = delete;
    BenchHome &operator=(const BenchHome &) = delete;
    QString filePath(const QString &name) const { return home.filePath(name); }

    // The homes of this process still standing: a benchmark that leaves at once removes them
    // first (its documents of a million rows are hundreds of megabytes each).
    static std::vector<QTemporaryDir *> &made()
    {
        static std::vector<QTemporaryDir *> homes;
        return homes;
    }
};

namespace bench {
// Leaves the process at once: tearing the program down is no part of the figures, but the homes'
// files must not stay behind, as no destructor runs.
[[noreturn]] inline void exitNow(int code)
{
    std::fflush(nullptr);
    for (QTemporaryDir *home : BenchHome::made())
        home->remove();
    std::_Exit(code);
}
} // namespace bench
