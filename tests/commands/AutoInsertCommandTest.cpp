// The automatic insertion on a table of either kind, without any window: each kind of fill is
// heard once, and a fill stopped by the person or by memory running out at any point leaves every
// cell and the table's stamp as they were.
#include "commands/AutoInsertCommand.h"
#include "commands/CommandTables.h"
#include "model/AllocationFault.h"
#include "model/ColumnTable.h"
#include "model/RowTable.h"
#include "support/HeardChanges.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>
#include <new>

namespace {

using AutoKind = commands::AutoInsertion::Kind;

// One fill to run, with the texts column 0 should hold after it and the change reports the
// listener should hear, each naming its rows and columns.
struct AutoInsertCase {
    const char *name;
    commands::AutoInsertion fill;
    QStringList after; // column 0
    QStringList heard;
};

// Sets every field so that each kind uses only its own. Numbers over rows 0-4 from 7 by -2 gives
// 7, 5, 3, 1, -1. The dates start on 2024-02-28, so the third day is 03-01, across the leap day.
commands::AutoInsertion autoInsertFill(AutoKind kind, int first, int last)
{
    commands::AutoInsertion a;
    a.kind = kind;
    a.firstRow = first;
    a.lastRow = last;
    a.start = 7;
    a.step = -2;
    a.year = 2024;
    a.month = 2;
    a.day = 28;
    a.separator1 = QStringLiteral("/");
    a.separator2 = QStringLiteral("-");
    a.leadingZeros = true;
    a.firstWeekday = 5;
    a.weekdaySuffix = true;
    a.text = QStringLiteral("x");
    a.onlyEmpty = true;
    return a;
}

// Rows 1 and 3 are empty, so a fill kept to empty cells touches only those.
const QStringList kAutoInsertBefore = {"a", "", "c", "", "e"};

// Going by the expectations, only the Text case keeps to empty cells: the other kinds overwrite
// "a", "c" and "e". Rows 3-9 on a five-row table write only rows 3 and 4, and the change heard
// covers just those.
std::vector<AutoInsertCase> autoInsertCases()
{
    return {
        {"numbers", autoInsertFill(AutoKind::Numbers, 0, 4), {"7", "5", "3", "1", "-1"}, {"cells 0,0-4,0"}},
        {"month and day over a leap day", autoInsertFill(AutoKind::MonthDay, 1, 3), {"a", "02-28", "02-29", "03-01", "e"}, {"cells 1,0-3,0"}},
        {"year, month and day, rows past the end left out", autoInsertFill(AutoKind::YearMonthDay, 3, 9), {"a", "", "c", "2024/02-28", "2024/02-29"}, {"cells 3,0-4,0"}},
        {"weekdays wrapping", autoInsertFill(AutoKind::Weekdays, 0, 2), {"金曜日", "土曜日", "日曜日", "", "e"}, {"cells 0,0-2,0"}},
        {"one text in the empty cells", autoInsertFill(AutoKind::Text, 0, 4), {"a", "x", "c", "x", "e"}, {"cells 1,0-3,0"}},
    };
}

// Each test runs once per table kind in commandtest::kTableKinds.
class AutoInsertCommand : public testing::TestWithParam<commandtest::TableKind> {};

TEST_P(AutoInsertCommand, EachFillIsHeardOnce)
{
    for (const AutoInsertCase &k : autoInsertCases()) {
        SCOPED_TRACE(k.name);
        auto t = commandtest::twoColumnTable(GetParam(), kAutoInsertBefore);
        testsupport::HeardChanges heard;
        t->addListener(&heard);
        const uint64_t stamp = t->stamp();
        // A progress callback that always answers true lets the fill finish. Column 1 must still
        // hold the row numbers afterwards.
        EXPECT_TRUE(commands::autoInsert(*t, k.fill, [](qint64, qint64) { return true; }));
        EXPECT_EQ(commandtest::columnTexts(*t, 0), k.after);
        EXPECT_EQ(commandtest::columnTexts(*t, 1), QStringList({"0", "1", "2", "3", "4"}));
        EXPECT_NE(t->stamp(), stamp);
        EXPECT_EQ(heard.take(), k.heard);
        t->removeListener(&heard);
    }
}

TEST_P(AutoInsertCommand, AStoppedFillLeavesTheTableAsItWas)
{
    for (const AutoInsertCase &k : autoInsertCases()) {
        SCOPED_TRACE(k.name);
        auto t = commandtest::twoColumnTable(GetParam(), kAutoInsertBefore);
        testsupport::HeardChanges heard;
        t->addListener(&heard);
        const uint64_t stamp = t->stamp();
        // Stopped when asked at the end, with every cell of the range written.
        EXPECT_FALSE(commands::autoInsert(*t, k.fill, [](qint64 done, qint64 total) { return done < total; }));
        // Every cell is written before the stop, so this checks that the written cells are put
        // back.
        EXPECT_EQ(commandtest::columnTexts(*t, 0), kAutoInsertBefore);
        EXPECT_EQ(t->stamp(), stamp);
        EXPECT_LE(heard.take().size(), 1); // at most one redraw of what came back
        t->removeListener(&heard);
    }
}

TEST_P(AutoInsertCommand, MemoryRunningOutAtAnyPointLeavesTheTableAsItWas)
{
    for (const AutoInsertCase &k : autoInsertCases()) {
        SCOPED_TRACE(k.name);
        bool completed = false;
        int failures = 0;
        // `passing` is the index at which an allocation is made to fail. It grows until one run
        // gets through untouched, with a cap of 200 runs so a fill that never finishes still ends
        // the loop.
        for (int passing = 0; !completed && passing < 200; ++passing) {
            auto t = commandtest::twoColumnTable(GetParam(), kAutoInsertBefore);
            testsupport::HeardChanges heard;
            t->addListener(&heard);
            const uint64_t stamp = t->stamp();
            model::testing::failAllocationAt(passing);
            try {
                commands::autoInsert(*t, k.fill);
                completed = true;
            } catch (const std::bad_alloc &) {
                ++failures;
                // A bad_alloc thrown at any point must roll back both the cells and the stamp.
                EXPECT_EQ(commandtest::columnTexts(*t, 0), kAutoInsertBefore);
                EXPECT_EQ(t->stamp(), stamp);
                EXPECT_LE(heard.take().size(), 1);
            }
            // Cleared before the listener is removed and the table is compared, so those steps
            // allocate normally.
            model::testing::failAllocationAt(-1);
            t->removeListener(&heard);
            if (completed) {
                EXPECT_EQ(commandtest::columnTexts(*t, 0), k.after);
            }
        }
        EXPECT_TRUE(completed);
        EXPECT_GT(failures, 0); // the fill does reach an allocation point
    }
}

// Test names take the kind's name as their suffix, e.g.
// Tables/AutoInsertCommand.EachFillIsHeardOnce/multiLine.
INSTANTIATE_TEST_SUITE_P(Tables, AutoInsertCommand, testing::ValuesIn(commandtest::kTableKinds),
                         [](const testing::TestParamInfo<commandtest::TableKind> &i) { return std::string(i.param.name); });

} // namespace
