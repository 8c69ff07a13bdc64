// The canvas grid under the document's row sort: it shows the rows in their new order, whole
// rows moving with everything they hold, whatever the DrawMode; a column already in order is not
// drawn again.
#include "commands/RowCommands.h"
#include "grid/MultiLineGridWidgetOwner.h"

#include <gtest/gtest.h>

namespace {

QStringList column(const TestGrid &g, int c)
{
    QStringList out;
    for (int r = 0; r < g.table().rows(); ++r)
        out << g.cells().cellText(r, c);
    return out;
}

void rows(GridOwner &o, const QStringList &keys)
{
    o.fill(int(keys.size()), 2);
    for (int r = 0; r < keys.size(); ++r) {
        o.grid->cells().setCell(r, 0, keys[r]);
        o.grid->cells().setCell(r, 1, QString::number(r)); // where the row came from
    }
}

commands::SortOutcome::Kind sortFirstColumn(TestGrid &g, int direction, bool numeric = false)
{
    return commands::sortRows(g.table(), 0, direction, numeric ? commands::SortKey::Number : commands::SortKey::Text)
        .kind;
}

} // namespace

TEST(MultiLineGridWidgetSort, ShowsTheRowsInTheStableOrderOfTheirKeys)
{
    struct Case {
        QStringList keys;
        bool numeric;
        int direction;
        QStringList from; // original row of each position afterwards
    };
    const std::vector<Case> cases = {
        {{"b", "b", "a"}, false, 1, {"2", "0", "1"}},   // stable: equal keys keep their order
        {{"b", "a", "b"}, false, -1, {"0", "2", "1"}},
        {{"10", "9", "x"}, true, 1, {"2", "1", "0"}},   // x counts as 0
        {{"10", "9", "x"}, false, 1, {"0", "1", "2"}},  // as text "10" < "9" < "x"
        {{"10", "9", "x"}, true, -1, {"0", "1", "2"}},
        {{"1.5", "-2", "1.25", "1.5"}, true, 1, {"1", "2", "0", "3"}},
        {{"1e3", "2", "1"}, true, 1, {"0", "2", "1"}},  // worth 1, as the column sum counts it
        {{"り", "あ", "か"}, false, 1, {"1", "2", "0"}},
    };
    for (const Case &c : cases) {
        GridOwner o;
        rows(o, c.keys);
        sortFirstColumn(*o.grid, c.direction, c.numeric);
        EXPECT_EQ(column(*o.grid, 1), c.from) << c.keys.join(",").toStdString();
    }
}

TEST(MultiLineGridWidgetSort, FewRowsOrRowsInOrderAreNotDrawnAgain)
{
    const QStringList cases[] = {{}, {"c"}, {"a", "b", "c"}};
    for (const QStringList &keys : cases) {
        GridOwner o;
        rows(o, keys);
        const int repaints = o.grid->painter().picture().repaints(), blits = o.grid->painter().picture().blits();
        EXPECT_NE(sortFirstColumn(*o.grid, 1), commands::SortOutcome::Sorted);
        EXPECT_EQ(o.grid->painter().picture().repaints(), repaints);
        EXPECT_EQ(o.grid->painter().picture().blits(), blits);
    }
}

TEST(MultiLineGridWidgetSort, EverythingOfARowTravelsWithIt)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    rows(o, {"b", "a"});
    g.cells().setCellType(0, 1, model::ColumnKind::CheckBox);
    g.table().setCheck(0, 1, true);
    g.table().setRowHeight(0, 40);
    g.chooseRow(0);
    sortFirstColumn(g, 1);
    EXPECT_EQ(column(g, 0), QStringList({"a", "b"}));
    EXPECT_TRUE(g.table().check(1, 1));
    EXPECT_FALSE(g.table().check(0, 1));
    EXPECT_EQ(g.cells().cellType(1, 1), model::ColumnKind::CheckBox);
    EXPECT_EQ(g.table().heights().at(1), 40);
    EXPECT_EQ(g.table().heights().at(0), 17);
    EXPECT_EQ(g.geometry().totalHeight(), 57);
    EXPECT_EQ(g.listIndex(), 0); // the sort leaves the selection alone
}

TEST(MultiLineGridWidgetSort, TheNewOrderIsShownInEveryDrawMode)
{
    for (DrawMode mode : {DrawMode::Normal, DrawMode::Scrolled, DrawMode::Editing}) {
        GridOwner o;
        TestGrid &g = *o.grid;
        rows(o, {"ZZZZ", "A"});
        o.render();
        g.setDrawMode(mode);
        const int repaints = g.painter().picture().repaints();
        sortFirstColumn(g, 1);
        EXPECT_EQ(g.painter().picture().repaints(), repaints + 1) << int(mode);
        // Row 0 now holds the short text: its right part shows no ink.
        const QImage img = g.screenImage();
        int ink = 0;
        for (int y = 1; y < 17; ++y)
            for (int x = 20; x < 60; ++x)
                ink += qGray(img.pixel(x, y)) < 128;
        EXPECT_EQ(ink, 0) << int(mode);
    }
}
