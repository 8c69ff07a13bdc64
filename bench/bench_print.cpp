// Printing a long document to PDF: 20 000 and 100 000 rows (or the counts named) x 5 columns of
// the benchmarks' table (BenchTable.h: names, dates, addresses, amounts and notes of the real
// list, unless QUELMO_BENCH_DATA=cyclic asks for the old cyclic table), both renderers, with and without frames, through the document window's own
// print command. Each print runs in a process of its own, five times: the print command's time
// (median with the lowest and highest, its user and system time and page faults), the file's
// size and the process's peak memory (wait4's ru_maxrss, median) are shown, each also as a ratio
// to the frame-less layout-first print of the same rows, with the peak of the document loaded
// before any print for comparison. Frames should cost at most 1.5 times the file size and the
// time of the same print without them.
//
// A huge cell: a table of 200 x 5 short words with one cell of a million lines, and one with a
// cell of a single line of 50 M characters, printed in both window kinds by both renderers. A
// sheet shows a few dozen lines and a few hundred characters of such a cell, and printing it
// should cost about what printing the same table with a small cell in its place costs. Each
// print gets a time limit (a print past it is shown as such); five prints each, medians.
//
//   bench_print                                   20 000 and 100 000 rows
//   bench_print 5000 ...                          the row counts named
//   bench_print --huge [lines] [characters] [limit s]
//                                                 the huge cells (1 000 000, 50 000 000, 60)
//   bench_print --print doc.qlm quality frames out.pdf [single]
//                                                 one print alone, for a profiler
#include "BenchChild.h"
#include "support/DocumentWindowProbe.h"
#include "BenchDocument.h"
#include "BenchHome.h"
#include "common/Globals.h"
#include "common/SettingsInUse.h"
#include "docfile/DocumentFile.h"
#include "window/WindowStorage.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "fw/Testing.h"
#include "model/ColumnTable.h"
#include "model/DocumentSettings.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"
#include "model/TableModel.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One print in this process: the document opened in a multi-line window (a single-line one when
// a sixth argument says "single"), printed once; a time limit in BENCH_PRINT_LIMIT ends it.
int childPrint(int argc, char **argv)
{
    bench::WindowsProcess process(argc, argv);
    process.settings.setPositionOnlyOnSave(1);
    const QString doc = QString::fromLocal8Bit(argv[2]);
    const bool quality = std::atoi(argv[3]) != 0;
    const bool frames = std::atoi(argv[4]) != 0;
    const QString pdf = QString::fromLocal8Bit(argv[5]);
    const bool single = argc > 6 && std::strcmp(argv[6], "single") == 0;
    DocumentWindow *w = single ? static_cast<DocumentWindow *>(new SingleLineWindow) : new MultiLineWindow;
    w->useAppSettings(process.settings);
    w->start();
    w->setSourceFile(doc);
    if (!DocumentWindowProbe(*w).storage().loadFile()) {
        std::fprintf(stderr, "the document did not open\n");
        return 1;
    }
    std::printf("loadedKb=%ld\n", statusKb("VmHWM"));
    process.settings.setPrintHeaderFooter(111); // name, date and page number
    process.settings.setPrintGridLines(frames ? 1 : 0);
    process.settings.setPrintRenderer(quality ? 1 : 0);
    process.settings.setPrintOptionsDialog(0); // no options dialog
    fw::testing::pushText(pdf, QDialog::Accepted);
    if (const int limit = qEnvironmentVariableIntValue("BENCH_PRINT_LIMIT"); limit > 0)
        alarm(unsigned(limit));
    const bench::Usage u = bench::measure([w] { DocumentWindowProbe(*w).printDocument(); });
    std::printf("seconds=%.6f\nuser=%.6f\nsystem=%.6f\nfaults=%ld\n", u.wall, u.user, u.system, u.faults);
    std::printf("bytes=%lld\n", static_cast<long long>(QFileInfo(pdf).size()));
    std::fflush(stdout);
    bench::exitNow(0);
}

bool writeDocument(const QString &path, const docfile::Document &d)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(docfile::write(d)) >= 0 && f.commit();
}

// One print run in five processes of its own: the print command's own figures, each process's
// peak, the peak with the document loaded and the file's size (medians); the time of the
// slowest process when one failed.
struct Prints {
    bench::Samples print;
    double peakMiB = 0, loadedMiB = 0, mb = 0, failedWall = -1;
    bool ok = true;
};

Prints printFive(const QStringList &args, const QString &pdf)
{
    Prints p;
    std::vector<double> peak, loaded, mb;
    for (int run = 0; run < 5 && p.ok; ++run) {
        const Run r = runChild(args);
        QFile::remove(pdf);
        if (!r.ok) {
            p.ok = false;
            p.failedWall = r.wall;
            break;
        }
        p.print.add({r.v.value(QStringLiteral("seconds")), r.v.value(QStringLiteral("user")),
                     r.v.value(QStringLiteral("system")), long(r.v.value(QStringLiteral("faults")))});
        peak.push_back(r.peakMiB);
        loaded.push_back(r.v.value(QStringLiteral("loadedKb")) / 1024.0);
        mb.push_back(r.v.value(QStringLiteral("bytes")) / 1e6);
    }
    p.peakMiB = bench::spreadOf(peak).median;
    p.loadedMiB = bench::spreadOf(loaded).median;
    p.mb = bench::spreadOf(mb).median;
    return p;
}

// The huge cells against the same table with a small cell in their place.
int hugeCells(const QDir &dir, int lines, qsizetype characters, int limit)
{
    constexpr int kRows = 200, kCols = 5, kRow = 3, kCol = 1;
    struct Doc { QString name, path; };
    std::vector<Doc> docs;
    {
        docfile::Document d = benchDocument(kRows, kCols);
        d.pref[3] = 1; // the row-height mode of lines; the rows keep the heights stored with them
        docs.push_back({QStringLiteral("small cell"), dir.filePath(QStringLiteral("small.qlm"))});
        if (!writeDocument(docs.back().path, d))
            return 2;
        d.cells[qsizetype(kRow) * kCols + kCol] = hugeLines(lines);
        docs.push_back({QStringLiteral("%1 lines").arg(lines), dir.filePath(QStringLiteral("lines.qlm"))});
        if (!writeDocument(docs.back().path, d))
            return 2;
        QString line(characters, QLatin1Char('a'));
        for (qsizetype i = 0; i < characters; i += 10)
            line[i] = QChar(u'東');
        d.cells[qsizetype(kRow) * kCols + kCol] = std::move(line);
        docs.push_back({QStringLiteral("1 line of %1 M").arg(double(characters) / 1e6), dir.filePath(QStringLiteral("line.qlm"))});
        if (!writeDocument(docs.back().path, d))
            return 2;
    }
    qputenv("BENCH_PRINT_LIMIT", QByteArray::number(limit));
    std::printf("%d x %d short words, cell (%d, %d) replaced; time limit %d s a print\n", kRows, kCols, kRow,
                kCol, limit);
    std::printf("  %-20s %-8s %-14s %9s %9s %10s  %s\n", "cell", "window", "renderer", "PDF MB", "peak MiB",
                "loaded MiB", "print: median of 5 [lowest-highest], user, system, faults");
    bool ok = true;
    for (const Doc &doc : docs)
        for (const char *window : {"single", "multi"})
            for (bool quality : {false, true}) {
                const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
                const Prints r = printFive({QStringLiteral("--print"), doc.path, QString::number(quality),
                                            QStringLiteral("0"), pdf, QString::fromLatin1(window)},
                                           pdf);
                const char *renderer = quality ? "quality-first" : "layout-first";
                if (!r.ok) {
                    std::printf("  %-20s %-8s %-14s failed or over %d s (%.1f s)\n", qPrintable(doc.name), window,
                                renderer, limit, r.failedWall);
                    ok = false;
                    continue;
                }
                std::printf("  %-20s %-8s %-14s %9.2f %9.1f %10.1f  %s\n", qPrintable(doc.name), window, renderer,
                            r.mb, r.peakMiB, r.loadedMiB, r.print.text().c_str());
                std::fflush(stdout);
            }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if ((argc == 6 || argc == 7) && std::strcmp(argv[1], "--print") == 0)
        return childPrint(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--huge") == 0) {
        QTemporaryDir tmp;
        const int lines = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000000;
        const qsizetype characters = argc > 3 ? std::max<qsizetype>(1, std::atoll(argv[3])) : 50000000;
        const int limit = argc > 4 ? std::max(1, std::atoi(argv[4])) : 60;
        return hugeCells(QDir(tmp.path()), lines, characters, limit);
    }
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty())
        counts = {20000, 100000};
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    bool ok = true;
    for (int rows : counts) {
        const QString doc = dir.filePath(QStringLiteral("long%1.qlm").arg(rows));
        {
            QSaveFile f(doc);
            f.open(QIODevice::WriteOnly);
            // Names, dates, prices, codes and notes.
            // Names, dates, addresses, amounts and notes (the old table: names, dates, prices,
            // codes and notes).
            const std::vector<int> fields = benchCyclicData() ? std::vector<int>{1, 3, 7, 8, 9}
                                                              : std::vector<int>{1, 3, 5, 8, 9};
            f.write(docfile::write(benchTableDocument(rows, 5, fields)));
            f.commit();
        }
        struct Kind { const char *name; bool quality, frames; };
        const Kind kinds[] = {{"layout-first", false, false}, {"layout-first, frames", false, true},
                              {"quality-first", true, false}, {"quality-first, frames", true, true}};
        double base[3] = {0, 0, 0};
        double withoutFrames[2][2] = {{0, 0}, {0, 0}}; // [quality][time, size]
        std::printf("%d rows x 5 columns of %s\n", rows, qPrintable(benchDataLabel()));
        std::printf("  %-22s %8s %7s %9s %7s %9s %7s %10s  %s\n", "print", "time s", "x", "PDF MB", "x",
                    "peak MiB", "x", "loaded MiB", "median of 5 [lowest-highest], user, system, faults");
        for (const Kind &k : kinds) {
            const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
            const Prints r = printFive({QStringLiteral("--print"), doc, QString::number(k.quality),
                                        QString::number(k.frames), pdf},
                                       pdf);
            if (!r.ok) {
                std::printf("  %-22s failed\n", k.name);
                ok = false;
                continue;
            }
            const double seconds = r.print.wall().median;
            const double mb = r.mb;
            if (!k.quality && !k.frames) {
                base[0] = seconds;
                base[1] = mb;
                base[2] = r.peakMiB;
            }
            if (!k.frames) {
                withoutFrames[k.quality][0] = seconds;
                withoutFrames[k.quality][1] = mb;
            }
            auto ratio = [](double v, double b) { return b > 0 ? v / b : 0.0; };
            std::printf("  %-22s %8.2f %6.2fx %9.2f %6.2fx %9.1f %6.2fx %10.1f  %s\n", k.name, seconds,
                        ratio(seconds, base[0]), mb, ratio(mb, base[1]), r.peakMiB, ratio(r.peakMiB, base[2]),
                        r.loadedMiB, r.print.text().c_str());
            std::fflush(stdout);
            if (k.frames)
                std::printf("  %-22s frames cost %.2fx the time, %.2fx the size (limit 1.5x each)\n", "",
                            ratio(seconds, withoutFrames[k.quality][0]), ratio(mb, withoutFrames[k.quality][1]));
        }
    }
    return ok ? 0 : 1;
}
