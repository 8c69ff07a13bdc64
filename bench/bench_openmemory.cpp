// The memory an open takes beyond what its document keeps, in the program itself as a user runs
// it (RealProgram.h: the built executable started from nothing on the X server, its menu bar
// and its file chooser driven with the X server's own input, the Japanese user's locale).
//
//   xvfb-run -a -s '-screen 0 1280x900x24' bench_openmemory [rows] [columns] [runs]
//   bench_openmemory --write path [rows] [columns]
//       Only writes the document (for a profiler's run of the program on it).
//
// A document of the benchmarks' table (BenchTable.h: the real list unless told, its kinds
// repeated across the columns) is written once, 100 000 rows by 64 columns unless named; each
// run (5 unless named) is a process of its own that opens it through 開く and its chooser, then
// waits until the program has drawn it and gone quiet. Per run: the process's peak (VmHWM), what
// it keeps resident once quiet (VmRSS, and its anonymous part), the peak over what stays, and the
// seconds from the chooser's answer to the document's window showing and to the program going
// quiet (the rows fitted and the grid painted), and the processor time the program spent between
// (steadier than the seconds on a busy machine). Medians and ranges. QUELMO_BENCH_PROGRAM names
// another build's program (the other edition's, or an older build's) for a figure beside it;
// with QUELMO_BENCH_EDITION=Quelmo the document is the single-line edition's own kind (rows of
// one height), which that edition opens without asking whether a multi-line one should be.
#include "BenchDocument.h"
#include "RealProgram.h"

#include "docfile/DocumentFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct OpenSpread {
    double median = 0, low = 0, high = 0;
};

OpenSpread spreadOf(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

bool singleLineProgram()
{
    return qEnvironmentVariable("QUELMO_BENCH_EDITION") == QLatin1String("Quelmo");
}

// The document, written whole; false when the file would not take it.
bool writeOpenDocument(const QString &path, int rows, int columns)
{
    QByteArray bytes;
    {
        docfile::Document d = benchTableDocument(rows, columns);
        if (singleLineProgram())
            d.pref[docfile::SetRowHeightMode] = 0;
        bytes = docfile::write(d);
    }
    QFile f(path);
    return !bytes.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// One open in a program of its own; false when a window did not come.
bool openOnce(const QString &qlm, QMap<QString, double> &v)
{
    bench::RealProgram p;
    if (!p.started())
        return false;
    const auto settled = [] { usleep(300000); }; // a person reads the window before acting
    settled();
    v.insert(QStringLiteral("start"), p.memory().resident);
    p.chooseFromFirstMenu(2); // 新規, 開く (the items on with no document)
    if (p.waitForWindow(QStringLiteral("開く — *")).isEmpty())
        return false;
    settled();
    v.insert(QStringLiteral("chooser"), p.memory().resident);
    v.insert(QStringLiteral("chooserPeak"), p.memory().peak);
    p.type(qlm);
    const double processorBefore = p.processorSeconds();
    const QStringList known = p.shownWindowIds();
    QElapsedTimer answered;
    p.key(QStringLiteral("Return"));
    answered.start();
    const QString shown = p.waitForWindow(QFileInfo(qlm).fileName() + QStringLiteral(" — *"), 1, 120000);
    if (shown.isEmpty())
        return false;
    v.insert(QStringLiteral("shownAt"), double(answered.nsecsElapsed()) / 1e9);
    p.waitUntilIdle();
    // waitUntilIdle returns a quiet stretch after the work ended.
    v.insert(QStringLiteral("quietAt"), double(answered.nsecsElapsed()) / 1e9 - 0.6);
    v.insert(QStringLiteral("processor"), p.processorSeconds() - processorBefore);
    const bench::ProcessMemory after = p.memory();
    v.insert(QStringLiteral("peak"), after.peak);
    v.insert(QStringLiteral("resident"), after.resident);
    v.insert(QStringLiteral("anonymous"), after.anonymous);
    v.insert(QStringLiteral("over"), 100.0 * (after.peak / std::max(after.resident, 1.0) - 1.0));
    p.end();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--write") == 0)
        return writeOpenDocument(QString::fromLocal8Bit(argv[2]), argc > 3 ? std::max(1, std::atoi(argv[3])) : 100000,
                                 argc > 4 ? std::clamp(std::atoi(argv[4]), 1, 64) : 64)
                   ? 0
                   : 1;
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int columns = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 64) : 64;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    if (const QString missing = bench::RealProgram::missing(); !missing.isEmpty()) {
        std::printf("the program itself: needs %s\n", qPrintable(missing));
        return 1;
    }
    QTemporaryDir dir;
    const QString qlm = dir.filePath(QStringLiteral("table.qlm"));
    if (!writeOpenDocument(qlm, rows, columns)) {
        std::printf("the document could not be written\n");
        return 1;
    }
    std::printf("== the open of a document in the program itself (%s, on the X server, through 開く and its "
                "chooser): %d rows x %d columns of %s, %.1f MB, %d processes; medians [low-high]\n",
                qPrintable(QFileInfo(bench::RealProgram::executable()).fileName()), rows, columns,
                qPrintable(benchDataLabel()), double(QFileInfo(qlm).size()) / 1e6, runs);
    std::printf("   the machine: %s; LANG of the program ja_JP.UTF-8; the document %s\n",
                qPrintable(bench::machineNotes()), singleLineProgram() ? "single-line (rows of one height)" : "multi-line");
    std::vector<QMap<QString, double>> all;
    for (int i = 0; i < runs; ++i) {
        QMap<QString, double> v;
        if (!openOnce(qlm, v)) {
            std::printf("run %d FAILED (a window did not come)\n", i + 1);
            return 1;
        }
        all.push_back(v);
    }
    const struct {
        const char *label, *key, *unit;
    } lines[] = {
        {"started: resident", "start", "MiB"},
        {"chooser open: resident", "chooser", "MiB"},
        {"chooser open: peak so far (VmHWM)", "chooserPeak", "MiB"},
        {"the document's window shown, s after the answer", "shownAt", "s  "},
        {"opened, drawn and quiet, s after the answer", "quietAt", "s  "},
        {"processor time of the open (user and system)", "processor", "s  "},
        {"whole process: peak (VmHWM)", "peak", "MiB"},
        {"resident once quiet (VmRSS)", "resident", "MiB"},
        {"anonymous once quiet", "anonymous", "MiB"},
        {"peak over what stays", "over", "%  "},
    };
    for (const auto &line : lines) {
        std::vector<double> v;
        for (const auto &r : all)
            v.push_back(r.value(QString::fromLatin1(line.key)));
        const OpenSpread s = spreadOf(v);
        const bool fine = line.unit[0] == 's';
        std::printf(fine ? "   %-48s %8.3f %s [%.3f-%.3f]\n" : "   %-48s %8.1f %s [%.1f-%.1f]\n", line.label, s.median,
                    line.unit, s.low, s.high);
    }
    return 0;
}
