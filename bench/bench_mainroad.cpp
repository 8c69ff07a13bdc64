// The main road at scale, whole processes: a 10-column Japanese Shift-JIS CSV (BenchCsv.h: the
// real customer list unless QUELMO_BENCH_DATA=cyclic asks for the old cyclic table; every
// table printed names its data) of 100 000, 300 000 and 1 000 000 rows is imported with the defaults, exported, saved as a document, and the document
// reopened. Each size runs in fresh processes of this program: one that times the phases
// inside it (import, save, export), one that only imports and saves (timed and measured whole,
// from outside), and two that reopen the document: in a multi-line window, as this edition
// opens documents, and in a single-line one, as the other edition does. Peak memory is each process's own, as the
// system counted it for that child (wait4's ru_maxrss). The floor is `iconv -f CP932` of the
// same file, one decoding pass, timed in the same run: the whole import + save's ratio and its
// target are set against it. The round trip (iconv decoding the file, then encoding its text
// back to Shift-JIS into a file: the same two conversions) is printed beside it, in turn. Every process runs five times: each figure is the median of
// the five with their range, wall time beside the user and system time and the page faults
// (getrusage, the phase's own inside a process, wait4's for a whole one).
//
//   bench_mainroad            all sizes
//   bench_mainroad 100000     the sizes named
//   bench_mainroad --make 100000 file.csv; --import file.csv doc.qlm out.txt; --reopen doc.qlm;
//   --reopen-single doc.qlm; --import-save file.csv doc.qlm
//                             one phase alone, for a profiler
//   bench_mainroad --interactive [sizes]
//                             the interactive table alone (100 000 and 1 000 000 rows unless named):
//                             sorts, column and row commands, find, save after an edit, and the
//                             program opening a document from its command line to its first paint,
//                             each in five fresh processes; run after the main road by default
//   bench_mainroad --interactive-memory [rows [runs]]
//                             the interactive table's memory lines alone (1 000 000 rows, 5 runs):
//                             both window kinds after 一列挿入 and 全削除 against a new empty window,
//                             and a text sort's peak (see memoryLines)
//   --command <sort-text|sort-again|sort-number|insert-column|move-column|remove-column|insert-row|remove-row|find|type-commit|save|memory|sort-memory|sort-number-memory|sort-id-memory|sort-address-memory|empty-window> doc.qlm
//   --command-single <the same> doc.qlm
//                             one command alone, in a multi-line or a single-line window, for a profiler;
//                             with --shuffled after the document, on the rows after a session of sorts
//                             with row and column commands between them;
//                             with --opened, right after the open, with no sort before it
//   bench_mainroad --steady [rows [runs [--no-count]]]  (runs 0: the instructions alone)
//                             every command fresh and after a session of sorts, row and column
//                             commands, both editions (1 000 000 rows, 5 runs each unless named):
//                             processor time taking turns and callgrind's instructions, each
//                             ratio PASS or FAIL against 1.2x (see steadyTable)
//   --command-turns <the same> doc.qlm [groups]; --command-single-turns <the same> doc.qlm [groups]
//                             one command on the fresh document and after a session of sorts, taking
//                             turns, in groups of five runs each (4 groups unless named): each group's
//                             medians [ranges] with user and system time and faults, and the ratio
//   bench_mainroad --scale [runs] [small large]
//                             the main road at two sizes (1 000 000 and 5 000 000 rows unless named):
//                             import, save, reopen and a text sort, each in fresh processes taking
//                             turns, with each phase's processor time and page faults, the process's
//                             peak memory, and the growth from the small size to the large; each
//                             process once after a while of idle memory and once right after a
//                             warm-up, both tables printed, with the growth pair by pair and user
//                             and system time apart (see scaleTable)
//   bench_mainroad --scale-instructions [small large]
//                             the same phases' instructions, counted once each by callgrind (see
//                             scaleInstructions)
//   xvfb-run -a bench_mainroad --real-app-sort doc.qlm [runs [names,amounts,ids,addresses]]
//                             the sorts' peaks in the program itself (RealProgram.h; QUELMO_BENCH_PROGRAM
//                             names the other edition's build), driven through its menus, beside the
//                             same sorts in this benchmark's own windows (see realAppSorts)
//   --touch MiB [--after-pass]  a warm-up alone: that much memory taken, written and given back
//                             (with --after-pass, right after the host's next pass; see childTouch)
#include "app/App.h"
#include "support/DocumentWindowProbe.h"
#include "BenchChild.h"
#include "BenchCsv.h"
#include "RealProgram.h"
#include "BenchHome.h"
#include "common/DebugConsoleModule.h"
#include "common/CautionDialog.h"
#include "common/Globals.h"
#include "dialogs/FindDialog.h"
#include "dialogs/FindState.h"
#include "window/WindowStorage.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "app/AppExchange.h"
#include "exchange/Exchange.h"
#include "fw/LongTask.h"
#include "fw/Testing.h"
#include "commands/SortKeys.h"
#include "grid/MultiLineGridWidget.h"
#include "model/ColumnTable.h"
#include "model/DocumentSettings.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"
#include "model/TableModel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <chrono>
#include <thread>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <ctime>
#include <unistd.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QUELMO_BENCH_CALLGRIND 1
#endif

namespace {

double mib(long kb) { return double(kb) / 1024.0; }

// ---- the file ---------------------------------------------------------------------------

// The table of BenchCsv.h (the columns the commands work on: benchColumns).
QByteArray makeCsv(int rows) { return benchCsv(rows); }

// ---- the child processes ----------------------------------------------------------------

// A child process's program, started as the user starts it (BenchChild.h).
using bench::ChildProgram;

void report(const char *key, double value) { std::printf("%s=%.6f\n", key, value); }

// The process's own clock of work done and pages touched, for one command's share (BenchChild.h).
using bench::Usage;

// A phase timed inside a child: its wall time under key, its own user and system time and
// page faults under key + "User", "System", "Faults".
template <typename F>
auto timed(const char *key, F phase)
{
    const Usage before = Usage::now();
    QElapsedTimer t;
    t.start();
    auto result = phase();
    const double wall = double(t.nsecsElapsed()) / 1e9;
    const Usage after = Usage::now();
    report(key, wall);
    report((std::string(key) + "User").c_str(), after.user - before.user);
    report((std::string(key) + "System").c_str(), after.system - before.system);
    report((std::string(key) + "Faults").c_str(), double(after.faults - before.faults));
    return result;
}

int childImport(int argc, char **argv, const QString &csv, const QString &qlm, const QString &txt)
{
    ChildProgram program(argc, argv);
    report("startKb", double(statusKb("VmHWM")));

    exchange::ImportOptions o; // the import dialog's defaults
    SingleLineWindow *w = timed("import", [&] { return exchange::openTextImport(o, csv, QStringLiteral("big")); });
    if (!w)
        return 2;
    report("rows", w->grid()->cells().rowCount());
    report("cellBytes", double(w->document().table().bytes()));
    // What the import leaves resident beside the store, and its peak.
    report("importHwmKb", double(statusKb("VmHWM")));
    report("importRssKb", double(statusKb("VmRSS")));

    // The save is timed once the document has its name: building the Save As dialog is the
    // dialog's cost, not the save's.
    fw::testing::pushText(qlm);
    bool saved = DocumentWindowProbe(*w).storage().save(w->documentTitle(), false);
    saved = timed("save", [&] { return saved && DocumentWindowProbe(*w).storage().save(w->documentTitle(), false); });
    report("importSaveKb", double(statusKb("VmHWM")));
    if (!saved)
        return 3;

    exchange::ExportOptions e; // the export dialog's defaults
    // Timed, like the save, from the moment the file is chosen.
    const bool exported = timed("export", [&] {
        fw::LongTask task(QStringLiteral("export"), w); // the window makes one for every export
        return exchange::WriteExportTxt(task, w->columns()->tableModel(), e, txt).written;
    });
    report("peakKb", double(statusKb("VmHWM")));
    if (!exported)
        return 4;
    std::fflush(stdout);
    // The figures are taken; tearing down a million rows is no part of them.
    bench::exitNow(0);
}

// Only what a person does to turn the text into a document: import, save. Timed from outside.
int childImportSave(int argc, char **argv, const QString &csv, const QString &qlm)
{
    ChildProgram program(argc, argv);
    SingleLineWindow *w = exchange::openTextImport(exchange::ImportOptions(), csv, QStringLiteral("big"));
    if (!w)
        return 2;
    fw::testing::pushText(qlm);
    if (!DocumentWindowProbe(*w).storage().save(w->documentTitle(), false))
        return 3;
    report("rows", w->grid()->cells().rowCount());
    std::fflush(stdout);
    bench::exitNow(0);
}

int childReopen(int argc, char **argv, const QString &qlm, bool single)
{
    // The other edition opens documents in single-line windows.
    ChildProgram program(argc, argv, single ? QStringLiteral("Quelmo") : QString());
    const long start = statusKb("VmRSS");
    timed("reopen", [&] {
        program.app.openNamedDocument(qlm);
        return true;
    });
    int rows = -1;
    for (SingleLineWindow *w : bench::openWindowsOf<SingleLineWindow>())
        rows = w->grid()->cells().rowCount();
    for (MultiLineWindow *w : bench::openWindowsOf<MultiLineWindow>())
        rows = w->grid()->table().rows();
    report("rows", rows);
    for (const fw::testing::Request &q : fw::testing::asked())
        std::fprintf(stderr, "asked: %s %s %s\n", qPrintable(q.kind), qPrintable(q.message), qPrintable(q.explanation));
    report("peakKb", double(statusKb("VmHWM")));
    report("heldKb", double(statusKb("VmRSS") - start));
    std::fflush(stdout);
    bench::exitNow(0);
}

// ---- the interactive table --------------------------------------------------------------

// --opened: the command runs right after the open, on the rows as the reader laid them out, in a
// process whose memory no sort has warmed.
bool gRightAfterOpen = false;

int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// One command on the opened document, as a person gives it (the column or row chosen first, the
// command's own questions answered), timed alone: in a multi-line window, as this edition opens
// documents, or (single) in a single-line one, as the other edition does.
// shuffled: the rows are first sorted three ways and back to their first order, as a session of
// sorts leaves a document: the same table, its texts reached in a shuffled order.
template <class Window>
int commandIn(Window *w, const QString &command, const QString &qlm, int (*listIndexRows)(Window *, int),
              bool shuffled)
{
    auto *g = w->grid();
    const int rows = g->columnLayout().tableModel().rows();
    w->show();
    QCoreApplication::processEvents();
    // The same four sorts either way, so that both documents' commands run in a program as warm:
    // on the IDs alone, which leaves the rows where they are, or (shuffled) on the readings, a
    // number and a text of many values before the IDs.
    // Shuffled, the session has row and column commands between its sorts and after the last,
    // each undone by the next, as a person's session leaves them: a row inserted and removed at the
    // top; a column moved, one inserted and removed before it, and the column moved back. After
    // the last sort they leave the stores as those commands leave them, not laid out by a sort.
    const BenchColumns roles = benchColumns();
    const std::pair<int, bool> fresh[] = {{roles.id, false}, {roles.id, false}, {roles.id, false}, {roles.id, false}};
    const std::pair<int, bool> session[] = {
        {roles.reading, true}, {roles.number, false}, {roles.text, true}, {roles.id, false}};
    const auto rowCommands = [&] {
        listIndexRows(w, 0);
        DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableInsRow"));
        listIndexRows(w, 0);
        DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableDelRow"));
    };
    const auto columnCommands = [&] {
        g->columnLayout().setSelectedColumn(3);
        DocumentWindowProbe(*w).moveSelectedColumn(8);
        g->columnLayout().setSelectedColumn(2);
        DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableInsCol"));
        g->columnLayout().setSelectedColumn(2);
        DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableDelCol"));
        g->columnLayout().setSelectedColumn(8);
        DocumentWindowProbe(*w).moveSelectedColumn(3);
    };
    int step = 0;
    for (const auto &[column, text] : shuffled ? session : fresh) {
        if (gRightAfterOpen)
            break;
        g->columnLayout().setSelectedColumn(column);
        DocumentWindowProbe(*w).runMenuCommand(text ? QStringLiteral("OpSortA") : QStringLiteral("OpSortAn"));
        if (!shuffled)
            continue;
        if (step == 0 || step == 3)
            rowCommands();
        if (step == 1 || step == 3)
            columnCommands();
        ++step;
    }
    if (g->columnLayout().tableModel().rows() != rows || g->columnLayout().tableModel().columns() != 10) {
        std::fprintf(stderr, "the session left %d rows, %d columns\n", g->columnLayout().tableModel().rows(),
                     g->columnLayout().tableModel().columns());
        return 11;
    }
    if (g->columnLayout().tableModel().text(rows - 1, roles.id) != benchTableField(rows, roles.id))
        return 9;
    report("rows", rows);
    report("openKb", double(statusKb("VmRSS")));
    std::function<void()> act;
    FindDialog *find = nullptr;
    if (command == QLatin1String("sort-text") || command == QLatin1String("sort-number")) {
        const bool text = command == QLatin1String("sort-text");
        g->columnLayout().setSelectedColumn(text ? 1 : roles.number); // the names; a number of many values
        act = [w, text] { DocumentWindowProbe(*w).runMenuCommand(text ? QStringLiteral("OpSortA") : QStringLiteral("OpSortAn")); };
    } else if (command == QLatin1String("sort-again")) {
        // The names sorted, then (timed) sorted again: the second finds the rows in its order.
        g->columnLayout().setSelectedColumn(1);
        DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("OpSortA"));
        act = [w] { DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("OpSortA")); };
    } else if (command == QLatin1String("insert-column")) {
        g->columnLayout().setSelectedColumn(3);
        act = [w] { DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableInsCol")); };
    } else if (command == QLatin1String("move-column")) {
        g->columnLayout().setSelectedColumn(3);
        act = [w] { DocumentWindowProbe(*w).moveSelectedColumn(8); };
    } else if (command == QLatin1String("remove-column")) {
        g->columnLayout().setSelectedColumn(3);
        act = [w] { DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableDelCol")); };
    } else if (command == QLatin1String("insert-row")) {
        listIndexRows(w, 0);
        act = [w] { DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableInsRow")); };
    } else if (command == QLatin1String("remove-row")) {
        listIndexRows(w, 0);
        act = [w] { DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableDelRow")); };
    } else if (command == QLatin1String("find")) {
        // The last row's unique value (its ID, or the old table's code), found after every other
        // row was looked at.
        const QString key = g->columnLayout().tableModel().text(rows - 1, roles.unique);
        find = FindDialog::Instance();
        find->findChild<QLineEdit *>(QStringLiteral("findField"))->setText(key);
        QPushButton *button = find->findChild<QPushButton *>(QStringLiteral("findButton"));
        act = [button] { button->click(); };
    } else if (command == QLatin1String("save")) {
        // One cell typed into, then saved over the same file.
        g->columnLayout().tableModel().setText(5, 9, QStringLiteral("編集しました"));
        w->document().dropSavePoint();
        fw::testing::pushText(qlm);
        act = [w] { DocumentWindowProbe(*w).storage().saveCommand(false); };
    } else if (command == QLatin1String("type-commit")) {
        // A key typed into a cell's open editor, then the edit ended as a click elsewhere ends it:
        // the commit's road through the table.
        DocumentWindowProbe(*w).showFoundCell(5, 9, 0, 0);
        QCoreApplication::processEvents();
        act = [w] {
            QWidget *editor = QApplication::focusWidget();
            if (!editor || !w->isAncestorOf(editor)) {
                editor = nullptr;
                for (QWidget *e : w->template findChildren<QWidget *>())
                    if ((qobject_cast<QLineEdit *>(e) || qobject_cast<QPlainTextEdit *>(e)) && e->isVisible() && e->hasFocus())
                        editor = e;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("Z"));
            QCoreApplication::sendEvent(editor ? editor : static_cast<QWidget *>(w), &press);
            DocumentWindowProbe(*w).endEditBeforeCommand();
        };
    } else if (command == QLatin1String("memory")) {
        g->columnLayout().setSelectedColumn(3);
        act = [w] {
            DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableInsCol"));
            report("insertedKb", double(statusKb("VmRSS")));
            fw::testing::pushButton(Globals::CautionAction);
            DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableDelAll"));
            report("clearedKb", double(statusKb("VmRSS")));
            // What the window holds once the events the command left behind ran, as a person
            // sees it a moment later.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            report("clearedLaterKb", double(statusKb("VmRSS")));
            report("clearedAnonKb", double(statusKb("RssAnon")));
        };
    } else if (command == QLatin1String("sort-memory") || command == QLatin1String("sort-number-memory") || command == QLatin1String("sort-id-memory") || command == QLatin1String("sort-address-memory")) {
        // The names (or the amounts by number, or the IDs by number, descending) sorted, the
        // process's peak counted from the sort's start (where the system lets it be reset; else
        // it is the open's too).
        const bool number = command == QLatin1String("sort-number-memory"), ids = command == QLatin1String("sort-id-memory");
        // The addresses: texts nearly all distinct, each its own collation key.
        const bool addresses = command == QLatin1String("sort-address-memory");
        g->columnLayout().setSelectedColumn(ids ? roles.id : number ? roles.number : addresses ? roles.text : 1);
        act = [w, number, ids] {
            if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
                std::fputs("5", f);
                std::fclose(f);
            }
            DocumentWindowProbe(*w).runMenuCommand(ids      ? QStringLiteral("OpSortDn")
                                                   : number ? QStringLiteral("OpSortAn")
                                                            : QStringLiteral("OpSortA"));
            report("sortPeakKb", double(statusKb("VmHWM")));
        };
    } else {
        return 4;
    }
    const Usage before = Usage::now();
    QElapsedTimer t;
    t.start();
#ifdef QUELMO_BENCH_CALLGRIND
    // Under callgrind started with --instr-atstart=no, the command's instructions alone.
    CALLGRIND_START_INSTRUMENTATION;
#endif
    act();
#ifdef QUELMO_BENCH_CALLGRIND
    CALLGRIND_DUMP_STATS_AT("command");
    CALLGRIND_STOP_INSTRUMENTATION;
#endif
    const double wall = double(t.nsecsElapsed()) / 1e9;
    const Usage after = Usage::now();
    report("wall", wall);
    report("user", after.user - before.user);
    report("system", after.system - before.system);
    report("faults", double(after.faults - before.faults));
    if (command == QLatin1String("find") && find && !FindState::lastStepOfRunFoundMatch())
        return 5;
    if (command == QLatin1String("insert-column") && g->columnLayout().tableModel().columns() != 11)
        return 6;
    if (command == QLatin1String("insert-row") && g->columnLayout().tableModel().rows() != rows + 1)
        return 7;
    if (command == QLatin1String("remove-row") && g->columnLayout().tableModel().rows() != rows - 1)
        return 8;
    if (command == QLatin1String("type-commit") && !g->columnLayout().tableModel().text(5, 9).contains(QLatin1Char('Z')))
        return 10;
    std::fflush(stdout);
    bench::exitNow(0);
}

int childCommand(int argc, char **argv, const QString &command, const QString &qlm, bool single, bool shuffled)
{
    ChildProgram program(argc, argv, single ? QStringLiteral("Quelmo") : QString());
    if (command == QLatin1String("empty-window")) {
        // The program with a new empty document window (ファイル → 新規), drawn.
        program.app.openDocumentWindow(QString());
        QCoreApplication::processEvents();
        report("emptyKb", double(statusKb("VmRSS")));
        report("emptyAnonKb", double(statusKb("RssAnon")));
        report("wall", 0);
        std::fflush(stdout);
        bench::exitNow(0);
    }
    program.app.openNamedDocument(qlm);
    if (single) {
        for (SingleLineWindow *s : bench::openWindowsOf<SingleLineWindow>())
            return commandIn<SingleLineWindow>(
                s, command, qlm, [](SingleLineWindow *w, int row) {
                    // The list box keeps a row only as "行を選択" chooses it, from the cell
                    // menu of a cell clicked in the row.
                    DocumentWindowProbe(*w).onCellClick(row, 0, 0, 0);
                    DocumentWindowProbe(*w).onContextMenuItem(QStringLiteral("CellSelectRow"));
                    return row;
                },
                shuffled);
        return 2;
    }
    for (MultiLineWindow *m : bench::openWindowsOf<MultiLineWindow>())
        return commandIn<MultiLineWindow>(
            m, command, qlm, [](MultiLineWindow *w, int row) {
                static_cast<GridView *>(w->grid())->chooseRow(row);
                return row;
            },
            shuffled);
    return 2;
}

// The program started as main starts it, with the document named on its command line, until
// the document's grid first paints. The parent's clock at the start comes as an argument.
int childFirstPaint(int argc, char **argv, const QString &qlm, int64_t startNs)
{
    BenchHome env;
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(AppHost::editionName(App::buildEdition()));
    QApplication::setApplicationDisplayName(AppHost::editionName(App::buildEdition()));
    QApplication::setQuitOnLastWindowClosed(false);
    struct FirstPaint : QObject {
        int64_t start;
        explicit FirstPaint(int64_t s) : start(s) {}
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && dynamic_cast<MultiLineGridWidget *>(o)) {
                report("firstPaint", double(monotonicNs() - start) / 1e9);
                std::fflush(stdout);
                bench::exitNow(0);
            }
            return false;
        }
    } watch(startNs);
    qapp.installEventFilter(&watch);
    App app;
    app.run({qlm});
    QApplication::exec();
    return 3;
}

// ---- the scale --------------------------------------------------------------------------

// What this virtual machine has handed back to its host so far (free page reporting), in MiB, or
// -1 where the system does not say. Memory handed back costs the kernel several times more to
// take again than memory freed a moment ago, so the count says whether a stretch of work ran on
// warm memory. It is the whole machine's: other processes' frees count too.
double reportedMiB()
{
    std::ifstream f("/sys/module/page_reporting/parameters/reported_kib");
    long long kb = -1;
    return f >> kb && kb >= 0 ? double(kb) / 1024.0 : -1.0;
}

// How many passes of handing free memory back to its host this machine has made, or -1.
long long reportingPasses()
{
    std::ifstream f("/sys/module/page_reporting/parameters/passes");
    long long n = -1;
    return f >> n ? n : -1;
}

// A phase of the scale table, timed as timed() times it. With warmMiB, a warm-up (--touch
// --after-pass) runs in a process of its own right before it, so the phase takes memory given
// back a moment ago however long this process ran before it (a phase that could not have its
// warm-up ends the process: its figures would not be what they say). key + "Reported" is what
// the machine handed back to its host from the warm-up's end (or the phase's start) to the
// phase's end. Under callgrind the phase's instructions are dumped under key alone (the dump
// before it takes what came first); elsewhere the dumps cost nothing.
template <typename F>
auto scalePhase(const char *key, long warmMiB, F phase)
{
    const QStringList warmUp{QStringLiteral("--touch"), QString::number(warmMiB), QStringLiteral("--after-pass")};
    if (warmMiB > 0 && !runChild(warmUp).ok) {
        std::fprintf(stderr, "the warm-up before %s failed\n", key);
        bench::exitNow(5);
    }
    const double reportedBefore = reportedMiB();
#ifdef QUELMO_BENCH_CALLGRIND
    CALLGRIND_DUMP_STATS_AT((std::string("before ") + key).c_str());
#endif
    auto result = timed(key, phase);
#ifdef QUELMO_BENCH_CALLGRIND
    CALLGRIND_DUMP_STATS_AT(key);
#endif
    const double reportedAfter = reportedMiB();
    if (reportedBefore >= 0 && reportedAfter >= 0)
        report((std::string(key) + "Reported").c_str(), reportedAfter - reportedBefore);
    return result;
}

// The warm-up asked for after a child's usual arguments (0: none).
long warmArgument(int argc, char **argv, int at) { return argc > at ? std::atol(argv[at]) : 0; }

// Import and save as a person does them, each phase timed alone, with the process's peak memory
// after each: the import's, then the import's and the save's together.
int childScaleImportSave(int argc, char **argv, const QString &csv, const QString &qlm)
{
    const long warmMiB = warmArgument(argc, argv, 4);
    ChildProgram program(argc, argv);
    SingleLineWindow *w = scalePhase("import", warmMiB, [&] {
        return exchange::openTextImport(exchange::ImportOptions(), csv, QStringLiteral("big"));
    });
    if (!w)
        return 2;
    report("importPeakKb", double(statusKb("VmHWM")));
    report("rows", w->grid()->cells().rowCount());
    fw::testing::pushText(qlm);
    bool saved = DocumentWindowProbe(*w).storage().save(w->documentTitle(), false);
    saved = scalePhase("save", warmMiB, [&] { return saved && DocumentWindowProbe(*w).storage().save(w->documentTitle(), false); });
    report("savePeakKb", double(statusKb("VmHWM")));
    std::fflush(stdout);
    bench::exitNow(saved ? 0 : 3);
}

// The document opened as this edition opens it (as --reopen does, the phase timed through
// scalePhase).
int childScaleReopen(int argc, char **argv, const QString &qlm)
{
    const long warmMiB = warmArgument(argc, argv, 3);
    ChildProgram program(argc, argv);
    scalePhase("reopen", warmMiB, [&] {
        program.app.openNamedDocument(qlm);
        return true;
    });
    int rows = -1;
    for (MultiLineWindow *w : bench::openWindowsOf<MultiLineWindow>())
        rows = w->grid()->table().rows();
    report("rows", rows);
    report("peakKb", double(statusKb("VmHWM")));
    std::fflush(stdout);
    bench::exitNow(0);
}

// The document opened as this edition opens it, then one text sort of its names, as a person
// gives it from the column's heading: the sort timed alone, the process's peak memory after it.
int childScaleSort(int argc, char **argv, const QString &qlm)
{
    const long warmMiB = warmArgument(argc, argv, 3);
    ChildProgram program(argc, argv);
    program.app.openNamedDocument(qlm);
    for (MultiLineWindow *w : bench::openWindowsOf<MultiLineWindow>()) {
        auto *g = w->grid();
        const int rows = g->columnLayout().tableModel().rows();
        w->show();
        QCoreApplication::processEvents();
        report("rows", rows);
        g->columnLayout().setSelectedColumn(1);
        scalePhase("sort", warmMiB, [&] {
            DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("OpSortA"));
            return true;
        });
        report("sortPeakKb", double(statusKb("VmHWM")));
        // The names in order: the first row's is no later than the last's, in the sort's own
        // collation (not the texts' code units: a name's kanji need not sort as their codes do).
        const model::CellUtf16 firstName(g->columnLayout().tableModel().textView(0, 1));
        const model::CellUtf16 lastName(g->columnLayout().tableModel().textView(std::max(rows - 1, 0), 1));
        if (rows > 1 && commands::TextSortKeys(std::vector<QStringView>{firstName.view(), lastName.view()}).compare(0, 1) > 0)
            return 4;
        std::fflush(stdout);
        bench::exitNow(0);
    }
    return 2;
}

// The warm-up before a process measured on memory just given back: mib MiB taken in huge pages
// where the system gives them (as the table's big blocks are), every page written, then given
// back as the process ends. With afterPass, they are given back right after this machine's next
// pass of handing free memory to its host ends (or after 2.5 s when none comes: none was due):
// the host takes free memory back in passes about 2 s apart, and memory freed just after one
// stays warm until the next, so a phase that starts now has the longest warm stretch there is.
int childTouch(long mib, bool afterPass)
{
    const size_t bytes = size_t(std::max(mib, 1L)) << 20;
    void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return 2;
    madvise(p, bytes, MADV_HUGEPAGE);
    auto *bytesAt = static_cast<volatile char *>(p);
    for (size_t i = 0; i < bytes; i += 4096)
        bytesAt[i] = 1;
    if (afterPass) {
        const long long passes = reportingPasses();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
        while (passes >= 0 && reportingPasses() == passes && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    munmap(p, bytes);
    return 0;
}

// ---- the parent -------------------------------------------------------------------------

struct Spread {
    double median = -1, low = -1, high = -1;
};

Spread spreadOf(std::vector<double> v)
{
    Spread s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    s.low = v.front();
    s.high = v.back();
    return s;
}

// The same process n times: each figure's median and spread. The machine is shared, and one
// run says little; the median of several, with their range beside it, says how steady the
// figure is.
struct Runs {
    std::vector<Run> all;
    bool ok = false;
    Spread of(const QString &key) const
    {
        std::vector<double> v;
        for (const Run &r : all)
            v.push_back(r.v.value(key, -1));
        return spreadOf(v);
    }
    Spread whole(double Run::*field) const
    {
        std::vector<double> v;
        for (const Run &r : all)
            v.push_back(r.*field);
        return spreadOf(v);
    }
    Spread faults() const
    {
        std::vector<double> v;
        for (const Run &r : all)
            v.push_back(double(r.faults));
        return spreadOf(v);
    }
};

Runs runsOf(const std::function<Run()> &run, int n)
{
    Runs out;
    for (int i = 0; i < n; ++i) {
        const Run r = run();
        if (!r.ok)
            return out;
        out.all.push_back(r);
    }
    out.ok = true;
    return out;
}

Runs childRuns(const QStringList &args, int n)
{
    return runsOf([&args] { return runChild(args); }, n);
}

// The decoding floor: a whole iconv process over the same file.
Runs iconvFloor(const QString &csv, int n)
{
    return runsOf(
        [&csv] {
            return runProcess(QStringLiteral("iconv"),
                              {QStringLiteral("-f"), QStringLiteral("CP932"), QStringLiteral("-t"), QStringLiteral("UTF-8"),
                               QStringLiteral("-o"), QStringLiteral("/dev/null"), csv},
                              true);
        },
        n);
}

// The floor of the whole import + save: the same work done by iconv, two processes one after the
// other as the program does it: the file decoded (to a text file beside it), then that text
// encoded back to Shift-JIS and written where the document goes. One run's figures are the two
// processes' together.
Run roundTripOnce(const QString &csv, const QString &text, const QString &out)
{
    const Run d = runProcess(QStringLiteral("iconv"),
                             {QStringLiteral("-f"), QStringLiteral("CP932"), QStringLiteral("-t"), QStringLiteral("UTF-8"),
                              QStringLiteral("-o"), text, csv},
                             true);
    if (!d.ok)
        return d;
    Run e = runProcess(QStringLiteral("iconv"),
                       {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QStringLiteral("CP932"),
                        QStringLiteral("-o"), out, text},
                       true);
    QFile::remove(text);
    QFile::remove(out);
    e.wall += d.wall;
    e.user += d.user;
    e.system += d.system;
    e.faults += d.faults;
    e.peakMiB = std::max(e.peakMiB, d.peakMiB);
    return e;
}

// A child and the floor in turn (floor, child, floor, child, ...), so that the machine's slow
// moments fall on both alike: each one's figures, and the ratio of their wall times pair by pair.
struct Paired {
    Runs child, floor;
    Spread ratio;
    bool ok = false;
};

// Memory taken, written and given back before a timed process: on a virtual machine the first
// touch of memory the host has not yet given the guest costs up to 0.6 s of system time for
// 192 MiB (0.02 s once given), which fell on some runs and not on others. Done before each run,
// it falls on none of them.
void warmMachineMemory()
{
    constexpr size_t kBytes = size_t(192) << 20;
    void *p = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return;
    ::madvise(p, kBytes, MADV_HUGEPAGE); // as the table's own regions are taken
    std::memset(p, 1, kBytes);
    ::munmap(p, kBytes);
}

Paired pairedWithFloor(const QStringList &args, const QString &csv, int n, const QString &roundTripIn = {})
{
    Paired p;
    std::vector<double> ratios;
    for (int i = 0; i < n; ++i) {
        warmMachineMemory();
        const Runs f = roundTripIn.isEmpty() ? iconvFloor(csv, 1)
                                             : runsOf(
                                                   [&] {
                                                       return roundTripOnce(csv, roundTripIn + QStringLiteral(".u8"),
                                                                            roundTripIn + QStringLiteral(".sjis"));
                                                   },
                                                   1);
        // A list imported is saved as a new document, as a user saves it the first time: the last
        // run's goes first, outside the timing (on a file system mounted with discard, replacing
        // a large file waits for the disk to discard the old one's blocks).
        if (args.first() == QLatin1String("--import-save"))
            QFile::remove(args.at(2));
        warmMachineMemory();
        const Runs c = childRuns(args, 1);
        if (!f.ok || !c.ok)
            return p;
        p.floor.all.push_back(f.all.front());
        p.child.all.push_back(c.all.front());
        ratios.push_back(c.all.front().wall / std::max(f.all.front().wall, 1e-6));
    }
    p.floor.ok = p.child.ok = p.ok = true;
    p.ratio = spreadOf(ratios);
    return p;
}

// ---- the interactive table, from the parent -----------------------------------------------

struct CommandFigures {
    Spread wall, user, system, cpu, faults, inserted, cleared, open, empty, clearedLater, sortPeak, emptyAnon,
        clearedAnon;
    bool ok = false;
};

// Each of these commands' children run `runs` times, taking turns (a, b, a, b, ...), so that a
// shared machine's slow moments fall on each alike: medians and spreads of each one's figures.
std::vector<CommandFigures> commandFigures(const std::vector<QStringList> &each, int runs, const char *timeKey)
{
    struct Figures {
        std::vector<double> wall, user, system, cpu, faults, inserted, cleared, open, empty, clearedLater, sortPeak,
            emptyAnon, clearedAnon;
    };
    std::vector<Figures> got(each.size());
    std::vector<CommandFigures> out(each.size());
    for (int i = 0; i < runs; ++i) {
        for (size_t k = 0; k < each.size(); ++k) {
            const QStringList &args = each[k];
            // The program's start is timed from this moment.
            const Run r = runChild(args.first() == QLatin1String("--first-paint")
                                       ? args + QStringList{QString::number(monotonicNs())}
                                       : args);
            if (!r.ok || !r.v.contains(QString::fromLatin1(timeKey)))
                return out;
            Figures &f = got[k];
            f.wall.push_back(r.v.value(QString::fromLatin1(timeKey)));
            f.user.push_back(r.v.value(QStringLiteral("user"), r.user));
            f.system.push_back(r.v.value(QStringLiteral("system"), r.system));
            f.cpu.push_back(f.user.back() + f.system.back());
            f.faults.push_back(r.v.value(QStringLiteral("faults"), double(r.faults)));
            f.inserted.push_back(r.v.value(QStringLiteral("insertedKb"), -1) / 1024.0);
            f.cleared.push_back(r.v.value(QStringLiteral("clearedKb"), -1) / 1024.0);
            f.open.push_back(r.v.value(QStringLiteral("openKb"), -1) / 1024.0);
            f.empty.push_back(r.v.value(QStringLiteral("emptyKb"), -1) / 1024.0);
            f.clearedLater.push_back(r.v.value(QStringLiteral("clearedLaterKb"), -1) / 1024.0);
            f.sortPeak.push_back(r.v.value(QStringLiteral("sortPeakKb"), -1) / 1024.0);
            f.emptyAnon.push_back(r.v.value(QStringLiteral("emptyAnonKb"), -1) / 1024.0);
            f.clearedAnon.push_back(r.v.value(QStringLiteral("clearedAnonKb"), -1) / 1024.0);
        }
    }
    for (size_t k = 0; k < each.size(); ++k) {
        const Figures &g = got[k];
        CommandFigures &f = out[k];
        f.wall = spreadOf(g.wall);
        f.user = spreadOf(g.user);
        f.system = spreadOf(g.system);
        f.cpu = spreadOf(g.cpu);
        f.faults = spreadOf(g.faults);
        f.inserted = spreadOf(g.inserted);
        f.cleared = spreadOf(g.cleared);
        f.open = spreadOf(g.open);
        f.empty = spreadOf(g.empty);
        f.clearedLater = spreadOf(g.clearedLater);
        f.sortPeak = spreadOf(g.sortPeak);
        f.emptyAnon = spreadOf(g.emptyAnon);
        f.clearedAnon = spreadOf(g.clearedAnon);
        f.ok = true;
    }
    return out;
}

// The memory of a big table's window in both window kinds, each figure in `runs` fresh processes
// of each kind taking turns: the program with a new empty document window (the figure to come back
// to), and with the document opened, after 一列挿入 and after 全削除 (right after it and once its
// events ran), with the anonymous part (what the program holds; the rest are file pages: code,
// fonts and collation data read in once); then the peak of a text sort of the names, the
// single-line window's against the multi-line one's. The number of failures.
int memoryLines(const QString &qlm, int runs)
{
    const auto args = [&qlm](bool single, const char *command) {
        return QStringList{single ? QStringLiteral("--command-single") : QStringLiteral("--command"),
                           QString::fromLatin1(command), qlm};
    };
    const std::vector<CommandFigures> m = commandFigures(
        {args(false, "empty-window"), args(false, "memory"), args(true, "empty-window"), args(true, "memory")}, runs,
        "wall");
    const std::vector<CommandFigures> s =
        commandFigures({args(false, "sort-memory"), args(true, "sort-memory")}, runs, "wall");
    int failures = 0;
    for (size_t k = 0; k < 2; ++k) {
        const char *kind = k ? "single-line" : "multi-line ";
        const CommandFigures &e = m[2 * k], &f = m[2 * k + 1];
        if (!e.ok || !f.ok) {
            std::printf("   resident memory, %s window: FAILED\n", kind);
            ++failures;
            continue;
        }
        std::printf("   resident memory, %s window: new empty window %.1f MiB [%.1f-%.1f] (anonymous %.1f), opened "
                    "%.0f MiB, after 一列挿入 %.0f MiB [%.0f-%.0f]\n",
                    kind, e.empty.median, e.empty.low, e.empty.high, e.emptyAnon.median, f.open.median,
                    f.inserted.median, f.inserted.low, f.inserted.high);
        std::printf("      after 全削除 %.1f MiB [%.1f-%.1f], once its events ran %.1f MiB [%.1f-%.1f] (anonymous "
                    "%.1f): %+.1f MiB against the new empty window (anonymous %+.1f)  %s\n",
                    f.cleared.median, f.cleared.low, f.cleared.high, f.clearedLater.median, f.clearedLater.low,
                    f.clearedLater.high, f.clearedAnon.median, f.clearedLater.median - e.empty.median,
                    f.clearedAnon.median - e.emptyAnon.median,
                    f.clearedLater.median - e.empty.median <= 10.0 ? "ok (within 10 MiB)" : "OVER 10 MiB");
    }
    for (size_t k = 0; k < 2; ++k) {
        if (!s[k].ok) {
            std::printf("   text sort (names), %s window: FAILED\n", k ? "single-line" : "multi-line ");
            ++failures;
            continue;
        }
        std::printf("   text sort (names), %s window: peak %.0f MiB [%.0f-%.0f] (opened %.0f MiB); %.3f s [%.3f-%.3f]  "
                    "user %.3f s  system %.3f s  faults %.0f",
                    k ? "single-line" : "multi-line ", s[k].sortPeak.median, s[k].sortPeak.low, s[k].sortPeak.high,
                    s[k].open.median, s[k].wall.median, s[k].wall.low, s[k].wall.high, s[k].user.median,
                    s[k].system.median, s[k].faults.median);
        if (k && s[0].ok)
            std::printf(", %.2fx the multi-line window's  %s", s[k].sortPeak.median / s[0].sortPeak.median,
                        s[k].sortPeak.median <= 1.2 * s[0].sortPeak.median ? "ok (within 1.2x)" : "OVER 1.2x");
        std::printf("\n");
    }
    return failures;
}

// The commands a person gives a big table, each timed alone in fresh processes, at each size,
// with the growth from the first size to the last.
int interactiveTable(const QList<int> &sizes, QTemporaryDir &dir)
{
    constexpr int kRuns = 5;
    const struct {
        const char *command; // the child's command; "first-paint" is the program's start
        const char *name;
    } commands[] = {{"sort-text", "text sort (names)"},
                    {"sort-number", "numeric sort (amounts; old: prices)"},
                    {"insert-column", "一列挿入"},
                    {"remove-column", "一列削除"},
                    {"insert-row", "一行挿入 (at the top)"},
                    {"remove-row", "一行削除 (at the top)"},
                    {"find", "検索 of the last row"},
                    {"type-commit", "a key typed in a cell, then committed"},
                    {"save", "保存 after one edit"},
                    {"first-paint", "open from the command line to first paint"}};
    QMap<QString, QMap<int, double>> medians;
    int failures = 0;
    std::printf("== interactive table, 10 columns, multi-line window (single-line below each); medians of %d runs "
                "[lowest-highest], the command's own user and system time and page faults\n",
                kRuns);
    for (const int rows : sizes) {
        const QString csv = dir.filePath(QStringLiteral("table%1.csv").arg(rows));
        const QString qlm = dir.filePath(QStringLiteral("table%1.qlm").arg(rows));
        {
            QFile f(csv);
            f.open(QIODevice::WriteOnly);
            f.write(makeCsv(rows));
        }
        if (!runChild({QStringLiteral("--import-save"), csv, qlm}).ok) {
            std::printf("   %d rows: the document could not be made\n", rows);
            ++failures;
            continue;
        }
        std::printf("-- %d rows\n", rows);
        for (const auto &c : commands) {
            // Each command in both window kinds; the program's start in the edition built.
            const bool paint = std::strcmp(c.command, "first-paint") == 0;
            for (const bool single : {false, true}) {
                if (paint && single)
                    continue;
                // Each command on the fresh document and, taking turns with it, on one a session
                // of sorts left shuffled.
                std::vector<QStringList> each;
                if (paint) {
                    each.push_back({QStringLiteral("--first-paint"), qlm});
                } else {
                    const QStringList args{single ? QStringLiteral("--command-single") : QStringLiteral("--command"),
                                           QString::fromLatin1(c.command), qlm};
                    each = {args, args + QStringList{QStringLiteral("--shuffled")}};
                }
                const std::vector<CommandFigures> fs = commandFigures(each, kRuns, paint ? "firstPaint" : "wall");
                for (size_t k = 0; k < fs.size(); ++k) {
                    const CommandFigures &f = fs[k];
                    QByteArray name = single ? QByteArray("  single-line") : QByteArray(k ? "" : c.name);
                    if (k)
                        name += "  after sorts";
                    if (!f.ok) {
                        std::printf("   %-44s FAILED\n", name.constData());
                        ++failures;
                        continue;
                    }
                    if (k == 0)
                        medians[QString::fromLatin1(c.command) + (single ? QStringLiteral("(single)") : QString())]
                               [rows] = f.wall.median;
                    std::printf("   %-44s %7.3f s [%.3f-%.3f]  user %.3f s  system %.3f s  faults %.0f", name.constData(),
                                f.wall.median, f.wall.low, f.wall.high, f.user.median, f.system.median,
                                f.faults.median);
                    if (k && fs[0].ok && fs[0].wall.median > 0)
                        std::printf("  %.2fx fresh", f.wall.median / fs[0].wall.median);
                    std::printf("\n");
                }
            }
        }
        failures += memoryLines(qlm, kRuns);
        std::fflush(stdout);
    }
    if (sizes.size() >= 2) {
        const int a = sizes.front(), b = sizes.back();
        std::printf("growth %d -> %d rows (linear: %.1fx):", a, b, double(b) / double(a));
        for (auto it = medians.cbegin(); it != medians.cend(); ++it) {
            const auto &m = it.value();
            if (m.contains(a) && m.contains(b) && m[a] > 0)
                std::printf(" %s %.1fx;", qPrintable(it.key()), m[b] / m[a]);
        }
        std::printf("\n");
    }
    return failures;
}
// One command in one window kind, fresh and after a session of sorts in turn, in groups of five
// runs: a machine's slow moments last seconds, so each group's medians show how far apart the
// two land when such moments fall on one side more than on the other.
int commandTurns(const QString &kind, const QString &command, const QString &qlm, int groups)
{
    constexpr int kRuns = 5;
    const QStringList args{kind, command, qlm};
    std::printf("== %s %s, fresh and after sorts taking turns; medians of %d runs [lowest-highest], the "
                "command's own user and system time and page faults\n",
                qPrintable(kind), qPrintable(command), kRuns);
    int within = 0;
    for (int g = 0; g < groups; ++g) {
        const std::vector<CommandFigures> fs =
            commandFigures({args, args + QStringList{QStringLiteral("--shuffled")}}, kRuns, "wall");
        if (!fs[0].ok || !fs[1].ok) {
            std::printf("   group %d FAILED\n", g + 1);
            return 1;
        }
        const double ratio = fs[1].wall.median / std::max(fs[0].wall.median, 1e-9);
        within += ratio <= 1.2;
        for (size_t k = 0; k < fs.size(); ++k)
            std::printf("   group %d %-12s %7.4f s [%.4f-%.4f]  user %.4f s  system %.4f s  faults %.0f%s\n", g + 1,
                        k ? "after sorts" : "fresh", fs[k].wall.median, fs[k].wall.low, fs[k].wall.high,
                        fs[k].user.median, fs[k].system.median, fs[k].faults.median,
                        k ? qPrintable(QStringLiteral("  %1x fresh").arg(ratio, 0, 'f', 2)) : "");
        std::fflush(stdout);
    }
    std::printf("   %d of %d groups within 1.2x fresh\n", within, groups);
    return 0;
}

// A command's instructions, fresh and after the session, each counted once by callgrind from the
// command's start to its end (commandIn), two children at a time: -1 where a count failed.
std::pair<double, double> commandInstructions(const QStringList &args, QTemporaryDir &dir)
{
    const QString self = QCoreApplication::applicationFilePath();
    double n[2] = {-1, -1};
    const auto count = [&](int k) {
        const QString out =
            dir.filePath(QStringLiteral("steady-cg-%1-%2").arg(args.value(1)).arg(args.first().size() + k));
        for (const QFileInfo &old : QDir(dir.path()).entryInfoList({QFileInfo(out).fileName() + QStringLiteral(".*")}))
            QFile::remove(old.filePath());
        // Each child on a copy of its own: a save writes its document, and the other child's
        // save would find it changed behind its back.
        const QString doc = out + QStringLiteral("-doc.qlm");
        QFile::remove(doc);
        if (!QFile::copy(args.value(2), doc))
            return;
        QStringList a{QStringLiteral("--tool=callgrind"), QStringLiteral("-q"), QStringLiteral("--instr-atstart=no"),
                      QStringLiteral("--callgrind-out-file=") + out, self};
        a << args.value(0) << args.value(1) << doc;
        if (k)
            a << QStringLiteral("--shuffled");
        if (!runProcess(QStringLiteral("valgrind"), a).ok)
            return;
        const QStringList dumps{QFileInfo(out).fileName() + QStringLiteral(".*")};
        for (const QFileInfo &dump : QDir(dir.path()).entryInfoList(dumps)) {
            QFile f(dump.filePath());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            bool ours = false;
            while (!f.atEnd()) {
                const QByteArray line = f.readLine(4096).trimmed();
                if (line.startsWith("desc: Trigger:"))
                    ours = line.endsWith("command");
                else if (ours && line.startsWith("summary:"))
                    n[k] = line.mid(8).trimmed().split(' ').value(0).toDouble();
                else if (line.startsWith("fn=") || line.startsWith("fl="))
                    break;
            }
        }
    };
    std::thread second(count, 1);
    count(0);
    second.join();
    return {n[0], n[1]};
}

// Every command on the fresh document and after a session of sorts, row and column commands
// (commandIn), in both editions: processor time (user + system) over `runs` runs of each taking
// turns, and the instructions counted by callgrind, each ratio against the 1.2x limit.
int steadyTable(int rows, int runs, bool instructions, QTemporaryDir &dir)
{
    constexpr double kLimit = 1.2;
    const QString csv = dir.filePath(QStringLiteral("steady%1.csv").arg(rows));
    const QString qlm = dir.filePath(QStringLiteral("steady%1.qlm").arg(rows));
    {
        QFile f(csv);
        f.open(QIODevice::WriteOnly);
        f.write(makeCsv(rows));
    }
    if (!runChild({QStringLiteral("--import-save"), csv, qlm}).ok) {
        std::printf("the document could not be made\n");
        return 1;
    }
    std::printf("== steady commands, %d rows x 10 columns of %s: fresh against after a session of sorts, row and "
                "column commands; processor time (user + system), medians of %d runs taking turns [lowest-highest]; "
                "instructions counted once each by callgrind; PASS within %.1fx\n",
                rows, qPrintable(benchDataLabel()), runs, kLimit);
    std::printf("   %-26s %-24s %-24s %7s %5s  %15s %15s %7s %5s\n", "command", "fresh cpu s", "after cpu s", "ratio",
                "", "instr. fresh", "instr. after", "ratio", "");
    const char *const commands[] = {"save", "sort-text", "sort-number", "find",
                                    "insert-column", "move-column", "insert-row"};
    int failed = 0;
    for (const bool single : {false, true})
        for (const char *command : commands) {
            const QStringList args{single ? QStringLiteral("--command-single") : QStringLiteral("--command"),
                                   QString::fromLatin1(command), qlm};
            const QByteArray name = QByteArray(command) + (single ? " single-line" : "");
            std::printf("   %-26s", name.constData());
            if (runs > 0) {
                const std::vector<CommandFigures> fs =
                    commandFigures({args, args + QStringList{QStringLiteral("--shuffled")}}, runs, "wall");
                if (!fs[0].ok || !fs[1].ok) {
                    std::printf(" FAILED\n");
                    ++failed;
                    continue;
                }
                const double ratio = fs[1].cpu.median / std::max(fs[0].cpu.median, 1e-9);
                std::printf(" %6.3f [%6.3f-%6.3f]   %6.3f [%6.3f-%6.3f]   %6.2fx %5s", fs[0].cpu.median, fs[0].cpu.low,
                            fs[0].cpu.high, fs[1].cpu.median, fs[1].cpu.low, fs[1].cpu.high, ratio,
                            ratio <= kLimit ? "PASS" : "FAIL");
                failed += ratio > kLimit;
            }
            if (instructions) {
                const auto [a, b] = commandInstructions(args, dir);
                if (a <= 0 || b <= 0) {
                    std::printf("  instructions FAILED (is valgrind installed?)");
                    ++failed;
                } else {
                    std::printf("  %15.0f %15.0f %6.2fx %5s", a, b, b / a, b / a <= kLimit ? "PASS" : "FAIL");
                    failed += b / a > kLimit;
                }
            }
            std::printf("\n");
            std::fflush(stdout);
        }
    return failed;
}

// ---- the scale, from the parent ---------------------------------------------------------

// What a process pays for memory depends on how long that memory lay free before it: on this
// kind of virtual machine free memory goes back to the host in passes (free page reporting: a
// pass about 2 s after memory was freed, taking what is free then, however briefly), and taking
// it again costs the kernel several times what clearing memory given back a moment ago costs
// (800 MB: about 1 s of system time against 0.07 s). When more than a threshold waits
// (max_waiting_mib), the host takes it back at once. Each phase therefore runs in both
// conditions, side by side, and both tables are printed:
// - after idle: this run takes no memory for kIdleWait before the process, so the memory the
//   process takes has mostly gone back to the host (as for a person who opens a document after
//   a while); what the host left unreported is taken warm;
// - after a warm-up: right before the phase, inside its process, a process of its own takes and
//   writes warmUpMiB() (more than any phase takes, less than the host's threshold), at both
//   sizes alike, and frees them right after a pass (as for a person who works on right after
//   closing another document): warm memory until the next pass, about 2 s; a phase that lasts
//   longer takes what it takes after that pass cold.
// Beside each phase, what the machine handed back to its host from the warm-up's end (or the
// phase's start) to the phase's end: 0 after a warm-up, the condition was what it says; more,
// a pass came while the phase ran (the warm-up's unused rest, and the phase's later memory cold).
constexpr auto kIdleWait = std::chrono::seconds(8);
constexpr long kWarmUpMiB = 1100; // where the host's threshold is not known

// The host's threshold of freed memory waiting to be handed back, in MiB, or 0 where the system
// does not say.
long reportThresholdMiB()
{
    std::ifstream f("/sys/module/page_reporting/parameters/max_waiting_mib");
    long v = 0;
    return f >> v && v > 0 ? v : 0;
}

// The warm-up: 64 MiB under the host's threshold where one is known (1024: 960 MiB, more than
// the 5 000 000 rows' phases take beside the program's start-up), else kWarmUpMiB.
long warmUpMiB()
{
    const long threshold = reportThresholdMiB();
    return threshold > 128 ? std::min(kWarmUpMiB, threshold - 64) : kWarmUpMiB;
}

struct ScalePhase {
    const char *name, *key, *peakKey;
    int child; // 0 import + save, 1 reopen, 2 sort
};
constexpr ScalePhase kScalePhases[] = {{"import", "import", "importPeakKb", 0},
                                       {"save", "save", "savePeakKb", 0},
                                       {"reopen (multi-line)", "reopen", "peakKb", 1},
                                       {"text sort (names)", "sort", "sortPeakKb", 2}};

// The CSV of each size and the document the reopen and the sort read, made once as a person
// makes it; false when one could not be made.
bool makeScaleFiles(const int (&sizes)[2], QTemporaryDir &dir, QMap<int, QString> &csvs, QMap<int, QString> &docs)
{
    for (const int rows : sizes) {
        csvs[rows] = dir.filePath(QStringLiteral("scale%1.csv").arg(rows));
        docs[rows] = dir.filePath(QStringLiteral("scale%1.qlm").arg(rows));
        {
            QFile f(csvs[rows]);
            if (!f.open(QIODevice::WriteOnly) || f.write(makeCsv(rows)) <= 0)
                return false;
        }
        if (!runChild({QStringLiteral("--import-save"), csvs[rows], docs[rows]}).ok) {
            std::printf("   %d rows: the document could not be made\n", rows);
            return false;
        }
    }
    return true;
}

// The scale children's arguments for one size: import + save, reopen, sort.
std::array<QStringList, 3> scaleChildren(const QString &csv, const QString &doc, const QString &saved)
{
    return {QStringList{QStringLiteral("--scale-import-save"), csv, saved},
            QStringList{QStringLiteral("--scale-reopen"), doc}, QStringList{QStringLiteral("--scale-sort"), doc}};
}

// The four phases at two sizes, each process run `runs` times in each memory condition; in each
// round every child runs in both conditions, and in each condition at both sizes one right after
// the other (which size first alternates by round), so that a shared machine's slow moments fall
// on both sizes of a pair alike. Per condition and phase: the medians [ranges] of its own
// processor time (user + system), page faults and the process's peak memory at each size; the
// growth from the small size to the large, of the medians and pair by pair (each large run over
// the small run of its round); user and system time apart; and what the machine handed back to
// its host during the phase.
int scaleTable(int runs, int small, int large, QTemporaryDir &dir)
{
    constexpr double kMemoryLimitMiB = 1000.0; // 1 GB, in the units the peaks are shown in
    constexpr double kGrowthLimit = 5.5;
    struct Figures {
        std::vector<double> cpu, user, system, faults, peak, reported;
    };
    const int sizes[] = {small, large};
    QMap<int, QString> csvs, docs;
    if (!makeScaleFiles(sizes, dir, csvs, docs))
        return 1;
    const long warm = warmUpMiB();
    // [condition][rows][phase]: 0 after idle, 1 after a warm-up; the pairs' growth [condition][phase].
    std::array<QMap<int, std::array<Figures, 4>>, 2> got;
    std::array<std::array<std::vector<double>, 4>, 2> pairs, userPairs;
    const char *const conditions[] = {"after idle", "after a warm-up"};
    for (int i = 0; i < runs; ++i) {
        // [condition][size][child]
        Run children[2][2][3];
        for (int child = 0; child < 3; ++child) {
            for (int condition = 0; condition < 2; ++condition) {
                for (int n = 0; n < 2; ++n) {
                    const int at = i % 2 == 0 ? n : 1 - n;
                    const int rows = sizes[at];
                    const QString saved = dir.filePath(QStringLiteral("scale%1-saved.qlm").arg(rows));
                    QStringList args = scaleChildren(csvs[rows], docs[rows], saved)[size_t(child)];
                    if (condition == 0)
                        std::this_thread::sleep_for(kIdleWait);
                    else
                        args << QString::number(warm);
                    children[condition][at][child] = runChild(args);
                }
            }
        }
        for (int condition = 0; condition < 2; ++condition) {
            for (size_t k = 0; k < std::size(kScalePhases); ++k) {
                const ScalePhase &ph = kScalePhases[k];
                const QString key = QString::fromLatin1(ph.key);
                double cpu[2] = {0, 0}, userOf[2] = {0, 0};
                for (int at = 0; at < 2; ++at) {
                    const int rows = sizes[at];
                    const Run &r = children[condition][at][ph.child];
                    if (!r.ok || r.v.value(QStringLiteral("rows")) != rows || !r.v.contains(key)) {
                        std::printf("   %s at %d rows %s FAILED\n", ph.name, rows, conditions[condition]);
                        return 1;
                    }
                    Figures &f = got[size_t(condition)][rows][k];
                    const double user = r.v.value(key + QStringLiteral("User"));
                    const double system = r.v.value(key + QStringLiteral("System"));
                    cpu[at] = user + system;
                    userOf[at] = user;
                    f.cpu.push_back(cpu[at]);
                    f.user.push_back(user);
                    f.system.push_back(system);
                    f.faults.push_back(r.v.value(key + QStringLiteral("Faults")));
                    // The process's peak as the system counted it, where the phase ended the
                    // process; else the peak the process saw at the phase's end.
                    f.peak.push_back(r.v.value(QString::fromLatin1(ph.peakKey), r.peakMiB * 1024.0) / 1024.0);
                    f.reported.push_back(r.v.value(key + QStringLiteral("Reported"), -1));
                }
                pairs[size_t(condition)][k].push_back(cpu[0] > 0 ? cpu[1] / cpu[0] : 0);
                userPairs[size_t(condition)][k].push_back(userOf[0] > 0 ? userOf[1] / userOf[0] : 0);
            }
        }
    }
    int over = 0;
    const auto ratio = [](double large, double small) { return small > 0 ? large / small : 0; };
    for (int condition = 0; condition < 2; ++condition) {
        const auto &figures = got[size_t(condition)];
        std::printf("== scale, %s: %d and %d rows x 10 columns, medians of %d runs [lowest-highest]; processor time "
                    "is the phase's own (user + system), peak memory the process's up to the phase's end\n",
                    conditions[condition], small, large, runs);
        if (condition == 0)
            std::printf("   (each process after %d s in which this run took no memory: what it takes has mostly gone "
                        "back to the host)\n",
                        int(std::chrono::seconds(kIdleWait).count()));
        else
            std::printf("   (each phase right after a process that took and wrote %ld MiB and freed them just after "
                        "one of the host's passes of taking free memory back: warm until the next pass, about 2 s; "
                        "the host takes back at once what waits beyond %ld MiB%s)\n",
                        warm, reportThresholdMiB(), reportThresholdMiB() > 0 ? "" : " (not known here)");
        std::printf("   %-20s %-26s %-26s %10s %10s %12s %12s %9s\n", "phase", "processor s, small",
                    "processor s, large", "faults S", "faults L", "peak MiB S", "peak MiB L", "growth");
        for (size_t k = 0; k < std::size(kScalePhases); ++k) {
            const Spread cs = spreadOf(figures[small][k].cpu), cl = spreadOf(figures[large][k].cpu);
            const Spread ps = spreadOf(figures[small][k].peak), pl = spreadOf(figures[large][k].peak);
            const double growth = ratio(cl.median, cs.median);
            const bool within = pl.high <= kMemoryLimitMiB && growth <= kGrowthLimit;
            over += within ? 0 : 1;
            std::printf("   %-20s %7.3f [%6.3f-%6.3f]    %7.3f [%6.3f-%6.3f]    %10.0f %10.0f %5.0f [%4.0f] %5.0f [%4.0f] "
                        "%8.2fx%s\n",
                        kScalePhases[k].name, cs.median, cs.low, cs.high, cl.median, cl.low, cl.high,
                        spreadOf(figures[small][k].faults).median, spreadOf(figures[large][k].faults).median,
                        ps.median, ps.high, pl.median, pl.high, growth, within ? "" : "  OVER");
        }
        std::printf("   growth, %s: of the medians above; pair by pair (each large run over the small run of its "
                    "round, run next to it) median [lowest-highest]; user time's growth of the medians and pair by "
                    "pair; system time's growth of the medians; the medians of user and system time; MiB the machine "
                    "handed back to its host during the phase, median [highest], the whole machine's\n",
                    conditions[condition]);
        std::printf("   %-20s %9s %24s %8s %24s %8s %15s %15s %12s %12s\n", "phase", "medians", "pair by pair",
                    "user x", "user, pair by pair", "system x", "user s S / L", "system s S / L", "back MiB S",
                    "back MiB L");
        for (size_t k = 0; k < std::size(kScalePhases); ++k) {
            // Copies: a const QMap gives its values by value.
            const Figures fs = figures.value(small)[k], fl = figures.value(large)[k];
            const Spread pr = spreadOf(pairs[size_t(condition)][k]), upr = spreadOf(userPairs[size_t(condition)][k]);
            const Spread us = spreadOf(fs.user), ul = spreadOf(fl.user);
            const Spread ss = spreadOf(fs.system), sl = spreadOf(fl.system);
            const Spread bs = spreadOf(fs.reported), bl = spreadOf(fl.reported);
            const bool pairOver = pr.median > kGrowthLimit;
            over += pairOver ? 1 : 0;
            std::printf("   %-20s %8.2fx %7.2fx [%5.2f-%5.2f]%-5s %7.2fx %7.2fx [%5.2f-%5.2f]      %7.2fx %6.3f / %6.3f "
                        "%6.3f / %6.3f %5.0f [%4.0f] %5.0f [%4.0f]\n",
                        kScalePhases[k].name, ratio(spreadOf(fl.cpu).median, spreadOf(fs.cpu).median), pr.median, pr.low,
                        pr.high, pairOver ? " OVER" : "", ratio(ul.median, us.median), upr.median, upr.low, upr.high,
                        ratio(sl.median, ss.median), us.median, ul.median, ss.median, sl.median, bs.median, bs.high,
                        bl.median, bl.high);
        }
    }
    std::printf("   (linear: %.1fx; the limits: %.0f MiB of peak memory at the large size, %.1fx the small size's "
                "processor time)\n",
                double(large) / double(small), kMemoryLimitMiB, kGrowthLimit);
    std::fflush(stdout);
    return over;
}

// The program's own work, counted rather than timed: each scale child once at each size under
// callgrind, which counts the instructions every thread of the process executes; the children
// dump the count at each phase's start and end (scalePhase), so a phase's figure is its own,
// without the start-up or the phases before it. Two children run at a time (callgrind runs a
// process's threads one at a time); the larger ones first, so the two cores stay busy to the end.
// The counts are not exact to the instruction: the import's and the save's threads hand work
// over as the clock runs, and the progress windows' timers follow the clock (two runs at 100 000
// rows differed by up to 4 % in import and save, under 1 % in the reopen and the sort).
int scaleInstructions(int small, int large, QTemporaryDir &dir)
{
    const int sizes[] = {small, large};
    QMap<int, QString> csvs, docs;
    if (!makeScaleFiles(sizes, dir, csvs, docs))
        return 1;
    struct Job {
        int rows, child;
        QString out;
        Run run;
        double wall = 0;
    };
    std::vector<Job> jobs;
    for (const int rows : {large, small})
        for (const int child : {0, 2, 1})
            jobs.push_back({rows, child, dir.filePath(QStringLiteral("cg-%1-%2").arg(rows).arg(child)), {}, 0});
    std::atomic<size_t> next{0};
    const QString self = QCoreApplication::applicationFilePath();
    const auto work = [&] {
        for (size_t j; (j = next++) < jobs.size();) {
            Job &job = jobs[j];
            QStringList args{QStringLiteral("--tool=callgrind"), QStringLiteral("-q"),
                             QStringLiteral("--callgrind-out-file=") + job.out, self};
            const QString saved = dir.filePath(QStringLiteral("scale%1-saved-%2.qlm").arg(job.rows).arg(j));
            args << scaleChildren(csvs[job.rows], docs[job.rows], saved)[size_t(job.child)];
            job.run = runProcess(QStringLiteral("valgrind"), args);
        }
    };
    QElapsedTimer t;
    t.start();
    std::thread second(work);
    work();
    second.join();
    // A phase's count: the summary in the head of the dump its child made under the phase's key.
    const auto count = [&](const Job &job, const char *key) -> double {
        const QString trigger = QStringLiteral("desc: Trigger: Client Request: ") + QString::fromLatin1(key);
        const QFileInfo outInfo(job.out);
        const QStringList dumps{outInfo.fileName() + QStringLiteral(".*")};
        for (const QFileInfo &dump : QDir(outInfo.absolutePath()).entryInfoList(dumps, QDir::Files)) {
            QFile f(dump.filePath());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            bool ours = false;
            while (!f.atEnd()) {
                const QByteArray line = f.readLine(4096).trimmed();
                if (line.startsWith("desc: Trigger:"))
                    ours = QString::fromUtf8(line) == trigger;
                else if (ours && line.startsWith("summary:"))
                    return line.mid(8).trimmed().split(' ').value(0).toDouble();
                else if (line.startsWith("fn=") || line.startsWith("fl="))
                    break;
            }
        }
        return -1;
    };
    std::printf("== scale, instructions: %d and %d rows x 10 columns, each phase counted once by callgrind (every "
                "thread of its process, from the phase's start to its end); %.0f s in all, two children at a time\n",
                small, large, double(t.elapsed()) / 1000.0);
    std::printf("   %-20s %18s %18s %9s\n", "phase", "instructions S", "instructions L", "growth");
    int failed = 0;
    for (const ScalePhase &ph : kScalePhases) {
        double n[2] = {-1, -1};
        for (const Job &job : jobs) {
            if (job.child != ph.child)
                continue;
            const int at = job.rows == small ? 0 : 1;
            if (!job.run.ok || job.run.v.value(QStringLiteral("rows")) != job.rows)
                continue;
            n[at] = count(job, ph.key);
        }
        if (n[0] <= 0 || n[1] <= 0) {
            std::printf("   %-20s FAILED (is valgrind installed?)\n", ph.name);
            ++failed;
            continue;
        }
        std::printf("   %-20s %18.0f %18.0f %8.2fx\n", ph.name, n[0], n[1], n[1] / n[0]);
    }
    const char *const childNames[] = {"import + save", "reopen", "sort"};
    std::printf("   (linear: %.1fx; the children's own wall time under callgrind:", double(large) / double(small));
    for (const Job &job : jobs)
        std::printf(" %s %d %.0f s;", childNames[job.child], job.rows, job.run.wall);
    std::printf(")\n");
    std::fflush(stdout);
    return failed;
}

// ---- the sorts' peaks in the program itself ---------------------------------------------------

// One sort in the program as a person gives it: the document opened through ファイル > 開く
// and its name typed into the chooser, the window made as large as the screen, after a session
// of sorts where asked (the readings, the amounts by number, the addresses, the IDs by number),
// then the column's heading clicked and 操作 > 昇順にソート (or （数値）) chosen. Resident memory
// after the open, and the peak from the sort's start (the system's count started again just
// before it), in MiB; false when a window did not come.
// The sorts measured: the names by text, the amounts by number (few distinct values), the IDs by
// number, descending (every row distinct, every row moves), the addresses by text (nearly every
// text distinct).
enum class RealSort { Names,
                      Amounts,
                      Ids,
                      Addresses };

int realSortColumn(RealSort kind)
{
    const BenchColumns roles = benchColumns();
    switch (kind) {
    case RealSort::Names:
        return 1;
    case RealSort::Amounts:
        return roles.number;
    case RealSort::Ids:
        return roles.id;
    case RealSort::Addresses:
        break;
    }
    return roles.text;
}

bool realAppSortOnce(const QString &qlm, RealSort kind, bool session, QMap<QString, double> &v)
{
    bench::RealProgram p;
    if (!p.started())
        return false;
    p.chooseFromFirstMenu(2); // 新規, 開く
    if (p.waitForWindow(QStringLiteral("開く — *")).isEmpty())
        return false;
    usleep(300000);
    p.type(qlm);
    p.key(QStringLiteral("Return"));
    const QString doc = p.waitForWindow(QFileInfo(qlm).fileName() + QStringLiteral(" — *"));
    if (doc.isEmpty())
        return false;
    p.useWindow(doc);
    p.waitUntilIdle();
    v.insert(QStringLiteral("openPeak"), p.memory().peak);
    v.insert(QStringLiteral("opened"), p.memory().resident);
    p.fillScreen();
    p.waitUntilIdle();
    v.insert(QStringLiteral("filledPeak"), p.memory().peak);
    // The grid's headings are 100 pixels wide from the window's left, under the menu bar and
    // the tool row; 操作 is the bar's fourth menu, its sorts the seventh and eighth items.
    const auto sort = [&p](int column, bool byNumber) {
        p.click(50 + 100 * column, 52);
        usleep(200000);
        p.chooseFromMenu(3, byNumber ? 7 : 6);
    };
    if (session) {
        // Each of the session's sorts has its peak too (the highest of them is told).
        const BenchColumns roles = benchColumns();
        double sessionPeak = 0;
        for (const auto &[column, byNumber] :
             {std::pair{roles.reading, false}, {roles.number, true}, {roles.text, false}, {roles.id, true}}) {
            p.restartPeak();
            sort(column, byNumber);
            usleep(500000);
            p.waitUntilIdle();
            sessionPeak = std::max(sessionPeak, p.memory().peak);
        }
        v.insert(QStringLiteral("sessionPeak"), sessionPeak);
    }
    v.insert(QStringLiteral("before"), p.memory().resident);
    p.click(50 + 100 * realSortColumn(kind), 52);
    usleep(200000);
    p.waitUntilIdle();
    if (!p.restartPeak())
        return false;
    p.chooseFromMenu(3, kind == RealSort::Amounts ? 7 : kind == RealSort::Ids ? 9
                                                                              : 6);
    usleep(500000);
    p.waitUntilIdle();
    // Sorted, the document shows it is changed.
    if (p.waitForWindow(QFileInfo(qlm).fileName() + QStringLiteral("[*] — *"), 1, 10000).isEmpty())
        return false;
    v.insert(QStringLiteral("sortPeak"), p.memory().peak);
    v.insert(QStringLiteral("after"), p.memory().resident);
    p.end();
    return true;
}

// The text sorts of the names and of the addresses, the numeric sorts of the amounts and of the
// IDs (descending), each fresh (right after the open) and after a session of sorts, in the
// program itself (`runs` processes each) beside the same sort in this benchmark's own window of
// the edition it was built as (--command or --command-single sort-memory / sort-number-memory /
// sort-id-memory / sort-address-memory, with --shuffled for the session): resident memory before
// the sort and the peak from its start, medians [lowest-highest] in MiB. only, where not empty,
// names the sorts to measure (names, amounts, ids, addresses, separated by commas).
int realAppSorts(const QString &qlm, int runs, bool single, const QString &only)
{
    if (const QString missing = bench::RealProgram::missing(); !missing.isEmpty()) {
        std::printf("the program itself: needs %s\n", qPrintable(missing));
        return 1;
    }
    std::printf("== sorts' peaks, %s (%s, %s edition), the document %s; %d processes each, medians "
                "[lowest-highest] MiB\n",
                qPrintable(QFileInfo(bench::RealProgram::executable()).filePath()), qPrintable(benchDataLabel()),
                single ? "single-line" : "multi-line", qPrintable(QFileInfo(qlm).fileName()), runs);
    std::printf("   %-34s %-26s %-26s %-26s %-26s\n", "sort", "program: before the sort", "program: peak",
                "benchmark: before", "benchmark: peak");
    int failures = 0;
    for (const bool session : {false, true})
        for (const RealSort kind : {RealSort::Names, RealSort::Amounts, RealSort::Ids, RealSort::Addresses}) {
            static const char *const names[] = {"names", "amounts", "ids", "addresses"};
            if (!only.isEmpty() && !only.split(QLatin1Char(',')).contains(QLatin1String(names[int(kind)])))
                continue;
            std::vector<double> opened, openPeak, filledPeak, sessionPeak, before, peak, benchBefore, benchPeak;
            for (int i = 0; i < runs; ++i) {
                QMap<QString, double> v;
                if (!realAppSortOnce(qlm, kind, session, v)) {
                    ++failures;
                    continue;
                }
                opened.push_back(v.value(QStringLiteral("opened")));
                openPeak.push_back(v.value(QStringLiteral("openPeak")));
                filledPeak.push_back(v.value(QStringLiteral("filledPeak")));
                sessionPeak.push_back(v.value(QStringLiteral("sessionPeak")));
                before.push_back(v.value(QStringLiteral("before")));
                peak.push_back(v.value(QStringLiteral("sortPeak")));
                const char *command = kind == RealSort::Names     ? "sort-memory"
                                      : kind == RealSort::Amounts ? "sort-number-memory"
                                      : kind == RealSort::Ids     ? "sort-id-memory"
                                                                  : "sort-address-memory";
                QStringList args{single ? QStringLiteral("--command-single") : QStringLiteral("--command"),
                                 QString::fromLatin1(command), qlm};
                if (session)
                    args << QStringLiteral("--shuffled");
                const Run r = runChild(args);
                if (!r.ok) {
                    ++failures;
                    continue;
                }
                benchBefore.push_back(mib(long(r.v.value(QStringLiteral("openKb")))));
                benchPeak.push_back(mib(long(r.v.value(QStringLiteral("sortPeakKb")))));
            }
            const auto cell = [](const std::vector<double> &x) {
                const Spread g = spreadOf(x);
                return QStringLiteral("%1 [%2-%3]").arg(g.median, 0, 'f', 1).arg(g.low, 0, 'f', 1).arg(g.high, 0, 'f', 1);
            };
            const QString label = QStringLiteral("%1, %2").arg(kind == RealSort::Names     ? QStringLiteral("text (names)")
                                                               : kind == RealSort::Amounts ? QStringLiteral("numeric (amounts)")
                                                               : kind == RealSort::Ids     ? QStringLiteral("numeric (IDs, down)")
                                                                                           : QStringLiteral("text (addresses)"),
                                                               session ? QStringLiteral("after a session")
                                                                       : QStringLiteral("fresh"));
            std::printf("   %-34s %-26s %-26s %-26s %-26s\n", qPrintable(label), qPrintable(cell(before)),
                        qPrintable(cell(peak)), qPrintable(cell(benchBefore)), qPrintable(cell(benchPeak)));
            std::printf("   %-34s opened %s, the open's peak %s; the window made as large as the screen: peak %s%s\n",
                        "", qPrintable(cell(opened)), qPrintable(cell(openPeak)), qPrintable(cell(filledPeak)),
                        session ? qPrintable(QStringLiteral("; the session's sorts (readings, amounts, addresses, "
                                                            "IDs): the highest peak %1")
                                                 .arg(cell(sessionPeak)))
                                : "");
            std::fflush(stdout);
        }
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--import") == 0 && argc >= 5)
        return childImport(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QString::fromLocal8Bit(argv[4]));
    if (argc >= 4 && std::strcmp(argv[1], "--import-save") == 0)
        return childImportSave(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc >= 3 && std::strcmp(argv[1], "--reopen") == 0)
        return childReopen(argc, argv, QString::fromLocal8Bit(argv[2]), false);
    if (argc >= 3 && std::strcmp(argv[1], "--reopen-single") == 0)
        return childReopen(argc, argv, QString::fromLocal8Bit(argv[2]), true);
    if (argc >= 4 && std::strcmp(argv[1], "--scale-import-save") == 0)
        return childScaleImportSave(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc >= 3 && std::strcmp(argv[1], "--scale-reopen") == 0)
        return childScaleReopen(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 3 && std::strcmp(argv[1], "--scale-sort") == 0)
        return childScaleSort(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 3 && std::strcmp(argv[1], "--touch") == 0)
        return childTouch(std::atol(argv[2]), argc >= 4 && std::strcmp(argv[3], "--after-pass") == 0);

    const bool shuffled = argc >= 5 && std::strcmp(argv[4], "--shuffled") == 0;
    gRightAfterOpen = argc >= 5 && std::strcmp(argv[4], "--opened") == 0;
    if (argc >= 4 && std::strcmp(argv[1], "--command") == 0)
        return childCommand(argc, argv, QString::fromLatin1(argv[2]), QString::fromLocal8Bit(argv[3]), false, shuffled);
    if (argc >= 4 && std::strcmp(argv[1], "--command-single") == 0)
        return childCommand(argc, argv, QString::fromLatin1(argv[2]), QString::fromLocal8Bit(argv[3]), true, shuffled);
    if (argc >= 4 && std::strcmp(argv[1], "--first-paint") == 0)
        return childFirstPaint(argc, argv, QString::fromLocal8Bit(argv[2]), std::atoll(argv[3]));

    if (argc == 4 && std::strcmp(argv[1], "--make") == 0) {
        // Only the file, for profiling one phase by hand.
        QFile f(QString::fromLocal8Bit(argv[3]));
        return f.open(QIODevice::WriteOnly) && f.write(makeCsv(std::atoi(argv[2]))) > 0 ? 0 : 1;
    }
    QCoreApplication qapp(argc, argv);
    benchPrintData();
    // The program runs in a home of its own, where a document named by a relative path is not:
    // its chooser is given the whole path.
    if (argc >= 3 && std::strcmp(argv[1], "--real-app-sort") == 0)
        return realAppSorts(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath(),
                            argc >= 4 ? std::max(1, std::atoi(argv[3])) : 3,
                            qEnvironmentVariable("QUELMO_BENCH_EDITION") == QLatin1String("Quelmo"),
                            argc >= 5 ? QString::fromLocal8Bit(argv[4]) : QString());
    if (argc >= 2 && std::strcmp(argv[1], "--scale") == 0) {
        const int runs = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 5;
        const int small = argc >= 5 ? std::atoi(argv[3]) : 1000000;
        const int large = argc >= 5 ? std::atoi(argv[4]) : 5000000;
        QTemporaryDir scaleDir;
        return scaleTable(runs, small, large, scaleDir) ? 1 : 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--scale-instructions") == 0) {
        const int small = argc >= 4 ? std::atoi(argv[2]) : 1000000;
        const int large = argc >= 4 ? std::atoi(argv[3]) : 5000000;
        QTemporaryDir scaleDir;
        return scaleInstructions(small, large, scaleDir) ? 1 : 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--steady") == 0) {
        const int rows = argc >= 3 ? std::atoi(argv[2]) : 1000000;
        const int runs = argc >= 4 ? std::max(0, std::atoi(argv[3])) : 5; // 0: instructions only
        const bool count = !(argc >= 5 && std::strcmp(argv[4], "--no-count") == 0);
        QTemporaryDir steadyDir;
        return steadyTable(rows, runs, count, steadyDir) ? 1 : 0;
    }
    for (const char *kind : {"--command-turns", "--command-single-turns"})
        if (argc >= 4 && std::strcmp(argv[1], kind) == 0)
            return commandTurns(QString::fromLatin1(kind).remove(QStringLiteral("-turns")),
                                QString::fromLatin1(argv[2]), QString::fromLocal8Bit(argv[3]),
                                argc >= 5 ? std::max(1, std::atoi(argv[4])) : 4);
    if (argc >= 2 && std::strcmp(argv[1], "--interactive-memory") == 0) {
        const int rows = argc >= 3 ? std::atoi(argv[2]) : 1000000;
        const int runs = argc >= 4 ? std::max(1, std::atoi(argv[3])) : 5;
        QTemporaryDir memoryDir;
        const QString csv = memoryDir.filePath(QStringLiteral("table.csv"));
        const QString qlm = memoryDir.filePath(QStringLiteral("table.qlm"));
        {
            QFile f(csv);
            if (!f.open(QIODevice::WriteOnly) || f.write(makeCsv(rows)) <= 0)
                return 1;
        }
        if (!runChild({QStringLiteral("--import-save"), csv, qlm}).ok)
            return 1;
        std::printf("== memory of the interactive table's window, %d rows x 10 columns; medians of %d runs "
                    "[lowest-highest]\n",
                    rows, runs);
        return memoryLines(qlm, runs) ? 1 : 0;
    }
    const bool interactiveOnly = argc >= 2 && std::strcmp(argv[1], "--interactive") == 0;
    QList<int> sizes;
    for (int i = interactiveOnly ? 2 : 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    QTemporaryDir dir;
    if (interactiveOnly)
        return interactiveTable(sizes.isEmpty() ? QList<int>{100000, 1000000} : sizes, dir) ? 1 : 0;
    const bool allSizes = sizes.isEmpty();
    if (allSizes)
        sizes = {100000, 300000, 1000000};
    QMap<int, double> importSave, reopen, reopenSingle;
    int failures = 0;
    for (const int rows : sizes) {
        const QString csv = dir.filePath(QStringLiteral("rows%1.csv").arg(rows));
        const QString qlm = dir.filePath(QStringLiteral("rows%1.qlm").arg(rows));
        const QString qlm2 = dir.filePath(QStringLiteral("rows%1-whole.qlm").arg(rows));
        const QString txt = dir.filePath(QStringLiteral("rows%1.txt").arg(rows));
        {
            QFile f(csv);
            f.open(QIODevice::WriteOnly);
            f.write(makeCsv(rows));
        }
        constexpr int kRuns = 5;
        const Runs a = childRuns({QStringLiteral("--import"), csv, qlm, txt}, kRuns);
        // The whole processes side by side with the floor, in turn.
        const Paired pw = pairedWithFloor({QStringLiteral("--import-save"), csv, qlm2}, csv, kRuns);
        const Paired pb = pairedWithFloor({QStringLiteral("--reopen"), qlm}, csv, kRuns);
        // The whole import + save again, beside the round trip's floor.
        const Paired pr =
            pairedWithFloor({QStringLiteral("--import-save"), csv, qlm2}, csv, kRuns, dir.filePath(QStringLiteral("trip")));
        const Runs &w = pw.child, &b = pb.child;
        Runs fl = pw.floor;
        fl.all.insert(fl.all.end(), pb.floor.all.begin(), pb.floor.all.end());
        const Runs bs = childRuns({QStringLiteral("--reopen-single"), qlm}, kRuns);
        const auto med = [](const Runs &r, const char *k) { return r.of(QString::fromLatin1(k)).median; };
        std::printf("== %d rows x 10 columns of %s, CSV %.1f MB (Shift-JIS), document %.1f MB\n", rows,
                    qPrintable(benchDataLabel()), double(QFileInfo(csv).size()) / 1e6,
                    double(QFileInfo(qlm).size()) / 1e6);
        if (!fl.ok || !a.ok || !b.ok || !w.ok || !bs.ok || !pr.ok || med(a, "rows") != rows || med(b, "rows") != rows ||
            med(w, "rows") != rows || med(bs, "rows") != rows) {
            std::printf("   FAILED (iconv %s; import %s, %.0f rows; import + save %s; reopen %s, %.0f rows)\n",
                        fl.ok ? "ok" : "failed", a.ok ? "ok" : "failed", med(a, "rows"), w.ok ? "ok" : "failed",
                        b.ok ? "ok" : "failed", med(b, "rows"));
            ++failures;
            continue;
        }
        const double floor = fl.whole(&Run::wall).median;
        const auto phase = [](const Runs &r, const char *k) {
            const QString key = QString::fromLatin1(k);
            return std::array<Spread, 4>{r.of(key), r.of(key + QStringLiteral("User")),
                                         r.of(key + QStringLiteral("System")), r.of(key + QStringLiteral("Faults"))};
        };
        const auto whole = [](const Runs &r) {
            return std::array<Spread, 4>{r.whole(&Run::wall), r.whole(&Run::user), r.whole(&Run::system), r.faults()};
        };
        const struct {
            const char *name;
            std::array<Spread, 4> f;                         // wall, user, system, page faults
        } phases[] = {{"iconv -f CP932 (floor)", whole(fl)}, // ten runs: five beside each whole process
                      {"import", phase(a, "import")},
                      {"export", phase(a, "export")},
                      {"save", phase(a, "save")},
                      {"reopen", phase(b, "reopen")},
                      {"reopen, single-line", phase(bs, "reopen")},
                      {"whole import + save", whole(w)},
                      {"whole reopen", whole(b)}};
        std::printf("   %-23s  %-24s %8s %8s %8s %12s\n", "medians of 5", "wall s [lowest-highest]", "x iconv",
                    "user s", "system s", "page faults");
        for (const auto &ph : phases)
            std::printf("   %-23s  %6.3f [%6.3f-%6.3f]  %7.2fx %8.3f %8.3f %12.0f\n", ph.name, ph.f[0].median,
                        ph.f[0].low, ph.f[0].high, ph.f[0].median / floor, ph.f[1].median, ph.f[2].median,
                        ph.f[3].median);
        std::printf("   side by side with iconv, pair by pair (5 pairs each): whole import + save %.2fx "
                    "[%.2f-%.2f], whole reopen %.2fx [%.2f-%.2f]\n",
                    pw.ratio.median, pw.ratio.low, pw.ratio.high, pb.ratio.median, pb.ratio.low, pb.ratio.high);
        const Spread trip = pr.floor.whole(&Run::wall), tripWhole = pr.child.whole(&Run::wall);
        std::printf("   the round trip's floor (iconv decoding the file, then encoding its text back to Shift-JIS "
                    "into a file): %.3f s [%.3f-%.3f], user %.3f s, system %.3f s; whole import + save beside it "
                    "%.3f s [%.3f-%.3f]: %.2fx, pair by pair %.2fx [%.2f-%.2f]\n",
                    trip.median, trip.low, trip.high, pr.floor.whole(&Run::user).median,
                    pr.floor.whole(&Run::system).median, tripWhole.median, tripWhole.low, tripWhole.high,
                    tripWhole.median / std::max(trip.median, 1e-6), pr.ratio.median, pr.ratio.low, pr.ratio.high);
        // The target of the whole import + save is set against one decoding pass; the round trip
        // stands beside it, never in its place.
        constexpr double kImportSaveTarget = 1.0;
        std::printf("   whole import + save, pair by pair: against one iconv -f CP932 decoding pass (the floor) "
                    "%.2fx [%.2f-%.2f], target %.1fx%s; against the round trip %.2fx [%.2f-%.2f]\n",
                    pw.ratio.median, pw.ratio.low, pw.ratio.high, kImportSaveTarget,
                    pw.ratio.median > kImportSaveTarget ? " OVER" : "", pr.ratio.median, pr.ratio.low, pr.ratio.high);
        const auto peak = [](const Runs &r) { return r.whole(&Run::peakMiB).median; };
        const auto peakRange = [](const Runs &r) { return r.whole(&Run::peakMiB); };
        std::printf("   peak memory spread: import + save [%.0f-%.0f] MiB, reopen [%.0f-%.0f] MiB; page faults "
                    "spread: import + save [%.0f-%.0f], reopen [%.0f-%.0f]\n",
                    peakRange(w).low, peakRange(w).high, peakRange(b).low, peakRange(b).high, w.faults().low,
                    w.faults().high, b.faults().low, b.faults().high);
        std::printf("   peak memory, whole processes: import + save %.0f MiB; import + save + export %.0f MiB; "
                    "reopen %.0f MiB, single-line %.0f MiB (start-up %.0f MiB)\n",
                    peak(w), peak(a), peak(b), peak(bs), mib(long(med(a, "startKb"))));
        const double cells = double(rows) * 10.0;
        std::printf("   bytes per cell: single-line grid after import %.1f (heap); multi-line grid after reopen "
                    "%.1f (resident growth)\n",
                    med(a, "cellBytes") / cells, med(b, "heldKb") * 1024.0 / cells);
        importSave.insert(rows, whole(w)[0].median);
        reopen.insert(rows, med(b, "reopen"));
        reopenSingle.insert(rows, med(bs, "reopen"));
        std::fflush(stdout);
    }
    if (importSave.contains(300000) && importSave.contains(1000000))
        std::printf("growth 300 000 -> 1 000 000 rows (linear: 3.33x): whole import + save %.2fx, reopen %.2fx, "
                    "single-line %.2fx\n",
                    importSave[1000000] / importSave[300000], reopen[1000000] / reopen[300000],
                    reopenSingle[1000000] / reopenSingle[300000]);
    if (allSizes)
        failures += interactiveTable({100000, 1000000}, dir);
    return failures ? 1 : 0;
}
