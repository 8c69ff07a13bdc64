// 全クリア on a large document through the window's own command, in a single-line and a
// multi-line window: each run opens the document afresh (not timed), answers 実行 and times the
// command from its start to its end; the median of the runs is reported with the fastest and the
// slowest, beside the command's user and system time and page faults. The document is the
// benchmarks' table (BenchTable.h: the real list unless told). The document file is made in a child process of its own, so that
// the peak printed at the end is the windows' and the commands' alone; after each window closes
// the allocator gives back what it can and the resident memory is read, which shows whether a
// closed window or an emptied table left anything behind.
//
//   bench_clearall [rows] [runs]     1 000 000 rows of 10 columns, 5 runs, unless named
//   bench_clearall --make rows file  the document file alone
#include "app/App.h"
#include "BenchChild.h"
#include "BenchDocument.h"
#include "BenchHome.h"
#include "common/CautionDialog.h"
#include "common/Globals.h"
#include "common/SettingsInUse.h"
#include "docfile/DocumentFile.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "support/DocumentWindowProbe.h"
#include "window/WindowStorage.h"
#include "fw/Testing.h"
#include "model/ColumnTable.h"
#include "model/DocumentSettings.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"
#include "model/TableModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <vector>

namespace {

constexpr int kColumns = 10;

// The whole document is built and written at once: several times a window's memory, which is
// why it is done in a child.
int makeDocument(int rows, const QString &path)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return 2;
    f.write(docfile::write(benchTableDocument(rows, kColumns)));
    return f.commit() ? 0 : 3;
}

// The resident memory in MiB once the windows' deferred deletions ran and the allocator gave
// back what it could.
double settledMiB()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    malloc_trim(0);
    return double(statusKb("VmRSS")) / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--make") == 0)
        return makeDocument(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
    BenchHome home;
    QApplication app(argc, argv);
    App::handMenuTables(); // as the program's start-up hands them, before a window asks
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    fw::testing::setScripted(true);
    fw::testing::setDeclineWhenEmpty(true); // the progress window, unanswered
    AppSettings settings;
    settings.setDefaultFontSize(12);
    settings.setDefaultFontName("osaka");

    const QString path = home.filePath("big.qlm");
    if (!runChild({QStringLiteral("--make"), QString::number(rows), path}).ok) {
        std::printf("the document was not made\n");
        return 1;
    }
    const double startMiB = settledMiB();
    std::vector<double> closedMiB;
    std::printf("全クリア, %d rows x %d columns of %s, %d runs each\n", rows, kColumns, qPrintable(benchDataLabel()),
                runs);
    for (const bool multi : {false, true}) {
        bench::Samples seconds;
        for (int run = 0; run < runs; ++run) {
            DocumentWindow *w = multi ? static_cast<DocumentWindow *>(new MultiLineWindow) : new SingleLineWindow;
            w->useAppSettings(settings);
            w->start();
            w->setSourceFile(path);
            if (!DocumentWindowProbe(*w).storage().loadFile()) {
                std::printf("the document did not open\n");
                return 1;
            }
            fw::testing::pushButton(Globals::CautionAction);
            seconds.add(bench::measure([w] { w->runMenuHandler(QStringLiteral("OpClrAll"), 0); }));
            if (!w->document().table().text(rows - 1, kColumns - 1).isEmpty())
                std::printf("the last cell was not emptied\n");
            w->document().setSavePoint(); // nothing to ask when it closes
            delete w;
            closedMiB.push_back(settledMiB());
        }
        std::printf("%s window: median %s\n", multi ? "multi-line " : "single-line", seconds.text().c_str());
    }
    std::printf("resident at the start %.1f MiB, after each window closed %.1f-%.1f MiB; peak %.1f MiB\n", startMiB,
                *std::min_element(closedMiB.begin(), closedMiB.end()),
                *std::max_element(closedMiB.begin(), closedMiB.end()), double(statusKb("VmHWM")) / 1024.0);
    return 0;
}
