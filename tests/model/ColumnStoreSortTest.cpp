// A new row order taken by the multi-line table's columns in stretches: every text reads back in
// its new row, laid out in row order, whatever form its column keeps (one length for every row,
// narrow, wide, long texts of their own, groups out of order after edits); and the order never
// holds a long column twice.
#include "model/ColumnStore.h"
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

constexpr int kCols = 4;

// Row r's texts: an ID of one length, an address in kanji (15-44 units), a Latin-1 note or none,
// and a remark that is now and then longer than a group keeps inline, or empty.
std::vector<QString> rowTexts(int r)
{
    return {QStringLiteral("%1").arg(int64_t(r) * 7919 % 10000019, 8, 10, QLatin1Char('0')),
            QStringLiteral("東京都新宿区") + QString(9 + r % 30, QChar(u'亜' + r % 26)),
            r % 3 == 0 ? QString() : QStringLiteral("note %1 ").arg(r).repeated(1 + r % 4),
            r % 5 == 0 ? QString() : QString(r % 97 == 0 ? 300 + r % 50 : 1 + r % 20, QChar(u'あ' + r % 40))};
}

std::vector<int> orderOf(int rows, int kind)
{
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    if (kind == 0)
        std::reverse(order.begin(), order.end());
    else if (kind == 1)
        std::shuffle(order.begin(), order.end(), std::mt19937(60));
    else // pairs swapped, the rest where they stand
        for (int r = 0; r + 1 < rows; r += 3)
            std::swap(order[size_t(r)], order[size_t(r) + 1]);
    return order;
}

} // namespace

TEST(ColumnStoreSort, EveryTextReadsBackInItsNewRowLaidOutInRowOrder)
{
    constexpr int kRows = 5000; // several stretches of the new order
    const struct {
        const char *name;
        int order;
        bool edited; // a text of column 2 and 3 lengthened first: their groups lie out of order
    } cases[] = {{"reversed", 0, false}, {"shuffled", 1, false}, {"pairs swapped", 2, false}, {"shuffled, after edits", 1, true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        model::ColumnStore t(kRows, kCols);
        std::vector<std::vector<QString>> texts(kRows);
        for (int r = 0; r < kRows; ++r) {
            texts[size_t(r)] = rowTexts(r);
            const QStringView row[] = {texts[size_t(r)][0], texts[size_t(r)][1], texts[size_t(r)][2], texts[size_t(r)][3]};
            t.loadRow(r, row, kCols);
        }
        if (k.edited)
            for (int r : {10, 2500, 4000}) {
                for (int c : {2, 3}) {
                    texts[size_t(r)][size_t(c)] += QStringLiteral("長くなった");
                    t.set(r, c, texts[size_t(r)][size_t(c)]);
                }
            }
        const std::vector<int> order = orderOf(kRows, k.order);
        t.permuteRows(order);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                ASSERT_EQ(t.text(r, c), texts[size_t(order[size_t(r)])][size_t(c)]) << r << "," << c;
        // The address column is read in the order it lies in memory.
        for (int r = 0; r + 1 < kRows; ++r)
            ASSERT_EQ(t.view(r + 1, 1).utf16().data(), t.view(r, 1).utf16().data() + t.view(r, 1).size()) << r;
        // And it takes edits afterwards as any table does.
        t.insertRow(100);
        t.removeRow(3000);
        t.set(4000, 3, QStringLiteral("後から"));
        for (int r = 0; r < kRows; ++r) {
            // Row 100 is the new one; rows 101..2999 came down one, the later ones stayed.
            int was = r < 100 ? r : r - 1;
            if (r == 100)
                was = -1;
            else if (r >= 3000)
                was = r;
            for (int c = 0; c < kCols; ++c) {
                const QString expected = was < 0               ? QString()
                                         : r == 4000 && c == 3 ? QStringLiteral("後から")
                                                               : texts[size_t(order[size_t(was)])][size_t(c)];
                ASSERT_EQ(t.text(r, c), expected) << r << "," << c;
            }
        }
    }
}

namespace {

// Measured in a process of its own, which ends with what it found: a long table sorted holds
// at most a stretch of its largest column twice on the way.
[[maybe_unused]] void sortedLongColumnPeak()
{
    constexpr int kRows = 400000; // an address column of about 27 MiB
    model::ColumnStore t(kRows, kCols);
    size_t addressUnits = 0;
    for (int r = 0; r < kRows; ++r) {
        const std::vector<QString> texts = rowTexts(r);
        addressUnits += size_t(texts[1].size());
        const QStringView row[] = {texts[0], texts[1], texts[2], texts[3]};
        t.loadRow(r, row, kCols);
    }
    const std::vector<int> order = orderOf(kRows, 1);
    malloc_trim(0);
    testsupport::resetPeakResident();
    const double before = double(testsupport::residentNow()) / 1048576.0;
    t.permuteRows(order);
    const double peak = double(testsupport::peakResident()) / 1048576.0;
    const double column = double(addressUnits * 2) / 1048576.0;
    int unlike = -1;
    for (int r = 0; r < kRows && unlike < 0; ++r)
        if (t.text(r, 1) != rowTexts(order[size_t(r)])[1])
            unlike = r;
    // Gathered whole, the new order held the largest column twice at its end; in stretches, a
    // quarter of it, beside the new lengths (a byte a row) and the huge pages part-filled.
    const bool ok = unlike < 0 && peak - before < column * 0.6;
    if (!ok)
        std::fprintf(stderr, "MiB: the address column %.1f, before %.1f, peak %.1f; first row unlike %d\n", column,
                     before, peak, unlike);
    std::_Exit(ok ? 0 : 1);
}

} // namespace

TEST(ColumnStoreSortSlow, ALongColumnSortedIsNeverHeldTwice)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps memory of its own";
#else
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        GTEST_SKIP() << "the system keeps the peak resident memory from the start";
    // The executable started again for this test alone, not a copy of this process's heap.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(sortedLongColumnPeak(), testing::ExitedWithCode(0), "");
#endif
}
