// The list box's cells in their regions: rows laid out again in their order after a sort, and
// memory given back to the system when the rows go.
#include "model/ListBoxCells.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <cstdlib>
#include <malloc.h>
#include <numeric>
#include <unistd.h>
#include <vector>

namespace {

double residentMib()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

void fill(model::ListBoxCells &cells, int rows)
{
    cells.setColumns(3);
    for (int r = 0; r < rows; ++r) {
        const QString a = QString::number(r), b = QStringLiteral("名前%1").arg(r), c = QStringLiteral("JP-%1").arg(r * 7919 % 1000003);
        const QStringView row[] = {a, b, c};
        cells.appendRow(row, 3);
    }
    cells.fitRows();
}

TEST(ListBoxCells, AfterASortTheRowsLieInTheirOrder)
{
    constexpr int kRows = 5000;
    model::ListBoxCells cells;
    fill(cells, kRows);
    std::vector<int> order(kRows);
    for (int r = 0; r < kRows; ++r)
        order[size_t(r)] = int(int64_t(r) * 2621 % kRows); // 2621 and 5000 share no factor: a shuffle
    cells.permuteRows(order);
    cells.setText(7, 1, u"書き換えた名前"); // a row written after the sort, then the next sort
    std::vector<int> back(kRows);
    std::iota(back.begin(), back.end(), 0);
    std::reverse(back.begin(), back.end());
    cells.permuteRows(back);
    int outOfOrder = 0;
    for (int r = 1; r < kRows; ++r)
        outOfOrder += cells.rowTexts(r).data() < cells.rowTexts(r - 1).data();
    EXPECT_EQ(outOfOrder, 0) << "rows whose texts lie before their previous row's";
    for (const int r : {0, 1, kRows / 2, kRows - 1}) {
        const int was = order[size_t(kRows - 1 - r)];
        EXPECT_EQ(cells.text(r, 0), QString::number(was)) << r;
        EXPECT_EQ(cells.text(r, 2), QStringLiteral("JP-%1").arg(was * 7919 % 1000003)) << r;
    }
    EXPECT_EQ(cells.text(kRows - 1 - 7, 1), QStringLiteral("書き換えた名前"));
}

TEST(ListBoxCells, EmptiedItGivesItsMemoryBackAtOnce)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps memory of its own";
#else
    struct Case {
        const char *name;
        bool sorted;
    };
    for (const Case &k : {Case{"fresh", false}, Case{"after a sort", true}}) {
        SCOPED_TRACE(k.name);
        constexpr int kRows = 300000;
        malloc_trim(0); // what earlier tests freed is not counted
        const double before = residentMib();
        model::ListBoxCells cells;
        fill(cells, kRows);
        if (k.sorted) {
            std::vector<int> order(kRows);
            for (int r = 0; r < kRows; ++r)
                order[size_t(r)] = int(int64_t(r) * 7919 % kRows);
            cells.permuteRows(order);
        }
        // Whatever the program makes after the rows lies above them in the heap.
        void *later = std::malloc(64);
        const double filled = residentMib();
        ASSERT_GT(filled - before, 10.0);
        cells.clear();
        const double emptied = residentMib();
        std::free(later);
        EXPECT_LT(emptied - before, (filled - before) / 5) << "MiB before " << before << ", filled " << filled;
    }
#endif
}

} // namespace
