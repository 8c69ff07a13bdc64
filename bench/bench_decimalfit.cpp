// Leaving an edited cell of an automatic decimal-point column: the cell's new text written, then
// the column's widest fraction worked out again (model::DecimalFit, as the windows ask it), on
// the real list at 1 000 000 rows with the amounts given two places ("1234.50"), in both kinds
// of table. Each kind of edit (a fraction that widens the column, one as wide as the widest, the
// only widest fraction narrowed) runs many times; the medians with the lowest and highest, in
// milliseconds, beside the pass over the whole column that the first question (and the refit
// before this one, at every edit) takes.
//   bench_decimalfit [rows] [rounds]      (1 000 000 rows, 101 rounds unless told)
// Under callgrind, leaveEditedCell alone counts: valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='*leaveEditedCell*' bench_decimalfit 1000000 5
#include "RealList.h"
#include "model/ColumnTable.h"
#include "model/DecimalFit.h"
#include "model/RowTable.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Spread {
    double median = 0, low = 0, high = 0;
};

Spread spreadOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

template <typename F>
double millisecondsOf(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

constexpr int kColumns = bench::RealList::kBaseColumns;
constexpr int kAmount = int(bench::RealList::Amount);

void fill(model::TableModel &t, int rows)
{
    const bench::RealList list;
    t.setColumnCount(kColumns);
    constexpr int kChunk = 4096;
    std::vector<QString> texts(size_t(kChunk) * kColumns);
    std::vector<QStringView> views(texts.size());
    for (int from = 0; from < rows; from += kChunk) {
        const int n = std::min(kChunk, rows - from);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < kColumns; ++c) {
                QString &s = texts[size_t(r) * kColumns + size_t(c)];
                s.clear();
                list.appendCell(s, from + r, c);
                if (c == kAmount && !s.isEmpty())
                    s += QStringLiteral(".50");
                views[size_t(r) * kColumns + size_t(c)] = s;
            }
        t.appendRows(views.data(), n, kColumns, 18);
    }
}

// What the window does as the editor leaves the cell: the text stored, then the refit.
[[gnu::noinline]] int leaveEditedCell(model::TableModel &t, model::DecimalFit &fit, int row, const QString &text)
{
    t.setText(row, kAmount, text);
    return fit.widest(kAmount);
}

void run(const char *kind, std::unique_ptr<model::TableModel> t, int rows, int rounds)
{
    fill(*t, rows);
    model::DecimalFit fit(*t);
    std::vector<double> first;
    int widest = 0;
    first.push_back(millisecondsOf([&] { widest = fit.widest(kAmount); }));
    if (widest != 2)
        std::fprintf(stderr, "unexpected widest fraction %d\n", widest);
    // The whole pass again, as every refit took it before it followed the cells.
    std::vector<double> pass;
    for (int i = 0; i < std::min(rounds, 11); ++i) {
        int w = 0;
        pass.push_back(millisecondsOf([&] {
            for (int r = 0; r < t->rows(); ++r)
                w = std::max(w, model::fractionBytes(t->textView(r, kAmount)));
        }));
        if (w != widest)
            std::fprintf(stderr, "pass found %d\n", w);
    }
    struct Step {
        const char *name;
        std::vector<double> ms;
    };
    Step steps[] = {{"a wider fraction (widens the column)", {}},
                    {"as wide as the widest (another cell)", {}},
                    {"the only widest fraction narrowed", {}}};
    for (int i = 0; i < rounds; ++i) {
        const int row = int((uint64_t(i) * 7919u) % uint64_t(rows));
        const int other = (row + rows / 2) % rows;
        steps[0].ms.push_back(millisecondsOf([&] { widest = leaveEditedCell(*t, fit, row, QStringLiteral("1234.125")); }));
        if (widest != 3)
            std::fprintf(stderr, "widened to %d\n", widest);
        steps[1].ms.push_back(millisecondsOf([&] { widest = leaveEditedCell(*t, fit, other, QStringLiteral("99.50")); }));
        steps[2].ms.push_back(millisecondsOf([&] { widest = leaveEditedCell(*t, fit, row, QStringLiteral("1234.5")); }));
        if (widest != 2)
            std::fprintf(stderr, "narrowed to %d\n", widest);
    }
    std::printf("%s, %d rows:\n", kind, rows);
    const Spread f = spreadOf(first), p = spreadOf(pass);
    std::printf("  %-44s %9.3f ms\n", "first question (one pass)", f.median);
    std::printf("  %-44s %9.3f ms [%.3f-%.3f]\n", "a pass over the column (the old refit)", p.median, p.low, p.high);
    for (const Step &s : steps) {
        const Spread x = spreadOf(s.ms);
        std::printf("  leaving an edited cell: %-28s %7.4f ms [%.4f-%.4f]  target < 5 ms\n", s.name, x.median, x.low, x.high);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 101;
    std::printf("data: the real list, seed 1, amounts with two places\n");
    run("single-line table", std::make_unique<model::RowTable>(), rows, rounds);
    run("multi-line table", std::make_unique<model::ColumnTable>(), rows, rounds);
    return 0;
}
