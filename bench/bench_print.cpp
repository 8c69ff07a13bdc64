// Printing a long document to PDF with both renderers: 20 000 rows (or as many as the first
// argument says; a second argument names a folder that keeps the files) x 5 columns of short Japanese
// text (every tenth cell two lines), frames on, through the document window's own print command.
// Layout-first should stay within 1.5 times the file size and the time of quality-first.
#include "BenchDocument.h"
#include "common/Globals.h"
#include "document/storage/DocumentFile.h"
#include "document/storage/WindowStorage.h"
#include "document/window/ListWinM.h"
#include "fw/Testing.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    fw::testing::setScripted(true);
    Globals::ResetAll();
    Globals::gPref[22] = 1;
    Globals::gPref[37] = 12;
    Globals::gPrefS[11] = "osaka";

    // Optional: the number of rows, and a folder that keeps the printed files.
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const int cols = 5;
    QTemporaryDir tmp;
    const QDir dir(argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path());
    const QString path = dir.filePath("long.qlm");
    {
        QSaveFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(docfile::write(benchDocument(rows, cols)));
        f.commit();
    }
    auto *w = new ListWinM;
    w->InitApp();
    w->pIdxPath = path;
    if (!WindowStorage::LoadFile(*w)) {
        std::printf("the document did not open\n");
        delete w;
        return 1;
    }

    Globals::gPref[27] = 111; // name, date and page number
    Globals::gPref[28] = 1;   // frames
    Globals::gPref[30] = 0;   // no options dialog
    double seconds[2] = {0, 0};
    double megabytes[2] = {0, 0};
    for (int quality : {1, 0}) {
        Globals::gPref[29] = quality;
        const QString pdf = dir.filePath(quality ? "quality.pdf" : "layout.pdf");
        fw::testing::pushText(pdf, QDialog::Accepted);
        QElapsedTimer t;
        t.start();
        w->PrintFile();
        seconds[quality] = double(t.nsecsElapsed()) / 1e9;
        megabytes[quality] = double(QFile(pdf).size()) / 1e6;
        std::printf("%d rows, %s: %.2f s, %.1f MB\n", rows, quality ? "quality-first" : "layout-first ",
                    seconds[quality], megabytes[quality]);
    }
    std::printf("layout-first / quality-first: time %.2fx, size %.2fx (limit 1.5x each)\n",
                seconds[0] / seconds[1], megabytes[0] / megabytes[1]);
    w->pChanged = false;
    delete w;
    return 0;
}
