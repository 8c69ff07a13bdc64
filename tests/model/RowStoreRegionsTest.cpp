// The regions the list box's rows lie in after a command that moves every row: the regions the
// rows left go back, whatever few blocks might have found room in them.
#include "model/AllocationFault.h"
#include "model/RowStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <numeric>
#include <random>
#include <vector>

namespace {

void fillRegionRows(model::RowStore &cells, int rows)
{
    cells.setColumns(3);
    for (int r = 0; r < rows; ++r) {
        const QString a = QString::number(r), b = QStringLiteral("名前%1").arg(r), c = QStringLiteral("JP-%1").arg(r * 7919 % 1000003);
        const QStringView row[] = {a, b, c};
        cells.appendRow(row, 3);
    }
    cells.fitRows();
}

// Row r of a list of addresses: an ID (kept as bytes), a name, an address and a note in kanji,
// about 85 units a row.
std::vector<QString> addressRow(int r)
{
    return {QStringLiteral("%1").arg(int64_t(r) * 7919 % 10000019, 8, 10, QLatin1Char('0')),
            QStringLiteral("名前%1").arg(r % 977),
            QStringLiteral("東京都新宿区西新宿%1-%2-%3 第%4ビル%5階").arg(r % 9).arg(r % 31).arg(r % 17).arg(r % 5).arg(r % 40),
            QString(20 + r % 40, QChar(u'亜' + r % 26))};
}

void fillAddressRows(model::RowStore &cells, int rows)
{
    cells.setColumns(4);
    for (int r = 0; r < rows; ++r) {
        const std::vector<QString> t = addressRow(r);
        const QStringView row[] = {t[0], t[1], t[2], t[3]};
        cells.appendRow(row, 4);
    }
    cells.fitRows();
}

std::vector<int> shuffledRows(int rows)
{
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(48));
    return order;
}

// The first row (of rows) whose texts are not those of row order[r] of the address list, or -1.
int firstRowUnlike(const model::RowStore &cells, const std::vector<int> &order)
{
    for (size_t r = 0; r < order.size(); ++r) {
        const std::vector<QString> t = addressRow(order[r]);
        for (int c = 0; c < 4; ++c)
            if (cells.text(int(r), c) != t[size_t(c)])
                return int(r);
    }
    return -1;
}

// How often a row's texts lie before the row above's: a few times (once a region) when the
// rows lie in their order, about every other row when they lie as they did before a shuffle.
int rowsBeforeTheirPredecessor(const model::RowStore &cells)
{
    int n = 0;
    for (int r = 1; r < cells.rows(); ++r)
        n += cells.rowTexts(r).data() < cells.rowTexts(r - 1).data();
    return n;
}

// Measured in a process of its own, which ends with what it found: a long table sorted holds
// little of its texts twice on the way, and its rows end laid out in their new order.
[[maybe_unused]] void sortedLongTablePeak()
{
    constexpr int kRows = 380000; // about 64 MiB of text
    model::RowStore cells;
    fillAddressRows(cells, kRows);
    const std::vector<int> order = shuffledRows(kRows);
    malloc_trim(0);
    testsupport::resetPeakResident();
    const double before = double(testsupport::residentNow()) / 1048576.0;
    cells.permuteRows(order);
    const double peak = double(testsupport::peakResident()) / 1048576.0;
    const double table = double(cells.bytes()) / 1048576.0;
    const int unlike = firstRowUnlike(cells, order), backwards = rowsBeforeTheirPredecessor(cells);
    // One pass of copies held the whole table twice at its end, and a pass by regions one region
    // (half of this table) twice; now a bucket of it lies twice at most, beside the part-filled
    // huge pages of the buckets.
    const bool ok = unlike < 0 && backwards < 64 && table > 50 && peak - before < table * 0.45;
    if (!ok)
        std::fprintf(stderr, "MiB: the table %.1f, before %.1f, peak %.1f; first row unlike %d, rows backwards %d\n",
                     table, before, peak, unlike, backwards);
    std::_Exit(ok ? 0 : 1);
}

} // namespace

TEST(RowStoreRegionsSlow, ALongTableSortedHoldsLittleOfItTwice)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps memory of its own";
#else
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        GTEST_SKIP() << "the system keeps the peak resident memory from the start";
    // The executable started again for this test alone, not a copy of this process's heap.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(sortedLongTablePeak(), testing::ExitedWithCode(0), "");
#endif
}

// Memory running short while a long table's rows are laid out in their new order, once or from
// then on, in either pass of its copies: every row holds its texts, in the new order, and the
// table goes on taking edits and lays itself out in order next time.
TEST(RowStoreRegionsSlow, ALongTableShortOfMemoryWhileSortedKeepsEveryText)
{
    constexpr int kRows = 240000; // past the length laid out in one pass
    struct Case {
        const char *name;
        int passing; // allocation points passed in the layout before one fails
        bool keepsFailing;
    };
    const Case cases[] = {
        {"at the start", 0, false},
        {"in the first pass", 1000, false},
        {"late in the first pass, from then on", kRows - 10, true},
        {"in the second pass", kRows + 5000, false},
        {"late in the second pass, from then on", 2 * kRows - 10, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        model::RowStore cells;
        fillAddressRows(cells, kRows);
        std::vector<int> order = shuffledRows(kRows);
        // One point for the row list the sort makes, then the layout's.
        if (k.keepsFailing)
            model::testing::failAllocationsFrom(1 + k.passing);
        else
            model::testing::failAllocationAt(1 + k.passing);
        cells.permuteRows(order);
        const bool failed = model::testing::allocationFailed();
        model::testing::failAllocationAt(-1);
        EXPECT_TRUE(failed);
        ASSERT_EQ(firstRowUnlike(cells, order), -1);
        // Edited afterwards: a longer text, a row removed, a row added, then laid out again.
        const std::vector<QString> longer = addressRow(order[7]);
        cells.setText(7, 2, longer[2] + QStringLiteral("別館"));
        cells.removeRow(0);
        order.erase(order.begin());
        const std::vector<QString> extra = addressRow(kRows);
        const QStringView row[] = {extra[0], extra[1], extra[2], extra[3]};
        cells.appendRow(row, 4);
        order.push_back(kRows);
        cells.layOutInRowOrder();
        EXPECT_EQ(cells.text(6, 2), longer[2] + QStringLiteral("別館"));
        cells.setText(6, 2, longer[2]);
        EXPECT_EQ(firstRowUnlike(cells, order), -1);
        EXPECT_LT(rowsBeforeTheirPredecessor(cells), 64);
    }
}

// A long table sorted as loaded, after rows were edited from the bottom up (their blocks out of
// row order), or after a sort whose layout found no room (every block out of it): every row holds
// its texts in the new order, laid out in it.
TEST(RowStoreRegionsSlow, ALongTableSortedAfterEditsKeepsEveryText)
{
    constexpr int kRows = 240000; // past the length laid out in one pass
    struct Case {
        const char *name;
        int edited;       // rows given a longer address, from the bottom up
        bool shortBefore; // a sort first, its layout stopped at the start
    };
    const Case cases[] = {
        {"as loaded", 0, false},
        {"rows edited from the bottom up", 3000, false},
        {"after a sort whose layout ran short", 0, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        model::RowStore cells;
        fillAddressRows(cells, kRows);
        // The address row each row holds, and which address rows were made longer.
        std::vector<int> holds(static_cast<size_t>(kRows));
        std::iota(holds.begin(), holds.end(), 0);
        std::vector<char> longer(static_cast<size_t>(kRows), 0);
        if (k.shortBefore) {
            holds = shuffledRows(kRows);
            model::testing::failAllocationAt(1);
            cells.permuteRows(holds);
            model::testing::failAllocationAt(-1);
        }
        for (int i = 0; i < k.edited; ++i) {
            const int r = kRows - 1 - i * 67;
            longer[size_t(holds[size_t(r)])] = 1;
            cells.setText(r, 2, addressRow(holds[size_t(r)])[2] + QStringLiteral("別館"));
        }
        std::vector<int> order(static_cast<size_t>(kRows));
        for (int r = 0; r < kRows; ++r)
            order[size_t(r)] = kRows - 1 - r;
        cells.permuteRows(order);
        int unlike = -1;
        for (int r = 0; r < kRows && unlike < 0; ++r) {
            const int from = holds[size_t(order[size_t(r)])];
            std::vector<QString> t = addressRow(from);
            if (longer[size_t(from)])
                t[2] += QStringLiteral("別館");
            for (int c = 0; c < 4; ++c)
                if (cells.text(r, c) != t[size_t(c)])
                    unlike = r;
        }
        EXPECT_EQ(unlike, -1);
        EXPECT_LT(rowsBeforeTheirPredecessor(cells), 64);
    }
}

TEST(RowStoreRegionsSlow, AColumnInsertedKeepsNoRegionItsRowsLeft)
{
    struct Case {
        const char *name;
        bool sorted; // the rows laid out again in one region of their own, as a sort leaves them
    };
    for (const Case &k : {Case{"fresh", false}, Case{"after a sort", true}}) {
        SCOPED_TRACE(k.name);
        constexpr int kRows = 200000;
        model::RowStore cells;
        fillRegionRows(cells, kRows);
        std::vector<int> order(kRows);
        for (int r = 0; r < kRows; ++r)
            order[size_t(r)] = k.sorted ? kRows - 1 - r : r;
        if (k.sorted)
            cells.permuteRows(order);
        const size_t before = cells.bytes();
        ASSERT_TRUE(cells.insertColumn(1));
        // Two words more a row; the rows' old places all given back.
        EXPECT_LT(double(cells.bytes()), double(before) * 1.15) << "bytes before " << before;
        for (int r : {0, kRows / 2, kRows - 1}) {
            const int was = order[size_t(r)];
            EXPECT_EQ(cells.text(r, 0), QString::number(was)) << r;
            EXPECT_EQ(cells.text(r, 1), QString()) << r;
            EXPECT_EQ(cells.text(r, 2), QStringLiteral("名前%1").arg(was)) << r;
        }
    }
}

// Rows handed over one by one from the first, each let go of after: the regions the rows passed
// go back as the pass goes, while the rows not reached keep their texts.
TEST(RowStoreRegions, RowsLetGoOfInTheirOrderGiveTheirRegionsBack)
{
    constexpr int kRows = 120000;
    model::RowStore cells;
    fillAddressRows(cells, kRows);
    const size_t full = cells.bytes();
    const std::vector<int> order = [] {
        std::vector<int> o(kRows);
        std::iota(o.begin(), o.end(), 0);
        return o;
    }();
    for (int r = 0; r < kRows * 3 / 4; ++r)
        cells.releaseRow(r);
    EXPECT_LT(double(cells.bytes()), double(full) * 0.5) << "bytes when full " << full;
    for (int r : {0, kRows / 2, kRows * 3 / 4 - 1})
        EXPECT_TRUE(cells.text(r, 2).isEmpty()) << r;
    for (int r = kRows * 3 / 4; r < kRows; ++r) {
        const std::vector<QString> t = addressRow(order[size_t(r)]);
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(cells.text(r, c), t[size_t(c)]) << r << "," << c;
    }
}

// A load ended gives back the room its last region kept for more rows: what the table holds does
// not change, and rows added after it, and a row written longer, find room in new regions with
// every text still as written.
TEST(RowStoreRegions, ALoadEndedGivesBackItsLastRoomAndTakesMoreRowsAfter)
{
    constexpr int kRows = 120000, kMore = 30000;
    model::RowStore cells;
    fillAddressRows(cells, kRows);
    const size_t full = cells.bytes();
    cells.fitLastRegion();
    EXPECT_EQ(cells.bytes(), full);
    cells.fitLastRegion(); // again: nothing more to give
    EXPECT_EQ(cells.bytes(), full);
    for (int r = kRows; r < kRows + kMore; ++r) {
        const std::vector<QString> t = addressRow(r);
        const QStringView row[] = {t[0], t[1], t[2], t[3]};
        cells.appendRow(row, 4);
    }
    const QString longer = addressRow(kRows - 1)[2] + QString(300, QChar(u'長'));
    cells.setText(kRows - 1, 2, longer);
    for (int r = 0; r < kRows + kMore; ++r) {
        std::vector<QString> t = addressRow(r);
        if (r == kRows - 1)
            t[2] = longer;
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(cells.text(r, c), t[size_t(c)]) << r << "," << c;
    }
}
