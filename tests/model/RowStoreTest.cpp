// The list box's cells in their regions: rows laid out again in their order after a sort, and
// memory given back to the system when the rows go; every form a row takes (long rows, rows with
// marks, rows without) read back as a plain table of
// cells says they should. What goes through the single-line table is in RowStoreBytesTest.cpp,
// which needs the table anyway.
#include "model/AllocationFault.h"
#include "model/ColumnOrder.h"
#include "model/RowStore.h"
#include "NumberedRows.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <new>
#include <numeric>
#include <random>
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

TEST(RowStore, AfterASortTheRowsLieInTheirOrder)
{
    constexpr int kRows = 5000;
    model::RowStore cells;
    fillNumberedRows(cells, kRows);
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

// Measured in a process of its own, which ends with what it found: in the test process, what the
// tests before left in the heap would decide how much of the rows' memory is new to the process
// and how much of it the allocator can hand back.
[[maybe_unused]] void emptiedGivesMemoryBack()
{
    struct Case {
        const char *name;
        bool sorted;
    };
    bool ok = true;
    for (const Case &k : {Case{"fresh", false}, Case{"after a sort", true}}) {
        constexpr int kRows = 300000;
        malloc_trim(0); // what the start-up freed is not counted
        const double before = residentMib();
        model::RowStore cells;
        fillNumberedRows(cells, kRows);
        if (k.sorted) {
            std::vector<int> order(kRows);
            for (int r = 0; r < kRows; ++r)
                order[size_t(r)] = int(int64_t(r) * 7919 % kRows);
            cells.permuteRows(order);
        }
        // Whatever the program makes after the rows lies above them in the heap.
        void *later = std::malloc(64);
        const double filled = residentMib();
        cells.clear();
        const double emptied = residentMib();
        std::free(later);
        if (filled - before <= 10.0 || emptied - before >= (filled - before) / 5) {
            fprintf(stderr, "%s: MiB before %.1f, filled %.1f, emptied %.1f\n", k.name, before, filled, emptied);
            ok = false;
        }
    }
    std::_Exit(ok ? 0 : 1);
}

TEST(RowStoreSlow, EmptiedItGivesItsMemoryBackAtOnce)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps memory of its own";
#else
    // The executable started again for this test alone, not a copy of this process's heap.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(emptiedGivesMemoryBack(), testing::ExitedWithCode(0), "");
#endif
}

// The cells as a plain table says they are: a text and a check mark for every cell.
struct RefCell {
    QString text;
    bool check = false;
};

class Reference {
public:
    int cols = 1;
    std::vector<std::vector<RefCell>> rows;

    std::vector<RefCell> plainRow() const { return std::vector<RefCell>(size_t(cols)); }
    void setColumns(int n)
    {
        cols = std::max(n, 1);
        for (auto &row : rows)
            row.resize(size_t(cols));
    }
    void permuteTexts(const std::vector<int> &src)
    {
        const int n = std::min(int(src.size()), cols);
        std::vector<char> taken(size_t(cols), 0);
        for (int c = 0; c < n; ++c)
            if (src[size_t(c)] >= 0 && src[size_t(c)] < cols)
                taken[size_t(src[size_t(c)])] = 1;
        for (auto &row : rows) {
            const std::vector<RefCell> was = row;
            for (int c = 0; c < cols; ++c) {
                if (c < n) {
                    const int s = src[size_t(c)];
                    const bool from = s >= 0 && s < cols;
                    row[size_t(c)].text = from ? was[size_t(s)].text : QString();
                    row[size_t(c)].check = from && was[size_t(s)].check;
                } else if (taken[size_t(c)]) {
                    row[size_t(c)].text.clear(); // the mark stays
                }
            }
        }
    }
    void insertColumn(int at)
    {
        for (auto &row : rows) {
            row.push_back(RefCell());
            for (int c = cols; c > at; --c) {
                row[size_t(c)].text = row[size_t(c - 1)].text;
                row[size_t(c)].check = row[size_t(c - 1)].check;
            }
            row[size_t(at)].text.clear();
            row[size_t(at)].check = false;
        }
        ++cols;
    }
    void removeColumn(int at)
    {
        for (auto &row : rows) {
            for (int c = at; c + 1 < cols; ++c) {
                row[size_t(c)].text = row[size_t(c + 1)].text;
                row[size_t(c)].check = row[size_t(c + 1)].check;
            }
            row.pop_back();
        }
        --cols;
    }
};

// The first difference between the store and the reference, or nothing.
QString difference(const model::RowStore &cells, const Reference &ref)
{
    if (cells.columns() != ref.cols || cells.rows() != int(ref.rows.size()))
        return QStringLiteral("shape %1x%2, expected %3x%4").arg(cells.rows()).arg(cells.columns()).arg(ref.rows.size()).arg(ref.cols);
    for (int r = 0; r < cells.rows(); ++r) {
        QString all;
        for (int c = 0; c < ref.cols; ++c) {
            const RefCell &e = ref.rows[size_t(r)][size_t(c)];
            const QString at = QStringLiteral(" at %1,%2").arg(r).arg(c);
            if (cells.text(r, c) != e.text)
                return QStringLiteral("text of %1 units, expected %2").arg(cells.text(r, c).size()).arg(e.text.size()) + at;
            if (cells.check(r, c) != e.check)
                return QStringLiteral("mark %1").arg(cells.check(r, c)) + at;
            all += e.text;
        }
        // The row read at once, from any column on, is the row read cell by cell, form and all.
        std::vector<model::CellView> views(size_t(ref.cols));
        for (int from = 0; from < ref.cols; ++from) {
            cells.rowViews(r, from, ref.cols, views.data());
            for (int c = from; c < ref.cols; ++c) {
                const model::CellView one = cells.textView(r, c), read = views[size_t(c - from)];
                if (read != one || read.form() != one.form())
                    return QStringLiteral("row read from column %1 differs").arg(from) +
                           QStringLiteral(" at %1,%2").arg(r).arg(c);
            }
        }
        // A row with a cell kept as bytes has no UTF-16 view of all its texts.
        bool bytes = false;
        for (int c = 0; c < ref.cols; ++c)
            bytes |= cells.textView(r, c).form() == model::CellView::Form::Latin1;
        if (cells.rowHoldsBytes(r) != bytes)
            return QStringLiteral("row %1 says it holds bytes: %2").arg(r).arg(cells.rowHoldsBytes(r));
        if (!bytes && cells.rowTexts(r) != all)
            return QStringLiteral("row texts of row %1").arg(r);
    }
    return {};
}

// Random steps of every kind on the store and on a plain table, compared after each one. The
// cases choose how long the texts are (some rows past what one unit an end holds) and how many
// cells are marked.
TEST(RowStore, EveryFormOfARowReadsBackAsAPlainTableSays)
{
    struct Case {
        const char *name;
        int longEvery;  // one text in this many is longer than a narrow row holds (0: none)
        int checkEvery; // one cell written in this many is marked (0: none)
        // Short texts drawn from ASCII letters, or from these characters as well: Latin-1 ones
        // and Japanese ones beside ASCII, so that cells kept as bytes and as UTF-16 share rows;
        // U+0000 among them, kept as bytes as any Latin-1 character is.
        QStringView mixed = {};
        bool longLatin1 = false; // the long texts are Latin-1 (else Japanese)
    };
    const Case cases[] = {
        {"short rows, no marks", 0, 0},
        {"long rows", 6, 0},
        {"marked rows", 0, 3},
        {"everything", 5, 4},
        {"Latin-1 and Japanese cells side by side", 0, 4, QStringView(u"éÿ日本\u0000", 5)},
        {"long Latin-1 rows beside Japanese cells", 5, 4, u"é名", true},
    };
    constexpr int kSteps = 400;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        std::mt19937 rnd(11);
        const auto pick = [&](int n) { return n > 0 ? int(rnd() % unsigned(n)) : 0; };
        const auto one = [&](int every) { return every > 0 && pick(every) == 0; };
        const auto text = [&]() {
            if (one(k.longEvery))
                return QString(int(model::RowStore::kNarrowLimit) + 1 + pick(3000), QChar(k.longLatin1 ? u'é' : u'長'));
            const int len = pick(4) * pick(6);
            QString t;
            for (int i = 0; i < len; ++i) {
                const int any = int(k.mixed.size());
                t += any && pick(4) == 0 ? k.mixed[pick(any)] : QChar(char16_t(u'a' + pick(26)));
            }
            return t;
        };
        model::RowStore cells;
        Reference ref;
        cells.setColumns(4);
        ref.setColumns(4);
        for (int step = 0; step < kSteps; ++step) {
            const int rows = int(ref.rows.size());
            const int op = rows < 3 ? 0 : pick(13);
            QString what;
            switch (op) {
            case 0: { // a row appended
                std::vector<QString> t(size_t(ref.cols));
                std::vector<QStringView> v(size_t(ref.cols));
                const int n = pick(ref.cols + 1);
                auto row = ref.plainRow();
                for (int c = 0; c < n; ++c) {
                    t[size_t(c)] = text();
                    v[size_t(c)] = t[size_t(c)];
                    row[size_t(c)].text = t[size_t(c)];
                }
                cells.appendRow(v.data(), n);
                ref.rows.push_back(row);
                what = QStringLiteral("append");
                break;
            }
            case 1: { // an empty, plain row inserted
                const int at = pick(rows + 1);
                cells.insertRow(at);
                ref.rows.insert(ref.rows.begin() + at, ref.plainRow());
                what = QStringLiteral("insert row %1").arg(at);
                break;
            }
            case 2: { // a row removed
                const int at = pick(rows);
                cells.removeRow(at);
                ref.rows.erase(ref.rows.begin() + at);
                what = QStringLiteral("remove row %1").arg(at);
                break;
            }
            case 3:
            case 4:
            case 5: { // a text written
                const int r = pick(rows), c = pick(ref.cols);
                const QString t = text();
                cells.setText(r, c, t);
                ref.rows[size_t(r)][size_t(c)].text = t;
                what = QStringLiteral("text at %1,%2").arg(r).arg(c);
                break;
            }
            case 6: { // a mark set or taken off
                const int r = pick(rows), c = pick(ref.cols);
                const bool on = one(k.checkEvery);
                cells.setCheck(r, c, on);
                ref.rows[size_t(r)][size_t(c)].check = on;
                what = QStringLiteral("mark at %1,%2").arg(r).arg(c);
                break;
            }
            case 7: { // a sort
                std::vector<int> order(static_cast<size_t>(rows));
                std::iota(order.begin(), order.end(), 0);
                std::shuffle(order.begin(), order.end(), rnd);
                cells.permuteRows(order);
                std::vector<std::vector<RefCell>> next;
                for (const int from : order)
                    next.push_back(ref.rows[size_t(from)]);
                ref.rows.swap(next);
                what = QStringLiteral("sort");
                break;
            }
            case 8: { // texts and marks moved between columns
                std::vector<int> src(size_t(ref.cols));
                std::iota(src.begin(), src.end(), 0);
                std::shuffle(src.begin(), src.end(), rnd);
                if (pick(3) == 0)
                    src[size_t(pick(ref.cols))] = -1;
                cells.permuteTexts(src);
                ref.permuteTexts(src);
                what = QStringLiteral("permute texts");
                break;
            }
            case 9: { // a column inserted
                if (ref.cols >= 7)
                    continue;
                const int at = pick(ref.cols + 1);
                cells.insertColumn(at);
                ref.insertColumn(at);
                what = QStringLiteral("insert column %1").arg(at);
                break;
            }
            case 10: { // a column removed
                if (ref.cols <= 2)
                    continue;
                const int at = pick(ref.cols);
                cells.removeColumn(at);
                ref.removeColumn(at);
                what = QStringLiteral("remove column %1").arg(at);
                break;
            }
            case 11: { // columns made or dropped at the end
                const int n = 2 + pick(5);
                cells.setColumns(n);
                ref.setColumns(n);
                what = QStringLiteral("%1 columns").arg(n);
                break;
            }
            case 12: { // a row's texts replaced whole
                const int r = pick(rows), n = pick(ref.cols + 1);
                std::vector<QString> t(static_cast<size_t>(n));
                std::vector<QStringView> v(static_cast<size_t>(n));
                auto row = ref.plainRow();
                for (int c = 0; c < n; ++c) {
                    t[size_t(c)] = text();
                    v[size_t(c)] = t[size_t(c)];
                    row[size_t(c)].text = t[size_t(c)];
                }
                cells.setRowTexts(r, v.data(), n);
                ref.rows[size_t(r)] = row;
                what = QStringLiteral("row texts %1").arg(r);
                break;
            }
            }
            const QString diff = difference(cells, ref);
            ASSERT_TRUE(diff.isEmpty()) << "step " << step << " (" << qPrintable(what) << "): " << qPrintable(diff);
        }
        cells.layOutInRowOrder();
        ASSERT_TRUE(difference(cells, ref).isEmpty()) << "laid out again: " << qPrintable(difference(cells, ref));
    }
}

// What the store holds beyond the texts themselves: a handle a row and a unit an end, and a
// row's marks only in the rows that have them.
TEST(RowStore, ARowCostsItsTextsAUnitAColumnAndAHandle)
{
    constexpr int kRows = 20000, kCols = 10;
    model::RowStore cells;
    cells.setColumns(kCols);
    cells.reserveRows(kRows);
    size_t textBytes = 0;
    for (int r = 0; r < kRows; ++r) {
        QString t[kCols];
        QStringView v[kCols];
        for (int c = 0; c < kCols; ++c) {
            t[c] = QString::number(r * 31 + c).repeated(1 + (r + c) % 3);
            v[c] = t[c];
            // Digits: a byte a character, in whole units.
            textBytes += (size_t(t[c].size()) + 1) / 2 * 2;
        }
        cells.appendRow(v, kCols);
    }
    cells.fitBlocks();
    const auto beyondTexts = [&] { return double(cells.bytes() - textBytes) / kRows; };
    const double index = 2.0 * kCols + 4; // one unit an end, one handle
    EXPECT_LE(beyondTexts(), index + 1) << "bytes a row beyond its texts";
    // A few rows with marks pay for them; the rest do not.
    for (int r = 0; r < kRows; r += 100)
        cells.setCheck(r + 1, 2, true);
    cells.fitBlocks();
    EXPECT_LE(beyondTexts(), index + 1 + (4.0 * kCols) / 100) << "with one row in a hundred carrying its words";
    EXPECT_TRUE(cells.check(101, 2));
    EXPECT_FALSE(cells.check(100, 2));
}

// A removed column's texts go back to the system, and what stays lies together again.
TEST(RowStore, RemovingAColumnGivesItsTextsBack)
{
    constexpr int kRows = 20000;
    model::RowStore cells;
    cells.setColumns(3);
    const QString note = QStringLiteral("長い備考の欄").repeated(8);
    for (int r = 0; r < kRows; ++r) {
        const QString a = QString::number(r);
        const QStringView row[] = {a, note, a};
        cells.appendRow(row, 3);
    }
    cells.fitBlocks();
    const size_t before = cells.bytes();
    cells.removeColumn(1);
    const size_t after = cells.bytes();
    const size_t noteBytes = size_t(note.size()) * 2 * kRows;
    EXPECT_LE(after + noteBytes * 9 / 10, before) << "bytes before " << before << ", after " << after;
    EXPECT_EQ(cells.text(kRows - 1, 1), QString::number(kRows - 1));
    int outOfOrder = 0;
    for (int r = 1; r < kRows; ++r)
        outOfOrder += cells.rowTexts(r).data() < cells.rowTexts(r - 1).data();
    EXPECT_EQ(outOfOrder, 0);
}

// A column removed from rows that lie in their order (written down in place), from rows that do
// not (laid out again), and from those with memory running out (narrowed where they stand): marks
// move with their texts, long rows and rows with marks alike.
TEST(RowStore, AColumnIsRemovedEvenWithoutMemoryToLayTheRowsOutAgain)
{
    struct Case {
        const char *name;
        bool outOfOrder, shortOfMemory;
    };
    for (const Case &k : {Case{"rows in order", false, false}, Case{"rows in order, short of memory", false, true},
                          Case{"rows out of order", true, false},
                          Case{"rows out of order, short of memory", true, true}}) {
        SCOPED_TRACE(k.name);
        model::RowStore cells;
        Reference ref;
        cells.setColumns(4);
        ref.setColumns(4);
        for (int r = 0; r < 30; ++r) {
            std::vector<QString> t(4);
            auto row = ref.plainRow();
            for (int c = 0; c < 4; ++c) {
                t[size_t(c)] = r == 7 && c == 2 ? QString(int(model::RowStore::kNarrowLimit) + 9, QChar(u'長'))
                                                : QString::number(r * 10 + c).repeated(r % 4);
                row[size_t(c)].text = t[size_t(c)];
            }
            const QStringView v[] = {t[0], t[1], t[2], t[3]};
            cells.appendRow(v, 4);
            ref.rows.push_back(row);
            if (r % 3 == 0) {
                cells.setCheck(r, 3, true);
                ref.rows.back()[3].check = true;
            }
            if (r % 5 == 1) {
                cells.setCheck(r, 1, true);
                ref.rows.back()[1].check = true;
            }
        }
        if (k.outOfOrder) {
            // A longer text moves its row's block after the others.
            const QString longer = QStringLiteral("書き換えて長くなった");
            cells.setText(2, 0, longer);
            ref.rows[2][0].text = longer;
        }
        if (k.shortOfMemory)
            model::testing::failAllocationsFrom(0);
        cells.removeColumn(1);
        model::testing::failAllocationAt(-1);
        ref.removeColumn(1);
        EXPECT_EQ(difference(cells, ref), QString());
    }
}

// Rows in their order, as a load or a sort leaves them, lose any one column where they lie: plain
// rows of every length beside rows whose only text was the column's (they hold nothing after),
// empty rows, and in between rows with a mark of their own or texts too long for one unit an end,
// so that rows of each form follow one another in a region. Each keeps the texts it had either
// side of the column, the rows stay in their order, and what the column held goes.
TEST(RowStore, AnyColumnGoesFromRowsInOrderOfEveryForm)
{
    constexpr int kCols = 5, kRows = 600;
    for (int removed = 0; removed < kCols; ++removed) {
        SCOPED_TRACE(removed);
        model::RowStore cells;
        Reference ref;
        cells.setColumns(kCols);
        ref.setColumns(kCols);
        for (int r = 0; r < kRows; ++r) {
            std::vector<QString> t(kCols);
            auto row = ref.plainRow();
            for (int c = 0; c < kCols; ++c) {
                if (r % 7 == 3)
                    t[size_t(c)] = c == removed ? QStringLiteral("列だけ%1").arg(r) : QString(); // only the column
                else if (r % 11 == 5)
                    t[size_t(c)] = QString(); // an empty row
                else if (r % 13 == 6 && c == (removed + 1) % kCols)
                    t[size_t(c)] = QString(int(model::RowStore::kNarrowLimit) + 1 + r, QChar(u'長'));
                else
                    t[size_t(c)] = QString::number(r * kCols + c).repeated((r + c) % 4);
                row[size_t(c)].text = t[size_t(c)];
            }
            const QStringView v[] = {t[0], t[1], t[2], t[3], t[4]};
            cells.appendRow(v, kCols);
            ref.rows.push_back(row);
            if (r % 17 == 9) {
                cells.setCheck(r, kCols - 1, true);
                ref.rows.back()[kCols - 1].check = true;
            }
        }
        // As a sort leaves them: in their order, in regions of their own.
        cells.layOutInRowOrder();
        cells.removeColumn(removed);
        ref.removeColumn(removed);
        ASSERT_EQ(difference(cells, ref), QString());
        int outOfOrder = 0, held = 0;
        for (int r = 1; r < kRows; ++r)
            if (!cells.rowTexts(r).isEmpty() && !cells.rowTexts(r - 1).isEmpty())
                outOfOrder += cells.rowTexts(r).data() < cells.rowTexts(r - 1).data();
        for (int r = 0; r < kRows; ++r)
            held += r % 7 == 3 && !cells.rowTexts(r).isEmpty();
        EXPECT_EQ(outOfOrder, 0);
        EXPECT_EQ(held, 0) << "rows whose only text was the column's still hold text";
        // What the same rows cost made afresh, with nothing between the blocks.
        model::RowStore fresh;
        fresh.setColumns(ref.cols);
        for (int r = 0; r < kRows; ++r) {
            std::vector<QStringView> v;
            for (const RefCell &cell : ref.rows[size_t(r)])
                v.push_back(cell.text);
            fresh.appendRow(v.data(), ref.cols);
            for (int c = 0; c < ref.cols; ++c)
                if (ref.rows[size_t(r)][size_t(c)].check)
                    fresh.setCheck(r, c, true);
        }
        fresh.layOutInRowOrder();
        EXPECT_EQ(cells.bytes(), fresh.bytes());
    }
}

// A few rows written again after the rows were laid out in their order (a text made longer, a row
// inserted under styled columns) do not make the column's removal lay every row out anew in new
// regions: the others move down where they lie, as after a sort, the first row's block stays where
// it began, and the table costs what a fresh one of the same rows costs.
TEST(RowStore, AColumnGoesInPlaceAfterAFewRowsWereWrittenAgain)
{
    struct Case {
        const char *name;
        std::vector<int> longer;    // rows whose first text is made longer
        int insertedAt;             // a row inserted (-1: none)
        bool shortOfMemory = false; // every allocation fails during the removal
        int grown = 5;              // units the longer texts gain (past the region's room: a new one)
        bool loaded = false;        // as a load leaves them (regions growing, the last with room)
    };
    const Case cases[] = {
        {"a row in the middle made longer", {700}, -1},
        {"the second row made longer", {1}, -1},
        {"the last row made longer", {1999}, -1},
        {"rows far apart made longer", {40, 900, 1500}, -1},
        {"a row made much longer, into a region of its own", {700}, -1, false, 5000},
        {"two rows side by side made much longer", {700, 701}, -1, false, 5000},
        {"a row inserted", {}, 300},
        {"a row made longer, short of memory", {700}, -1, true},
        {"after a load, a row near the top made longer", {5}, -1, false, 5, true},
        {"after a load, rows near the top made longer", {5, 6, 9}, -1, false, 5, true},
    };
    constexpr int kCols = 4, kRows = 2000;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        model::RowStore cells;
        Reference ref;
        cells.setColumns(kCols);
        ref.setColumns(kCols);
        for (int r = 0; r < kRows; ++r) {
            std::vector<QString> t(kCols);
            auto row = ref.plainRow();
            for (int c = 0; c < kCols; ++c) {
                t[size_t(c)] = QString::number(r * kCols + c).repeated(1 + (r + c) % 3);
                row[size_t(c)].text = t[size_t(c)];
            }
            const QStringView v[] = {t[0], t[1], t[2], t[3]};
            cells.appendRow(v, kCols);
            ref.rows.push_back(row);
        }
        if (!k.loaded)
            cells.layOutInRowOrder(); // as a sort leaves them
        for (const int r : k.longer) {
            const QString longer = QString(k.grown, QChar(u'長')) + ref.rows[size_t(r)][0].text;
            cells.setText(r, 0, longer);
            ref.rows[size_t(r)][0].text = longer;
        }
        if (k.insertedAt >= 0) {
            cells.insertRow(k.insertedAt);
            ref.rows.insert(ref.rows.begin() + k.insertedAt, ref.plainRow());
        }
        const QChar *first = cells.rowTexts(0).data();
        const size_t firstUnits = size_t(cells.rowTexts(0).size());
        if (k.shortOfMemory)
            model::testing::failAllocationsFrom(0);
        cells.removeColumn(2);
        model::testing::failAllocationAt(-1);
        ref.removeColumn(2);
        ASSERT_EQ(difference(cells, ref), QString());
        if (k.shortOfMemory)
            continue; // narrowed where they stand: the dead room stays until the next layout
        // The texts follow a head of one column less.
        const QChar *begins = first + model::RowStore::headUnits(kCols - 1, size_t(cells.rowTexts(0).size())) -
                              model::RowStore::headUnits(kCols, firstUnits);
        EXPECT_EQ(cells.rowTexts(0).data(), begins) << "the first row's block moved";
        model::RowStore fresh;
        fresh.setColumns(ref.cols);
        for (size_t r = 0; r < ref.rows.size(); ++r) {
            std::vector<QStringView> v;
            for (const RefCell &cell : ref.rows[r])
                v.push_back(cell.text);
            fresh.appendRow(v.data(), ref.cols);
        }
        fresh.layOutInRowOrder();
        // Beside a fresh table of the same texts; a row inserted may have left
        // the list of rows room for as many more.
        EXPECT_LE(cells.bytes(), fresh.bytes() + 256 + (k.insertedAt >= 0 ? sizeof(uint32_t) * ref.rows.size() : 0));
    }
}

// A column inserted and then removed (the same one or another) leaves the rows costing what a
// fresh table of the same rows costs: in the store's own count and in the memory the process
// holds. The rows lie in their order, after a sort, out of their order after a row grew, or
// carry marks.
TEST(RowStoreSlow, AColumnInsertedAndRemovedCostsWhatAFreshTableOfTheSameRowsCosts)
{
    struct Case {
        const char *name;
        bool sorted, grown, marked;
        int removed; // the column removed after the one inserted at 1
    };
    const Case cases[] = {
        {"fresh rows, the new column removed", false, false, false, 1},
        {"after a sort, the new column removed", true, false, false, 1},
        {"after a sort, another column removed", true, false, false, 3},
        {"a row grown out of its place", false, true, false, 1},
        {"rows with marks", true, false, true, 2},
    };
    constexpr int kRows = 400000;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        malloc_trim(0);
        const double start = residentMib();
        model::RowStore cells;
        fillNumberedRows(cells, kRows);
        if (k.sorted) {
            std::vector<int> order(kRows);
            for (int r = 0; r < kRows; ++r)
                order[size_t(r)] = int(int64_t(r) * 7919 % kRows);
            cells.permuteRows(order);
        }
        if (k.grown)
            cells.setText(10, 1, QStringLiteral("長くなった名前の欄"));
        if (k.marked) {
            for (int r = 0; r < kRows; r += 7) {
                cells.setCheck(r, 0, true);
                cells.setCheck(r + 1, 2, true);
            }
        }
        ASSERT_TRUE(cells.insertColumn(1));
        cells.removeColumn(k.removed);
        malloc_trim(0);
        const double session = residentMib() - start;

        // The same rows and marks in a table made afresh, as a load makes it.
        model::RowStore fresh;
        fresh.setColumns(cells.columns());
        fresh.reserveRows(kRows);
        std::vector<QString> texts(size_t(cells.columns()));
        std::vector<QStringView> views(size_t(cells.columns()));
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < cells.columns(); ++c) {
                texts[size_t(c)] = cells.text(r, c);
                views[size_t(c)] = texts[size_t(c)];
            }
            fresh.appendRow(views.data(), cells.columns());
            for (int c = 0; c < cells.columns(); ++c)
                if (cells.check(r, c))
                    fresh.setCheck(r, c, true);
        }
        fresh.fitBlocks();
        malloc_trim(0);
        [[maybe_unused]] const double made = residentMib() - start - session;
        EXPECT_LE(cells.bytes(), fresh.bytes() + 1024) << "bytes a row more: "
                                                       << (double(cells.bytes()) - double(fresh.bytes())) / kRows;
#if !defined(__SANITIZE_ADDRESS__) // the sanitizer keeps memory of its own
        EXPECT_LE(session, made + 1.0) << "MiB held after the session, against the fresh table's";
#endif
        for (int r : {0, kRows / 2, kRows - 1})
            for (int c = 0; c < cells.columns(); ++c) {
                EXPECT_EQ(fresh.text(r, c), cells.text(r, c)) << r << "," << c;
                EXPECT_EQ(fresh.check(r, c), cells.check(r, c)) << r << "," << c;
            }
    }
}

// The same cells made afresh, as a load makes them and a sort lays them out: texts and marks.
void makeFresh(model::RowStore &fresh, const Reference &ref)
{
    fresh.setColumns(ref.cols);
    for (size_t r = 0; r < ref.rows.size(); ++r) {
        std::vector<QStringView> v;
        for (const RefCell &cell : ref.rows[r])
            v.push_back(cell.text);
        fresh.appendRow(v.data(), ref.cols);
        for (int c = 0; c < ref.cols; ++c) {
            const RefCell &cell = ref.rows[r][size_t(c)];
            if (cell.check)
                fresh.setCheck(int(r), c, true);
        }
    }
    fresh.layOutInRowOrder();
}

// Rows in their order, as a load or a sort leaves them, take an empty column at any place (the
// first, the middle, after the last) where they lie: plain rows of every length, empty rows, rows
// too long for one unit an end, rows with marks, side by side in a region;
// also after a few rows were written again out of their order. Each reads as a plain table says,
// the first row's block stays where it began (its texts behind a head of one column more), and
// sorted rows cost what a fresh table of the same rows costs.
TEST(RowStore, AnyColumnComesIntoRowsInOrderOfEveryFormWhereTheyLie)
{
    constexpr int kCols = 5, kRows = 600;
    enum Layout { Loaded,
                  Sorted,
                  Rewritten };
    for (const Layout layout : {Loaded, Sorted, Rewritten})
        for (int inserted = 0; inserted <= kCols; ++inserted) {
            const bool sorted = layout != Loaded;
            const char *names[] = {"as loaded", "after a sort", "a few rows written again after a sort"};
            SCOPED_TRACE(QStringLiteral("%1, at %2").arg(names[layout]).arg(inserted).toStdString());
            model::RowStore cells;
            Reference ref;
            cells.setColumns(kCols);
            ref.setColumns(kCols);
            for (int r = 0; r < kRows; ++r) {
                std::vector<QString> t(kCols);
                auto row = ref.plainRow();
                for (int c = 0; c < kCols; ++c) {
                    if (r % 11 == 5)
                        t[size_t(c)] = QString(); // an empty row
                    else if (r % 13 == 6 && c == r % kCols)
                        t[size_t(c)] = QString(int(model::RowStore::kNarrowLimit) + 1 + r, QChar(u'長'));
                    else
                        t[size_t(c)] = QString::number(r * kCols + c).repeated((r + c) % 4);
                    row[size_t(c)].text = t[size_t(c)];
                }
                const QStringView v[] = {t[0], t[1], t[2], t[3], t[4]};
                cells.appendRow(v, kCols);
                ref.rows.push_back(row);
                if (r % 17 == 9 || r % 13 == 6) {
                    cells.setCheck(r, (r + 2) % kCols, true);
                    ref.rows.back()[size_t((r + 2) % kCols)].check = true;
                }
                if (r % 19 == 3) {
                    cells.setCheck(r, r % kCols, true);
                    ref.rows.back()[size_t(r % kCols)].check = true;
                }
            }
            if (sorted)
                cells.layOutInRowOrder();
            size_t replaced = 0; // bytes of the blocks the rows written again left
            if (layout == Rewritten)
                for (const int r : {1, 300, 450, 599}) {
                    replaced += cells.rowTexts(r).size() * sizeof(char16_t) + 64;
                    const QString longer = QStringLiteral("長い") + ref.rows[size_t(r)][2].text;
                    cells.setText(r, 2, longer);
                    ref.rows[size_t(r)][2].text = longer;
                }
            const QChar *first = cells.rowTexts(0).data();
            const size_t firstUnits = size_t(cells.rowTexts(0).size());
            ASSERT_TRUE(cells.insertColumn(inserted));
            ref.insertColumn(inserted);
            ASSERT_EQ(difference(cells, ref), QString());
            // The texts follow a head of one column more.
            const QChar *begins = first + model::RowStore::headUnits(kCols + 1, firstUnits) -
                                  model::RowStore::headUnits(kCols, firstUnits);
            EXPECT_EQ(cells.rowTexts(0).data(), begins) << "the first row's block moved";
            if (!sorted)
                continue; // the blocks the marks replaced as the rows came stay dead room
            model::RowStore fresh;
            makeFresh(fresh, ref);
            if (layout == Rewritten)
                EXPECT_LE(cells.bytes(), fresh.bytes() + replaced);
            else
                EXPECT_EQ(cells.bytes(), fresh.bytes());
        }
}

// A region filled up to the last place a row's handle can name (as a sort of a long table leaves
// it) has its rows widened where they lie; the last of them, which would lie past that place,
// follow in a region of their own, still in their order, so that the column goes again in place.
// Short of memory, the rows are as they were.
TEST(RowStoreSlow, RowsPastTheLastPlaceOfAFullRegionFollowInTheirOrder)
{
    // Rows of 76 units (the first text wide, the second eight bytes): a region of 2^24 units
    // holds some 220 000 of them.
    constexpr int kRows = 250000;
    const auto textOf = [](int r, int c) {
        return c == 0 ? QString::number(r).rightJustified(70, u'〇') : QString::number(r % 9973).rightJustified(8, u'x');
    };
    for (const bool shortOfMemory : {false, true}) {
        SCOPED_TRACE(shortOfMemory ? "short of memory" : "with memory");
        model::RowStore cells;
        cells.setColumns(2);
        cells.reserveRows(kRows);
        for (int r = 0; r < kRows; ++r) {
            const QString a = textOf(r, 0), b = textOf(r, 1);
            const QStringView v[] = {a, b};
            cells.appendRow(v, 2);
        }
        cells.layOutInRowOrder();
        const QChar *first = cells.rowTexts(0).data();
        const size_t before = cells.bytes();
        const auto expect = [&](int cols, int empty) {
            for (int r = 0; r < kRows; ++r)
                for (int c = 0, from = 0; c < cols; ++c) {
                    const QString want = c == empty ? QString() : textOf(r, from++);
                    if (cells.text(r, c) != want) {
                        ADD_FAILURE() << "row " << r << ", column " << c << ": " << cells.text(r, c).toStdString();
                        return;
                    }
                }
        };
        if (shortOfMemory) {
            model::testing::failAllocationsFrom(0);
            EXPECT_THROW(cells.insertColumn(1), std::bad_alloc);
            model::testing::failAllocationAt(-1);
            ASSERT_EQ(cells.columns(), 2);
            expect(2, -1);
            EXPECT_EQ(cells.bytes(), before);
            continue;
        }
        ASSERT_TRUE(cells.insertColumn(1));
        expect(3, 1);
        EXPECT_EQ(cells.rowTexts(0).data(), first + 1) << "the first row's block moved";
        // A unit a row more.
        EXPECT_EQ(cells.bytes(), before + kRows * sizeof(char16_t));
        cells.removeColumn(1);
        expect(2, -1);
        EXPECT_EQ(cells.rowTexts(0).data(), first) << "the column went by laying the rows out anew";
    }
}

} // namespace

// A row's head takes the smallest form its texts allow: a byte an end up to a few hundred units
// of text (the bytes flags of the cells after the first twelve following the ends), a unit an end
// beyond, two past the narrow limit. Rows of every width, their texts around the short limit,
// their cells kept as bytes in every column (the first twelve and after), read back as written
// through column inserts and removals and texts made longer or shorter across the limits, and a
// table laid out again costs what a fresh one of the same rows costs.
TEST(RowStore, RowsOfEveryWidthKeepTheirEndsAndBytesFlagsInEveryFormOfHead)
{
    struct Case {
        const char *name;
        int cols;
    };
    const Case cases[] = {
        {"three columns (never short)", 3},
        {"four columns", 4},
        {"ten columns", 10},
        {"twelve columns", 12},
        {"thirteen columns", 13},
        {"twenty-nine columns", 29},
        {"sixty-four columns", 64},
    };
    // Row r's text in column c: kept as bytes or not by a pattern that differs from row to row,
    // of an odd or even length, the row's texts together ending near the short limit (255
    // units), below and above it, or far past it.
    const auto textOf = [](int r, int c, int cols) {
        const int target = std::array<int, 6>{40, 250, 255, 256, 300, 9000}[size_t(r % 6)];
        const int each = std::max(1, target / cols);
        const int length = each + (r + c) % 3 - 1;
        if (length <= 0 || (r * 7 + c) % 11 == 4)
            return QString();
        if ((r + c * 3) % 5 < 2)
            return QString(length, QChar(u'名'));
        return QString(2 * length - (r + c) % 2, QChar(u'a' + (c % 26)));
    };
    constexpr int kRows = 60;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        model::RowStore cells;
        Reference ref;
        cells.setColumns(k.cols);
        ref.setColumns(k.cols);
        for (int r = 0; r < kRows; ++r) {
            std::vector<QString> t(size_t(k.cols));
            std::vector<QStringView> v(size_t(k.cols));
            auto row = ref.plainRow();
            for (int c = 0; c < k.cols; ++c) {
                t[size_t(c)] = textOf(r, c, k.cols);
                v[size_t(c)] = t[size_t(c)];
                row[size_t(c)].text = t[size_t(c)];
            }
            cells.appendRow(v.data(), k.cols);
            ref.rows.push_back(row);
            if (r % 9 == 2) {
                cells.setCheck(r, k.cols - 1, true);
                ref.rows.back()[size_t(k.cols - 1)].check = true;
            }
        }
        ASSERT_EQ(difference(cells, ref), QString()) << "as loaded";
        const auto same = [&](const char *step) {
            ASSERT_EQ(difference(cells, ref), QString()) << step;
            model::RowStore fresh;
            makeFresh(fresh, ref);
            cells.layOutInRowOrder();
            EXPECT_EQ(cells.bytes(), fresh.bytes()) << step;
        };
        for (const int at : {0, k.cols / 2, k.cols}) {
            ASSERT_TRUE(cells.insertColumn(at));
            ref.insertColumn(at);
            same("a column inserted");
        }
        for (const int at : {k.cols + 2, k.cols / 2, 0}) {
            cells.removeColumn(at);
            ref.removeColumn(at);
            same("a column removed");
        }
        // Texts made longer past the limits and shorter under them again.
        for (int r = 0; r < kRows; r += 5) {
            const int c = (r / 5) % k.cols;
            const QString longer = ref.rows[size_t(r)][size_t(c)].text + QString(260, QChar(r % 2 ? u'x' : u'長'));
            cells.setText(r, c, longer);
            ref.rows[size_t(r)][size_t(c)].text = longer;
        }
        same("texts made longer");
        for (int r = 0; r < kRows; r += 5) {
            const int c = (r / 5) % k.cols;
            cells.setText(r, c, QStringLiteral("z"));
            ref.rows[size_t(r)][size_t(c)].text = QStringLiteral("z");
        }
        same("texts made shorter");
        if (k.cols > 1) {
            cells.setColumns(k.cols - 1);
            ref.setColumns(k.cols - 1);
            same("the last column dropped");
        }
    }
}

// A row of ten short cells, as a list of names and numbers holds, keeps its ends a byte each behind
// one unit of flags: six units of head where a unit an end took ten.
TEST(RowStore, ATenColumnRowOfShortTextsTakesSixUnitsOfHead)
{
    constexpr int kRows = 4000, kCols = 10;
    model::RowStore cells;
    cells.setColumns(kCols);
    cells.reserveRows(kRows);
    const QString t[kCols] = {QStringLiteral("10000001"), QStringLiteral("山田　太郎"), QStringLiteral("ヤマダ　タロウ"),
                              QStringLiteral("2024-01-05"), QStringLiteral("100-0001"), QStringLiteral("東京都千代田区1-2-3"),
                              QStringLiteral("03-1234-5678"), QStringLiteral("1"), QStringLiteral("1980"), QString()};
    size_t textUnits = 0;
    QStringView v[kCols];
    for (int c = 0; c < kCols; ++c) {
        v[c] = t[c];
        const bool latin1 = std::all_of(t[c].begin(), t[c].end(), [](QChar ch) { return ch.unicode() < 0x100; });
        textUnits += latin1 ? (size_t(t[c].size()) + 1) / 2 : size_t(t[c].size());
    }
    for (int r = 0; r < kRows; ++r)
        cells.appendRow(v, kCols);
    cells.fitBlocks();
    EXPECT_EQ(model::RowStore::headUnits(kCols, textUnits), size_t(6));
    const double perRow = double(cells.bytes()) / kRows;
    EXPECT_LE(perRow, double(sizeof(uint32_t) + (6 + textUnits) * sizeof(char16_t)) + 1.0);
    for (int c = 0; c < kCols; ++c)
        ASSERT_EQ(cells.text(kRows - 1, c), t[c]);
}
