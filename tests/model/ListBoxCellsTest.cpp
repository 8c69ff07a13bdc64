// The list box's cells in their regions: rows laid out again in their order after a sort, and
// memory given back to the system when the rows go; columns moved whole or not at all.
#include "model/AllocationFault.h"
#include "model/ColumnOrder.h"
#include "model/ListBoxCells.h"
#include "model/RowTable.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <malloc.h>
#include <new>
#include <numeric>
#include <unistd.h>
#include <vector>

namespace {

[[maybe_unused]] double residentMib() // unused where the sanitizer skips the test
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

// Every cell of the table as text: its text, a star when marked, and its look's alignment.
QStringList cellState(const model::RowTable &t)
{
    QStringList out;
    for (int r = 0; r < t.rows(); ++r)
        for (int c = 0; c < t.columns(); ++c)
            out << QStringLiteral("%1%2|%3")
                       .arg(t.textView(r, c).toString(), t.check(r, c) ? QStringLiteral("*") : QString())
                       .arg(int(t.cells.look(r, c).align));
    return out;
}

// Columns moved or put in order with memory running out at each allocation in turn: each time the
// cells are exactly as they were, in every row, and the step goes through in the end. The rows
// differ in length, the longest in the middle and some without any cell, so that a pass sizing
// its room row by row would need more of it half-way.
TEST(ListBoxCells, MovingOrOrderingColumnsChangesEveryRowOrNoneWhenMemoryRunsOut)
{
    struct Case {
        const char *name;
        std::vector<int> src; // column c takes what column src[c] held
    };
    const Case cases[] = {
        {"move right", model::moveOrder(4, 0, 3)},
        {"move left", model::moveOrder(4, 3, 1)},
        {"order", {3, 1, 0, 2}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        model::RowTable t;
        t.resizeColumns(4);
        const QString none;
        for (int r = 0; r < 40; ++r) {
            const int len = r % 5 == 4 ? 0 : 1 + (r * 37) % 23 + (r == 21 ? 400 : 0);
            QStringList row;
            for (int c = 0; c < 4; ++c)
                row << QString(QChar(u'a' + c)).repeated(len * (c + 1));
            const QStringView texts[] = {row[0], row[1], row[2], row[3]};
            t.appendRows(texts, 1, 4, 0);
            for (int c = 0; len && c < 4; ++c) {
                t.setCheck(r, c, (r + c) % 3 == 0);
                model::CellLook l;
                l.align = int8_t(c);
                t.cells.setLook(r, c, l);
            }
        }
        const QStringList before = cellState(t);
        int failures = 0;
        bool through = false;
        for (int n = 0; n < 50 && !through; ++n) {
            model::testing::failAllocationAt(n);
            try {
                t.permuteColumnCells(k.src);
                through = true;
            } catch (const std::bad_alloc &) {
                ++failures;
            }
            model::testing::failAllocationAt(-1);
            if (!through) {
                ASSERT_EQ(cellState(t), before) << "with allocation " << n << " failing";
            }
        }
        ASSERT_TRUE(through);
        EXPECT_GE(failures, 1) << "the step takes its memory before the first row changes";
        const QStringList after = cellState(t);
        for (int r = 0; r < t.rows(); ++r)
            for (int c = 0; c < 4; ++c) {
                const QString was = before[r * 4 + k.src[size_t(c)]], now = after[r * 4 + c];
                // The text and mark move, the look stays in its column.
                EXPECT_EQ(now.section(u'|', 0, 0), was.section(u'|', 0, 0)) << r << "," << c;
                EXPECT_EQ(now.section(u'|', 1), before[r * 4 + c].section(u'|', 1)) << r << "," << c;
            }
    }
}

} // namespace
