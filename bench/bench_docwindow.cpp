// Opening and saving a large document through the windows themselves (file, codec and grid):
// 100 000 rows x 10 columns of short Japanese text, in a single-line and a multi-line window.
#include "common/Globals.h"
#include "common/SettingsInUse.h"
#include "BenchDocument.h"
#include "docfile/DocumentFile.h"
#include "document/window/WindowStorage.h"
#include "document/window/ListWin.h"
#include "document/window/ListWinM.h"
#include "fw/Testing.h"
#include "grid/ColumnModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QByteArray bigFile(int rows, int cols)
{
    docfile::Document d = benchDocument(rows, cols);
    d.pref[15] = 3;
    d.pref[16] = 3;
    return docfile::write(d);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    fw::testing::setScripted(true);
    Globals::ResetAll();
    Globals::gSettings().setPositionOnlyOnSave(1);
    Globals::gSettings().setDefaultFontSize(12);
    Globals::gSettings().setDefaultFontName("osaka");

    QTemporaryDir dir;
    const QString path = dir.filePath("big.qlm");
    {
        QSaveFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bigFile(100000, 10));
        f.commit();
    }
    std::printf("document: 100000 rows x 10 columns, file %.1f MB\n", double(QFile(path).size()) / 1e6);

    for (bool multi : {false, true}) {
        ListWinBase *w = multi ? static_cast<ListWinBase *>(new ListWinM) : new ListWin;
        w->InitApp();
        w->setSourceFile(path);
        QElapsedTimer t;
        t.start();
        const bool ok = WindowStorage(*w).LoadFile();
        const double openS = double(t.nsecsElapsed()) / 1e9;

        const QString out = dir.filePath(multi ? "multi.qlm" : "single.qlm");
        w->document().setPath(out);
        QFile(out).open(QIODevice::WriteOnly); // exists: saved in place
        w->wChanged(true);
        t.restart();
        const bool saved = WindowStorage(*w).SaveFile(w->Title(), false);
        const double saveS = double(t.nsecsElapsed()) / 1e9;
        std::printf("%s window: open %.3f s%s, save %.3f s%s (limit 0.25 s each)\n",
                    multi ? "multi-line " : "single-line", openS, ok ? "" : " (FAILED)", saveS,
                    saved ? "" : " (FAILED)");
        w->document().setSavePoint(); // nothing to ask when it closes
        delete w;
    }
    return 0;
}
