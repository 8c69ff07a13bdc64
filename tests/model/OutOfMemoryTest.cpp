// The table's changes when memory runs out in their middle: each allocation a change makes fails
// in turn (the allocation points of model/AllocationFault.h), and after every failure the table
// holds exactly what it held before; a change that needs no memory goes through whatever fails.
#include "model/AllocationFault.h"
#include "support/LookEdits.h"
#include "model/CellRollback.h"
#include "model/ColumnTable.h"
#include "model/EmptyTexts.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"
#include "model/ColumnStore.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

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

// Every row as "height|text*|text|..." (a star after a checked cell).
QStringList contents(const model::TableModel &t)
{
    QStringList out{QStringLiteral("%1 x %2").arg(t.rows()).arg(t.columns())};
    for (int r = 0; r < t.rows(); ++r) {
        QString row = QString::number(t.rowHeight(r));
        for (int c = 0; c < t.columns(); ++c) {
            row += u'|' + t.text(r, c);
            if (t.check(r, c))
                row += u'*';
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

// Many rows inserted into the middle of a multi-line table, or removed from it, after edits that
// laid a group of its texts anew: every store takes them all or none.
TEST(OutOfMemory, ManyRowsGoInAndOutOfAMultiLineTableWholeOrNotAtAll)
{
    model::ColumnTable t;
    fill(t, 300, 3);
    t.setText(3, 1, QString(90, u'長')); // its group grows: laid anew after the others
    const QStringList before = contents(t);
    EXPECT_GE(failEachAllocation([&] { return contents(t); }, [&] { t.insertRows(100, 140, 18); }), 3);
    QStringList expected = before;
    expected[0] = QStringLiteral("440 x 3");
    for (int k = 0; k < 140; ++k)
        expected.insert(101, QStringLiteral("18|||"));
    EXPECT_EQ(contents(t), expected);
    t.setText(3, 2, QString(90, u'長'));
    const QStringList inserted = contents(t);
    failEachAllocation([&] { return contents(t); }, [&] { t.removeRows(90, 160); });
    expected = inserted;
    expected.erase(expected.begin() + 91, expected.begin() + 251);
    expected[0] = QStringLiteral("280 x 3");
    EXPECT_EQ(contents(t), expected);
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
        model::ColumnStore t(3, 1);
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
        t.insertRows(0, 130, 18);
        t.setText(129, 1, u"z"); // a later group of rows holds text: the first cannot grow where it lies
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

// A table made wider or longer runs out of memory on the way: the check marks take the texts'
// new shape with them or not at all, so that rows removed afterwards need no memory.
TEST(OutOfMemory, RowsGoWithoutMemoryFromATableThatCouldNotGrow)
{
    struct Case {
        const char *name;
        std::function<void(model::ColumnTable &)> grow;
    };
    const Case cases[] = {
        {"more columns", [](model::ColumnTable &t) { t.setColumnCount(6); }},
        {"rows at the end", [](model::ColumnTable &t) { t.insertRows(t.rows(), 40, 18); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        int failures = 0;
        for (int n = 0; n < 100; ++n) {
            model::ColumnTable t;
            fill(t, 5, 3);
            const QStringList before = contents(t);
            model::testing::failAllocationAt(n);
            bool failed = false;
            try {
                k.grow(t);
            } catch (const std::bad_alloc &) {
                failed = true;
            }
            model::testing::failAllocationAt(-1);
            if (!failed)
                break;
            ++failures;
            ASSERT_EQ(contents(t), before) << "with allocation " << n << " failing";
            QStringList expected = before;
            expected.removeAt(2);
            expected[0] = QStringLiteral("4 x 3");
            model::testing::failAllocationsFrom(0);
            EXPECT_NO_THROW(t.removeRows(1, 1)) << "after allocation " << n << " failed";
            model::testing::failAllocationAt(-1);
            EXPECT_EQ(contents(t), expected) << "after allocation " << n << " failed";
        }
        EXPECT_GE(failures, 2);
    }
}

// The two kinds of table, for the tests that run in both.
struct TableKind {
    const char *name;
    std::function<std::unique_ptr<model::TableModel>()> make;
    // The empty texts of 全クリア made for the table (stopped before row `stopAt` when >= 0).
    std::function<std::unique_ptr<model::EmptyTexts>(model::TableModel &, int stopAt)> emptyTexts;
};
const TableKind kTableKinds[] = {
    {"multi", [] { return std::unique_ptr<model::TableModel>(std::make_unique<model::ColumnTable>()); },
     [](model::TableModel &t, int) { return std::make_unique<model::EmptyTexts>(static_cast<model::ColumnTable &>(t)); }},
    {"single", [] { return std::unique_ptr<model::TableModel>(std::make_unique<model::RowTable>()); },
     [](model::TableModel &t, int stopAt) {
         return std::make_unique<model::EmptyTexts>(static_cast<model::RowTable &>(t),
                                                    [stopAt](qint64 done, qint64) { return stopAt < 0 || done < stopAt; });
     }},
};

// Every column's heading and looks, one line a column.
QStringList headingsAndLooks(const model::TableModel &t)
{
    QStringList out;
    const model::ColumnLooks &k = t.looks();
    for (int c = 0; c < t.columns(); ++c)
        out << QStringLiteral("%1 w%2 a%3 d%4 %5 k%6 %7%8%9")
                   .arg(t.heading(c))
                   .arg(k.width.value(c))
                   .arg(int(k.alignOf(c)))
                   .arg(k.decimals.value(c))
                   .arg(k.colors.value(c).name())
                   .arg(int(k.kindOf(c)))
                   .arg(k.bold.value(c) ? u'B' : u'-')
                   .arg(k.italic.value(c) ? u'I' : u'-')
                   .arg(k.underline.value(c) ? u'U' : u'-');
    return out;
}

// Whole columns change places with their cells, headings and looks; memory running out on the
// way moves none of them.
TEST(OutOfMemory, WholeColumnsMoveWithTheirHeadingsAndLooksOrNotAtAll)
{
    for (const TableKind &kind : kTableKinds) {
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<model::TableModel> table = kind.make();
        model::TableModel &t = *table;
        fill(t, 4, 4);
        editLooks(t, [&](model::ColumnLooks &edit) { edit = model::ColumnLooks::defaults(4, 50); });
        for (int c = 0; c < 4; ++c) {
            t.setHeading(c, QStringLiteral("h%1").arg(c));
            editLooks(t, [&](model::ColumnLooks &edit) { edit.width[c] = 50 + 10 * c; });
            editLooks(t, [&](model::ColumnLooks &edit) { edit.align[c] = model::CellAlign(c % 3); });
            editLooks(t, [&](model::ColumnLooks &edit) { edit.decimals[c] = c; });
            editLooks(t, [&](model::ColumnLooks &edit) { edit.colors[c] = QColor(20 * c, 0, 0); });
            editLooks(t, [&](model::ColumnLooks &edit) { edit.kind[c] = c == 1 ? model::ColumnKind::CheckBox : model::ColumnKind::Text; });
            editLooks(t, [&](model::ColumnLooks &edit) { edit.bold[c] = c == 0; });
            editLooks(t, [&](model::ColumnLooks &edit) { edit.italic[c] = c == 1; });
            editLooks(t, [&](model::ColumnLooks &edit) { edit.underline[c] = c == 2; });
        }
        const auto look = [&] { return contents(t) + headingsAndLooks(t); };
        const QStringList before = headingsAndLooks(t);
        EXPECT_GE(failEachAllocation(look, [&] { t.moveColumn(0, 2); }), 1);
        EXPECT_EQ(headingsAndLooks(t), (QStringList{before[1], before[2], before[0], before[3]}));
        EXPECT_EQ(t.text(1, 2), QStringLiteral("r1c0"));
        EXPECT_EQ(t.text(1, 0), QStringLiteral("r1c1"));
        EXPECT_TRUE(t.check(0, 2));
    }
}

// 全クリア's empty texts, made aside and swapped in: memory running out while they are made, or
// the command not finishing after the swap, leaves the table as it was, its stamp too (and
// swapping back needs no memory); kept, every text is empty and the marks and heights
// stay. The single-line table's making can be stopped before anything changed.
TEST(OutOfMemory, EmptyTextsTakeTheTextsPlaceWholeOrNotAtAll)
{
    for (const TableKind &kind : kTableKinds) {
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<model::TableModel> table = kind.make();
        model::TableModel &t = *table;
        fill(t, 5, 3);
        const QStringList before = contents(t);
        const uint64_t stamp = t.stamp();
        const auto look = [&] { return contents(t) << QString::number(t.stamp()); };
        EXPECT_GE(failEachAllocation(look, [&] { kind.emptyTexts(t, -1); }), 1);
        if (QByteArray(kind.name) == "single") {
            EXPECT_FALSE(kind.emptyTexts(t, 2)->made());
            EXPECT_EQ(look(), before + QStringList{QString::number(stamp)});
        }
        {
            const auto aside = kind.emptyTexts(t, -1);
            ASSERT_TRUE(aside->made());
            aside->swapIn();
            EXPECT_EQ(t.text(2, 1), QString());
            EXPECT_NE(t.stamp(), stamp);
            model::testing::failAllocationsFrom(0); // no memory at all: it goes back all the same
        }
        model::testing::failAllocationAt(-1);
        EXPECT_EQ(look(), before + QStringList{QString::number(stamp)});
        {
            const auto aside = kind.emptyTexts(t, -1);
            aside->swapIn();
            aside->keep();
        }
        QStringList emptied{QStringLiteral("5 x 3")};
        for (int r = 0; r < 5; ++r) {
            QString row = QString::number(10 + r);
            for (int c = 0; c < 3; ++c)
                row += QStringLiteral("|") + ((r + c) % 2 == 0 ? QStringLiteral("*") : QString());
            emptied << row;
        }
        EXPECT_EQ(contents(t), emptied);
    }
}

// Hears what a document says of its changed state.
struct ChangedMark : model::DocumentObserver {
    bool shown = false;
    void modifiedChanged(bool modified) override { shown = modified; }
};

// A document is changed after a command that stopped only when something of the command stands:
// cells put back whole leave it as it was, changed or not, and its observer hears so; a write
// the command finished before it stopped, or a cell with no memory to take its text back, leave
// it changed.
TEST(OutOfMemory, ADocumentIsChangedAfterAStoppedCommandOnlyWhenSomethingOfItStands)
{
    struct Case {
        const char *name;
        bool changedBefore; // the document held changes before the command
        bool finishedWrite; // the command wrote a cell for good before the failing part
        int shortFrom;      // memory stays short from this allocation point on (-1: one failure at the end)
    };
    const Case cases[] = {
        {"put back whole", false, false, -1},
        {"put back whole, changed before", true, false, -1},
        {"a write finished first", false, true, -1},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (int n = 0; n < 40; ++n)
        all.push_back({"memory short", false, false, n});
    int leftSeen = 0;
    for (const Case &k : all) {
        SCOPED_TRACE(k.name);
        SCOPED_TRACE(k.shortFrom);
        model::TableDocument doc(std::make_unique<model::ColumnTable>());
        model::TableModel &t = doc.table();
        fill(t, 2, 2);
        t.insertRows(2, 128, 18);
        t.setText(129, 1, u"z"); // a later group of rows holds text: the first cannot grow where it lies
        t.setText(0, 1, QString(100, u'B'));
        doc.setSavePoint();
        ChangedMark mark;
        doc.setObserver(&mark);
        if (k.changedBefore)
            doc.dropSavePoint();
        const int leftBefore = model::CellRollback::cellsLeftChanged();
        try {
            if (k.finishedWrite)
                t.setText(1, 1, u"done");
            model::testing::failAllocationsFrom(k.shortFrom);
            model::CellRollback cells(t);
            cells.setText(0, 0, QString(50, u'A'));
            cells.setText(0, 1, u"b");
            cells.setText(1, 0, QString(5000, u'C'));
            throw std::bad_alloc();
        } catch (const std::bad_alloc &) {
        }
        model::testing::failAllocationAt(-1);
        const bool left = model::CellRollback::cellsLeftChanged() != leftBefore;
        leftSeen += left;
        const bool stands = k.changedBefore || k.finishedWrite || left;
        EXPECT_EQ(doc.isModified(), stands);
        EXPECT_EQ(mark.shown, stands);
        doc.setObserver(nullptr);
    }
    EXPECT_GE(leftSeen, 1) << "no put-back ever lacked memory";
}

} // namespace
