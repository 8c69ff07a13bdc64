// The grid's bulk text storage against a plain table of strings: random edits (including texts
// taken from the table itself), row and column inserts, removals, permutations and re-dimensions
// must read back the same, through the compactions they trigger.
#include "model/TableArrays.h"
#include "model/TextTable.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <numeric>
#include <random>

namespace {

void expectSame(const model::TextTable &t, const model::Array2D<QString> &ref)
{
    ASSERT_EQ(t.rows(), ref.rows());
    ASSERT_EQ(t.cols(), ref.cols());
    for (int r = 0; r < ref.rows(); ++r)
        for (int c = 0; c < ref.cols(); ++c)
            ASSERT_EQ(t.text(r, c), ref(r, c)) << r << "," << c;
}

} // namespace

TEST(TextTable, RandomOperationsReadBackAsAPlainTable)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 rnd(seed);
        model::TextTable t(6, 3);
        model::Array2D<QString> ref(6, 3);
        const auto pick = [&rnd](int n) { return int(rnd() % unsigned(std::max(1, n))); };
        for (int step = 0; step < 6000; ++step) {
            const int op = pick(24);
            const int r = pick(ref.rows()), c = pick(ref.cols());
            if (op < 12) { // a new text, often long enough to force growth and compaction
                const QString s = QString(pick(600), QChar(u'a' + pick(26))) + QString::number(step);
                t.set(r, c, s);
                ref(r, c) = s;
            } else if (op < 14) { // a text taken from the table itself, whole or in part
                const int r2 = pick(ref.rows()), c2 = pick(ref.cols());
                const QStringView v = t.view(r2, c2);
                const int from = pick(int(v.size()) + 1);
                const QString expect = ref(r2, c2).mid(from);
                t.set(r, c, v.mid(from));
                ref(r, c) = expect;
            } else if (op == 14) {
                t.set(r, c, QStringView());
                ref(r, c) = QString();
            } else if (op == 15) {
                t.insertRow(r);
                ref.insertRow(r);
            } else if (op == 16 && ref.rows() > 1) {
                t.removeRow(r);
                ref.removeRow(r);
            } else if (op == 17) {
                std::vector<int> order(size_t(ref.rows()));
                std::iota(order.begin(), order.end(), 0);
                std::shuffle(order.begin(), order.end(), rnd);
                t.permuteRows(order);
                ref.permuteRows(order);
            } else if (op == 18) {
                const int rows = 1 + pick(12), cols = 1 + pick(5);
                t.redim(rows - 1, cols - 1);
                ref.redim(rows - 1, cols - 1);
            } else if (op == 19) {
                t.set(r, c, u"短い\r二行");
                ref(r, c) = QStringLiteral("短い\r二行");
            } else if (op == 20) { // an empty column inserted before column at
                const int at = pick(ref.cols() + 1), n = ref.cols();
                std::vector<int> src(size_t(n) + 1);
                for (int k = 0; k <= n; ++k)
                    src[size_t(k)] = k < at ? k : k == at ? -1 : k - 1;
                t.permuteColumns(src);
                ref.redim(ref.rows() - 1, n);
                ref.permuteColumns(src);
            } else if (op == 21 && ref.cols() > 1) { // column c removed
                const int n = ref.cols();
                std::vector<int> src(size_t(n) - 1);
                for (int k = 0; k < n - 1; ++k)
                    src[size_t(k)] = k < c ? k : k + 1;
                t.permuteColumns(src);
                ref.permuteColumns(src);
                ref.redim(ref.rows() - 1, n - 2);
            } else if (op == 22) { // the columns reordered
                std::vector<int> src(size_t(ref.cols()));
                std::iota(src.begin(), src.end(), 0);
                std::shuffle(src.begin(), src.end(), rnd);
                t.permuteColumns(src);
                ref.permuteColumns(src);
            } else if (pick(8) == 0) {
                t.clearRows();
                ref.clearRows();
            }
            expectSame(t, ref);
        }
        // Dead text never grows without bound: the blocks stay within a small multiple of the live text.
        size_t live = 0;
        for (int r = 0; r < ref.rows(); ++r)
            for (int c = 0; c < ref.cols(); ++c)
                live += size_t(ref(r, c).size());
        EXPECT_LE(t.bytes(), 2 * (3 * live + 4096 * size_t(ref.cols())) + 64 * size_t(ref.rows() * ref.cols()) + 4096);
    }
}

TEST(TextTable, OutOfRangeReadsAreEmptyAndWritesAreDropped)
{
    model::TextTable t(2, 2);
    t.set(5, 0, u"x");
    t.set(0, -1, u"x");
    EXPECT_TRUE(t.view(5, 0).isEmpty());
    EXPECT_TRUE(t.text(-1, 1).isNull() || t.text(-1, 1).isEmpty());
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_TRUE(t.view(r, c).isEmpty());
    t.clearRows();
    EXPECT_EQ(t.rows(), 0);
    EXPECT_EQ(t.cols(), 2);
}

TEST(TextTable, AnEmptyColumnCostsNothingAndARemovedOneGivesItsStorageBack)
{
    constexpr int kRows = 20000;
    model::TextTable t(kRows, 3);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < 3; ++c)
            t.set(r, c, QStringLiteral("セル%1-%2").arg(r).arg(c));
    const size_t filled = t.bytes();
    t.permuteColumns({0, -1, 1, 2}); // an empty column before column 1
    EXPECT_LE(t.bytes(), filled + 256);
    EXPECT_EQ(t.text(kRows - 1, 2), QStringLiteral("セル%1-1").arg(kRows - 1));
    EXPECT_TRUE(t.view(kRows - 1, 1).isEmpty());
    t.permuteColumns({0, 1, 3}); // column 2 (old column 1) removed
    EXPECT_LT(t.bytes(), filled * 3 / 4);
    EXPECT_EQ(t.text(7, 2), QStringLiteral("セル7-2"));
    t.clearRows();
    EXPECT_LE(t.bytes(), 256u);
}

TEST(TextTable, AfterASortTheTextsLieInTheirRowsOrder)
{
    // Read in row order after a sort (a save, a search, the next sort), the texts are then read
    // in the order they lie in memory, as in a table never sorted.
    constexpr int kRows = 1000;
    model::TextTable t(kRows, 2);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < 2; ++c)
            t.set(r, c, QStringLiteral("行%1列%2").arg(r).arg(c));
    std::vector<int> order(kRows);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    t.permuteRows(order);
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r + 1 < kRows; ++r) {
            ASSERT_EQ(t.text(r, c), QStringLiteral("行%1列%2").arg(order[size_t(r)]).arg(c));
            ASSERT_EQ(t.view(r + 1, c).data(), t.view(r, c).data() + t.view(r, c).size()) << r << "," << c;
        }
}
