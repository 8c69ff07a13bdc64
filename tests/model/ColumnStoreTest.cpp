// The grid's bulk text storage against a plain table of strings: random edits (including texts
// taken from the table itself), row and column inserts, removals, permutations and re-dimensions
// must read back the same, through the compactions they trigger.
#include "model/AllocationFault.h"
#include "model/Array2D.h"
#include "model/ColumnStore.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

void expectSame(const model::ColumnStore &t, const model::Array2D<QString> &ref)
{
    ASSERT_EQ(t.rows(), ref.rows());
    ASSERT_EQ(t.cols(), ref.cols());
    for (int r = 0; r < ref.rows(); ++r)
        for (int c = 0; c < ref.cols(); ++c)
            ASSERT_EQ(t.text(r, c), ref(r, c)) << r << "," << c;
    // Many rows of a column at one call, backwards and some twice (a sort's ties), and a column
    // past the last: each as one read gives it, in the same form.
    std::vector<int> rows;
    for (int r = ref.rows() - 1; r >= 0; --r)
        rows.insert(rows.end(), r % 3 ? 1 : 2, r);
    std::vector<model::CellView> many(rows.size());
    for (int c = 0; c <= ref.cols(); ++c) {
        t.views(rows.data(), rows.size(), c, many.data());
        for (size_t k = 0; k < rows.size(); ++k) {
            const model::CellView one = t.view(rows[k], c);
            ASSERT_TRUE(many[k] == one && many[k].form() == one.form()) << rows[k] << "," << c;
        }
    }
}

} // namespace

TEST(ColumnStore, RandomOperationsReadBackAsAPlainTable)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 rnd(seed);
        model::ColumnStore t(6, 3);
        model::Array2D<QString> ref(6, 3);
        const auto pick = [&rnd](int n) { return int(rnd() % unsigned(std::max(1, n))); };
        for (int step = 0; step < 6000; ++step) {
            const int op = pick(24);
            const int r = pick(ref.rows()), c = pick(ref.cols());
            if (op < 12) { // a new text, often long enough to force growth and compaction: ASCII,
                           // or a reading's characters (the kana's page)
                const QString s = pick(4) == 0 ? QString(pick(300), QChar(char16_t(0x3000 + pick(256))))
                                               : QString(pick(600), QChar(u'a' + pick(26))) + QString::number(step);
                t.set(r, c, s);
                ref(r, c) = s;
            } else if (op < 14) { // a text taken from the table itself, whole or in part
                const int r2 = pick(ref.rows()), c2 = pick(ref.cols());
                const model::CellView v = t.view(r2, c2);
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

TEST(ColumnStore, OutOfRangeReadsAreEmptyAndWritesAreDropped)
{
    model::ColumnStore t(2, 2);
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

TEST(ColumnStore, AnEmptyColumnCostsNothingAndARemovedOneGivesItsStorageBack)
{
    constexpr int kRows = 20000;
    model::ColumnStore t(kRows, 3);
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

TEST(ColumnStore, AfterASortTheTextsLieInTheirRowsOrder)
{
    // Read in row order after a sort (a save, a search, the next sort), the texts are then read
    // in the order they lie in memory, as in a table never sorted.
    constexpr int kRows = 1000;
    model::ColumnStore t(kRows, 2);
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
            ASSERT_EQ(t.view(r + 1, c).utf16().data(), t.view(r, c).utf16().data() + t.view(r, c).size()) << r << "," << c;
        }
}

namespace {

// A text table and a plain table of strings taking the same steps, compared after each one.
struct Pair {
    model::ColumnStore t;
    model::Array2D<QString> ref;
    Pair(int rows, int cols) : t(rows, cols), ref(rows, cols) {}
    void set(int r, int c, const QString &s)
    {
        t.set(r, c, s);
        ref(r, c) = s;
    }
    void insertRow(int at)
    {
        t.insertRow(at);
        ref.insertRow(at);
    }
    void removeRow(int at)
    {
        t.removeRow(at);
        ref.removeRow(at);
    }
    void insertRows(int at, int n)
    {
        t.insertRows(at, n);
        for (int k = 0; k < n; ++k)
            ref.insertRow(at);
    }
    void removeRows(int at, int n)
    {
        t.removeRows(at, n);
        for (int k = 0; k < n && at < ref.rows(); ++k)
            ref.removeRow(at);
    }
    void permuteRows(const std::vector<int> &order)
    {
        t.permuteRows(order);
        ref.permuteRows(order);
    }
    void redim(int rows, int cols)
    {
        t.redim(rows - 1, cols - 1);
        ref.redim(rows - 1, cols - 1);
    }
};

// Row r's text of length n, different for every row and length.
QString textOf(int r, int n)
{
    QString s = QStringLiteral("%1:").arg(r);
    while (s.size() < n)
        s += QChar(char16_t(u'あ' + (r + int(s.size())) % 80));
    return s.left(n);
}

std::vector<int> reversed(int n)
{
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.rbegin(), order.rend(), 0);
    return order;
}

} // namespace

// Rows lie in groups of a fixed number of rows (128), each group's texts together; a text too long
// for a group lies in a block of its own. Every step at the edges of that layout reads back as a
// plain table.
TEST(ColumnStore, GroupEdgesAndLongTextsReadBackAsAPlainTable)
{
    struct Case {
        const char *name;
        std::function<void(Pair &)> steps;
    };
    const Case cases[] = {
        {"texts on both sides of a group's edge", [](Pair &p) {
             for (int r = 120; r < 140; ++r)
                 p.set(r, 0, textOf(r, 5 + r % 7));
             p.set(127, 0, textOf(1, 40));
             p.set(128, 0, QString());
             p.set(128, 0, textOf(2, 3));
         }},
        {"rows inserted and removed at each edge of a group", [](Pair &p) {
             for (int r = 0; r < p.ref.rows(); ++r)
                 p.set(r, r % 2, textOf(r, 1 + r % 13));
             for (const int at : {0, 127, 128, 129, 255, 256, p.ref.rows() - 1, p.ref.rows()})
                 p.insertRow(at);
             for (const int at : {0, 127, 128, 129, 255, 256, p.ref.rows() - 1})
                 p.removeRow(at);
         }},
        {"rows inserted and removed after edits moved groups", [](Pair &p) {
             for (int r = 0; r < p.ref.rows(); ++r)
                 p.set(r, 0, textOf(r, 4));
             p.set(3, 0, textOf(3, 90));    // group 0 grows: laid anew after the others
             p.set(200, 0, textOf(200, 1)); // group 1 shrinks where it lies
             p.removeRow(128);
             p.insertRow(127);
             p.set(127, 0, textOf(7, 20));
             p.removeRow(0);
         }},
        {"a huge text", [](Pair &p) {
             p.set(5, 1, textOf(5, 200000));
             p.set(6, 1, textOf(6, 10));
             p.insertRow(0);
             p.removeRow(3);
             p.permuteRows(reversed(p.ref.rows()));
             p.set(p.ref.rows() - 7, 1, QStringLiteral("short"));
             p.set(2, 1, textOf(2, 70000));
             p.set(2, 1, textOf(3, 70001));
         }},
        {"the longest text a group holds, and one unit more", [](Pair &p) {
             for (int r = 128; r < 256; ++r)
                 p.set(r, 0, textOf(r, 255));
             p.set(130, 0, textOf(1, 256));
             p.set(130, 0, textOf(2, 255));
             p.set(131, 0, textOf(3, 256));
             p.set(131, 0, QString());
         }},
        {"edits that take a group past 64 K units", [](Pair &p) {
             for (int r = 0; r < 128; ++r)
                 p.set(r, 0, textOf(r, 100));
             for (int r = 0; r < 128; ++r)
                 p.set(r, 0, textOf(r, 600)); // 128 x 600 units
             p.insertRow(64);
             p.removeRow(0);
             for (int r = 0; r < 128; r += 3)
                 p.set(r, 0, textOf(r, 2));
             p.permuteRows(reversed(p.ref.rows()));
         }},
        {"a text taken from the table itself", [](Pair &p) {
             p.set(1, 0, textOf(1, 300));
             p.set(2, 0, textOf(2, 50));
             p.set(3, 0, p.t.text(1, 0));
             const QString part = p.ref(1, 0).mid(10, 200);
             p.t.set(1, 0, p.t.view(1, 0).mid(10, 200));
             p.ref(1, 0) = part;
             const QString tail = p.ref(2, 0).mid(20);
             p.t.set(130, 0, p.t.view(2, 0).mid(20));
             p.ref(130, 0) = tail;
         }},
        {"rows cut and grown again inside a group", [](Pair &p) {
             for (int r = 0; r < p.ref.rows(); ++r)
                 p.set(r, 0, textOf(r, 6));
             p.set(140, 0, textOf(140, 400));
             p.redim(150, 2);
             p.redim(300, 3);
             p.set(170, 0, textOf(170, 8));
             p.redim(129, 3);
             p.redim(128, 3);
             p.set(127, 2, textOf(127, 9));
         }},
        {"many rows inserted at once, a group's worth and around it", [](Pair &p) {
             for (int r = 0; r < p.ref.rows(); ++r)
                 p.set(r, r % 3 ? 0 : 1, textOf(r, 1 + r % 17));
             for (const auto &[at, n] : {std::pair{5, 1}, {0, 127}, {130, 128}, {255, 129}, {400, 300}, {1, 2}})
                 p.insertRows(at, n);
             p.insertRows(p.ref.rows(), 140);
             p.set(p.ref.rows() - 1, 0, textOf(9, 30));
         }},
        {"many rows removed at once, a group's worth and around it", [](Pair &p) {
             p.redim(1200, 2);
             for (int r = 0; r < p.ref.rows(); ++r)
                 p.set(r, r % 3 ? 0 : 1, textOf(r, 1 + r % 17));
             for (const auto &[at, n] : {std::pair{5, 1}, {0, 127}, {130, 128}, {255, 129}, {100, 300}, {1, 2}})
                 p.removeRows(at, n);
             p.removeRows(p.ref.rows() - 3, 10); // past the end: the rows there
             p.set(p.ref.rows() - 1, 0, textOf(9, 30));
         }},
        {"rows inserted and removed where edits left dead units between groups", [](Pair &p) {
             for (int r = 0; r < p.ref.rows(); ++r)
                 p.set(r, 0, textOf(r, 20));
             for (int r = 0; r < p.ref.rows(); r += 5)
                 p.set(r, 0, textOf(r, 3));             // every group shrinks where it lies
             p.set(p.ref.rows() - 1, 0, textOf(1, 60)); // the last group grows at the block's end
             p.insertRows(60, 70);
             p.removeRows(100, 3);
             p.insertRows(3, 1);
             p.removeRows(0, 200);
             p.set(50, 0, textOf(50, 25));
             p.removeRows(40, 1);
         }},
        {"rows removed until the dead units are closed up", [](Pair &p) {
             p.redim(3000, 2);
             for (int r = 0; r < p.ref.rows(); ++r)
                 p.set(r, 1, textOf(r, 2 + r % 40));
             for (int k = 0; k < 40; ++k)
                 p.removeRows((k * 131) % (p.ref.rows() - 30), 1 + k % 30);
             p.set(7, 1, textOf(7, 100));
         }},
        {"the longest text a row keeps in its group and the first kept apart, around every 16th row", [](Pair &p) {
             // A row's place is the sum of the lengths before it in its group, 16 at a time.
             const auto length = [](int r) {
                 if (r % 16 == 15)
                     return 254;
                 if (r % 16 == 0)
                     return 255;
                 return r % 5 == 2 ? 300 : 1 + r % 11;
             };
             for (int r = 0; r < 200; ++r)
                 p.set(r, r % 3 ? 0 : 1, textOf(r, length(r)));
             p.set(31, 0, textOf(1, 254));
             p.set(31, 0, textOf(2, 255));
             p.set(32, 0, textOf(3, 254));
             p.insertRows(15, 2);
             p.removeRows(40, 17);
             p.set(16, 1, textOf(4, 254));
             p.set(17, 1, textOf(5, 255));
             p.insertRows(127, 1);
         }},
        {"long texts carried across groups by rows inserted and removed", [](Pair &p) {
             for (int r = 100; r < 300; r += 9)
                 p.set(r, 0, textOf(r, r % 2 ? 300 : 8));
             p.insertRows(50, 100);
             p.removeRows(20, 77);
             p.removeRows(128, 1);
             p.set(p.ref.rows() / 2, 0, textOf(1, 400));
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Pair p(300, 2);
        k.steps(p);
        expectSame(p.t, p.ref);
        // The same table sorted lies in row order again and still reads the same.
        p.permuteRows(reversed(p.ref.rows()));
        expectSame(p.t, p.ref);
    }
}

// Rows removed from a column whose groups edits shrank where they lie, or grew at the block's
// end, need no memory; and the table reads as before, less the rows.
TEST(ColumnStore, RowsGoWithoutMemoryAfterEditsShrankTheirGroups)
{
    Pair p(1000, 2);
    for (int r = 0; r < p.ref.rows(); ++r)
        p.set(r, r % 2, textOf(r, 12));
    for (int r = 0; r < p.ref.rows(); r += 7)
        p.set(r, r % 2, textOf(r, 2));
    p.set(999, 1, textOf(999, 40));
    model::testing::failAllocationsFrom(0);
    for (const auto &[at, n] : {std::pair{0, 1}, {126, 3}, {300, 200}, {500, 1}})
        p.removeRows(at, n);
    const bool asked = model::testing::allocationFailed();
    model::testing::failAllocationAt(-1);
    EXPECT_FALSE(asked) << "a removal asked for memory";
    expectSame(p.t, p.ref);
}

// A column whose group an edit laid anew after the groups that follow it is laid out in order
// before rows go, which may need memory: running short there leaves the table as it was, and
// rows inserted the same way take all their rows or none.
TEST(ColumnStore, RowsInsertedOrRemovedWholeOrNotAtAllWhenMemoryRunsShort)
{
    for (const bool insert : {false, true}) {
        SCOPED_TRACE(insert ? "insert" : "remove");
        int failures = 0;
        for (int n = 0; n < 50; ++n) {
            Pair p(700, 3);
            for (int r = 0; r < p.ref.rows(); ++r)
                p.set(r, r % 3, textOf(r, 10));
            p.set(4, 1, textOf(4, 200)); // group 0 grows: laid anew after the others
            const model::Array2D<QString> before = p.ref;
            model::testing::failAllocationAt(n);
            bool failed = false;
            try {
                insert ? p.t.insertRows(2, 200) : p.t.removeRows(2, 200);
            } catch (const std::bad_alloc &) {
                failed = true;
            }
            model::testing::failAllocationAt(-1);
            if (!failed) {
                for (int k = 0; k < 200; ++k)
                    insert ? p.ref.insertRow(2) : p.ref.removeRow(2);
                expectSame(p.t, p.ref);
                break;
            }
            ++failures;
            expectSame(p.t, before);
        }
        EXPECT_GE(failures, 1);
    }
}

// A column whose every row holds a text of one length (IDs, postcodes) keeps the length once,
// not a byte a row: loaded so, it costs its texts alone, and every change reads back as a plain
// table, those that give a row another length or bring empty rows included.
namespace {

// A loaded table: column 0 eight-digit numbers (narrow), column 1 four wide characters a row.
void loadOneLength(Pair &p)
{
    for (int r = 0; r < p.ref.rows(); ++r) {
        p.ref(r, 0) = QString::number(10000000 + r);
        p.ref(r, 1) = textOf(r % 100, 4);
        const QStringView row[] = {p.ref(r, 0), p.ref(r, 1)};
        p.t.loadRow(r, row, 2);
    }
}

} // namespace

TEST(ColumnStore, AColumnOfOneLengthReadsBackThroughEveryChange)
{
    struct Case {
        const char *name;
        std::function<void(Pair &)> steps;
    };
    const Case cases[] = {
        {"texts of that length", [](Pair &p) {
             p.set(5, 0, QStringLiteral("87654321"));
             p.set(130, 1, textOf(7, 4));
         }},
        {"a longer text, a shorter one and an emptied cell", [](Pair &p) {
             p.set(5, 0, QStringLiteral("123456789"));
             p.set(6, 1, QStringLiteral("ab"));
             p.set(300, 1, QString());
         }},
        {"a text kept apart", [](Pair &p) { p.set(8, 1, textOf(8, 300)); }},
        {"a wide text of that length in the narrow column", [](Pair &p) { p.set(9, 0, textOf(9, 8)); }},
        {"rows inserted", [](Pair &p) {
             p.insertRows(100, 3);
             p.insertRows(p.ref.rows(), 1);
         }},
        {"rows removed", [](Pair &p) {
             p.removeRows(120, 140);
             p.removeRows(0, 1);
             p.set(3, 0, QStringLiteral("x"));
         }},
        {"rows cut and grown again", [](Pair &p) {
             p.redim(200, 2);
             p.redim(400, 2);
             p.set(399, 0, QStringLiteral("12345678"));
         }},
        {"a new order", [](Pair &p) {
             p.permuteRows(reversed(p.ref.rows()));
             p.set(0, 0, QStringLiteral("short"));
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Pair p(3000, 2);
        loadOneLength(p);
        // Less than the byte a row that one column's lengths would take.
        EXPECT_LT(p.t.bytes(), size_t(3000) * (8 + 4 * 2) + 3000);
        k.steps(p);
        expectSame(p.t, p.ref);
        p.permuteRows(reversed(p.ref.rows()));
        expectSame(p.t, p.ref);
        p.set(1, 1, textOf(1, 5));
        p.insertRows(2, 1);
        expectSame(p.t, p.ref);
    }
}

// A row inserted and removed again, as a session's row commands leave a column of IDs, leaves its
// rows one length: the length is kept once again, not a byte a row.
TEST(ColumnStore, ARowInsertedAndRemovedAgainLeavesTheLengthKeptOnce)
{
    Pair p(3000, 2);
    loadOneLength(p);
    const size_t loaded = p.t.bytes();
    p.insertRows(1000, 1);
    EXPECT_GE(p.t.bytes(), loaded + 2 * 3000); // both columns' lengths, a byte a row
    p.removeRows(1000, 1);
    expectSame(p.t, p.ref);
    EXPECT_LT(p.t.bytes(), loaded + 3000);
    // A row of another length keeps them a byte a row.
    p.set(7, 0, QStringLiteral("123"));
    p.insertRows(1000, 1);
    p.removeRows(1000, 1);
    expectSame(p.t, p.ref);
    EXPECT_GE(p.t.bytes(), loaded + 3000);
}

// Rows inserted into a column of one length need its lengths kept again, which needs memory:
// running short there leaves the table as it was, and the rows come all or none.
TEST(ColumnStore, RowsInsertedIntoAColumnOfOneLengthWholeOrNotAtAllWhenMemoryRunsShort)
{
    int failures = 0;
    for (int n = 0; n < 50; ++n) {
        Pair p(700, 2);
        loadOneLength(p);
        const model::Array2D<QString> before = p.ref;
        model::testing::failAllocationAt(n);
        bool failed = false;
        try {
            p.t.insertRows(2, 200);
        } catch (const std::bad_alloc &) {
            failed = true;
        }
        model::testing::failAllocationAt(-1);
        if (!failed) {
            for (int k = 0; k < 200; ++k)
                p.ref.insertRow(2);
            expectSame(p.t, p.ref);
            break;
        }
        ++failures;
        expectSame(p.t, before);
    }
    EXPECT_GE(failures, 1);
}

// A load gives rows in order; one stopped in the middle of a group leaves a table that reads as
// loaded so far and takes every later change.
TEST(ColumnStore, ALoadStoppedInsideAGroupLeavesTheRowsSoFar)
{
    for (const int loaded : {0, 1, 127, 128, 129, 200, 300}) {
        SCOPED_TRACE(loaded);
        Pair p(300, 3);
        for (int r = 0; r < loaded; ++r) {
            const QString a = textOf(r, r % 5), b = textOf(r, r == 140 ? 1000 : 7);
            const QStringView row[] = {a, b};
            p.t.loadRow(r, row, 2);
            p.ref(r, 0) = a;
            p.ref(r, 1) = b;
        }
        expectSame(p.t, p.ref);
        p.set(loaded / 2, 0, QStringLiteral("edit"));
        p.insertRow(std::min(loaded, 299));
        p.set(std::min(loaded + 1, 300), 2, QStringLiteral("after"));
        p.removeRow(0);
        expectSame(p.t, p.ref);
    }
}

// Each cell costs its text and a byte, whatever the number of rows: no 8-byte place a cell, nor
// a 16-bit end.
TEST(ColumnStore, ALoadedCellCostsItsTextAndAByte)
{
    constexpr int kRows = 50000, kCols = 4;
    model::ColumnStore t(kRows, kCols);
    size_t units = 0;
    for (int r = 0; r < kRows; ++r) {
        QString texts[kCols];
        QStringView row[kCols];
        for (int c = 0; c < kCols; ++c) {
            texts[c] = textOf(r, 2 + (r + c) % 12);
            row[c] = texts[c];
            units += size_t(texts[c].size());
        }
        t.loadRow(r, row, kCols);
    }
    EXPECT_LE(t.bytes(), units * 2 + size_t(kRows) * kCols + size_t(kRows) * kCols / 16 + 4096);
    EXPECT_EQ(t.text(kRows - 1, 3), textOf(kRows - 1, 2 + (kRows - 1 + 3) % 12));
}

// A load sizes each column by the rows it has read; rows that then run longer or shorter than
// the first (a wide text late in a narrow column, a long one past a group's limit, a column
// empty after its first rows) still read back whole, and the load ends holding no room past
// its texts.
TEST(ColumnStore, ALoadWhoseLaterRowsDifferFromTheFirstReadsBackWhole)
{
    constexpr int kRows = 6000;
    const auto cell = [](int r, int c) -> QString {
        switch (c) {
        case 0: // long first, then nothing
            return r < 1500 ? QString(200, QChar(u'a' + r % 26)) : QString();
        case 1: // short and Latin-1 first, then wide, then longer than a group's limit
            return r < 3000 ? QString::number(r) : r < 4000 ? QStringLiteral("東京都%1").arg(r) : QString(300 + r % 7, QChar(u'字'));
        default: // nothing first, then a text every row
            return r < 2000 ? QString() : QStringLiteral("ｶﾅ%1").arg(r);
        }
    };
    model::ColumnStore t(kRows, 3);
    size_t units = 0;
    for (int r = 0; r < kRows; ++r) {
        const QString texts[] = {cell(r, 0), cell(r, 1), cell(r, 2)};
        const QStringView row[] = {texts[0], texts[1], texts[2]};
        for (const QString &s : texts)
            units += size_t(s.size());
        t.loadRow(r, row, 3);
    }
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(t.text(r, c), cell(r, c)) << r << ' ' << c;
    EXPECT_LE(t.bytes(), units * 2 + size_t(kRows) * 3 + 64 * 1024);
}

// A text of every length up to the longest a group holds and past it, loaded into a column and
// sorted into a new order: each reads back whole, its neighbours untouched.
TEST(ColumnStore, TextsOfEveryLengthLoadAndSortWhole)
{
    constexpr int kRows = 300;
    model::ColumnStore t(kRows, 2);
    std::vector<QString> texts(kRows), others(kRows);
    for (int r = 0; r < kRows; ++r) {
        texts[size_t(r)] = QString(r, QChar(u'あ' + r % 64));
        for (int k = 0; k < r; k += 7)
            texts[size_t(r)][k] = QChar(u'0' + k % 10);
        others[size_t(r)] = QStringLiteral("行%1").arg(r);
        const QStringView row[] = {texts[size_t(r)], others[size_t(r)]};
        t.loadRow(r, row, 2);
    }
    for (int r = 0; r < kRows; ++r) {
        ASSERT_EQ(t.text(r, 0), texts[size_t(r)]) << r;
        ASSERT_EQ(t.text(r, 1), others[size_t(r)]) << r;
    }
    std::vector<int> order(kRows);
    for (int r = 0; r < kRows; ++r)
        order[size_t(r)] = kRows - 1 - r;
    t.permuteRows(order);
    for (int r = 0; r < kRows; ++r) {
        ASSERT_EQ(t.text(r, 0), texts[size_t(order[size_t(r)])]) << r;
        ASSERT_EQ(t.text(r, 1), others[size_t(order[size_t(r)])]) << r;
    }
}

TEST(ColumnStore, ALongTextGivenAsAStringKeepsItsBlockUnlessItHasRoomToSpare)
{
    // A huge cell's edit hands its whole text over as it is stored: the store keeps that block
    // rather than a copy, so that storing it costs no second text. A block with much room to
    // spare, or raw data the string does not own, is copied; writing to the string afterwards
    // leaves the cell as it was.
    static const std::u16string raw(600, u'r');
    struct Case {
        const char *name;
        std::function<QString()> make;
        bool kept;
    };
    const Case cases[] = {
        {"a block of its own size", [] { return QString(1000, QLatin1Char('x')); }, true},
        {"a block with a little room", [] {
             QString s;
             s.reserve(1100);
             s.append(QString(1000, QLatin1Char('y')));
             return s;
         }, true},
        {"a block with much room", [] {
             QString s;
             s.reserve(4000);
             s.append(QString(1000, QLatin1Char('z')));
             return s;
         }, false},
        {"raw data", [] { return QString::fromRawData(reinterpret_cast<const QChar *>(raw.data()), qsizetype(raw.size())); }, false},
    };
    for (const Case &c : cases) {
        for (const bool replacesLongText : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (replacesLongText ? ", in place of a long text" : ""));
            model::ColumnStore t(2, 1);
            if (replacesLongText)
                t.set(0, 0, QString(500, QLatin1Char('w')));
            QString given = c.make();
            ASSERT_GT(given.size(), 254);
            const QString want = QString(given.constData(), given.size());
            t.set(0, 0, given);
            EXPECT_EQ(t.view(0, 0).data() == given.constData(), c.kept);
            given[0] = QLatin1Char('#');
            EXPECT_EQ(t.text(0, 0), want);
        }
    }
}
