// The row commands on a table of either kind, without any window: a column already in the
// order asked for is left alone (the table's stamp and its listeners untouched), a sort moves the
// rows as the stable order says, and a command stopped part way leaves the table as it was.
#include "commands/CommandTables.h"
#include "commands/RowCommands.h"
#include "commands/SortKeys.h"
#include "fw/core/Val.h"
#include "model/ColumnTable.h"
#include "model/RowTable.h"
#include "support/HeardChanges.h"

#include "../bench/RealList.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>

namespace {

// Parameterised over commandtest::kTableKinds, so each sort test runs once for each table kind
// that twoColumnTable builds.
class RowCommandsSort : public testing::TestWithParam<commandtest::TableKind> {};

// Each case's column is already ordered for its key and direction. sortRows must therefore report
// InOrder with an empty order, ask no progress about a move, leave the stamp as it was and tell
// listeners nothing.
TEST_P(RowCommandsSort, AColumnInTheOrderAskedForIsLeftAsItIs)
{
    struct Case {
        const char *name;
        QStringList texts;
        commands::SortKey key;
        int direction;
    };
    using K = commands::SortKey;
    // Ties and equal values sit in row order, so a stable sort would not move them. In "numbers as
    // text", "10" comes before "9" because the comparison is by text, and in "numbers descending"
    // 0 and -0 are equal doubles and keep their places.
    const Case cases[] = {
        {"text ascending", {"", "a", "a", "b", "あ", "い"}, K::Text, 1},
        {"text descending with ties", {"c", "b", "b", "a", ""}, K::Text, -1},
        {"numbers as text", {"10", "9"}, K::Text, 1},
        {"numbers ascending", {"-3", "", "abc", "2", "2.5", "10"}, K::Number, 1},
        {"numbers descending", {"10", "9", "9x", "0", "-0", "-1"}, K::Number, -1},
        {"a single row", {"z"}, K::Text, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Column 0 gets the case's texts, and the sort is asked for on that column.
        auto t = commandtest::twoColumnTable(GetParam(), k.texts);
        testsupport::HeardChanges heard;
        t->addListener(&heard);
        // Taken after the listener is added and before the sort, so any change the sort makes
        // shows as a different stamp.
        const uint64_t stamp = t->stamp();
        // Counts only the asks with a negative done, which this suite uses to mark the rows' move;
        // asks made while the order is being worked out are let through and not counted.
        qint64 progressAsked = 0;
        const commands::SortOutcome out = commands::sortRows(*t, 0, k.direction, k.key, [&](qint64 done, qint64) {
            progressAsked += done < 0; // the rows' move announced
            return true;
        });
        EXPECT_EQ(out.kind, commands::SortOutcome::InOrder);
        EXPECT_TRUE(out.order.empty());
        EXPECT_EQ(progressAsked, 0);
        EXPECT_EQ(t->stamp(), stamp);
        // take() returns what the listener heard; an empty list means no change was announced.
        EXPECT_EQ(heard.take(), QStringList());
        EXPECT_EQ(commandtest::columnTexts(*t, 0), k.texts);
        t->removeListener(&heard);
    }
}

// Each case has at least one row that must move. sortRows must report Sorted, return the stable
// order built from the keys alone, change the stamp and send exactly one "permuted" notice.
TEST_P(RowCommandsSort, RowsOutOfOrderTakeTheStableOrderHeardOnce)
{
    struct Case {
        const char *name;
        QStringList texts;
        commands::SortKey key;
        int direction;
    };
    using K = commands::SortKey;
    const Case cases[] = {
        {"text ascending", {"b", "a", "b", "", "a"}, K::Text, 1},
        {"text descending", {"a", "b", "a", "c"}, K::Text, -1},
        {"numbers ascending", {"10", "9", "x", "9", "-1"}, K::Number, 1},
        {"numbers descending", {"1", "3", "2", "3"}, K::Number, -1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = commandtest::twoColumnTable(GetParam(), k.texts);
        // The order the keys give, worked out apart from the table.
        std::vector<int> expected;
        // Number keys are read through fw::Val as doubles, so texts such as "x" land wherever that
        // reading puts them, both here and in the sort.
        if (k.key == K::Number) {
            std::vector<double> keys;
            for (const QString &s : k.texts)
                keys.push_back(fw::Val(s));
            expected = commands::stableOrderByNumber(keys, k.direction);
        } else {
            // The views point into k.texts, which lives for the whole loop body, so they stay
            // valid through the call.
            std::vector<QStringView> views(k.texts.begin(), k.texts.end());
            expected = commands::stableOrderByText(views, k.direction);
        }
        testsupport::HeardChanges heard;
        t->addListener(&heard);
        const uint64_t stamp = t->stamp();
        // No progress callback is given here, so the sort runs to its end.
        const commands::SortOutcome out = commands::sortRows(*t, 0, k.direction, k.key);
        EXPECT_EQ(out.kind, commands::SortOutcome::Sorted);
        EXPECT_EQ(out.order, expected);
        EXPECT_NE(t->stamp(), stamp);
        EXPECT_EQ(heard.take(), QStringList({"permuted"}));
        // Row r must now hold the text of original row expected[r]. For example, "text descending"
        // {"a","b","a","c"} gives the order 3,1,0,2, so row 0 reads "c" and row 2 reads the first
        // "a".
        for (int r = 0; r < t->rows(); ++r) {
            EXPECT_EQ(t->text(r, 0), k.texts[expected[size_t(r)]]);
            EXPECT_EQ(t->text(r, 1), QString::number(expected[size_t(r)])); // the whole row moved
        }
        t->removeListener(&heard);
    }
}

// 40000 rows with mostly distinct keys take the path where rows are read again from the table.
// Both directions are checked, for the full order and for column 1 moving with column 0.
TEST_P(RowCommandsSort, ALongColumnOfDistinctTextsTakesTheOrderOfItsTexts)
{
    // A customer list's addresses (nearly all distinct, long shared beginnings), some repeated
    // and some empty: long enough that the rows whose keys begin alike are read again where they
    // lie in the table, which then hands them over many at a time.
    const bench::RealList list(5);
    QStringList texts;
    // Row r is empty when r % 97 == 3; otherwise, when r % 9 == 4, it copies row r / 2, which is
    // already filled because r / 2 < r (e.g. row 13 copies row 6). Every other row takes a list
    // address.
    for (int r = 0; r < 40000; ++r)
        texts << (r % 97 == 3 ? QString() : r % 9 == 4 ? texts[r / 2] : list.cell(r, bench::RealList::Address));
    // texts is not changed after this line, so the views stay valid across both directions.
    const std::vector<QStringView> views(texts.begin(), texts.end());
    for (const int direction : {1, -1}) {
        SCOPED_TRACE(direction);
        auto t = commandtest::twoColumnTable(GetParam(), texts);
        const std::vector<int> expected = commands::stableOrderByText(views, direction);
        const commands::SortOutcome out = commands::sortRows(*t, 0, direction, commands::SortKey::Text);
        EXPECT_EQ(out.kind, commands::SortOutcome::Sorted);
        // ASSERT stops at the first mismatch instead of reporting thousands of rows.
        ASSERT_EQ(out.order, expected);
        for (int r = 0; r < t->rows(); ++r)
            ASSERT_EQ(t->text(r, 1), QString::number(expected[size_t(r)])) << r;
    }
}

// For each stop point the callback returns false at the first ask whose done equals stopAt. The
// sort must then end Stopped with column 0 and the stamp as they were, including when it stops
// after the rows have moved.
TEST_P(RowCommandsSort, StoppedAtAnyStepLeavesTheRowsAndTheStampAsTheyWere)
{
    // done -1: before the rows move; -2: after, when they go back; else while the order is made.
    for (const qint64 stopAt : {qint64(0), qint64(-1), qint64(-2)}) {
        SCOPED_TRACE(stopAt);
        // These rows are out of order, so the sort cannot end as InOrder before a stop is reached.
        const QStringList texts = {"c", "a", "b"};
        auto t = commandtest::twoColumnTable(GetParam(), texts);
        const uint64_t stamp = t->stamp();
        const commands::SortOutcome out =
            commands::sortRows(*t, 0, 1, commands::SortKey::Text, [stopAt](qint64 done, qint64) { return done != stopAt; });
        EXPECT_EQ(out.kind, commands::SortOutcome::Stopped);
        EXPECT_EQ(commandtest::columnTexts(*t, 0), texts);
        EXPECT_EQ(t->stamp(), stamp);
    }
}

// Test names take the table kind's name field, so each kind shows as its own test.
INSTANTIATE_TEST_SUITE_P(Both, RowCommandsSort, testing::ValuesIn(commandtest::kTableKinds),
                         [](const testing::TestParamInfo<commandtest::TableKind> &i) { return std::string(i.param.name); });

class RowCommandsRows : public testing::TestWithParam<commandtest::TableKind> {};

// Each command runs twice on a fresh three-row table. The first run goes to its end and checks the
// result and the one notice heard; the second is stopped at its last progress ask and checks that
// the stamp and column 0 are unchanged.
TEST_P(RowCommandsRows, EachCommandIsHeardOnceAndAStoppedOneLeavesTheStamp)
{
    struct Case {
        const char *name;
        std::function<bool(model::TableModel &, const commands::GoOn &)> run;
        QStringList heard;       // when it runs to its end
        QStringList columnAfter; // column 0 then
    };
    // Notices read as the listener records them: appending 2 rows after 3 gives "inserted 3+2",
    // inserting one at row 1 gives "inserted 1+1", and clearing gives the cell range from row 0 to
    // row 2 across column 0 alone or across columns 0 and 1.
    const Case cases[] = {
        {"append rows", [](model::TableModel &t, const commands::GoOn &g) { return commands::appendRows(t, 2, 17, g); }, {"inserted 3+2"}, {"a", "b", "c", "", ""}},
        {"insert a row", [](model::TableModel &t, const commands::GoOn &g) { return commands::insertRow(t, 1, 17, g); }, {"inserted 1+1"}, {"a", "", "b", "c"}},
        {"clear a column", [](model::TableModel &t, const commands::GoOn &g) { return commands::clearColumn(t, 0, g); }, {"cells 0,0-2,0"}, {"", "", ""}},
        {"clear all", [](model::TableModel &t, const commands::GoOn &g) { return commands::clearAll(t, g); }, {"cells 0,0-2,1"}, {"", "", ""}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        for (const bool stop : {false, true}) {
            auto t = commandtest::twoColumnTable(GetParam(), {"a", "b", "c"});
            testsupport::HeardChanges heard;
            t->addListener(&heard);
            const uint64_t stamp = t->stamp();
            // With stop set, the callback returns true while d < total - 1 and false from then on,
            // so the command is stopped at its last step; without stop it never stops.
            const bool done = k.run(*t, [stop](qint64 d, qint64 total) { return !stop || d < total - 1; });
            // Each command returns true only when it ran to its end.
            EXPECT_EQ(done, !stop);
            if (stop) {
                EXPECT_EQ(t->stamp(), stamp);
                EXPECT_EQ(commandtest::columnTexts(*t, 0), QStringList({"a", "b", "c"}));
                EXPECT_LE(heard.take().size(), 1); // at most one redraw of what came back
            } else {
                EXPECT_NE(t->stamp(), stamp);
                EXPECT_EQ(commandtest::columnTexts(*t, 0), k.columnAfter);
                EXPECT_EQ(heard.take(), k.heard);
            }
            t->removeListener(&heard);
        }
    }
}

// checkColumn reports whether it changed anything. The first call marks column 1 and returns true;
// the second finds every row already marked, returns false and leaves the stamp alone.
TEST_P(RowCommandsRows, CheckingAColumnThatHoldsTheMarksChangesNothing)
{
    auto t = commandtest::twoColumnTable(GetParam(), {"a", "b"});
    EXPECT_TRUE(commands::checkColumn(*t, 1, true));
    const uint64_t stamp = t->stamp();
    EXPECT_FALSE(commands::checkColumn(*t, 1, true));
    EXPECT_EQ(t->stamp(), stamp);
    EXPECT_TRUE(t->check(0, 1) && t->check(1, 1));
}

// On a table with no rows, removeAllRows must not touch the stamp, so nothing is taken as changed.
TEST_P(RowCommandsRows, DeletingEveryRowOfATableWithNoneChangesNothing)
{
    auto t = commandtest::twoColumnTable(GetParam(), {});
    ASSERT_EQ(t->rows(), 0);
    const uint64_t stamp = t->stamp();
    commands::removeAllRows(*t);
    EXPECT_EQ(t->stamp(), stamp);
    EXPECT_EQ(t->rows(), 0);
}

INSTANTIATE_TEST_SUITE_P(Both, RowCommandsRows, testing::ValuesIn(commandtest::kTableKinds),
                         [](const testing::TestParamInfo<commandtest::TableKind> &i) { return std::string(i.param.name); });

} // namespace
