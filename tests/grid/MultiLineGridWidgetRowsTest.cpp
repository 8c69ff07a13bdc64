// The canvas grid's row operations.
#include "grid/MultiLineGridWidgetOwner.h"
#include "model/AllocationFault.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

namespace {

void heights(TestGrid &g, std::initializer_list<int> hs)
{
    int r = 0;
    for (int h : hs)
        g.table().setRowHeight(r++, h);
}

std::vector<int> heightsOf(const TestGrid &g)
{
    std::vector<int> v;
    for (int r = 0; r < g.table().heights().size(); ++r)
        v.push_back(g.table().heights().at(r));
    return v;
}

} // namespace

TEST(MultiLineGridWidgetRows, AddRowPutsTheTextInColumnZero)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    g.table().setColumnCount(3);
    tablerows::addRow(g, "word");
    EXPECT_EQ(g.table().rows(), 1);
    EXPECT_EQ(g.cells().cellText(0, 0), "word");
    EXPECT_EQ(g.cells().cellText(0, 1), "");
    EXPECT_EQ(g.cells().cellText(0, 2), "");
    EXPECT_EQ(g.table().heights().at(0), 17);
    EXPECT_EQ(g.geometry().totalHeight(), 17);
    EXPECT_EQ(g.table().cellTexts().rows(), 1);
}

TEST(MultiLineGridWidgetRows, AddRowKeepsDefaultHeightForSeveralLinesAndWorksWithoutColumns)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    g.setRowHeightMode(1);
    tablerows::addRow(g, "text"); // no columns: a row, no text
    EXPECT_EQ(g.table().rows(), 1);
    EXPECT_EQ(g.table().heights().at(0), 17);
    g.table().setColumnCount(1);
    tablerows::addRow(g, "a\rb");
    EXPECT_EQ(g.table().heights().at(1), 17);
    EXPECT_EQ(g.cells().cellText(1, 0), "a\rb");
}

TEST(MultiLineGridWidgetRows, RemoveRowKeepsTheOtherRowsHeights)
{
    struct Case {
        int remove;
        std::vector<int> left;
        int total;
    };
    for (const Case &c : {Case{0, {20, 30}, 50}, Case{2, {10, 20}, 30}, Case{1, {10, 30}, 40}}) {
        GridOwner o;
        TestGrid &g = *o.grid;
        g.table().setColumnCount(1);
        for (const char *t : {"A", "B", "C"})
            tablerows::addRow(g, t);
        heights(g, {10, 20, 30});
        tablerows::removeRow(g, c.remove);
        EXPECT_EQ(heightsOf(g), c.left);
        EXPECT_EQ(g.geometry().totalHeight(), c.total);
        EXPECT_EQ(g.table().rows(), 2);
        EXPECT_EQ(g.table().cellTexts().rows(), 2);
    }
}

// Columns taken away leave the grid's stores wider than its columns; a row removed after that
// must not copy a store to narrow it: that could run out of memory with the row half gone.
TEST(MultiLineGridWidgetRows, RemovingARowAfterAColumnWentNeedsNoMemory)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    g.table().setColumnCount(3);
    for (const char *t : {"A", "B", "C"})
        tablerows::addRow(g, t);
    g.cells().setCell(2, 1, "C1");
    g.table().setColumnCount(2);
    model::testing::failAllocationAt(0);
    EXPECT_NO_THROW(tablerows::removeRow(g, 1));
    EXPECT_FALSE(model::testing::allocationFailed()) << "the removal asked for memory";
    model::testing::failAllocationAt(-1);
    EXPECT_EQ(g.table().rows(), 2);
    EXPECT_EQ(g.table().heights().size(), 2);
    EXPECT_EQ(g.cells().cellText(0, 0), "A");
    EXPECT_EQ(g.cells().cellText(1, 0), "C");
    EXPECT_EQ(g.cells().cellText(1, 1), "C1");
}

TEST(MultiLineGridWidgetRows, RemoveRowOutsideTheTableRemovesNothing)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    g.table().setColumnCount(1);
    tablerows::addRow(g, "A");
    tablerows::removeRow(g, 0);
    EXPECT_EQ(g.table().rows(), 0);
    EXPECT_TRUE(g.table().heights().empty());
    EXPECT_EQ(g.geometry().totalHeight(), 0);
    // The window's listIndex may still say 0 (or anything) after the last row went.
    for (int bad : {0, 1, -1, 99}) {
        tablerows::removeRow(g, bad);
        EXPECT_EQ(g.table().rows(), 0);
        EXPECT_EQ(g.geometry().totalHeight(), 0);
    }
}

TEST(MultiLineGridWidgetRows, InsertRowMovesEveryArrayWithItsRow)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    g.table().setColumnCount(2);
    for (const char *t : {"A", "B", "C"})
        tablerows::addRow(g, t);
    heights(g, {10, 20, 30});
    g.table().setCheck(1, 1, true);
    g.cells().setCellType(1, 1, model::ColumnKind::CheckBox);
    tablerows::insertRow(g, 1, "");
    EXPECT_EQ(g.table().rows(), 4);
    EXPECT_EQ(g.cells().cellText(0, 0), "A");
    EXPECT_EQ(g.cells().cellText(1, 0), "");
    EXPECT_EQ(g.cells().cellText(2, 0), "B");
    EXPECT_EQ(g.cells().cellText(3, 0), "C");
    EXPECT_EQ(heightsOf(g), std::vector<int>({10, 17, 20, 30}));
    EXPECT_EQ(g.geometry().totalHeight(), 77);
    EXPECT_FALSE(g.table().check(1, 1));
    EXPECT_TRUE(g.table().check(2, 1));
    // The new row is drawn as its column is.
    EXPECT_EQ(g.cells().cellType(2, 1), model::ColumnKind::CheckBox);
    EXPECT_EQ(g.cells().cellType(1, 1), model::ColumnKind::CheckBox);

    tablerows::insertRow(g, g.table().rows(), "");
    EXPECT_EQ(g.table().rows(), 5);
    EXPECT_EQ(g.table().heights().at(4), 17);
    EXPECT_EQ(g.cells().cellText(4, 0), "");
}

TEST(MultiLineGridWidgetRows, DeleteAllRowsKeepsTheColumns)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    g.table().setColumnCount(2);
    g.showColumnWidths("40,60");
    g.cells().setCellBold(0, 1, true);
    tablerows::addRow(g, "A");
    g.table().setCheck(0, 0, true);
    o.vbar->setMaximum(50);
    tablerows::removeAllRows(g);
    EXPECT_EQ(g.table().rows(), 0);
    EXPECT_EQ(g.geometry().totalHeight(), 0);
    EXPECT_EQ(o.vbar->maximum(), 0);
    EXPECT_FALSE(g.geometry().rowsOverflow());
    tablerows::addRow(g, "");
    EXPECT_FALSE(g.table().check(0, 0));
    EXPECT_EQ(g.cells().cellText(0, 0), "");
    EXPECT_EQ(g.geometry().laidOutWidths(), std::vector<int>({40, 60}));
    EXPECT_EQ(g.table().headings(), QStringList({"0", "1"}));
    EXPECT_TRUE(g.bold()[1]);
}

// Rows that come and go through the table (another view's command, a load) move the open editor
// with its cell; when its own row goes it is parked without storing.
TEST(MultiLineGridWidgetRows, TheEditorStaysOnItsCellWhileRowsComeAndGo)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(4, 2);
    g.editCell(1, 0);
    o.edit->setPlainText("typed");
    tablerows::addRow(g);
    EXPECT_EQ(g.editRow_, 1);
    tablerows::insertRow(g, 0);
    EXPECT_EQ(g.editRow_, 2);
    tablerows::appendRows(g, 2);
    tablerows::removeRow(g, 1);
    EXPECT_EQ(g.editRow_, 1);
    g.editCell(-1, -1);
    EXPECT_EQ(g.cells().cellText(1, 0), "typed");
    EXPECT_EQ(g.cells().cellText(2, 0), "2,0");

    g.editCell(2, 1);
    o.edit->setPlainText("again");
    o.log.clear();
    tablerows::removeRow(g, 2);
    EXPECT_EQ(g.editRow_, -1);
    EXPECT_EQ(g.editColumn_, -1);
    EXPECT_LT(o.edit->y(), 0);
    g.closeEditorOn(2, 1); // the column layer's redraw ends editing this way
    EXPECT_EQ(g.cells().cellText(2, 1), "3,1");
    EXPECT_FALSE(o.log.contains("CellTextChange 2 1"));
}

TEST(MultiLineGridWidgetRows, EveryRowGoneForgetsTheEditedCell)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(3, 2);

    // Deleting every row commits nothing (the cell is gone) and forgets the edited cell, so the
    // typed text never lands in a row added afterwards.
    g.editCell(0, 0);
    o.edit->setPlainText("from a deleted row");
    o.log.clear();
    tablerows::removeAllRows(g);
    EXPECT_EQ(g.editRow_, -1);
    EXPECT_EQ(g.editColumn_, -1);
    EXPECT_LT(o.edit->y(), 0);
    tablerows::addRow(g, "");
    g.closeEditorOn(0, 0); // the column layer's redraw ends editing this way
    EXPECT_EQ(g.cells().cellText(0, 0), "");
    EXPECT_FALSE(o.log.contains("CellTextChange 0 0"));
}
