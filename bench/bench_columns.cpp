// Column operations on a 100 000-row table of the benchmarks' texts (BenchTable.h: the real list unless told), on both grid
// kinds: add, insert, move, reorder and remove one column, each timed alone, five rounds (each
// round ends with the table as it began): medians with the lowest and highest, user and system
// time and page faults. Each median should stay well under 100 ms.

#include "BenchChild.h"
#include "commands/ColumnCommands.h"
#include "BenchTable.h"
#include "grid/SingleLineGridWidget.h"
#include "grid/MultiLineGridWidget.h"
#include "model/ColumnTable.h"
#include "model/DocumentSettings.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"
#include "model/TableModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 10;

void addRows(SingleLineGridWidget &g)
{
    for (int r = 0; r < kRows; ++r)
        g.cells().table().insertRows(r, 1, 0);
}

// The canvas grid is given its rows in one step (its arrays sized at once), so that the set-up
// does not dominate the run.
void addRows(MultiLineGridWidget &g)
{
    g.table().insertRows(0, kRows, static_cast<const GridView &>(g).defaultRowHeight());
}

template <typename Grid>
void fill(Grid &g, QScrollBar &bar)
{
    g.resize(800, 600);
    g.columnLayout().setScrollBar(&bar);
    g.columnLayout().setDefaults();
    commands::deleteAll(g.columnLayout().tableModel());
    g.columnLayout().document().editSettings([&](DocumentSettings &ds) {
        ds.setFontName(QStringLiteral("osaka"));
        ds.setFontSize(12);
    });
    commands::addColumns(g.columnLayout().tableModel(), 1, 100);
    for (int c = 1; c < kColumns; ++c)
        commands::addColumns(g.columnLayout().tableModel(), 1, 100);
    addRows(g);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            g.columnLayout().tableModel().setText(r, c, benchTableField(r + 1, c));
}

double timed(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

constexpr double kLimitMs = 100.0;

// The table each kind of grid shows.
template <typename Grid>
struct TableOf;
template <>
struct TableOf<SingleLineGridWidget> {
    using type = model::RowTable;
};
template <>
struct TableOf<MultiLineGridWidget> {
    using type = model::ColumnTable;
};

// Returns whether adding, inserting, moving and removing each stayed under the limit.
template <typename Grid>
bool run(const char *name)
{
    QScrollBar bar(Qt::Horizontal);
    bar.resize(800, 16);
    model::TableDocument document(std::make_unique<typename TableOf<Grid>::type>());
    Grid g(document);
    const double fillMs = timed([&] { fill(g, bar); });
    std::printf("%-10s set-up of the table %.0f ms\n", name, fillMs);
    bench::Samples add, insert, moveFar, moveNear, sort, remove, draw;
    for (int round = 0; round < 5; ++round) {
        add.add(bench::measure([&] { commands::addColumns(g.columnLayout().tableModel(), 1, 100); }));
        insert.add(bench::measure([&] { commands::insertColumn(g.columnLayout().tableModel(), 0, QString(), 100); }));
        moveFar.add(bench::measure([&] { commands::moveColumn(g.columnLayout().tableModel(), 0, g.columnLayout().tableModel().columns() - 1); }));
        moveNear.add(bench::measure([&] { commands::moveColumn(g.columnLayout().tableModel(), 3, 4); }));
        std::vector<int> order;
        for (int c = g.columnLayout().tableModel().columns() - 1; c >= 0; --c)
            order.push_back(c);
        sort.add(bench::measure([&] { commands::permuteColumns(g.columnLayout().tableModel(), order); }));
        remove.add(bench::measure([&] { commands::removeColumn(g.columnLayout().tableModel(), 0); }));
        draw.add(bench::measure([&] { g.columnLayout().applyLooksAndRedraw(); }));
        commands::removeColumn(g.columnLayout().tableModel(), g.columnLayout().tableModel().columns() - 1); // back to the columns it began with
    }
    std::printf("%-10s rows %d, columns %d..%d, medians of 5:\n", name, kRows, kColumns, kColumns + 2);
    const struct {
        const char *label;
        const bench::Samples &s;
    } lines[] = {
        {"add", add},
        {"insert at 0", insert},
        {"move 0->last", moveFar},
        {"move 3->4", moveNear},
        {"reorder all", sort},
        {"remove at 0", remove},
        {"DrawList", draw},
    };
    for (const auto &line : lines)
        std::printf("   %-14s %s\n", line.label, line.s.text(1e3, "ms").c_str());
    bool ok = true;
    for (const bench::Samples *s : {&add, &insert, &moveFar, &moveNear, &remove})
        ok = ok && s->wall().median * 1e3 < kLimitMs;
    std::printf("%-10s %s (limit %.0f ms for each column operation)\n", name, ok ? "within limits" : "OVER LIMIT",
                kLimitMs);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchPrintData();
    // Both kinds always run; a figure over its limit is reported, not fatal.
    const bool single = run<SingleLineGridWidget>("SingleLineGrid");
    const bool multi = run<MultiLineGridWidget>("MultiLineGrid");
    std::printf("%s\n", single && multi ? "within limits" : "OVER LIMIT");
    return 0;
}
