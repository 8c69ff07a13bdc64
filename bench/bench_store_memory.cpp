// What the two cell stores cost and keep, on the data the main-road figures use (BenchTable.h:
// 1 000 000 rows x 10 columns of the real list unless QUELMO_BENCH_DATA=cyclic asks for the old
// cyclic table). For each store, in a process of its own: the resident bytes a cell costs once the
// rows are in (the store alone: no file, no window), a pass reading every cell in row order on the
// fresh table and again after a sort by a text of many values, the time of the sort (processor time, seconds), and
// what stays resident after the rows are all removed, against the process before the load (freed
// heap returned first, as the program does); then the store's other roads in processor time: the
// load, rows inserted and removed one and a thousand at a time, fresh and after the sort.
//   bench_store_memory [rows] [runs] [multi|single]   prints one line per store and run, then the
//   medians (both stores unless one is named)
//   bench_store_memory [rows] [runs] single-column   the single-line store's column removal: what
//   stays resident after the notes column is removed, against the column's texts
//   bench_store_memory [rows] [runs] single-session  the single-line store after sorts and a
//   column inserted and removed again: what stays resident against the fresh table, and the
//   processor time of the insert and the removal
#include "BenchTable.h"
#include "model/ColumnTable.h"
#include "model/RowTable.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <numeric>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

double residentMib()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

double settledMib()
{
    malloc_trim(0);
    return residentMib();
}

// Row r's ten texts, as the benchmarks' file holds them (r from 1).
void rowTexts(int r, QString (&out)[10])
{
    for (int c = 0; c < 10; ++c)
        out[c] = benchTableField(r, c);
}

// Processor time of this process: on a machine shared with other work, wall time says more about
// the others than about the stores.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Where each pass leaves its sum, so that the reads are not optimised away.
volatile size_t passSink;

double passSeconds(const model::TableModel &t)
{
    const double start = cpuSeconds();
    size_t sum = 0;
    for (int r = 0; r < t.rows(); ++r)
        for (int c = 0; c < t.columns(); ++c) {
            const model::CellView v = t.textView(r, c);
            sum += size_t(v.size()) + (v.isEmpty() ? 0 : v.at(v.size() - 1));
        }
    passSink = sum;
    return cpuSeconds() - start;
}

struct Figures {
    double bytesPerCell, fresh, sorted, sort, kept;
    // The multi-line store's other roads: the load (rows given in order, their texts made
    // beforehand), one row inserted and removed in the middle (a mean of several), a thousand
    // rows inserted and removed at once, on the fresh table and again after the sort.
    double load, insertOne, removeOne, insertMany, removeMany, sortedInsertOne, sortedRemoveOne;
};

// One row inserted then removed at the middle, `times` times: the mean seconds of each.
std::pair<double, double> oneRowSeconds(model::TableModel &t, int times)
{
    double in = 0, out = 0;
    for (int i = 0; i < times; ++i) {
        const int at = t.rows() / 2 + i * 37;
        double start = cpuSeconds();
        t.insertRows(at, 1, 18);
        in += cpuSeconds() - start;
        start = cpuSeconds();
        t.removeRows(at + 1, 1);
        out += cpuSeconds() - start;
    }
    return {in / times, out / times};
}

Figures measure(bool multi, int rows)
{
    std::unique_ptr<model::TableModel> t;
    if (multi)
        t = std::make_unique<model::ColumnTable>();
    else
        t = std::make_unique<model::RowTable>();
    t->setColumnCount(10);
    const double before = settledMib();
    t->beginLoad(std::vector<int>(size_t(rows), 18));
    // The texts of a batch of rows are made first, so that the load's time is the store's alone.
    constexpr int kBatch = 1024;
    std::vector<QString> texts(size_t(kBatch) * 10);
    std::vector<QStringView> views(texts.size());
    double load = 0;
    for (int r0 = 0; r0 < rows; r0 += kBatch) {
        const int n = std::min(kBatch, rows - r0);
        for (int i = 0; i < n; ++i) {
            QString row[10];
            rowTexts(r0 + i + 1, row);
            for (int c = 0; c < 10; ++c) {
                texts[size_t(i) * 10 + size_t(c)] = std::move(row[c]);
                views[size_t(i) * 10 + size_t(c)] = texts[size_t(i) * 10 + size_t(c)];
            }
        }
        const double start = cpuSeconds();
        for (int i = 0; i < n; ++i)
            t->loadRow(r0 + i, views.data() + size_t(i) * 10, 10);
        if (r0 + n == rows)
            t->giveBackRoom();
        load += cpuSeconds() - start;
    }
    texts = std::vector<QString>();
    views = std::vector<QStringView>();
    Figures f{};
    f.load = load;
    f.bytesPerCell = (settledMib() - before) * 1048576.0 / (double(rows) * 10);
    f.fresh = passSeconds(*t);
    std::tie(f.insertOne, f.removeOne) = oneRowSeconds(*t, 9);
    // A store that takes many rows one at a time spends minutes here: QUELMO_BENCH_FEW_ROWS
    // leaves the thousand rows out.
    double start = cpuSeconds();
    if (!std::getenv("QUELMO_BENCH_FEW_ROWS")) {
        t->insertRows(rows / 3, 1000, 18);
        f.insertMany = cpuSeconds() - start;
        start = cpuSeconds();
        t->removeRows(rows / 3, 1000);
        f.removeMany = cpuSeconds() - start;
    }
    // By a text of many values (the addresses; the old table's codes, all different), as a user
    // sorts a column: the order is a shuffle.
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&, key = benchColumns().text](int a, int b) {
                         return model::CellUtf16(t->textView(a, key)).view() < model::CellUtf16(t->textView(b, key)).view();
                     });
    start = cpuSeconds();
    t->permuteRows(order);
    f.sort = cpuSeconds() - start;
    order = std::vector<int>();
    f.sorted = passSeconds(*t);
    std::tie(f.sortedInsertOne, f.sortedRemoveOne) = oneRowSeconds(*t, 9);
    t->clearRows();
    f.kept = settledMib() - before;
    return f;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The single-line store's column removal, in a process of its own: the resident MiB after the
// load, the MiB after the notes column is removed (the bytes its texts took, and the rows laid
// out again, go back), the column's UTF-16 bytes, and the removal's processor time.
struct ColumnRemoval {
    double loaded, removed, columnMib, seconds;
};

ColumnRemoval singleLineColumnRemoval(int rows)
{
    model::RowTable t;
    t.setColumnCount(10);
    const double before = settledMib();
    t.beginLoad(std::vector<int>(size_t(rows), 18));
    QString texts[10];
    QStringView views[10];
    size_t noteUnits = 0;
    for (int r = 0; r < rows; ++r) {
        rowTexts(r + 1, texts);
        for (int c = 0; c < 10; ++c)
            views[c] = texts[c];
        noteUnits += size_t(texts[9].size());
        t.loadRow(r, views, 10);
    }
    t.giveBackRoom();
    ColumnRemoval f{};
    f.loaded = settledMib() - before;
    f.columnMib = double(noteUnits) * 2 / 1048576.0;
    const double start = cpuSeconds();
    t.removeColumnCells(9);
    f.seconds = cpuSeconds() - start;
    f.removed = settledMib() - before;
    return f;
}

int runColumnRemoval(int rows, int runs)
{
    std::vector<double> loaded, removed, seconds;
    double columnMib = 0;
    for (int i = 0; i < runs; ++i) {
        int fds[2];
        if (pipe(fds) != 0)
            return 1;
        const pid_t child = fork();
        if (child == 0) {
            const ColumnRemoval f = singleLineColumnRemoval(rows);
            if (write(fds[1], &f, sizeof f) != ssize_t(sizeof f))
                _exit(1);
            _exit(0);
        }
        close(fds[1]);
        ColumnRemoval f{};
        const bool got = read(fds[0], &f, sizeof f) == ssize_t(sizeof f);
        close(fds[0]);
        waitpid(child, nullptr, 0);
        if (!got)
            return 1;
        std::printf("single-line column removal run %d: %.1f MiB loaded, %.1f MiB after the notes column (%.1f MiB "
                    "of texts) is removed, %.3f s\n",
                    i + 1, f.loaded, f.removed, f.columnMib, f.seconds);
        loaded.push_back(f.loaded);
        removed.push_back(f.removed);
        seconds.push_back(f.seconds);
        columnMib = f.columnMib;
    }
    const auto span = [](const std::vector<double> &v) {
        return std::make_pair(*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    };
    const auto l = span(loaded), r = span(removed), s = span(seconds);
    std::printf("single-line column removal median of %d (range): %.1f (%.1f-%.1f) MiB loaded, %.1f (%.1f-%.1f) MiB "
                "after the notes column (%.1f MiB of texts) is removed; removal %.3f (%.3f-%.3f) s\n",
                runs, median(loaded), l.first, l.second, median(removed), r.first, r.second, columnMib,
                median(seconds), s.first, s.second);
    return 0;
}

// The single-line store through a session, in a process of its own: the rows loaded, sorted by
// code and back by ID (as a person's sorts leave them), then a column inserted before the dates
// and removed again. The resident MiB after the load and after the session (the column's room
// must go back: the target is what the fresh table holds), and the processor time of the
// insert and of the removal.
struct ColumnSession {
    double loaded, after, insertSeconds, removeSeconds;
};

ColumnSession singleLineColumnSession(int rows)
{
    model::RowTable t;
    t.setColumnCount(10);
    const double before = settledMib();
    t.beginLoad(std::vector<int>(size_t(rows), 18));
    QString texts[10];
    QStringView views[10];
    for (int r = 0; r < rows; ++r) {
        rowTexts(r + 1, texts);
        for (int c = 0; c < 10; ++c)
            views[c] = texts[c];
        t.loadRow(r, views, 10);
    }
    t.giveBackRoom();
    ColumnSession f{};
    f.loaded = settledMib() - before;
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&, key = benchColumns().text](int a, int b) {
                         return model::CellUtf16(t.textView(a, key)).view() < model::CellUtf16(t.textView(b, key)).view();
                     });
    t.permuteRows(order);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) {
                         return model::CellUtf16(t.textView(a, 0)).view().toInt() < model::CellUtf16(t.textView(b, 0)).view().toInt();
                     });
    t.permuteRows(order);
    order = std::vector<int>();
    double start = cpuSeconds();
    t.insertColumnCells(3);
    f.insertSeconds = cpuSeconds() - start;
    start = cpuSeconds();
    t.removeColumnCells(3);
    f.removeSeconds = cpuSeconds() - start;
    f.after = settledMib() - before;
    return f;
}

int runColumnSession(int rows, int runs)
{
    std::vector<double> loaded, after, inserts, removes;
    for (int i = 0; i < runs; ++i) {
        int fds[2];
        if (pipe(fds) != 0)
            return 1;
        const pid_t child = fork();
        if (child == 0) {
            const ColumnSession f = singleLineColumnSession(rows);
            if (write(fds[1], &f, sizeof f) != ssize_t(sizeof f))
                _exit(1);
            _exit(0);
        }
        close(fds[1]);
        ColumnSession f{};
        const bool got = read(fds[0], &f, sizeof f) == ssize_t(sizeof f);
        close(fds[0]);
        waitpid(child, nullptr, 0);
        if (!got)
            return 1;
        std::printf("single-line column session run %d: %.1f MiB loaded, %.1f MiB after sorts, a column inserted and "
                    "removed; insert %.3f s, removal %.3f s\n",
                    i + 1, f.loaded, f.after, f.insertSeconds, f.removeSeconds);
        loaded.push_back(f.loaded);
        after.push_back(f.after);
        inserts.push_back(f.insertSeconds);
        removes.push_back(f.removeSeconds);
    }
    const auto span = [](const std::vector<double> &v) {
        return std::make_pair(*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    };
    const auto l = span(loaded), a = span(after), in = span(inserts), out = span(removes);
    std::printf("single-line column session median of %d (range): %.1f (%.1f-%.1f) MiB loaded, %.1f (%.1f-%.1f) MiB "
                "after sorts, a column inserted and removed; insert %.3f (%.3f-%.3f) s, removal %.3f (%.3f-%.3f) s\n",
                runs, median(loaded), l.first, l.second, median(after), a.first, a.second, median(inserts), in.first,
                in.second, median(removes), out.first, out.second);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    benchPrintData();
    if (only == u"single-column")
        return runColumnRemoval(rows, runs);
    if (only == u"single-session")
        return runColumnSession(rows, runs);
    for (const bool multi : {true, false}) {
        if (!only.isEmpty() && only != (multi ? u"multi" : u"single"))
            continue;
        std::vector<Figures> all;
        for (int i = 0; i < runs; ++i) {
            // Each run in a process of its own, so that one run's heap does not lend to the next.
            int fds[2];
            if (pipe(fds) != 0)
                return 1;
            const pid_t child = fork();
            if (child == 0) {
                const Figures f = measure(multi, rows);
                if (write(fds[1], &f, sizeof f) != ssize_t(sizeof f))
                    _exit(1);
                _exit(0);
            }
            close(fds[1]);
            Figures f{};
            const bool got = read(fds[0], &f, sizeof f) == ssize_t(sizeof f);
            close(fds[0]);
            waitpid(child, nullptr, 0);
            if (!got)
                return 1;
            std::printf("%s run %d: %.2f bytes a cell, row-order pass %.3f s fresh, %.3f s after the sort (sort %.3f s), "
                        "%.1f MiB kept after the rows are removed\n",
                        multi ? "multi-line " : "single-line", i + 1, f.bytesPerCell, f.fresh, f.sorted, f.sort, f.kept);
            all.push_back(f);
        }
        const auto col = [&](double Figures::*m) {
            std::vector<double> v;
            for (const Figures &f : all)
                v.push_back(f.*m);
            return v;
        };
        const auto range = [&](double Figures::*m) {
            const auto v = col(m);
            return std::make_pair(*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
        };
        const auto b = range(&Figures::bytesPerCell), fr = range(&Figures::fresh), so = range(&Figures::sorted),
                   st = range(&Figures::sort), k = range(&Figures::kept);
        std::printf("%s median of %d (range): %.2f (%.2f-%.2f) bytes a cell; pass %.3f (%.3f-%.3f) s fresh, %.3f "
                    "(%.3f-%.3f) s after the sort; sort %.3f (%.3f-%.3f) s; kept %.1f (%.1f-%.1f) MiB\n",
                    multi ? "multi-line " : "single-line", runs, median(col(&Figures::bytesPerCell)), b.first, b.second,
                    median(col(&Figures::fresh)), fr.first, fr.second, median(col(&Figures::sorted)), so.first,
                    so.second, median(col(&Figures::sort)), st.first, st.second, median(col(&Figures::kept)), k.first,
                    k.second);
        const auto show = [&](const char *what, double Figures::*m) {
            const auto r = range(m);
            std::printf("  %s %.4f (%.4f-%.4f) s", what, median(col(m)), r.first, r.second);
        };
        show("load", &Figures::load);
        show("one row in", &Figures::insertOne);
        show("one row out", &Figures::removeOne);
        std::printf("\n");
        show("1000 rows in", &Figures::insertMany);
        show("1000 rows out", &Figures::removeMany);
        show("after the sort one row in", &Figures::sortedInsertOne);
        show("out", &Figures::sortedRemoveOne);
        std::printf("\n");
    }
    return 0;
}
