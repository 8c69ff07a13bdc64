// Opening and saving a large document through the windows themselves (file, codec and grid):
// 100 000 rows x 10 columns of the benchmarks' table (BenchTable.h: the real customer list
// unless QUELMO_BENCH_DATA=cyclic asks for the old cyclic table), in a single-line and a multi-line window, each five
// times (medians with the lowest and highest, user and system time, page faults).
//
//   bench_docwindow --window-memory [rows] [runs]
//       Memory a window gives back (1 000 000 rows unless named; each edition in processes of
//       its own, 1 run unless named). The program runs as a person uses it, with a small
//       document open; the benchmarks' table (BenchCsv.h), imported and saved as a document, is
//       opened from its document file and given commands through the menus. The resident memory
//       is read after the allocator gave back what it could (malloc_trim), told apart into
//       anonymous memory (what the program made and holds) and file pages (libraries' code, font
//       and collation data, read in on first use and shared with other programs): with the
//       small window alone, with a new empty window beside it, with the big window fresh, after
//       a text sort cancelled at 30 % and at 80 % and a numeric sort at 50 % in their progress
//       windows, after two finished sorts, after 一列挿入, 一列削除 and scrolls, after another
//       cancelled sort, after 全削除, after that window was closed, and after the document was
//       opened again and closed without a change. Each figure is set against the one it should
//       come back to: the fresh window (cancelled sorts, the session), the empty window
//       (全削除), the small window alone (closed); the target is the anonymous memory within
//       5 MiB of it.
//   bench_docwindow --make rows file.csv; --import-save file.csv doc.qlm;
//   --window-memory-child <edition> doc.qlm small.qlm
//       one step alone: the table made, imported and saved, one edition's run
#include "app/App.h"
#include "BenchChild.h"
#include "BenchHome.h"
#include "common/CautionDialog.h"
#include "common/Globals.h"
#include "common/SettingsInUse.h"
#include "BenchCsv.h"
#include "BenchDocument.h"
#include "exchange/Exchange.h"
#include "app/AppExchange.h"
#include "fw/Application.h"
#include "grid/SingleLineGridWidget.h"
#include "grid/MultiLineGridWidget.h"
#include "docfile/DocumentFile.h"
#include "support/DocumentWindowProbe.h"
#include "window/WindowStorage.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "fw/Testing.h"
#include "grid/ColumnLayout.h"
#include "model/ColumnTable.h"
#include "model/DocumentSettings.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"
#include "model/TableModel.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QScrollBar>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <string>
#include <utility>
#include <vector>

namespace {

QByteArray bigFile(int rows, int cols)
{
    docfile::Document d = benchTableDocument(rows, cols);
    d.pref[15] = 3;
    d.pref[16] = 3;
    return docfile::write(d);
}

// ---- memory given back at window level ------------------------------------------------------

void report(const char *key, double value) { std::printf("%s=%.6f\n", key, value); }

void settleEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// The resident memory after the allocator gave back what it could, and the heap in use (what
// is alive, as against what the allocator keeps), in MiB.
// The resident memory is told apart: anonymous (what the program made) and file pages (the
// libraries' code and the font files, read in once as they are first used, shared with other
// programs and dropped by the system under pressure).
struct Probe {
    double resident = 0, heap = 0, anon = 0, file = 0;
};

Probe probe()
{
    settleEvents();
    malloc_trim(0);
    return {double(statusKb("VmRSS")) / 1024.0, double(mallinfo2().uordblks) / 1048576.0,
            double(statusKb("RssAnon")) / 1024.0, double(statusKb("RssFile")) / 1024.0};
}

// The person in front of the program: menus chosen by their text, a column chosen by a click on
// its heading.
struct Hands {
    DocumentWindow *front() const
    {
        if (auto *w = qobject_cast<DocumentWindow *>(QApplication::activeWindow()); w && w->isVisible())
            return w;
        DocumentWindow *last = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<DocumentWindow *>(t); w && w->isVisible())
                last = w;
        return last;
    }
    bool menu(const QString &title, const QString &text) const
    {
        QMainWindow *w = front();
        if (!w)
            for (QWidget *t : QApplication::topLevelWidgets())
                if (auto *m = qobject_cast<QMainWindow *>(t); m && m->isVisible() && m->menuBar())
                    w = m;
        if (!w)
            return false;
        auto plain = [](QString s) { return s.remove(QLatin1Char('&')); };
        for (QAction *a : w->menuBar()->actions()) {
            if (!a->menu() || plain(a->text()) != title)
                continue;
            emit a->menu()->aboutToShow(); // the enabling pass, as opening the menu runs it
            QAction *chosen = nullptr;
            for (QAction *i : a->menu()->actions())
                if (!chosen && !i->menu() && plain(i->text()) == text && i->isVisible())
                    chosen = i;
            emit a->menu()->aboutToHide();
            if (!chosen || !chosen->isEnabled()) {
                std::fprintf(stderr, "%s > %s: %s\n", qPrintable(title), qPrintable(text), chosen ? "disabled" : "missing");
                return false;
            }
            chosen->trigger();
            settleEvents();
            return true;
        }
        return false;
    }
    void click(QWidget *w, QPoint p) const
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
        settleEvents();
    }
    void chooseColumn(int column) const
    {
        DocumentWindow *w = front();
        QWidget *g = w->findChild<QWidget *>(QStringLiteral("gridView"));
        QWidget *surface = g;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(g))
            surface = area->viewport();
        int x = 0;
        if (auto *lb = dynamic_cast<SingleLineGridWidget *>(g))
            x = lb->geometry().cellRect(0, column).center().x();
        else if (auto *canvas = dynamic_cast<MultiLineGridWidget *>(g))
            x = int(canvas->geometry().columnLeft(column) - canvas->geometry().scrollX() + canvas->geometry().columnWidth(column) / 2);
        QWidget *head = w->findChild<QWidget *>(QStringLiteral("head"));
        const QPoint at = head->mapFrom(w, surface->mapTo(w, QPoint(x, 1)));
        click(head, {at.x(), head->height() / 2});
    }
    // Until the window in front is another than before (a document opened), or none is left
    // of the one given (closed).
    static bool waitFor(const std::function<bool()> &done)
    {
        QElapsedTimer patience;
        patience.start();
        while (!done() && patience.elapsed() < 300000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
};

// The person presses キャンセル in the command's progress window once it shows at least
// permille of the work done; at is set to the window's value at the press (-1: none came).
void cancelAt(int permille, int *at)
{
    *at = -1;
    fw::testing::Answer a;
    a.expectKind = QStringLiteral("progress");
    a.act = [permille, at](QWidget *w) {
        auto *d = static_cast<QProgressDialog *>(w);
        auto *watch = new QTimer(d);
        QObject::connect(watch, &QTimer::timeout, d, [d, watch, permille, at] {
            if (d->value() < permille)
                return;
            watch->stop();
            for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                if (b->text() == QStringLiteral("キャンセル")) {
                    *at = d->value();
                    b->click();
                }
        });
        watch->start(0);
    };
    fw::testing::push(a);
}

int childImportSave(int &argc, char **argv, const QString &csv, const QString &qlm)
{
    bench::ChildProgram program(argc, argv);
    SingleLineWindow *w = exchange::openTextImport(exchange::ImportOptions(), csv, QStringLiteral("table"));
    if (!w)
        return 2;
    fw::testing::pushText(qlm);
    if (!DocumentWindowProbe(*w).storage().save(w->documentTitle(), false))
        return 3;
    std::fflush(stdout);
    bench::exitNow(0);
}

int childWindowMemory(int &argc, char **argv, const QString &edition, const QString &qlm, const QString &small)
{
    bench::ChildProgramOf<fw::Application> program(argc, argv, edition, bench::Start::Bare);
    QApplication::setQuitOnLastWindowClosed(false);
    program.app.setQuitHandler([] {});
    program.app.run({small});
    Hands hands;
    if (!Hands::waitFor([&] { return hands.front() != nullptr; }))
        return 2;
    QPointer<DocumentWindow> smallWin = hands.front();
    const auto say = [](const char *key, const Probe &p) {
        report((std::string(key) + "Mib").c_str(), p.resident);
        report((std::string(key) + "Heap").c_str(), p.heap);
        report((std::string(key) + "Anon").c_str(), p.anon);
        report((std::string(key) + "File").c_str(), p.file);
    };
    say("small", probe());

    // A new empty window beside it: what an emptied window comes back to.
    if (!hands.menu(QStringLiteral("ファイル"), QStringLiteral("新規")) || !Hands::waitFor([&] { return hands.front() && hands.front() != smallWin; }))
        return 3;
    QPointer<DocumentWindow> empty = hands.front();
    say("empty", probe());
    hands.menu(QStringLiteral("ファイル"), QStringLiteral("閉じる"));
    if (!Hands::waitFor([&] { return empty.isNull(); }))
        return 4;

    const auto open = [&]() -> DocumentWindow * {
        fw::testing::pushText(qlm);
        if (!hands.menu(QStringLiteral("ファイル"), QStringLiteral("開く...")) || !Hands::waitFor([&] { return hands.front() && hands.front() != smallWin; }))
            return nullptr;
        DocumentWindow *w = hands.front();
        w->activateWindow();
        w->grab(); // painted once, as a person sees it
        return w;
    };
    const auto close = [&](QPointer<DocumentWindow> w) {
        fw::testing::pushButton(Globals::CautionAlternate); // 保存しない, when it asks
        hands.menu(QStringLiteral("ファイル"), QStringLiteral("閉じる"));
        const bool closed = Hands::waitFor([&] { return w.isNull(); });
        fw::testing::reset();
        fw::testing::setScripted(true);
        fw::testing::setDeclineWhenEmpty(true);
        return closed;
    };
    QPointer<DocumentWindow> big = open();
    if (!big)
        return 5;
    say("fresh", probe());

    const auto forget = [] {
        fw::testing::reset();
        fw::testing::setScripted(true);
        fw::testing::setDeclineWhenEmpty(true);
    };
    // A sort of that column cancelled once its window shows permille done.
    const auto cancelledSort = [&](int column, const QString &item, int permille, const char *key) {
        hands.chooseColumn(column);
        int at = -1;
        cancelAt(permille, &at);
        hands.menu(QStringLiteral("操作"), item);
        forget();
        report((std::string(key) + "At").c_str(), at);
        say(key, probe());
    };
    const QString up = QStringLiteral("昇順にソート"), down = QStringLiteral("降順にソート"),
                  upNumber = QStringLiteral("昇順にソート（数値）");
    // A text of many values (the long text sort); a number of many values.
    const BenchColumns roles = benchColumns();
    cancelledSort(roles.text, up, 300, "sortText30");
    cancelledSort(roles.text, up, 800, "sortText80");
    cancelledSort(roles.number, upNumber, 500, "sortNumber50");
    // A session: sorts finished (and back to the first order), a column inserted and removed,
    // the table scrolled to its end and back.
    hands.chooseColumn(roles.reading);
    hands.menu(QStringLiteral("操作"), down);
    hands.chooseColumn(roles.id);
    hands.menu(QStringLiteral("操作"), upNumber);
    say("sorted", probe());
    hands.chooseColumn(3);
    hands.menu(QStringLiteral("表"), QStringLiteral("一列挿入"));
    hands.chooseColumn(3);
    hands.menu(QStringLiteral("表"), QStringLiteral("一列削除"));
    for (QScrollBar *bar : big->findChildren<QScrollBar *>())
        if (bar->orientation() == Qt::Vertical && bar->isVisible()) {
            bar->setValue(bar->maximum());
            big->grab();
            bar->setValue(0);
            big->grab();
        }
    say("session", probe());
    cancelledSort(roles.text, up, 800, "sessionSortText80");

    fw::testing::pushButton(Globals::CautionAction);
    if (!hands.menu(QStringLiteral("表"), QStringLiteral("全削除")))
        return 6;
    say("deleted", probe());
    if (!close(big))
        return 7;
    say("closed", probe());

    big = open();
    if (!big)
        return 8;
    say("reopened", probe());
    if (!close(big))
        return 9;
    say("reclosed", probe());
    std::fflush(stdout);
    bench::exitNow(0);
}

int windowMemory(int &argc, char **argv, int rows, int runs)
{
    QCoreApplication qapp(argc, argv);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("table.csv")), qlm = dir.filePath(QStringLiteral("table.qlm"));
    const QString small = dir.filePath(QStringLiteral("small.qlm")), smallCsv = dir.filePath(QStringLiteral("small.csv"));
    for (const auto &[path, n] : {std::pair{csv, rows}, std::pair{smallCsv, 20}}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(benchCsv(n)) <= 0)
            return 1;
    }
    if (!runChild({QStringLiteral("--import-save"), csv, qlm}).ok || !runChild({QStringLiteral("--import-save"), smallCsv, small}).ok) {
        std::printf("the documents could not be made\n");
        return 1;
    }
    QFile::remove(csv);
    std::printf("== memory given back at window level: %d rows x 10 columns of %s (document %.1f MB); resident MiB "
                "after malloc_trim (heap in use), target within 5 MiB\n",
                rows, qPrintable(benchDataLabel()), double(QFileInfo(qlm).size()) / 1e6);
    int over = 0;
    for (const char *edition : {"Zudirevivav", "Quelmo"}) {
        std::vector<Run> all;
        for (int run = 0; run < runs; ++run) {
            all.push_back(runChild({QStringLiteral("--window-memory-child"), QString::fromLatin1(edition), qlm, small}));
            if (!all.back().ok)
                std::printf("-- %s: run %d FAILED\n", edition, run + 1);
        }
        std::printf("-- %s (%s), medians of %d runs [lowest-highest]\n", edition,
                    std::strcmp(edition, "Quelmo") == 0 ? "single-line window" : "multi-line window", runs);
        // The median and range of one figure over the runs that have it.
        const auto spread = [&](const QString &key) {
            std::vector<double> v;
            for (const Run &r : all)
                if (r.v.contains(key))
                    v.push_back(r.v.value(key));
            return bench::spreadOf(v);
        };
        const auto against = [&](const QString &key, const QString &base) {
            std::vector<double> v;
            for (const Run &r : all)
                if (r.v.contains(key) && r.v.contains(base))
                    v.push_back(r.v.value(key) - r.v.value(base));
            return bench::spreadOf(v);
        };
        const auto line = [&](const char *label, const char *key, const char *base) {
            const QString k = QString::fromLatin1(key);
            if (!std::any_of(all.begin(), all.end(), [&](const Run &r) { return r.v.contains(k + "Mib"); }))
                return;
            const bench::Spread v = spread(k + "Mib"), a = spread(k + "Anon");
            std::printf("   %-30s %7.1f MiB [%.1f-%.1f] (anonymous %6.1f [%.1f-%.1f], files %5.1f, heap in use %6.1f)",
                        label,
                        v.median, v.low, v.high, a.median, a.low, a.high, spread(k + "File").median,
                        spread(k + "Heap").median);
            if (!base) {
                std::printf("\n");
                return;
            }
            const QString b = QString::fromLatin1(base);
            const bench::Spread dv = against(k + "Mib", b + "Mib"), da = against(k + "Anon", b + "Anon");
            // Every run must come back within 5 MiB, not just the median.
            const bool ok = da.high <= 5.0;
            over += ok ? 0 : 1;
            std::printf("  %+6.1f MiB (anonymous %+6.1f [%+.1f-%+.1f]) against %-6s %s\n", dv.median, da.median, da.low,
                        da.high, base, ok ? "ok" : "OVER");
        };
        // The sort's kind and the column it sorts, by its heading.
        const auto cancelled = [&](const char *kind, int column, const char *key) {
            const QString label = QStringLiteral("%1 (%2)").arg(QString::fromLatin1(kind), benchTableHeading(column));
            const bench::Spread at = spread(QString::fromLatin1(key) + "At");
            if (at.low >= 0)
                std::printf("   %s, キャンセル at %.0f %% [%.0f-%.0f]:\n", qPrintable(label), at.median / 10,
                            at.low / 10, at.high / 10);
            else
                std::printf("   %s: NOT cancelled in some run (it ended first)\n", qPrintable(label));
        };
        const BenchColumns roles = benchColumns();
        line("small window alone", "small", nullptr);
        line("with a new empty window", "empty", nullptr);
        line("big window, fresh", "fresh", nullptr);
        cancelled("text sort", roles.text, "sortText30");
        line("  after it", "sortText30", "fresh");
        cancelled("text sort", roles.text, "sortText80");
        line("  after it", "sortText80", "fresh");
        cancelled("numeric sort", roles.number, "sortNumber50");
        line("  after it", "sortNumber50", "fresh");
        line("after two sorts, back in order", "sorted", "fresh");
        line("after 一列挿入, 一列削除, scrolls", "session", "fresh");
        cancelled("text sort", roles.text, "sessionSortText80");
        line("  after it", "sessionSortText80", "session");
        line("after 全削除", "deleted", "empty");
        line("after the window closed", "closed", "small");
        line("opened again", "reopened", "fresh");
        line("closed again, unchanged", "reclosed", "small");
        std::fflush(stdout);
    }
    return over ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--make") == 0) {
        QFile f(QString::fromLocal8Bit(argv[3]));
        return f.open(QIODevice::WriteOnly) && f.write(benchCsv(std::atoi(argv[2]))) > 0 ? 0 : 1;
    }
    if (argc >= 4 && std::strcmp(argv[1], "--import-save") == 0)
        return childImportSave(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc >= 5 && std::strcmp(argv[1], "--window-memory-child") == 0)
        return childWindowMemory(argc, argv, QString::fromLatin1(argv[2]), QString::fromLocal8Bit(argv[3]),
                                 QString::fromLocal8Bit(argv[4]));
    if (argc >= 2 && std::strcmp(argv[1], "--window-memory") == 0)
        return windowMemory(argc, argv, argc >= 3 ? std::atoi(argv[2]) : 1000000,
                            argc >= 4 ? std::max(1, std::atoi(argv[3])) : 5);
    bench::WindowsProcess process(argc, argv);
    process.settings.setPositionOnlyOnSave(1);

    QTemporaryDir dir;
    const QString path = dir.filePath("big.qlm");
    {
        QSaveFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bigFile(100000, 10));
        f.commit();
    }
    std::printf("document: 100000 rows x 10 columns of %s, file %.1f MB; medians of 5 "
                "[lowest-highest], user and system time, page faults\n",
                qPrintable(benchDataLabel()), double(QFile(path).size()) / 1e6);

    for (bool multi : {false, true}) {
        bench::Samples opens, saves;
        bool ok = true;
        for (int run = 0; run < 5; ++run) {
            DocumentWindow *w = multi ? static_cast<DocumentWindow *>(new MultiLineWindow) : new SingleLineWindow;
            w->useAppSettings(process.settings);
            w->start();
            w->setSourceFile(path);
            opens.add(bench::measure([&] { ok = DocumentWindowProbe(*w).storage().loadFile() && ok; }));

            const QString out = dir.filePath(multi ? "multi.qlm" : "single.qlm");
            w->document().setPath(out);
            QFile(out).open(QIODevice::WriteOnly); // exists: saved in place
            w->document().dropSavePoint();
            // The file made just now is not the one the window knows: the save asks before it
            // writes over it, and the person says 上書き保存.
            fw::testing::reset();
            fw::testing::setScripted(true);
            fw::testing::pushButton(Globals::CautionAlternate);
            saves.add(bench::measure([&] { ok = DocumentWindowProbe(*w).storage().save(w->documentTitle(), false) && ok; }));
            w->document().setSavePoint(); // nothing to ask when it closes
            delete w;
        }
        std::printf("%s window%s (limit 0.25 s each)\n   open  %s\n   save  %s\n", multi ? "multi-line " : "single-line",
                    ok ? "" : " (FAILED)", opens.text().c_str(), saves.text().c_str());
    }
    return 0;
}
