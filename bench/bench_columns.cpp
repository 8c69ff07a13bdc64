// Column operations on a 100 000-row table, on both grid kinds: add, insert, move, reorder and
// remove one column, each timed alone. Each should stay well under 100 ms.

#include "grid/ListBoxEx.h"
#include "grid/ListBoxExM.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 10;

void addRows(ListBoxEx &g)
{
    for (int r = 0; r < kRows; ++r)
        g.AddRow(QString());
}

// The canvas grid is given its rows in one step (its arrays sized at once), so that the set-up
// does not dominate the run.
void addRows(ListBoxExM &g)
{
    g.ListCount = kRows;
    g.RowHeight.resize(kRows, g.DefaultRowHeight());
    g.setColumnCount(g.ColumnCount());
    g.xRowHeightRefresh();
}

template <typename Grid>
void fill(Grid &g, QScrollBar &bar)
{
    g.resize(800, 600);
    g.hScroll = &bar;
    g.ColumnWidth.clear();
    g.InitApp();
    g.RedimArrays(-1, -1);
    g.cmSetColumnCount(1);
    g.document().settings().setFontName(QStringLiteral("osaka"));
    g.document().settings().setFontSize(12);
    g.AddColumn0(100);
    for (int c = 1; c < kColumns; ++c)
        g.AddColumn(100);
    addRows(g);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            g.tableModel().setText(r, c, QStringLiteral("セル%1-%2").arg(r).arg(c));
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
struct TableOf<ListBoxEx> {
    using type = model::RowTable;
};
template <>
struct TableOf<ListBoxExM> {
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
    const double add = timed([&] { g.AddColumn(100); });
    const double insert = timed([&] { g.InsertColumn(0, QString(), 100); });
    const double moveFar = timed([&] { g.MoveColumn(0, g.tableModel().columns() - 1); });
    const double moveNear = timed([&] { g.MoveColumn(3, 4); });
    QList<int32_t> order;
    for (int c = g.tableModel().columns() - 1; c >= 0; --c)
        order.append(c);
    const double sort = timed([&] { g.SortColumn(g.tableModel().columns() - 1, order); });
    const double remove = timed([&] { g.RemoveColumn(0); });
    const double draw = timed([&] { g.DrawList(); });
    std::printf("%-10s rows %d, columns %d..%d: add %.1f ms, insert at 0 %.1f ms, move 0->last %.1f ms, "
                "move 3->4 %.1f ms, reorder all %.1f ms, remove at 0 %.1f ms, DrawList %.1f ms\n",
                name, kRows, kColumns, kColumns + 2, add, insert, moveFar, moveNear, sort, remove, draw);
    bool ok = true;
    for (const double ms : {add, insert, moveFar, moveNear, remove})
        ok = ok && ms < kLimitMs;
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
    // Both kinds always run; a figure over its limit is reported, not fatal.
    const bool single = run<ListBoxEx>("ListBoxEx");
    const bool multi = run<ListBoxExM>("ListBoxExM");
    std::printf("%s\n", single && multi ? "within limits" : "OVER LIMIT");
    return 0;
}
