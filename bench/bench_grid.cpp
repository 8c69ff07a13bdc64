// The canvas grid at size: painting one screen of a small and of a huge table (the cost must
// follow what is visible), sorting 100 000 rows by text and by number (every key its own), and
// the memory that 1 000 000 cells of the benchmarks' table take (BenchTable.h: the real list
// unless told). Each time is the median of its runs with the lowest
// and highest, beside the user and system time and page faults.
//
// Run with tools/bench grid. With --demo it shows a window instead: a grid of 10 000 rows to
// scroll, edit (click a cell), resize rows (drag a row's lower edge), tick check boxes (column 3)
// and sort (the buttons sort by the column of the last click).

#include "BenchChild.h"
#include "BenchTable.h"
#include "commands/RowCommands.h"
#include "grid/MultiLineGridWidget.h"
#include "model/ColumnTable.h"
#include "model/DocumentSettings.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"
#include "model/TableModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <numeric>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kColumns = 10;

// Black text on white and striped rows, as the window colours them.
struct StripedOwner : MultiLineGridWidget::Owner {
    void chooseCellBackground(fw::Graphics &g, int row, int) override
    {
        if (row % 2 == 0)
            g.setForeColor(QColor(0xED, 0xF3, 0xFE));
    }
    void chooseCellTextColour(fw::Graphics &g, int, int) override { g.setForeColor(Qt::black); }
    bool highlightedBlock(int &, int &, int &, int &) override { return false; }
};
StripedOwner stripedOwner;

long peakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

long currentRssKb()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A document kept by column whose rows keep the heights they are given (mode 2).
model::TableDocument &newDocument()
{
    // The documents outlive every grid made here.
    static std::deque<model::TableDocument> documents;
    model::TableDocument &d = documents.emplace_back(std::make_unique<model::ColumnTable>());
    d.editSettings([](DocumentSettings &s) { s.setRowHeightMode(2); });
    return d;
}

std::unique_ptr<MultiLineGridWidget> makeGrid(int rows, int cols, bool text)
{
    auto g = std::make_unique<MultiLineGridWidget>(newDocument());
    g->resize(800, 600);
    g->open();
    g->painter().setOwner(&stripedOwner);
    GridView &view = *g;
    // Loading: no drawing while the rows go in, as the window does it.
    view.setDrawMode(DrawMode::Held);
    g->table().setColumnCount(cols);
    QStringList widths;
    for (int c = 0; c < cols; ++c)
        widths << QStringLiteral("80");
    g->columnLayout().grid().showColumnWidths(widths.join(QLatin1Char(',')));
    g->cells().setTextSize(12);
    g->table().insertRows(0, rows, view.defaultRowHeight());
    if (text)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                g->cells().setCell(r, c, benchTableField(r + 1, c));
    MultiLineGridWidget::ColumnStyle lines = g->cells().columnStyle(0); // the lines follow the first column's codes
    lines.borderRight = 2;
    lines.borderBottom = 3;
    g->cells().setColumnStyle(0, lines);
    view.setDrawMode(DrawMode::Normal);
    return g;
}

// A repaint of the screen, scrolled to the middle of the table: five batches of 40 repaints,
// each batch's figures given a repaint.
bench::Samples paintSeconds(MultiLineGridWidget &g)
{
    const int64_t middle = g.geometry().totalHeight() / 2;
    g.setScrollPosition(int(middle));
    GridView &view = g;
    view.setDrawMode(DrawMode::Normal);
    view.redrawCells(-1, -1, 0, 0); // warm up: fonts, pictures
    const int rounds = 40;
    bench::Samples s;
    for (int batch = 0; batch < 5; ++batch) {
        bench::Usage u = bench::measure([&] {
            for (int i = 0; i < rounds; ++i)
                view.redrawCells(-1, -1, 0, 0);
        });
        u.wall /= rounds;
        u.user /= rounds;
        u.system /= rounds;
        u.faults /= rounds;
        s.add(u);
    }
    return s;
}

// Sorting 100 000 rows of random keys (eight letters, or numbers with two decimals, almost every
// one its own), or of the benchmarks' table (its addresses, or its amounts), five sorts, each
// from a fresh random order.
bench::Samples sortSeconds(bool numeric, bool table = false)
{
    const int rows = 100000;
    auto g = makeGrid(rows, 2, false);
    std::mt19937 rng(42);
    const auto key = numeric ? commands::SortKey::Number : commands::SortKey::Text;
    bench::Samples s;
    std::vector<int> order(rows);
    std::iota(order.begin(), order.end(), 1);
    for (int run = 0; run < 5; ++run) {
        std::shuffle(order.begin(), order.end(), rng);
        for (int r = 0; r < rows; ++r) {
            if (table) {
                const BenchColumns roles = benchColumns();
                g->cells().setCell(r, 0, benchTableField(order[size_t(r)], numeric ? roles.number : roles.text));
            } else if (numeric) {
                g->cells().setCell(r, 0, QString::number(double(rng() % 10000000) / 100.0));
            } else {
                QString s;
                for (int i = 0; i < 8; ++i)
                    s += QChar(u'a' + char16_t(rng() % 26));
                g->cells().setCell(r, 0, s);
            }
            g->cells().setCell(r, 1, QString::number(r));
        }
        // The document's row sort, which the grid follows as a view.
        s.add(bench::measure([&] { commands::sortRows(g->table(), 0, 1, key); }));
    }
    return s;
}

// Sorting a column of 1 000 000 rows already in the order asked for (a column sorted again):
// distinct codes as text, distinct numbers. The sort sees the order in one pass and moves nothing.
bench::Samples inOrderSortSeconds(bool numeric)
{
    const int rows = 1000000;
    model::ColumnTable t;
    t.setColumnCount(2);
    t.insertRows(0, rows, 17);
    for (int r = 0; r < rows; ++r)
        t.setText(r, 0, numeric ? QString::number(double(r) / 100.0) : QStringLiteral("C%1").arg(r, 7, 10, QLatin1Char('0')));
    const auto key = numeric ? commands::SortKey::Number : commands::SortKey::Text;
    return bench::repeat(5, [&] {
        if (commands::sortRows(t, 0, 1, key).kind != commands::SortOutcome::InOrder)
            std::printf("the column was not seen in order\n");
    });
}

int demo()
{
    model::TableDocument &document = newDocument();
    QWidget win;
    win.setWindowTitle(QStringLiteral("grid demo"));
    win.resize(860, 640);
    auto *grid = new MultiLineGridWidget(document, &win);
    grid->setGeometry(0, 30, 820, 600);
    auto *edit = new QPlainTextEdit(&win);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setGeometry(251, -8, 80, 22);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->document()->setDocumentMargin(1);
    auto *vbar = new QScrollBar(Qt::Vertical, &win);
    vbar->setGeometry(824, 30, 16, 600);
    auto *bar = new QWidget(&win);
    bar->setGeometry(0, 0, 820, 28);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    auto *up = new QPushButton(QStringLiteral("Sort up (text)"), bar);
    auto *down = new QPushButton(QStringLiteral("Sort down (number)"), bar);
    row->addWidget(up);
    row->addWidget(down);
    row->addStretch();
    QObject::connect(grid, &MultiLineGridWidget::opened, grid, [&] {
        grid->setEditor(edit);
        grid->setRowScrollBar(vbar);
    });
    grid->open();
    QObject::connect(vbar, &QScrollBar::valueChanged, grid, [&](int v) { grid->setScrollPosition(v); });
    grid->painter().setOwner(&stripedOwner);
    GridView &view = *grid;
    int sortColumn = 0; // the column clicked last sorts
    QObject::connect(grid, &MultiLineGridWidget::cellClicked, grid, [&](int r, int c, int, int) {
        sortColumn = c;
        if (grid->cells().cellType(r, c) == model::ColumnKind::CheckBox)
            view.redrawCells(r, c, r, c);
        else
            view.editCell(r, c);
    });
    QObject::connect(grid, &MultiLineGridWidget::cellLostFocus, grid, [&](int, int) { view.editCell(-1, -1); });
    QObject::connect(grid, &MultiLineGridWidget::mouseMoved, grid, [&](int, int) { grid->setCursor(Qt::ArrowCursor); });
    view.setDrawMode(DrawMode::Held);
    grid->table().setColumnCount(6);
    grid->columnLayout().grid().showColumnWidths(QStringLiteral("60,160,120,40,140,200"));
    grid->cells().setTextFont(QStringLiteral("Osaka"));
    grid->cells().setTextSize(12);
    grid->cells().setColumnStyle(2, {model::ColumnKind::Text, model::CellAlign::Right, 0, 0, 0});
    grid->cells().setColumnStyle(3, {model::ColumnKind::CheckBox, model::CellAlign::Left, 0, 0, 0});
    std::mt19937 rng(1);
    for (int r = 0; r < 10000; ++r) {
        grid->table().insertRows(r, 1, view.defaultRowHeight());
        grid->cells().setCell(r, 0, QString::number(r + 1));
        grid->cells().setCell(r, 1, QStringLiteral("行 %1").arg(rng() % 5000));
        grid->cells().setCell(r, 2, QString::number(double(rng() % 100000) / 100.0, 'f', 2));
        grid->table().setCheck(r, 3, rng() % 2 == 0);
        grid->cells().setCell(r, 4, (r % 7 == 0) ? QStringLiteral("二行の\rセル") : QStringLiteral("テキスト"));
        grid->cells().setCell(r, 5, QStringLiteral("とても長い文章がセルの幅を越えても隣には描かれません"));
    }
    for (int r = 0; r < 10000; r += 7)
        grid->table().setRowHeight(r, 34);
    MultiLineGridWidget::ColumnStyle lines = grid->cells().columnStyle(0); // the lines follow the first column's codes
    lines.borderRight = 3;
    lines.borderBottom = 2;
    grid->cells().setColumnStyle(0, lines);
    view.setDrawMode(DrawMode::Normal);
    grid->columnLayout().updateScrollRange();
    auto sort = [&](int direction, bool asNumber) {
        view.editCell(-1, -1);
        commands::sortRows(grid->table(), sortColumn, direction,
                           asNumber ? commands::SortKey::Number : commands::SortKey::Text);
    };
    QObject::connect(up, &QPushButton::clicked, grid, [&] { sort(1, false); });
    QObject::connect(down, &QPushButton::clicked, grid, [&] { sort(-1, true); });
    win.show();
    // A picture of the demo instead of a session (QUELMO_DEMO_SHOT=file.png).
    if (const QByteArray shot = qgetenv("QUELMO_DEMO_SHOT"); !shot.isEmpty()) {
        QApplication::processEvents();
        grid->setScrollPosition(0);
        view.editCell(2, 1);
        edit->setPlainText(QStringLiteral("編集中"));
        QApplication::processEvents();
        return win.grab().save(QString::fromLocal8Bit(shot)) ? 0 : 1;
    }
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--demo")
        return demo();

    // Memory first, while the process is still small: 100 000 rows x 10 columns of short texts.
    {
        const long before = currentRssKb();
        auto g = makeGrid(100000, kColumns, true);
        const long after = currentRssKb();
        std::printf("memory: 1 000 000 cells of %s: %.1f MB for the grid, process peak %.1f MB "
                    "(target < 200 MB)\n",
                    qPrintable(benchDataLabel()), double(after - before) / 1024.0, double(peakRssKb()) / 1024.0);
    }

    bench::Samples small, large;
    {
        auto g = makeGrid(1000, kColumns, true);
        small = paintSeconds(*g);
    }
    {
        auto g = makeGrid(1000000, kColumns, true);
        large = paintSeconds(*g);
    }
    std::printf("paint one screen (800 x 600) of %s, medians of 5 batches of 40:\n"
                "   1 000 x 10          %s\n   1 000 000 x 10      %s\n   ratio of the medians %.2f (target <= 1.5)\n",
                qPrintable(benchDataLabel()), small.text(1e3, "ms").c_str(), large.text(1e3, "ms").c_str(),
                large.wall().median / small.wall().median);

    {
        // A text type ends editing (the window sets it when a cell loses the focus), which must
        // cost next to nothing while no cell is being edited.
        auto g = makeGrid(100000, kColumns, false);
        QWidget host;
        QPlainTextEdit edit(&host);
        g->setEditor(&edit);
        MultiLineCells &cells = g->cells();
        const bench::Samples s = bench::repeat(5, [&] {
            for (int r = 0; r < g->table().rows(); ++r)
                for (int c = 0; c < kColumns; ++c) {
                    MultiLineCells::ColumnStyle style = cells.columnStyle(c);
                    style.kind = model::ColumnKind::Text;
                    cells.setColumnStyle(c, style);
                }
        });
        std::printf("cell types of 1 000 000 cells set to text, medians of 5: %s\n", s.text().c_str());
    }

    const bench::Samples text = sortSeconds(false);
    const bench::Samples number = sortSeconds(true);
    std::printf("sort 100 000 rows of random keys of their own, medians of 5 (target <= 0.05 s each):\n   by text    %s\n   by number  %s\n",
                text.text().c_str(), number.text().c_str());
    const bench::Samples tableText = sortSeconds(false, true);
    const bench::Samples tableNumber = sortSeconds(true, true);
    const BenchColumns roles = benchColumns();
    std::printf("sort 100 000 rows of %s, shuffled, medians of 5:\n   by text (%s)    %s\n   by number (%s)  %s\n",
                qPrintable(benchDataLabel()), qPrintable(benchTableHeading(roles.text)), tableText.text().c_str(),
                qPrintable(benchTableHeading(roles.number)), tableNumber.text().c_str());
    const bench::Samples inOrderText = inOrderSortSeconds(false);
    const bench::Samples inOrderNumber = inOrderSortSeconds(true);
    std::printf("sort 1 000 000 rows already in order, medians of 5:\n   by text    %s\n   by number  %s\n",
                inOrderText.text().c_str(), inOrderNumber.text().c_str());
    return 0;
}
