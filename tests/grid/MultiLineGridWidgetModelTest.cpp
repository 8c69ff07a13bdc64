// The canvas grid's data model: opening, columns, widths, styles, cell types, text size, the
// row-height sums and row heights by mode.
#include "grid/MultiLineGridWidgetOwner.h"
#include "model/RowHeightList.h"
#include "model/RowFit.h"
#include "commands/RowCommands.h"
#include "support/HeardChanges.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <utility>

// Constructing GridOwner already opens the grid. The `opened` handler logs "Open" once and hands
// over the owner's editor and scroll bar, which is why `editor()` and `rowScrollBar()` match them.
// The underscored fields are read directly to check their opening values.
TEST(MultiLineGridWidgetModel, OpeningSetsDefaultsAndRaisesXOpenThenOpen)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    EXPECT_EQ(o.log, QStringList({"Open"}));
    EXPECT_EQ(g.rowHeightMode(), 2);
    EXPECT_EQ(g.defaultRowHeight(), 17);
    EXPECT_EQ(g.drawMode(), DrawMode::Normal);
    EXPECT_EQ(g.table().rows(), 0);
    EXPECT_EQ(g.cells().columnCount(), 0);
    EXPECT_EQ(g.cells().columnWidths(), QString());
    EXPECT_EQ(g.editRow_, -1);
    EXPECT_EQ(g.previousRow_, -1);
    EXPECT_EQ(g.resizeBuffer_, 2);
    EXPECT_EQ(g.doubleClickTicks_, 40);
    EXPECT_EQ(g.editor(), o.edit);
    EXPECT_EQ(g.rowScrollBar(), o.vbar);
}

// Raising the count to 3 names headings by index and lays out 100 pixels per column. Lowering it
// cuts only the laid-out widths; the headings and the text array keep three columns.
TEST(MultiLineGridWidgetModel, ColumnCountSetsHeadingsWidthsAndArrays)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    tablerows::addRow(g, "a");
    g.table().setColumnCount(3);
    EXPECT_EQ(g.table().headings(), QStringList({"0", "1", "2"}));
    EXPECT_EQ(g.geometry().laidOutWidths(), std::vector<int>({100, 100, 100}));
    EXPECT_EQ(g.table().cellTexts().cols(), 3);
    EXPECT_EQ(g.table().cellTexts().rows(), 1);
    EXPECT_EQ(g.table().checkMarks().cols(), 3);

    g.table().setColumnCount(2);
    EXPECT_EQ(g.table().headings().size(), 3);
    EXPECT_EQ(g.table().cellTexts().cols(), 3);
    EXPECT_EQ(g.geometry().laidOutWidths(), std::vector<int>({100, 100}));

    g.table().setColumnCount(0);
    EXPECT_TRUE(g.geometry().laidOutWidths().empty());
    EXPECT_EQ(g.table().headings().size(), 3);
}

TEST(MultiLineGridWidgetModel, ColumnCountRaisedAfterRowOperationLeavesRoomForEveryColumn)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    // Column 2 is named and then hidden, and then a row add and remove happen while only two
    // columns are shown. Raising the count again must still give arrays at least three wide.
    g.table().setColumnCount(3);
    g.table().setHeading(2, "third");
    g.table().setColumnCount(2);
    tablerows::addRow(g, "x");
    tablerows::removeRow(g, 0);
    tablerows::addRow(g, "y");
    g.table().setColumnCount(3);
    EXPECT_EQ(g.table().headings()[2], "third");
    ASSERT_GE(g.table().cellTexts().cols(), 3);
    ASSERT_GE(int(g.bold().size()), 3);
    g.cells().setCell(0, 2, "written");
    EXPECT_EQ(g.cells().cellText(0, 2), "written");
    g.showColumnWidths("100,100,100");
    // The test only requires that drawing all three columns completes and counts at least one
    // repaint.
    g.redrawCells(-1, -1, 0, 0); // draws all three columns without trouble
    EXPECT_GT(g.painter().picture().repaints(), 0);
}

// The grid is 300 pixels wide. A percentage is taken of that width (50% gives 150, and 33.3% gives
// 99.9 cut to 99). Decimals are cut (80.9 gives 80), and blank or non-numeric entries and a
// trailing comma give 0. The list text is stored exactly as given, and the column count stays 2
// whatever the number of entries.
TEST(MultiLineGridWidgetModel, ColumnWidthsParsesPixelsPercentagesAndJunk)
{
    struct Case {
        QString list;
        std::vector<int> widths;
    };
    const std::vector<Case> cases = {
        {"50%,100", {150, 100}},
        {"80, ,word", {80, 0, 0}},
        {"80.9", {80}},
        {"10,20,", {10, 20, 0}},
        {"33.3%", {99}},
    };
    for (const Case &c : cases) {
        GridOwner o(300, 200);
        TestGrid &g = *o.grid;
        g.table().setColumnCount(2);
        g.showColumnWidths(c.list);
        EXPECT_EQ(g.geometry().laidOutWidths(), c.widths) << c.list.toStdString();
        EXPECT_EQ(g.cells().columnWidths(), c.list);
        EXPECT_EQ(g.cells().columnCount(), 2);
    }
}

// An empty list clears the stored list and the layout, yet the listener on the table hears nothing
// and the column count stays 3.
TEST(MultiLineGridWidgetModel, EmptyWidthListLaysOutNoColumnAndLeavesTheTable)
{
    GridOwner o;
    o.grid->table().setColumnCount(3);
    testsupport::HeardChanges heard;
    o.grid->table().addListener(&heard);
    o.grid->showColumnWidths("");
    o.grid->table().removeListener(&heard);
    EXPECT_EQ(heard.said, QStringList());
    EXPECT_EQ(o.grid->cells().columnCount(), 3);
    EXPECT_TRUE(o.grid->geometry().laidOutWidths().empty());
    EXPECT_EQ(o.grid->cells().columnWidths(), QString());
}

// Styles are kept per column: the row argument is ignored, so bold set at row 5, column 2 marks
// column 2 for all rows.
TEST(MultiLineGridWidgetModel, StylesBelongToTheColumn)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    g.table().setColumnCount(3);
    g.cells().setCellBold(5, 2, true);
    g.cells().setCellItalic(0, 1, true);
    g.cells().setCellUnderline(7, 0, true);
    EXPECT_EQ(g.bold(), std::vector<bool>({false, false, true}));
    EXPECT_EQ(g.italic(), std::vector<bool>({false, true, false}));
    EXPECT_EQ(g.underline(), std::vector<bool>({true, false, false}));
    g.cells().setCellBold(0, 99, true); // a column that does not exist changes nothing
    EXPECT_EQ(g.bold().size(), 3u);
}

TEST(MultiLineGridWidgetModel, TextSizeLeavesTheRowsToTheDocumentsRule)
{
    // The line height is the document's, measured from its font (what a save keeps and an open
    // measures again); a text size changes neither it nor a row in any mode. Where heights follow
    // the rule, the rows take it when the owner has them follow.
    for (int mode : {0, 1, 2}) {
        GridOwner o;
        TestGrid &g = *o.grid;
        g.table().setColumnCount(1);
        g.setRowHeightMode(mode);
        // The line height is set by hand to 19 before the rows exist, so the check after
        // `setTextSize` shows the text size left it alone.
        g.handLineHeight(19);
        tablerows::addRow(g, "a");
        tablerows::addRow(g, "b\rc");
        // The stamp is taken here to show that the text size change writes nothing to the table.
        const uint64_t stamp = g.table().stamp();
        g.cells().setTextSize(20);
        EXPECT_EQ(g.cells().textSize(), 20);
        EXPECT_EQ(g.defaultRowHeight(), 19) << mode;
        EXPECT_EQ(g.table().stamp(), stamp) << mode;
        g.followLines();
        EXPECT_EQ(g.table().heights().at(0), 19) << mode;
        // Row 1 holds "b\rc", two lines, so mode 1 makes it 2 × 19 = 38, while modes 0 and 2 leave
        // it at 19.
        EXPECT_EQ(g.table().heights().at(1), mode == 1 ? 2 * 19 : 19) << mode;
        EXPECT_EQ(g.geometry().totalHeight(), g.table().heights().at(0) + g.table().heights().at(1)) << mode;
    }
}

// Mode 2 keeps hand-set heights (30 + 40 = 70) and gives a new row the default of 20. Mode 1
// multiplies the default by the row's most lines: 17 + 3·17 + 17 = 85. Mode 0 sets every row to
// the default: 3 × 20 = 60.
TEST(MultiLineGridWidgetModel, DefaultRowHeightByMode)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    g.table().setColumnCount(2);
    tablerows::addRow(g, "");
    tablerows::addRow(g, "");
    g.cells().setCell(1, 1, "a\rb\rc");
    g.table().setRowHeight(0, 30);
    g.table().setRowHeight(1, 40);

    g.setRowHeightMode(2);
    g.handLineHeight(20);
    EXPECT_EQ(g.table().heights().at(0), 30);
    EXPECT_EQ(g.geometry().totalHeight(), 70);
    tablerows::addRow(g, "");
    EXPECT_EQ(g.table().heights().at(2), 20);

    // A row of three lines stands three default heights high; rows of empty cells one.
    g.cells().setTextSize(12);
    g.setRowHeightMode(1);
    g.handLineHeight(17);
    EXPECT_EQ(g.table().heights().at(0), 17);
    EXPECT_EQ(g.table().heights().at(1), 3 * 17);
    EXPECT_EQ(g.geometry().totalHeight(), 17 + 51 + 17);

    g.setRowHeightMode(0);
    g.handLineHeight(20);
    EXPECT_EQ(g.table().heights().at(1), 20);
    EXPECT_EQ(g.geometry().totalHeight(), 60);
}

namespace {

std::vector<int> storedHeightsOf(const TestGrid &g) { return g.table().heights().heights(); }

// What assigning the default height leaves, worked out from the texts alone: in mode 0 every
// row that height, in mode 1 that height once for each of the row's most lines (at least one),
// in mode 2 the rows as they were.
std::vector<int> fitted(const TestGrid &g, int height, const std::vector<int> &before)
{
    std::vector<int> h = before;
    for (int r = 0; r < int(h.size()); ++r) {
        // Starting at 1 keeps a row of empty cells, whose line count is 0, at one default height.
        int lines = 1;
        for (int c = 0; c < g.cells().columnCount(); ++c)
            lines = std::max(lines, model::lineCount(g.cells().cellView(r, c)));
        // In mode 2 neither branch runs, so the row keeps the value from `before`.
        if (g.rowHeightMode() == 0)
            h[size_t(r)] = height;
        else if (g.rowHeightMode() == 1)
            h[size_t(r)] = height * lines;
    }
    return h;
}

} // namespace

TEST(MultiLineGridWidgetModel, DefaultRowHeightFitsEveryRowAfterAnyChange)
{
    // The grid fits only the rows that changed since it last fitted them; whatever changed them,
    // the result must be that of fitting every row.
    struct Step {
        const char *name;
        std::function<void(GridOwner &, TestGrid &)> change;
    };
    // Each step changes rows in its own way: cells, inserts, removals, sorting, editor edits,
    // direct table calls, column changes or a whole new table.
    const std::vector<Step> steps = {
        {"a cell gains lines", [](GridOwner &, TestGrid &g) { g.cells().setCell(7, 1, "a\rb\rc"); }},
        {"a cell loses its lines", [](GridOwner &, TestGrid &g) { g.cells().setCell(2, 0, "x"); }},
        {"rows far apart", [](GridOwner &, TestGrid &g) {
             g.cells().setCell(0, 2, "1\r2");
             g.cells().setCell(11, 0, "1\r2\r3\r4");
             g.cells().setCell(2, 0, QString());
         }},
        {"a row inserted", [](GridOwner &, TestGrid &g) {
             tablerows::insertRow(g, 3, "");
             g.cells().setCell(3, 1, "p\rq");
             tablerows::insertRow(g, 0, "");
         }},
        {"a row added with lines", [](GridOwner &, TestGrid &g) { tablerows::addRow(g, "1\r2\r3"); }},
        {"rows removed", [](GridOwner &, TestGrid &g) {
             tablerows::removeRow(g, 1);
             tablerows::removeRow(g, 1); // the row of two lines
             g.cells().setCell(0, 0, "a\rb");
         }},
        {"sorted", [](GridOwner &, TestGrid &g) {
             commands::sortRows(g.table(), 0, -1, commands::SortKey::Text);
         }},
        {"an edit adds lines", [](GridOwner &o, TestGrid &g) {
             g.editCell(4, 1);
             o.edit->setPlainText("1\n2\n3\n4\n5");
             g.editCell(-1, -1);
         }},
        {"an edit removes lines", [](GridOwner &o, TestGrid &g) {
             g.editCell(5, 2);
             o.edit->setPlainText("one");
             g.editCell(-1, -1);
         }},
        {"heights written", [](GridOwner &, TestGrid &g) {
             g.table().setRowHeight(5, 99);
             g.table().setRowHeight(9, 3);
         }},
        {"through the table", [](GridOwner &, TestGrid &g) {
             g.table().setText(6, 0, u"x\ry");
             g.table().insertRows(2, 3, 40);
             g.table().removeRows(0, 2);
             std::vector<int> order(size_t(g.table().rows()));
             for (size_t r = 0; r < order.size(); ++r)
                 order[r] = int(order.size() - 1 - r);
             g.table().permuteRows(order);
         }},
        {"columns gone and come back", [](GridOwner &, TestGrid &g) {
             g.table().setColumnCount(1);
             g.table().setColumnCount(3);
         }},
        // Rows fitted to another rule and noted as fitted, then taken whole (a load): none of
        // them is noted as changed, and every one is fitted again.
        {"another table taken whole", [](GridOwner &o, TestGrid &) {
             auto t = std::make_unique<model::ColumnTable>();
             t->setColumnCount(3);
             t->insertRows(0, 6, 5);
             t->setText(1, 1, u"a\rb");
             t->fitRowHeights(model::RowFit{0, 5});
             o.document.replaceTable(std::move(t));
         }},
    };
    for (int mode : {0, 1, 2}) {
        for (const Step &step : steps) {
            // A fresh owner for each mode and step starts from 12 rows by 3 columns, with a
            // two-line cell in row 2 and a three-line cell in row 5.
            GridOwner o;
            TestGrid &g = *o.grid;
            o.fill(12, 3);
            g.cells().setCell(2, 0, "a\rb");
            g.cells().setCell(5, 2, "a\rb\rc");
            g.setRowHeightMode(mode);
            g.handLineHeight(17);
            // This checks that the first fit already matches the full rule before any change, so a
            // later mismatch comes from the change alone.
            ASSERT_EQ(storedHeightsOf(g), fitted(g, 17, storedHeightsOf(g))) << mode;
            step.change(o, g);
            // The heights are taken after the change, so mode 2 expects exactly what the change
            // left.
            const std::vector<int> before = storedHeightsOf(g);
            // The same height of 17 is handed again; the grid must still refit the rows the change
            // touched.
            g.handLineHeight(17);
            EXPECT_EQ(storedHeightsOf(g), fitted(g, 17, before)) << "mode " << mode << ": " << step.name;
            // The running total must equal the top of the row past the last, which shows the
            // stored sums kept pace with every change.
            EXPECT_EQ(g.geometry().totalHeight(), g.geometry().rowTop(g.table().heights().size())) << mode << ": " << step.name;
        }
    }
}

// Direct height writes update the total without a refit: 17 + 34 + 51 = 102.
TEST(MultiLineGridWidgetModel, RowHeightRefreshAfterDirectWrites)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    g.table().setColumnCount(1);
    for (int i = 0; i < 3; ++i)
        tablerows::addRow(g, "");
    g.table().setRowHeight(0, 17);
    g.table().setRowHeight(1, 34);
    g.table().setRowHeight(2, 51);
    EXPECT_EQ(g.geometry().totalHeight(), 102);
}

TEST(MultiLineGridWidgetModel, LineCount)
{
    // Empty text counts 0 lines. Each "\r" adds a line to non-empty text, so a trailing "\r" still
    // makes 2.
    const auto lines = [](QStringView text) { return model::lineCount(model::CellView(text)); };
    EXPECT_EQ(lines(u""), 0);
    EXPECT_EQ(lines(u"a"), 1);
    EXPECT_EQ(lines(u"a\r"), 2);
    EXPECT_EQ(lines(u"a\rb\rc"), 3);
}

// A random sequence of appends, inserts, removes and writes runs on the list and on a plain vector
// side by side. The generator is seeded with 7, so every run repeats the same sequence.
TEST(MultiLineGridWidgetModel, RowHeightSumsMatchAPlainWalk)
{
    std::mt19937 rng(7);
    model::RowHeightList l;
    std::vector<int> plain;
    for (int step = 0; step < 2000; ++step) {
        const int op = int(rng() % 5);
        const int h = int(rng() % 40);
        // An empty list can only be appended to, since the other operations need an existing
        // index.
        if (op == 0 || plain.empty()) {
            l.append(h);
            plain.push_back(h);
        } else if (op == 1) {
            // The index may equal the size, so an insert can also land at the end.
            const int at = int(rng() % (plain.size() + 1));
            l.insert(at, h);
            plain.insert(plain.begin() + at, h);
        } else if (op == 2) {
            const int at = int(rng() % plain.size());
            l.remove(at);
            plain.erase(plain.begin() + at);
        } else {
            const int at = int(rng() % plain.size());
            l(at) = h;
            plain[size_t(at)] = h;
        }
        // The full comparison runs every 97 steps and after the last step, which keeps the cost
        // down while still checking all along the run.
        if (step % 97 == 0 || step == 1999) {
            int64_t s = 0;
            // `r` runs up to the size, inclusive, so `top` of the row past the last, which equals
            // the total, is checked too.
            for (size_t r = 0; r <= plain.size(); ++r) {
                ASSERT_EQ(l.top(int(r)), s);
                if (r < plain.size())
                    s += plain[r];
            }
            ASSERT_EQ(l.total(), s);
            // rowAt(y): the first row whose end lies below y.
            for (int64_t y = 0; y < s + 3; y += 5) {
                int expect = 0;
                int64_t end = 0;
                // With heights {10, 5} and y = 10, row 0 ends at 10 ≤ 10 and is skipped; row 1
                // ends at 15 > 10, so the expected row is 1.
                while (expect < int(plain.size()) && end + plain[size_t(expect)] <= y) {
                    end += plain[size_t(expect)];
                    ++expect;
                }
                ASSERT_EQ(l.rowAt(y), expect) << y;
            }
        }
    }
}

// Reads outside the table give empty text and the Text kind. Writes at row 5 or at (-1, -1) are
// dropped and leave row 0 as it was.
TEST(MultiLineGridWidgetModel, OutOfRangeCellsReadEmptyAndDropWrites)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    g.table().setColumnCount(2);
    tablerows::addRow(g, "a");
    EXPECT_EQ(g.cells().cellText(5, 0), QString());
    g.cells().setCell(5, 0, "lost");
    g.cells().setCell(-1, -1, "lost");
    EXPECT_EQ(g.cells().cellText(5, 0), QString());
    EXPECT_EQ(g.cells().cellText(0, 0), "a");
    EXPECT_EQ(g.cells().cellType(9, 9), model::ColumnKind::Text);
    g.cells().setCellType(9, 9, model::ColumnKind::CheckBox);
    // Row 9 still reads a height of 0 after the out-of-range type write.
    EXPECT_EQ(g.table().heights().at(9), 0);
}

// Lowering and then raising the count brings back column 2's text and bold. After a row operation,
// the arrays are two columns wide, so raising the count again gives empty text and no bold in
// column 2, while column 0 keeps "b".
TEST(MultiLineGridWidgetModel, LoweredColumnsComeBackUntilARowOperation)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    g.table().setColumnCount(3);
    tablerows::addRow(g, "a");
    g.cells().setCell(0, 2, "kept");
    g.cells().setCellBold(0, 2, true);
    g.table().setColumnCount(2);
    g.table().setColumnCount(3);
    EXPECT_EQ(g.cells().cellText(0, 2), "kept");
    EXPECT_TRUE(g.bold()[2]);
    g.table().setColumnCount(2);
    tablerows::addRow(g, "b"); // the arrays now hold two columns
    EXPECT_EQ(g.table().cellTexts().cols(), 2);
    g.table().setColumnCount(3);
    EXPECT_EQ(g.cells().cellText(0, 2), "");
    EXPECT_FALSE(g.bold()[2]);
    EXPECT_EQ(g.cells().cellText(1, 0), "b");
}
