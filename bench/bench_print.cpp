// Printing a long document to PDF: 20 000 and 100 000 rows (or the counts named) x 5 columns of
// short Japanese text (every tenth cell two lines), both renderers, with and without frames,
// through the document window's own print command. Each print runs in a process of its own: the
// print command's time, the file's size and the process's peak memory (wait4's ru_maxrss) are
// shown, each also as a ratio to the frame-less layout-first print of the same rows, with the
// peak of the document loaded before any print for comparison. Frames should cost at most 1.5
// times the file size and the time of the same print without them.
//
//   bench_print                                   20 000 and 100 000 rows
//   bench_print 5000 ...                          the row counts named
//   bench_print --print doc.qlm quality frames out.pdf
//                                                 one print alone, for a profiler
#include "BenchChild.h"
#include "BenchDocument.h"
#include "BenchHome.h"
#include "common/Globals.h"
#include "document/storage/DocumentFile.h"
#include "document/storage/DocumentStorage.h"
#include "document/window/ListWinM.h"
#include "fw/Testing.h"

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

namespace {

// One print in this process: the document opened in a multi-line window, printed once.
int childPrint(int argc, char **argv)
{
    BenchHome env;
    QApplication app(argc, argv);
    fw::testing::setScripted(true);
    Globals::ResetAll();
    Globals::gSettings().setPositionOnlyOnSave(1);
    Globals::gSettings().setDefaultFontSize(12);
    Globals::gSettings().setDefaultFontName("osaka");
    const QString doc = QString::fromLocal8Bit(argv[2]);
    const bool quality = std::atoi(argv[3]) != 0;
    const bool frames = std::atoi(argv[4]) != 0;
    const QString pdf = QString::fromLocal8Bit(argv[5]);
    auto *w = new ListWinM;
    w->InitApp();
    w->docState.pIdxPath = doc;
    if (!DocumentStorage(*w).LoadFile()) {
        std::fprintf(stderr, "the document did not open\n");
        return 1;
    }
    std::printf("loadedKb=%ld\n", statusKb("VmHWM"));
    Globals::gSettings().setPrintHeaderFooter(111); // name, date and page number
    Globals::gSettings().setPrintGridLines(frames ? 1 : 0);
    Globals::gSettings().setPrintRenderer(quality ? 1 : 0);
    Globals::gSettings().setPrintOptionsDialog(0); // no options dialog
    fw::testing::pushText(pdf, QDialog::Accepted);
    QElapsedTimer t;
    t.start();
    w->PrintFile();
    std::printf("seconds=%.6f\n", double(t.nsecsElapsed()) / 1e9);
    std::printf("bytes=%lld\n", static_cast<long long>(QFileInfo(pdf).size()));
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--print") == 0)
        return childPrint(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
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
            f.write(docfile::write(benchDocument(rows, 5)));
            f.commit();
        }
        struct Kind { const char *name; bool quality, frames; };
        const Kind kinds[] = {{"layout-first", false, false}, {"layout-first, frames", false, true},
                              {"quality-first", true, false}, {"quality-first, frames", true, true}};
        double base[3] = {0, 0, 0};
        double withoutFrames[2][2] = {{0, 0}, {0, 0}}; // [quality][time, size]
        std::printf("%d rows x 5 columns\n", rows);
        std::printf("  %-22s %8s %7s %9s %7s %9s %7s %10s\n", "print", "time s", "x", "PDF MB", "x",
                    "peak MiB", "x", "loaded MiB");
        for (const Kind &k : kinds) {
            const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
            const Run r = runChild({QStringLiteral("--print"), doc, QString::number(k.quality),
                                    QString::number(k.frames), pdf});
            QFile::remove(pdf);
            if (!r.ok) {
                std::printf("  %-22s failed\n", k.name);
                ok = false;
                continue;
            }
            const double seconds = r.v.value(QStringLiteral("seconds"));
            const double mb = r.v.value(QStringLiteral("bytes")) / 1e6;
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
            std::printf("  %-22s %8.2f %6.2fx %9.2f %6.2fx %9.1f %6.2fx %10.1f\n", k.name, seconds,
                        ratio(seconds, base[0]), mb, ratio(mb, base[1]), r.peakMiB,
                        ratio(r.peakMiB, base[2]), r.v.value(QStringLiteral("loadedKb")) / 1024.0);
            if (k.frames)
                std::printf("  %-22s frames cost %.2fx the time, %.2fx the size (limit 1.5x each)\n", "",
                            ratio(seconds, withoutFrames[k.quality][0]), ratio(mb, withoutFrames[k.quality][1]));
        }
    }
    return ok ? 0 : 1;
}
