// Starting to edit a huge cell, in the single-line and in the multi-line window: one line of
// 10 000 000 characters in a left-aligned column (the cell shows its start) and in a
// right-aligned one (it shows its end), and in the multi-line window 1 000 000 lines of one
// character. The click (a press and release of the mouse on the cell, as the window system
// delivers them: the editor opens on the cell, the caret where the click fell), End, typing a
// character and leaving the cell (the text stored) are timed apart, each over several rounds
// (median and range, with the step's user and system time and page faults). A click should stay
// within 0.1 s and every other step within 0.3 s; the stored text must be exactly the cell with
// the characters typed. The editor left open on the cell for five seconds shows what rest costs
// (the caret's blink alone, whatever the cell holds). First, painting a cell of 5 000 000
// characters (in the single-line window a reading, kept a byte a character; in the multi-line
// one letters), which should cost what the cell shows, not what it holds.
#include "BenchChild.h"
#include "support/DocumentWindowProbe.h"
#include "common/Globals.h"
#include "common/SettingsInUse.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "fw/Testing.h"
#include "grid/SingleLineGridWidget.h"
#include "grid/MultiLineGridWidget.h"
#include "model/ColumnTable.h"
#include "model/DocumentSettings.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"
#include "model/TableModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 7;
constexpr int kRestMs = 5000;

bench::Usage timed(const std::function<void()> &step)
{
    return bench::measure([&] {
        step();
        QCoreApplication::processEvents();
    });
}

// The median and range of one step's rounds; true when the median is within the limit.
bool report(const char *name, const bench::Samples &rounds, double limit)
{
    const bool ok = rounds.wall().median <= limit;
    std::printf("  %-40s median %s %s\n", name, rounds.text(1e3, "ms").c_str(), ok ? "ok" : "SLOW");
    return ok;
}

void press(QWidget *w, int key, const QString &text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
}

void click(QWidget *w, QPoint at)
{
    const QPointF local(at), global(w->mapToGlobal(at));
    QMouseEvent down(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

// One window kind as the rounds drive it.
struct Window {
    const char *name;
    QWidget *surface;                       // what the mouse presses
    std::function<QPoint(int, int)> inCell; // a point 20 pixels into a cell, on surface
    std::function<void(int, int, const QString &)> setCell;
    std::function<QString(int, int)> cell;
    std::function<QWidget *()> editor;
    std::function<void()> close;
};

struct Cell {
    const char *name;
    int row, column;
    QString text;
};

} // namespace

int main(int argc, char **argv)
{
    bench::WindowsProcess process(argc, argv);

    QString lines;
    lines.reserve(2000000);
    for (int i = 0; i < 1000000; ++i)
        lines += i ? QStringLiteral("\rx") : QStringLiteral("x");
    const QString oneLine(10000000, QLatin1Char('a'));

    // Column 0 left-aligned, column 1 right-aligned, column 2 the cell the editor leaves for,
    // column 3 the painted one.
    auto *single = new SingleLineWindow;
    single->useAppSettings(process.settings);
    single->start();
    single->resize(800, 600);
    single->show();
    auto *multi = new MultiLineWindow;
    multi->useAppSettings(process.settings);
    multi->start();
    multi->resize(800, 600);
    multi->show();
    static_cast<GridView *>(multi->grid())->setDrawMode(DrawMode::Normal);
    for (DocumentWindow *w : {static_cast<DocumentWindow *>(single), static_cast<DocumentWindow *>(multi)}) {
        for (int c = 0; c < 4; ++c)
            DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddCol"));
        model::ColumnLook look = w->columns()->looks().at(1);
        look.align = model::CellAlign::Right;
        w->columns()->tableModel().setColumnLook(1, look);
    }
    single->grid()->cells().table().insertRows(0, 3, 0);
    multi->grid()->table().insertRows(0, 3, static_cast<const GridView *>(multi->grid())->defaultRowHeight());
    SingleLineGridWidget *lb = single->grid();
    MultiLineGridWidget *canvas = multi->grid();
    const Window windows[] = {
        {"single-line window", lb->viewport(),
         [lb](int row, int column) { return lb->geometry().cellRect(row, column).topLeft() + QPoint(20, 5); },
         [lb](int row, int column, const QString &text) { lb->cells().setCell(row, column, text); },
         [lb](int row, int column) { return lb->shownCellText(row, column); }, [lb] { return lb->activeCell(); },
         [single] {
             single->document().setSavePoint(); // closing asks nothing
             delete single;
         }},
        {"multi-line window", canvas,
         [canvas](int row, int column) {
             return QPoint(int(canvas->geometry().columnLeft(column) - canvas->geometry().scrollX()) + 20,
                           int(canvas->geometry().rowTop(row) - canvas->geometry().scrollY()) + 5);
         },
         [canvas](int row, int column, const QString &text) { canvas->cells().setCell(row, column, text); },
         [canvas](int row, int column) { return canvas->cells().cellText(row, column); },
         [multi] { return multi->control<QPlainTextEdit>(QStringLiteral("cellEditField")); },
         [multi] {
             multi->document().setSavePoint();
             delete multi;
         }},
    };

    int wrong = 0, slow = 0;
    {
        // The column's first text decides its page: a reading puts the single-line one's in the
        // kana's. The multi-line window keeps a text this long as UTF-16 of its own, whatever its
        // characters: its paint has nothing to widen.
        lb->cells().setCell(0, 3, QString(5000000, QChar(u'ア')));
        canvas->cells().setCell(0, 3, QString(5000000, QLatin1Char('a')));
        QCoreApplication::processEvents();
        const auto form = [](model::CellView v) {
            switch (v.form()) {
            case model::CellView::Form::Latin1: return "kept Latin-1";
            case model::CellView::Form::Kana: return "kept a byte each";
            case model::CellView::Form::Utf16: break;
            }
            return "kept UTF-16";
        };
        const std::string single = std::string("single-line window, kana ") + form(lb->cells().table().textView(0, 3));
        const std::string multi = std::string("multi-line window, letters ") + form(canvas->cells().cellView(0, 3));
        const bench::Samples singleRounds = bench::repeat(5, [&] { lb->viewport()->repaint(lb->geometry().cellRect(0, 3)); });
        const bench::Samples multiRounds = bench::repeat(5, [&] { static_cast<GridView *>(canvas)->redrawCells(0, 3, 0, 3); });
        std::printf("painting a cell of 5 000 000 characters (5 rounds)\n");
        slow += report(single.c_str(), singleRounds, 0.1) ? 0 : 1;
        slow += report(multi.c_str(), multiRounds, 0.1) ? 0 : 1;
        lb->cells().setCell(0, 3, QString());
        canvas->cells().setCell(0, 3, QString());
    }
    for (const Window &w : windows) {
        std::vector<Cell> cells = {{"one line of 10 000 000 characters, left-aligned", 0, 0, oneLine},
                                   {"one line of 10 000 000 characters, right-aligned", 0, 1, oneLine},
                                   {"a cell of 10 characters", 1, 1, QString(10, QLatin1Char('a'))}};
        if (w.surface == canvas)
            cells.push_back({"1 000 000 lines", 1, 0, lines});
        for (const Cell &c : cells)
            w.setCell(c.row, c.column, c.text);
        QCoreApplication::processEvents();
        for (const Cell &c : cells) {
            std::printf("%s: %s (%d rounds)\n", w.name, c.name, kRounds);
            bench::Samples clicked, end, type, leave;
            QString want = c.text;
            for (int round = 0; round < kRounds; ++round) {
                clicked.add(timed([&] { click(w.surface, w.inCell(c.row, c.column)); }));
                QWidget *editor = w.editor();
                end.add(timed([&] { press(editor, Qt::Key_End); }));
                type.add(timed([&] { press(editor, Qt::Key_Z, QStringLiteral("z")); }));
                leave.add(timed([&] { click(w.surface, w.inCell(2, 2)); }));
                // End goes to the end of the caret's line: the first line of a cell of many.
                const qsizetype lineEnd = want.indexOf(QLatin1Char('\r'));
                want.insert(lineEnd < 0 ? want.size() : lineEnd, QLatin1Char('z'));
                if (w.cell(c.row, c.column) != want)
                    ++wrong;
            }
            // The editor left open on the cell, the window in front: a caret's blink is all that
            // runs, and costs what a blink in a small cell costs.
            click(w.surface, w.inCell(c.row, c.column));
            w.surface->window()->activateWindow();
            w.editor()->setFocus();
            const bench::Usage rest = bench::measure([] {
                QEventLoop loop;
                QTimer::singleShot(kRestMs, &loop, &QEventLoop::quit);
                loop.exec();
            });
            click(w.surface, w.inCell(2, 2));
            std::printf("  %-40s user %.3f ms  system %.3f ms over %d ms\n", "the editor at rest", rest.user * 1e3,
                        rest.system * 1e3, kRestMs);
            slow += report("click: the editor opens, the caret placed", clicked, 0.1) ? 0 : 1;
            slow += report("End", end, 0.3) ? 0 : 1;
            slow += report("type a character", type, 0.3) ? 0 : 1;
            slow += report("leave the cell (the text stored)", leave, 0.3) ? 0 : 1;
        }
        if (wrong)
            std::printf("  the stored text is not the cell with the characters typed\n");
        w.close();
    }
    std::printf("%s\n", slow || wrong ? "some steps were slow or wrong"
                                      : "every click's median within 0.1 s, every other step's within 0.3 s");
    return wrong ? 1 : 0;
}
