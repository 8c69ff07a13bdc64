// Row heights in the multi-line window, in each row-height mode (0 fixed, 1 by lines, 2 set by
// dragging), on a large table (1 000 000 rows x 10 columns unless given): painting the visible
// area, scrolling by a page, typing one character into a cell and committing it, the redraw
// after a change of the columns' looks (the cells take their looks and the font again, which
// assigns the default row height), and switching the mode through the document settings. Then a table holding one huge cell (1 000 000 lines, about
// 50 MB of text) in modes 1 and 2: opening its file, painting, scrolling into and past the
// cell, and editing it (the editor placed on it, one character typed, the edit committed).
//
//   bench_rowheights [rows] [huge-cell lines]     (0 rows: the huge cell only)
//
// Each figure of the large table is the median of five; the huge cell's are single runs.
#include "app/App.h"
#include "app/DocumentWindows.h"
#include "BenchDocument.h"
#include "BenchHome.h"
#include "common/FontDescent.h"
#include "common/Globals.h"
#include "document/settings/ListWinExec.h"
#include "docfile/DocumentFile.h"
#include "document/window/ListWinM.h"
#include "fw/Testing.h"
#include "grid/ListBoxExM.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double medianOf(int runs, const std::function<void()> &step)
{
    std::vector<double> v;
    for (int i = 0; i < runs; ++i)
        v.push_back(seconds(step));
    return median(v);
}

// The document settings dialog answered with OK: the font kept, another row-height mode; the
// window applies it as it applies what the dialog returns.
struct ModeExec : ListWinExec {
    using ListWinExec::ListWinExec;
    int mode = 2;
    std::optional<DocumentSettings> ShowPrefDlg(DocumentSettings current) override
    {
        current.setRowHeightMode(mode);
        return current;
    }
};

void switchMode(ListWinM *w, int mode)
{
    auto exec = std::make_unique<ModeExec>(w->commands()->view());
    exec->mode = mode;
    w->setCommands(std::move(exec));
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
void paintVisible(ListWinM *w)
{
    w->grid()->InvalidateCell(-1, -1, 0, 0);
    w->grid()->repaint();
}

// One page down (back to the top when at the end), drawn.
void scrollPage(ListWinM *w)
{
    QScrollBar *v = w->control<QScrollBar>(QStringLiteral("ScrollBar1"));
    const int to = v->value() + v->pageStep() > v->maximum() ? 0 : v->value() + v->pageStep();
    v->setValue(to);
    w->grid()->repaint();
}

// The vertical bar moved to a pixel offset, as far as it reaches, and the grid drawn there.
void scrollTo(ListWinM *w, int64_t y)
{
    QScrollBar *v = w->control<QScrollBar>(QStringLiteral("ScrollBar1"));
    v->setValue(int(std::min<int64_t>(y, v->maximum())));
    w->grid()->repaint();
}

// A cell edited as a person does it: the editor placed on it, one character typed, Return.
void typeAndCommit(ListWinM *w, int row, int column)
{
    ListBoxExM *g = w->grid();
    g->EditCell(row, column);
    QPlainTextEdit *e = w->control<QPlainTextEdit>(QStringLiteral("EditField1"));
    e->moveCursor(QTextCursor::End);
    key(e, Qt::Key_X, QStringLiteral("x"));
    g->EditCell(-1, -1);
    settle();
}

int largeTable(int rows)
{
    constexpr int kCols = 10;
    auto *w = new ListWinM;
    w->InitApp();
    w->resize(1000, 700);
    w->show();
    settle();
    ListBoxExM *g = w->grid();
    const double fill = seconds([&] {
        for (int c = 0; c < kCols; ++c)
            w->ListAddCol();
        g->appendRows(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < kCols; ++c) {
                QString t = QString::number((r * 7919 + c * 104729) % 100003);
                if ((r + c) % 10 == 0)
                    t += QLatin1Char('\r') + QString::number(r);
                g->SetCell(r, c, t);
            }
        w->SetChanged(true);
        settle();
    });
    std::printf("== %d rows x %d columns, every tenth cell two lines (filled in %.1f s)\n", rows, kCols, fill);
    std::printf("   mode  switch to it s   paint ms   scroll a page ms   type + commit ms   looks redraw ms\n");
    for (int mode : {0, 1, 2}) {
        const double sw = seconds([&] {
            switchMode(w, mode);
            settle();
        });
        // In the middle of the table: the costs must not depend on where.
        g->RevealCell(rows / 2, 0);
        settle();
        const double paint = medianOf(5, [&] { paintVisible(w); });
        const double scroll = medianOf(5, [&] { scrollPage(w); });
        int row = rows / 2;
        const double type = medianOf(5, [&] { typeAndCommit(w, row++, 1); });
        if (!g->CellView(row - 1, 1).endsWith(QLatin1Char('x')))
            std::printf("   THE CHARACTER TYPED IS NOT IN THE CELL\n");
        const double redraw = medianOf(5, [&] {
            g->tableModel().notifyLooksChanged();
            g->repaint();
        });
        std::printf("   %4d  %14.3f  %9.2f  %17.2f  %17.2f  %16.2f\n", mode, sw, paint * 1e3, scroll * 1e3,
                    type * 1e3, redraw * 1e3);
        std::fflush(stdout);
    }
    w->document().setSavePoint(); // nothing to ask when it closes
    delete w;
    return 0;
}

int hugeCell(const QString &dir, int lines, int mode)
{
    constexpr int kRows = 200, kCols = 5, kRow = 3, kCol = 1;
    // The storage benchmarks' document (short words, every tenth cell two lines), in the mode.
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
    app.MakeDefaultView();
    app.Event_Open();
    std::printf("== one cell of %d lines (%.1f M characters) among %d x %d, mode %d\n", lines, mb, kRows, kCols,
                mode);
    const double open = seconds([&] {
        app.Event_OpenDocument(path);
        settle();
    });
    ListWinM *w = nullptr;
    for (const auto &m : DocumentWindows::gIwinM)
        if (m)
            w = m;
    if (!w || w->grid()->ListCount != kRows) {
        std::printf("   the document did not open\n");
        for (const fw::testing::Request &q : fw::testing::asked())
            std::printf("   asked: %s %s\n", qPrintable(q.message), qPrintable(q.explanation));
        return 3;
    }
    w->resize(1000, 700);
    settle();
    ListBoxExM *g = w->grid();
    std::printf("   open %.3f s (row height %d)\n", open, int(g->RowHeight(kRow)));
    std::printf("   paint, the cell at the top        %9.2f ms\n", seconds([&] { paintVisible(w); }) * 1e3);
    std::printf("   scroll a page                     %9.2f ms\n", seconds([&] { scrollPage(w); }) * 1e3);
    // Into the middle of the cell, as far as the bar reaches, then past it.
    const int64_t middle = g->rowTop(kRow) + int(g->RowHeight(kRow)) / 2;
    std::printf("   scroll into the cell's middle     %9.2f ms\n", seconds([&] { scrollTo(w, middle); }) * 1e3);
    std::printf("   paint there                       %9.2f ms\n", seconds([&] { paintVisible(w); }) * 1e3);
    const int64_t past = g->rowTop(kRow + 1);
    std::printf("   scroll past the cell              %9.2f ms\n", seconds([&] { scrollTo(w, past); }) * 1e3);
    w->control<QScrollBar>(QStringLiteral("ScrollBar1"))->setValue(0);
    settle();
    std::printf("   start editing the cell            %9.2f ms\n", seconds([&] {
                    g->EditCell(kRow, kCol);
                    settle();
                }) * 1e3);
    QPlainTextEdit *e = w->control<QPlainTextEdit>(QStringLiteral("EditField1"));
    std::printf("   type one character                %9.2f ms\n", seconds([&] {
                    key(e, Qt::Key_X, QStringLiteral("x"));
                    settle();
                }) * 1e3);
    std::printf("   commit                            %9.2f ms\n", seconds([&] {
                    g->EditCell(-1, -1);
                    settle();
                }) * 1e3);
    const bool typed = g->CellView(kRow, kCol).startsWith(QLatin1String("x0000000001"));
    std::printf("   %s\n", typed ? "the character is in the cell" : "THE CHARACTER IS NOT IN THE CELL");
    w->document().setSavePoint(); // nothing to ask when it closes
    w->close();
    settle();
    std::fflush(stdout);
    return typed ? 0 : 4;
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QApplication qapp(argc, argv);
    fw::testing::setScripted(true);
    fw::testing::setDeclineWhenEmpty(true);
    Globals::ResetAll();
    const int rows = argc > 1 ? std::max(0, std::atoi(argv[1])) : 1000000;
    const int lines = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000000;
    int rc = rows > 0 ? largeTable(rows) : 0;
    for (int mode : {1, 2})
        rc = std::max(rc, hugeCell(home.home.path(), lines, mode));
    // The figures are taken; tearing down the windows is no part of them.
    std::fflush(stdout);
    std::_Exit(rc);
}
