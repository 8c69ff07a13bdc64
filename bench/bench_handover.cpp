// The peak of a multi-line import's handover alone: the rows of the real list (BenchTable.h's
// data: 1 000 000 rows x 10 unless named) read into the single-line store as an import reads
// them, then laid out by column in the multi-line store row by row, as a multi-line window takes
// an import; each row's block let go of once the columns hold its texts, or (keep) all of them
// kept to the end. The process's peak resident memory during the handover, against the resident
// memory before it.
//
//   bench_handover [keep|release] [rows]
#include "RealList.h"
#include "model/ColumnTable.h"
#include "model/RowTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

long statusKb(const char *key)
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long v = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0)
            v = std::atol(line + n + 1);
    std::fclose(f);
    return v;
}

} // namespace

int main(int argc, char **argv)
{
    const bool release = !(argc > 1 && std::strcmp(argv[1], "keep") == 0);
    const int rows = argc > 2 ? std::atoi(argv[2]) : 1000000;
    const bench::RealList list;
    model::RowTable t;
    t.setColumnCount(10);
    t.beginLoad(std::vector<int>(size_t(rows), 18));
    QString texts[10];
    QStringView views[10];
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 10; ++c) {
            texts[c].clear();
            list.appendCell(texts[c], r, c);
            views[c] = texts[c];
        }
        t.loadRow(r, views, 10);
    }
    t.giveBackRoom();
    malloc_trim(0);
    // The peak counted from here (where the system allows it).
    if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    const long before = statusKb("VmRSS:");
    const double rowMib = double(t.bytes()) / 1048576.0;
    auto m = std::make_unique<model::ColumnTable>();
    m->setColumnCount(10);
    m->beginLoad(std::vector<int>(size_t(rows), 18));
    std::vector<model::CellView> v(10);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 10; ++c)
            v[size_t(c)] = t.textView(r, c);
        m->loadRow(r, v.data(), 10);
        if (release)
            t.releaseRowCells(r);
    }
    const long peak = statusKb("VmHWM:");
    std::printf("%s, %d rows of the real list: the rows %.1f MiB, the columns %.1f MiB, resident before %.1f MiB, "
                "peak of the handover %.1f MiB\n",
                release ? "each row let go of once handed over" : "the rows kept to the end", rows, rowMib,
                double(m->bytes()) / 1048576.0, double(before) / 1024.0, double(peak) / 1024.0);
    return 0;
}
