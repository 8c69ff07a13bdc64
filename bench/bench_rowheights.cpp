// Row heights in the multi-line window, in each row-height mode (0 fixed, 1 by lines, 2 set by
// dragging), on a large table (1 000 000 rows x 10 columns unless given): painting the visible
// area, scrolling by a page, typing one character into a cell and committing it, the redraw
// after a change of the columns' looks (the cells take their looks and the font again), and
// switching the mode through the document settings (the rows fitted to it). Then a table
// holding one huge cell (1 000 000 lines, about 50 MB of text) in modes 1 and 2: opening its
// file, painting, scrolling into and past the cell, and editing it (the editor placed on it, one
// character typed, the edit committed).
//
//   bench_rowheights [rows] [huge-cell lines]     (0 rows: the huge cell only)
//
// Each figure is the median of five with the lowest and highest, beside its user and system time
// and page faults (the huge cell's: the document opened five times). The large table holds the
// benchmarks' texts (BenchTable.h: the real list unless told).
#include "app/App.h"
#include "support/DocumentWindowProbe.h"
#include "BenchChild.h"
#include "BenchDocument.h"
#include "BenchHome.h"
#include "common/FontDescent.h"
#include "common/Globals.h"
#include "window/SettingsCommands.h"
#include "docfile/DocumentFile.h"
#include "window/MultiLineWindow.h"
#include "fw/Testing.h"
#include "grid/MultiLineGridWidget.h"
#include "model/ColumnTable.h"
#include "model/DocumentSettings.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"
#include "model/TableModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <functional>
#include <vector>

namespace {

double seconds(const std::function<void()> &step)
{
    QElapsedTimer t;
    t.start();
    step();
    return double(t.nsecsElapsed()) / 1e9;
}

// The document settings dialog answered with OK: the font kept, another row-height mode; the
// window applies it as it applies what the dialog returns.
struct ModeExec : SettingsCommands {
    using SettingsCommands::SettingsCommands;
    int mode = 2;
    std::optional<DocumentSettings> openDocumentSettingsDialog(DocumentSettings current) override
    {
        current.setRowHeightMode(mode);
        return current;
    }
};

void switchMode(MultiLineWindow *w, int mode)
{
    auto exec = std::make_unique<ModeExec>(DocumentWindowProbe(*w).commands()->view());
    exec->mode = mode;
    DocumentWindowProbe(*w).setCommands(std::move(exec));
    w->runMenuHandler(QStringLiteral("OpSetDoc"), 0);
}

void key(QWidget *to, int k, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}

void settle() { QCoreApplication::processEvents(); }

// A full repaint of what the grid shows, drawn on the screen.
void paintVisible(MultiLineWindow *w)
{
    static_cast<GridView *>(w->grid())->redrawCells(-1, -1, 0, 0);
    w->grid()->repaint();
}

// One page down (back to the top when at the end), drawn.
void scrollPage(MultiLineWindow *w)
{
    QScrollBar *v = w->control<QScrollBar>(QStringLiteral("rowScrollBar"));
    const int to = v->value() + v->pageStep() > v->maximum() ? 0 : v->value() + v->pageStep();
    v->setValue(to);
    w->grid()->repaint();
}

// The vertical bar moved to a pixel offset, as far as it reaches, and the grid drawn there.
void scrollTo(MultiLineWindow *w, int64_t y)
{
    QScrollBar *v = w->control<QScrollBar>(QStringLiteral("rowScrollBar"));
    v->setValue(int(std::min<int64_t>(y, v->maximum())));
    w->grid()->repaint();
}

// A cell edited as a person does it: the editor placed on it, one character typed, Return.
void typeAndCommit(MultiLineWindow *w, int row, int column)
{
    MultiLineGridWidget *g = w->grid();
    static_cast<GridView *>(g)->editCell(row, column);
    QPlainTextEdit *e = w->control<QPlainTextEdit>(QStringLiteral("cellEditField"));
    e->moveCursor(QTextCursor::End);
    key(e, Qt::Key_X, QStringLiteral("x"));
    static_cast<GridView *>(g)->editCell(-1, -1);
    settle();
}

int largeTable(int rows)
{
    constexpr int kCols = 10;
    auto *w = new MultiLineWindow;
    w->start();
    w->resize(1000, 700);
    w->show();
    settle();
    MultiLineGridWidget *g = w->grid();
    const double fill = seconds([&] {
        for (int c = 0; c < kCols; ++c)
            DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddCol"));
        g->table().insertRows(0, rows, static_cast<const GridView *>(g)->defaultRowHeight());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < kCols; ++c) {
                QString t = benchTableField(r + 1, c);
                if ((r + c) % 10 == 0)
                    t += QLatin1Char('\r') + benchTableField(r + 1, c + 1);
                g->cells().setCell(r, c, t);
            }
        settle();
    });
    std::printf("== %d rows x %d columns of %s, every tenth cell two lines (filled in %.1f s); "
                "medians of 5 [lowest-highest], user, system, faults\n",
                rows, kCols, qPrintable(benchDataLabel()), fill);
    // Five rounds through the three modes, so that each switch leaves another mode.
    bench::Samples switches[3];
    for (int round = 0; round < 5; ++round)
        for (int mode : {0, 1, 2})
            switches[mode].add(bench::measure([&] {
                switchMode(w, mode);
                settle();
            }));
    for (int mode : {0, 1, 2}) {
        switchMode(w, mode);
        settle();
        // In the middle of the table: the costs must not depend on where.
        static_cast<GridView *>(g)->revealCell(rows / 2, 0);
        settle();
        const bench::Samples paint = bench::repeat(5, [&] { paintVisible(w); });
        const bench::Samples scroll = bench::repeat(5, [&] { scrollPage(w); });
        int row = rows / 2;
        const bench::Samples type = bench::repeat(5, [&] { typeAndCommit(w, row++, 1); });
        if (!g->cells().cellView(row - 1, 1).toString().endsWith(QLatin1Char('x')))
            std::printf("   THE CHARACTER TYPED IS NOT IN THE CELL\n");
        const bench::Samples redraw = bench::repeat(5, [&] {
            g->columnLayout().document().tellViewsOfSettings();
            g->repaint();
        });
        std::printf("-- mode %d\n", mode);
        std::printf("   switch to it      %s\n", switches[mode].text().c_str());
        std::printf("   paint             %s\n", paint.text(1e3, "ms").c_str());
        std::printf("   scroll a page     %s\n", scroll.text(1e3, "ms").c_str());
        std::printf("   type + commit     %s\n", type.text(1e3, "ms").c_str());
        std::printf("   looks redraw      %s\n", redraw.text(1e3, "ms").c_str());
        std::fflush(stdout);
    }
    w->document().setSavePoint(); // nothing to ask when it closes
    delete w;
    return 0;
}

int hugeCell(const QString &dir, int lines, int mode)
{
    constexpr int kRows = 200, kCols = 5, kRow = 3, kCol = 1;
    // The storage benchmarks' document (short words, every tenth cell two lines), in the mode:
    // the huge cell is what is measured, the rest its surroundings.
    docfile::Document d = benchDocument(kRows, kCols);
    d.pref[3] = mode;
    QString huge = hugeLines(lines);
    const double mb = double(huge.size()) / 1e6;
    d.cells[qsizetype(kRow) * kCols + kCol] = huge;
    huge = QString();
    const QString path = dir + QStringLiteral("/huge%1.qlm").arg(mode);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(docfile::write(d)) < 0)
            return 2;
    }
    d = docfile::Document();

    App app;
    app.makeDefaultWindow();
    app.initialize();
    std::printf("== one cell of %d lines (%.1f M characters) among %d x %d, mode %d; medians of 5 openings "
                "[lowest-highest], user, system, faults\n",
                lines, mb, kRows, kCols, mode);
    const char *const steps[] = {"open",
                                 "paint, the cell at the top",
                                 "scroll a page",
                                 "scroll into the cell's middle",
                                 "paint there",
                                 "scroll past the cell",
                                 "start editing the cell",
                                 "type one character",
                                 "commit"};
    bench::Samples figures[std::size(steps)];
    int height = 0;
    bool typed = true;
    for (int round = 0; round < 5; ++round) {
        figures[0].add(bench::measure([&] {
            app.openNamedDocument(path);
            settle();
        }));
        MultiLineWindow *w = nullptr;
        for (MultiLineWindow *m : bench::openWindowsOf<MultiLineWindow>())
            w = m;
        if (!w || w->grid()->table().rows() != kRows) {
            std::printf("   the document did not open\n");
            for (const fw::testing::Request &q : fw::testing::asked())
                std::printf("   asked: %s %s\n", qPrintable(q.message), qPrintable(q.explanation));
            return 3;
        }
        w->resize(1000, 700);
        settle();
        MultiLineGridWidget *g = w->grid();
        height = int(g->table().heights().at(kRow));
        figures[1].add(bench::measure([&] { paintVisible(w); }));
        figures[2].add(bench::measure([&] { scrollPage(w); }));
        // Into the middle of the cell, as far as the bar reaches, then past it.
        const int64_t middle = g->geometry().rowTop(kRow) + int(g->table().heights().at(kRow)) / 2;
        figures[3].add(bench::measure([&] { scrollTo(w, middle); }));
        figures[4].add(bench::measure([&] { paintVisible(w); }));
        const int64_t past = g->geometry().rowTop(kRow + 1);
        figures[5].add(bench::measure([&] { scrollTo(w, past); }));
        w->control<QScrollBar>(QStringLiteral("rowScrollBar"))->setValue(0);
        settle();
        figures[6].add(bench::measure([&] {
            static_cast<GridView *>(g)->editCell(kRow, kCol);
            settle();
        }));
        QPlainTextEdit *e = w->control<QPlainTextEdit>(QStringLiteral("cellEditField"));
        figures[7].add(bench::measure([&] {
            key(e, Qt::Key_X, QStringLiteral("x"));
            settle();
        }));
        figures[8].add(bench::measure([&] {
            static_cast<GridView *>(g)->editCell(-1, -1);
            settle();
        }));
        typed = typed && g->cells().cellView(kRow, kCol).toString().startsWith(QLatin1String("x0000000001"));
        w->document().setSavePoint(); // nothing to ask when it closes
        w->close();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("   row height %d\n", height);
    for (size_t i = 0; i < std::size(steps); ++i)
        std::printf("   %-32s %s\n", steps[i], i == 0 ? figures[i].text().c_str() : figures[i].text(1e3, "ms").c_str());
    std::printf("   %s\n", typed ? "the character is in the cell" : "THE CHARACTER IS NOT IN THE CELL");
    std::fflush(stdout);
    return typed ? 0 : 4;
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QApplication qapp(argc, argv);
    // The windows made before the program object (the large table's) find the menu bar's tables
    // handed over, as the program's start-up hands them.
    App::handMenuTables();
    fw::testing::setScripted(true);
    fw::testing::setDeclineWhenEmpty(true);
    const int rows = argc > 1 ? std::max(0, std::atoi(argv[1])) : 1000000;
    const int lines = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000000;
    int rc = rows > 0 ? largeTable(rows) : 0;
    for (int mode : {1, 2})
        rc = std::max(rc, hugeCell(home.home.path(), lines, mode));
    // The figures are taken; tearing down the windows is no part of them.
    std::fflush(stdout);
    bench::exitNow(rc);
}
