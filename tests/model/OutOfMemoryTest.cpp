// The table's changes when memory runs out in their middle: each allocation a change makes fails
// in turn (the allocation points of model/AllocationFault.h), and after every failure the table
// holds exactly what it held before; a change that needs no memory goes through whatever fails.
#include "model/AllocationFault.h"
#include "model/CellRollback.h"
#include "model/ColumnTable.h"
#include "model/RowTable.h"
#include "model/TableArrays.h"
#include "model/TextTable.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <new>

namespace {

// Runs change with its first, second, ... allocation failing, until it goes through; after each
// failure look() must show what it showed before. Gives the number of failures seen.
template <class Look>
int failEachAllocation(const Look &look, const std::function<void()> &change)
{
    const auto before = look();
    int failures = 0;
    for (int n = 0; n < 1000; ++n) {
        model::testing::failAllocationAt(n);
        bool failed = false;
        try {
            change();
        } catch (const std::bad_alloc &) {
            failed = true;
        }
        model::testing::failAllocationAt(-1);
        if (!failed)
            return failures;
        ++failures;
        const auto now = look();
        EXPECT_EQ(now, before) << "with allocation " << n << " failing";
        if (now != before)
            return failures;
    }
    ADD_FAILURE() << "the change never went through";
    return failures;
}

// Every row as "height|text*|text|..." (a star after a checked cell, the border codes after a
// colon where a cell has any).
QStringList contents(const model::TableModel &t)
{
    QStringList out{QStringLiteral("%1 x %2").arg(t.rows()).arg(t.columns())};
    for (int r = 0; r < t.rows(); ++r) {
        QString row = QString::number(t.rowHeight(r));
        for (int c = 0; c < t.columns(); ++c) {
            row += u'|' + t.text(r, c);
            if (t.check(r, c))
                row += u'*';
            if (t.cellBorderRight(r, c) || t.cellBorderBottom(r, c))
                row += QStringLiteral(":%1,%2").arg(t.cellBorderRight(r, c)).arg(t.cellBorderBottom(r, c));
        }
        out << row;
    }
    return out;
}

// rows x cols cells "r<row>c<col>", row r of height 10 + r, every other cell checked.
void fill(model::TableModel &t, int rows, int cols)
{
    t.setColumnCount(cols);
    t.insertRows(0, rows, 18);
    for (int r = 0; r < rows; ++r) {
        t.setRowHeight(r, 10 + r);
        for (int c = 0; c < cols; ++c) {
            t.setText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
            t.setCheck(r, c, (r + c) % 2 == 0);
        }
    }
}

TEST(OutOfMemory, SingleLineSortMovesTheCellsAndTheirHeightsTogetherOrNotAtAll)
{
    model::RowTable t;
    fill(t, 5, 2);
    const std::vector<int> order{4, 2, 0, 3, 1};
    const QStringList before = contents(t);
    EXPECT_GE(failEachAllocation([&] { return contents(t); }, [&] { t.permuteRows(order); }), 2);
    const QStringList after = contents(t);
    ASSERT_EQ(after.size(), 6);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(after[r + 1], before[order[size_t(r)] + 1]) << r;
}

// The looks of a column kept as runs of equal values, with as many runs as that form holds:
// a row inserted inside one of them turns the column into one value per row.
TEST(OutOfMemory, LookColumnTurningDenseOnAnInsertTurnsWholeOrNotAtAll)
{
    model::LookArray<int32_t> a(200, 3);
    for (int r = 0; r < 200; ++r)
        a.set(r, 0, r % 2); // one value per row already
    for (int r = 0; r < 63; ++r)
        a.set(r, 1, r + 1); // 63 runs of one row each, then the default to the end
    a.set(150, 2, 7);
    ASSERT_TRUE(a.isDense(0));
    ASSERT_FALSE(a.isDense(1));
    const auto look = [&] {
        QStringList out{QString::number(a.rows())};
        for (int c = 0; c < a.cols(); ++c) {
            QString col = a.isDense(c) ? QStringLiteral("dense") : QStringLiteral("runs");
            for (int r = 0; r < a.rows(); ++r)
                col += u' ' + QString::number(a(r, c));
            out << col;
        }
        return out;
    };
    EXPECT_GE(failEachAllocation(look, [&] { a.insertRow(10); }), 1);
    ASSERT_EQ(a.rows(), 201);
    EXPECT_TRUE(a.isDense(1));
    for (int r = 0; r < 201; ++r) {
        const int was = r < 10 ? r : r == 10 ? -1
                                             : r - 1;
        EXPECT_EQ(int(a(r, 0)), was < 0 ? 0 : was % 2) << r;
        EXPECT_EQ(int(a(r, 1)), was < 0 || was >= 63 ? 0 : was + 1) << r;
        EXPECT_EQ(int(a(r, 2)), was == 150 ? 7 : 0) << r;
    }
}

// A cell's new text needs the column's block to grow, or to be compacted first; memory running
// out there leaves the cell's old text (and every other cell) as it was.
TEST(OutOfMemory, CellKeepsItsTextWhenItsColumnCannotTakeTheNewOne)
{
    struct Case {
        const char *name;
        bool deadText; // the column holds enough replaced text for the write to compact it
    };
    for (const Case &k : {Case{"grow", false}, Case{"compact", true}}) {
        SCOPED_TRACE(k.name);
        model::TextTable t(3, 1);
        t.set(0, 0, u"first");
        t.set(2, 0, u"third");
        if (k.deadText)
            for (int i = 0; i < 8; ++i)
                t.set(1, 0, QString(1000 + i, QChar(u'a' + i)));
        const QString longer(5000, u'x');
        const auto look = [&] { return QStringList{t.text(0, 0), t.text(1, 0), t.text(2, 0)}; };
        EXPECT_GE(failEachAllocation(look, [&] { t.set(0, 0, longer); }), 1);
        EXPECT_EQ(look(), (QStringList{longer, k.deadText ? QString(1007, u'h') : QString(), QStringLiteral("third")}));
    }
}

// Columns taken away leave the stores wider than the table; rows removed after that must not
// copy a store to narrow it, which could run out of memory with the rows half gone.
TEST(OutOfMemory, RowsGoFromATableNarrowedBeforeWithoutMemory)
{
    model::ColumnTable t;
    fill(t, 5, 3);
    t.setCellBorders(3, 1, 2, 3);
    t.setColumnCount(2);
    QStringList expected = contents(t);
    expected.removeAt(2);
    expected.removeAt(2);
    expected[0] = QStringLiteral("3 x 2");
    model::testing::failAllocationAt(0);
    EXPECT_NO_THROW(t.removeRows(1, 2));
    EXPECT_FALSE(model::testing::allocationFailed()) << "the removal asked for memory";
    model::testing::failAllocationAt(-1);
    EXPECT_EQ(contents(t), expected);
}

// A command's writes put back when memory runs out and stays short: a cell the command shortened
// needs memory to take its longer text again and, finding none, keeps the command's text and is
// counted; every other cell is put back all the same.
TEST(OutOfMemory, CellsArePutBackAroundOneThatFindsNoMemory)
{
    const QString grown(50, u'A'), shortened(100, u'B'), failing(5000, u'C');
    int leftSeen = 0;
    for (int n = 0; n < 100; ++n) {
        model::ColumnTable t;
        t.setColumnCount(3);
        t.insertRows(0, 1, 18);
        t.setText(0, 0, u"a");
        t.setText(0, 1, shortened);
        t.setText(0, 2, u"c");
        const int leftBefore = model::CellRollback::cellsLeftChanged();
        model::testing::failAllocationsFrom(n);
        bool failed = false;
        try {
            model::CellRollback cells(t);
            cells.setText(0, 0, grown);
            cells.setText(0, 1, u"b");
            cells.setText(0, 2, failing);
        } catch (const std::bad_alloc &) {
            failed = true;
        }
        model::testing::failAllocationAt(-1);
        if (!failed) {
            EXPECT_EQ(t.text(0, 2), failing);
            break;
        }
        const int left = model::CellRollback::cellsLeftChanged() - leftBefore;
        EXPECT_EQ(t.text(0, 0), QStringLiteral("a")) << n;
        EXPECT_EQ(t.text(0, 2), QStringLiteral("c")) << n;
        EXPECT_EQ(t.text(0, 1), left ? QStringLiteral("b") : shortened) << n;
        EXPECT_LE(left, 1) << n;
        leftSeen += left;
    }
    EXPECT_GE(leftSeen, 1) << "no put-back ever lacked memory";
}

} // namespace
