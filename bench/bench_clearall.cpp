// 全クリア on a large document through the window's own command, in a single-line and a
// multi-line window: each run opens the document afresh (not timed), answers 実行 and times the
// command from its start to its end; the median of the runs is reported with the fastest and the
// slowest, beside the command's user and system time and page faults. The document is the main
// road's table (BenchTable.h).
//
//   bench_clearall [rows] [runs]     1 000 000 rows of 10 columns, 5 runs, unless named
#include "BenchChild.h"
#include "BenchDocument.h"
#include "BenchHome.h"
#include "common/CautionDlg.h"
#include "common/Globals.h"
#include "common/SettingsInUse.h"
#include "docfile/DocumentFile.h"
#include "document/window/ListWin.h"
#include "document/window/ListWinM.h"
#include "document/window/WindowStorage.h"
#include "fw/Testing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char **argv)
{
    BenchHome home;
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    constexpr int kColumns = 10;
    fw::testing::setScripted(true);
    fw::testing::setDeclineWhenEmpty(true); // the progress window, unanswered
    Globals::ResetAll();
    Globals::gSettings().setDefaultFontSize(12);
    Globals::gSettings().setDefaultFontName("osaka");

    const QString path = home.filePath("big.qlm");
    {
        QSaveFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(docfile::write(benchTableDocument(rows, kColumns)));
        f.commit();
    }
    std::printf("全クリア, %d rows x %d columns, %d runs each\n", rows, kColumns, runs);
    for (const bool multi : {false, true}) {
        bench::Samples seconds;
        for (int run = 0; run < runs; ++run) {
            ListWinBase *w = multi ? static_cast<ListWinBase *>(new ListWinM) : new ListWin;
            w->InitApp();
            w->setSourceFile(path);
            if (!WindowStorage(*w).LoadFile()) {
                std::printf("the document did not open\n");
                return 1;
            }
            fw::testing::pushButton(Globals::CautionAction);
            seconds.add(bench::measure([w] { w->runMenuHandler(QStringLiteral("OpClrAll"), 0); }));
            if (!w->document().table().text(rows - 1, kColumns - 1).isEmpty())
                std::printf("the last cell was not emptied\n");
            w->document().setSavePoint(); // nothing to ask when it closes
            delete w;
        }
        std::printf("%s window: median %s\n", multi ? "multi-line " : "single-line", seconds.text().c_str());
    }
    return 0;
}
