// The single-line window's Table menu, row and column sorts and the two clearing commands.
#include "SingleTestSupport.h"
#include "support/DocumentWindowProbe.h"
#include "support/DialogHands.h"
#include "support/LookEdits.h"
#include "support/TestSupport.h"

#include "support/TableRows.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using singletest::SingleWindow;

namespace {

class SingleTable : public SingleWindow {};

// A fresh window shows no real columns. The first TableAddCol turns the placeholder into column 0
// with width 100 and marks the document changed, and the second adds another 100 for a total width
// of 200.
TEST_F(SingleTable, AddColumnTurnsPlaceholderIntoFirstRealColumn)
{
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableAddCol"));
    EXPECT_TRUE(win->header()->showsColumns());
    EXPECT_EQ(g()->geometry().columnCount(), 1);
    EXPECT_EQ(g()->columnLayout().looks().width.value(0), 100);
    EXPECT_EQ(DocumentWindowProbe(*win).statusText(), QStringLiteral("[0,0] 1列 x 0行"));
    EXPECT_TRUE(win->document().isModified());
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableAddCol"));
    EXPECT_EQ(g()->geometry().columnCount(), 2);
    EXPECT_EQ(g()->columnLayout().totalWidth(), 200);
}

TEST_F(SingleTable, AddColumnStopsAtSixtyFour)
{
    // The first add turns the placeholder into a real column, so 63 adds leave 63 columns, and the
    // next add, made after a save point, reaches 64.
    for (int i = 0; i < 63; ++i)
        DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableAddCol"));
    win->document().setSavePoint();
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableAddCol"));
    EXPECT_EQ(g()->geometry().columnCount(), 64);
    // A new save point isolates the refused add: the 65th column is refused with the limit message
    // and leaves the document unchanged.
    win->document().setSavePoint();
    fw::testing::pushButton(Globals::CautionAction);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableAddCol"));
    EXPECT_EQ(g()->geometry().columnCount(), 64);
    EXPECT_EQ(lastMessage(), QStringLiteral("作成できる列は最大６４列迄です。"));
    EXPECT_FALSE(win->document().isModified());
}

TEST_F(SingleTable, GenerateRowsAcceptsOneToNineHundredNinetyNine)
{
    // typed is the text given to the row-count prompt, ok says whether the prompt is confirmed
    // rather than cancelled, added is the number of rows expected, and refused says whether the
    // range message follows. Traced through: 999 is the top of the range; 1000, 0, -3 and abc are
    // refused; 2.5 is read as 2; full-width 80 is read as 80; a cancelled prompt adds nothing and
    // refuses nothing.
    struct Case {
        const char *typed;
        bool ok;
        int added;
        bool refused;
    } cases[] = {{"999", true, 999, false}, {"1000", true, 0, true}, {"0", true, 0, true},
                 {"-3", true, 0, true},     {"2.5", true, 2, false},  {"abc", true, 0, true},
                 {"８０", true, 80, false}, {"5", false, 0, false}};
    table(1, 0);
    for (const Case &c : cases) {
        // Each case starts clean: the answers and records are reset, all rows are removed and a
        // save point is set, so isModified reflects only this case.
        fw::testing::reset();
        tablerows::removeAllRows(*g());
        win->document().setSavePoint();
        fw::testing::pushText(QString::fromUtf8(c.typed), c.ok ? 1 : 0);
        if (c.refused)
            fw::testing::pushButton(1);
        DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableGenRow"));
        EXPECT_EQ(g()->cells().rowCount(), c.added) << c.typed;
        // The prompt is always the first thing asked, whatever is typed.
        EXPECT_EQ(fw::testing::asked().first().message, QStringLiteral("行数を入力して下さい。(1〜999)"));
        EXPECT_EQ(fw::testing::asked().last().message == QStringLiteral("1〜999の数を入力して下さい。"),
                  c.refused) << c.typed;
        // Refreshed in every case; changed only where rows were made.
        EXPECT_EQ(win->document().isModified(), c.added > 0) << c.typed;
        EXPECT_EQ(DocumentWindowProbe(*win).statusText(), QStringLiteral("[0,0] 1列 x %1行").arg(c.added));
    }
}

TEST_F(SingleTable, GenerateColumnsUpToSixtyFourInAll)
{
    // present is how many columns exist before the command, and after is how many are expected
    // once it has run. The total may reach 64 but not pass it: 60 plus 4 is allowed, while 60 plus
    // 5 is refused and leaves 60. Full-width 2 is read like 2.
    struct Case {
        int present;
        const char *typed;
        int after;
        bool refused;
    } cases[] = {{0, "64", 64, false}, {60, "4", 64, false}, {60, "5", 60, true},
                 {0, "２", 2, false}, {0, "2", 2, false}};
    for (const Case &c : cases) {
        fw::testing::reset();
        // Columns left by the previous case are deleted, so the header shows none before present
        // columns are added.
        if (win->header()->showsColumns()) {
            fw::testing::pushButton(Globals::CautionAction);
            DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableDelAll"));
        }
        for (int i = 0; i < c.present; ++i)
            DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableAddCol"));
        // The save point comes after the present columns are built, so only the generation counts
        // toward isModified.
        win->document().setSavePoint();
        fw::testing::pushText(QString::fromUtf8(c.typed), 1);
        if (c.refused)
            fw::testing::pushButton(Globals::CautionAction);
        DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableGenCol"));
        // The geometry counts one column even while the header shows none, as
        // DeleteAllReturnsToNewWindowState shows, so an expected count of 0 is not checked against
        // it.
        EXPECT_EQ(c.after ? g()->geometry().columnCount() : 0, c.after) << c.present << c.typed;
        bool prompted = false;
        // The prompt is looked for among all the records, because a refusal adds a message after
        // it.
        for (const auto &r : fw::testing::asked())
            prompted = prompted || (r.kind == QStringLiteral("dialog:TextInputDialog") &&
                                    r.message == QStringLiteral("列数を入力して下さい。(総計64迄)"));
        EXPECT_TRUE(prompted);
        EXPECT_EQ(lastMessage() == QStringLiteral("作成できる列は最大６４列迄です。"), c.refused) << c.typed;
        // Changed only where columns were made.
        EXPECT_EQ(win->document().isModified(), c.after != c.present) << c.present << c.typed;
        // Each column gets a width entry, so the width list grows with the column count.
        EXPECT_EQ(g()->columnLayout().looks().width.size(), c.after);
    }
}

TEST_F(SingleTable, RemoveAndInsertRowFollowSelectedRow)
{
    // Two columns and three rows. With no row held, removing is refused and inserting appends an
    // empty row at index 3.
    table(2, 3);
    // No selected row: removing asks for one, inserting appends.
    fw::testing::pushButton(Globals::CautionAction);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableDelRow"));
    EXPECT_EQ(lastMessage(), QStringLiteral("削除したい行を選択して下さい。"));
    EXPECT_EQ(g()->cells().rowCount(), 3);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableInsRow"));
    EXPECT_EQ(g()->cells().rowCount(), 4);
    EXPECT_EQ(g()->shownCellText(3, 0), QString());

    // With row 1 held, the new empty row goes in before it and pushes r1c0 down; with row 0 held,
    // removing then drops r0c0.
    holdRow(1);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableInsRow"));
    EXPECT_EQ(column(0), (QStringList{"r0c0", "", "r1c0", "r2c0", ""}));
    holdRow(0);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableDelRow"));
    EXPECT_EQ(column(0), (QStringList{"", "r1c0", "r2c0", ""}));
    EXPECT_EQ(DocumentWindowProbe(*win).statusText(), QStringLiteral("[0,0] 2列 x 4行"));
}

TEST_F(SingleTable, RemoveColumnKeepsIndexAndDropsIndexPastTheEnd)
{
    // Three columns and two rows; removing with no column selected is refused.
    table(3, 2);
    fw::testing::pushButton(Globals::CautionAction);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableDelCol"));
    EXPECT_EQ(lastMessage(), QStringLiteral("削除したい列を選択して下さい。"));

    // Removing column 1 shifts c2 into index 1, and the selection stays at index 1, now on c2.
    g()->columnLayout().setSelectedColumn(1);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableDelCol"));
    EXPECT_EQ(headings(), (QStringList{"c0", "c2"}));
    EXPECT_EQ(column(1), (QStringList{"r0c2", "r1c2"}));
    EXPECT_EQ(g()->columnLayout().selectedColumn(), 1);
    // The rightmost column goes; nothing past the table stays selected.
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableDelCol"));
    EXPECT_EQ(headings(), (QStringList{"c0"}));
    // Index 1 is now past the single remaining column, so the selection becomes -1 and a third
    // removal is refused.
    EXPECT_EQ(g()->columnLayout().selectedColumn(), -1);
    fw::testing::pushButton(Globals::CautionAction);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableDelCol"));
    EXPECT_EQ(g()->geometry().columnCount(), 1);
}

TEST_F(SingleTable, RemovingTheOnlyColumnLeavesTableWithoutColumns)
{
    // The only column goes along with both its rows, so the status shows 0 columns and 0 rows;
    // adding a column again gives one column with one width entry.
    table(1, 2);
    g()->columnLayout().setSelectedColumn(0);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableDelCol"));
    EXPECT_FALSE(win->header()->showsColumns());
    EXPECT_EQ(g()->columnLayout().selectedColumn(), -1);
    EXPECT_EQ(DocumentWindowProbe(*win).statusText(), QStringLiteral("[0,0] 0列 x 0行"));
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableAddCol"));
    EXPECT_EQ(g()->geometry().columnCount(), 1);
    EXPECT_EQ(g()->columnLayout().looks().width.size(), 1);
}

TEST_F(SingleTable, InsertColumnAtSelectionDropsHighlight)
{
    table(5, 2);
    showWindow();
    scenes::makeBlock(win, 0, 3, 1, 4);
    ASSERT_EQ(scenes::block(win), (QList<int>{0, 3, 1, 4}));
    // Inserting at selected column 2 adds an empty column there, headed "2", and shifts the old c2
    // to index 3. The selection stays at index 2, now on the new column, and the block made
    // beforehand is dropped.
    g()->columnLayout().setSelectedColumn(2);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableInsCol"));
    EXPECT_EQ(g()->geometry().columnCount(), 6);
    EXPECT_EQ(g()->cells().heading(2), QStringLiteral("2"));
    EXPECT_EQ(g()->shownCellText(0, 2), QString());
    EXPECT_EQ(g()->shownCellText(0, 3), QStringLiteral("r0c2"));
    EXPECT_EQ(g()->columnLayout().selectedColumn(), 2);
    EXPECT_EQ(scenes::block(win), QList<int>{});
    EXPECT_EQ(DocumentWindowProbe(*win).statusText(), QStringLiteral("[0,0] 6列 x 2行"));
}

TEST_F(SingleTable, InsertColumnRefusals)
{
    // Two columns and no rows. Index -1 and index 5, which is past the last column, get the same
    // message, and the valid index 0 is still refused because there are no rows; no case changes
    // the column count or the document.
    table(2, 0);
    struct Case {
        int selected;
        const char *message;
    } cases[] = {{-1, "列を指定して下さい。"}, {5, "列を指定して下さい。"}, {0, "行がないと、挿入はできません。"}};
    for (const Case &c : cases) {
        g()->columnLayout().setSelectedColumn(c.selected);
        fw::testing::pushButton(Globals::CautionAction);
        DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableInsCol"));
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(g()->geometry().columnCount(), 2);
        EXPECT_FALSE(win->document().isModified());
    }
}

TEST_F(SingleTable, DeleteAllRowsAsksAndKeepsColumns)
{
    table(2, 3);
    // Cancelling the caution keeps all three rows and leaves the document unchanged; the caution's
    // explanation is checked on this cancelled ask.
    fw::testing::pushButton(Globals::CautionCancel);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableDelAllRow"));
    EXPECT_EQ(g()->cells().rowCount(), 3);
    EXPECT_FALSE(win->document().isModified());
    EXPECT_EQ(fw::testing::asked().last().explanation, QStringLiteral("実行後の取り消しはできません。"));
    fw::testing::pushButton(Globals::CautionAction);
    // Once confirmed, every row goes, but both columns and their headings stay.
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableDelAllRow"));
    EXPECT_EQ(lastMessage(), QStringLiteral("本当に全ての行を削除しますか？"));
    EXPECT_EQ(g()->cells().rowCount(), 0);
    EXPECT_EQ(headings(), (QStringList{"c0", "c1"}));
    EXPECT_EQ(DocumentWindowProbe(*win).statusText(), QStringLiteral("[0,0] 2列 x 0行"));
}

TEST_F(SingleTable, BlockFollowsItsRowsAndGoesWithThem)
{
    // Three columns and six rows. The block made from (5, 2) to (1, 0) is stored top-left first as
    // {1, 0, 5, 2}, and the current cell is (5, 2).
    table(3, 6);
    showWindow();
    scenes::makeBlock(win, 5, 2, 1, 0);
    ASSERT_EQ(scenes::block(win), (QList<int>{1, 0, 5, 2}));
    ASSERT_EQ(scenes::current(win), (QList<int>{5, 2}));
    // A row above goes: the block and the current cell move up with their cells.
    holdRow(0);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableDelRow"));
    EXPECT_EQ(scenes::block(win), (QList<int>{0, 0, 4, 2}));
    EXPECT_EQ(scenes::listOf(DocumentWindowProbe(*win).editorCell()), (QList<int>{4, 2}));
    EXPECT_EQ(scenes::current(win), (QList<int>{4, 2}));
    // A row of the block goes: the block shrinks; below it, the block stays as it is.
    holdRow(4);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableDelRow"));
    // Held row 4 was the block's bottom row, so the bottom moves from 4 to 3 while the top stays
    // at 0.
    EXPECT_EQ(scenes::block(win), (QList<int>{0, 0, 3, 2}));
    // A fresh one-row block on row 1, so row 3 lies below it.
    scenes::makeBlock(win, 1, 0, 1, 2);
    ASSERT_EQ(scenes::block(win), (QList<int>{1, 0, 1, 2}));
    holdRow(3);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableDelRow"));
    EXPECT_EQ(scenes::block(win), (QList<int>{1, 0, 1, 2}));
    // Its only row goes: so does the block.
    holdRow(1);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableDelRow"));
    EXPECT_EQ(scenes::block(win), QList<int>{});
}

TEST_F(SingleTable, DeleteAllReturnsToNewWindowState)
{
    table(3, 3);
    g()->columnLayout().setSelectedColumn(1);
    fw::testing::pushButton(Globals::CautionCancel);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableDelAll"));
    // Cancelled, the three columns stay.
    EXPECT_EQ(g()->geometry().columnCount(), 3);
    fw::testing::pushButton(Globals::CautionAction);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableDelAll"));
    EXPECT_EQ(lastMessage(), QStringLiteral("本当に全ての行列を削除しますか？"));
    // Confirmed, the window returns to its new state: the header shows no columns though the
    // geometry still counts one, there are no rows and no selection, and the document counts as
    // changed.
    EXPECT_FALSE(win->header()->showsColumns());
    EXPECT_EQ(g()->geometry().columnCount(), 1);
    EXPECT_EQ(g()->cells().rowCount(), 0);
    EXPECT_EQ(g()->columnLayout().selectedColumn(), -1);
    EXPECT_EQ(DocumentWindowProbe(*win).statusText(), QStringLiteral("[0,0] 0列 x 0行"));
    EXPECT_TRUE(win->document().isModified());
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableAddCol"));
    // The next added column starts again at width 100, both in the looks and on screen.
    EXPECT_EQ(g()->columnLayout().looks().width, (QList<int32_t>{100}));
    EXPECT_EQ(g()->geometry().columnPixelWidth(0), 100);
}

TEST_F(SingleTable, RowSortByTextAndNumber)
{
    // Two columns and four rows, with column 1 holding "10", "9", "", "abc"; the cases run in
    // order, each sorting the previous result. Numeric ascending puts the empty and non-numeric
    // values first, in their existing order, then 9 before 10. Numeric descending gives 10, 9 and
    // keeps "" ahead of "abc" as before. Text order compares strings, so "10" sorts before "9".
    table(2, 4);
    const QStringList values{"10", "9", "", "abc"};
    for (int r = 0; r < 4; ++r)
        g()->cells().setCell(r, 1, values[r]);
    g()->columnLayout().setSelectedColumn(1);
    struct Case {
        bool ascending, text;
        QStringList expected;
    } cases[] = {
        {true, false, {"", "abc", "9", "10"}},
        {false, false, {"10", "9", "", "abc"}},
        {true, true, {"", "10", "9", "abc"}},
        {false, true, {"abc", "9", "10", ""}},
    };
    for (const Case &c : cases) {
        // A save point per case, so each sort must itself mark the document changed.
        win->document().setSavePoint();
        if (c.ascending)
            DocumentWindowProbe(*win).runMenuCommand(c.text ? QStringLiteral("OpSortA") : QStringLiteral("OpSortAn"));
        else
            DocumentWindowProbe(*win).runMenuCommand(c.text ? QStringLiteral("OpSortD") : QStringLiteral("OpSortDn"));
        EXPECT_EQ(column(1), c.expected) << c.ascending << c.text;
        EXPECT_TRUE(win->document().isModified());
        // Whole rows move.
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(g()->shownCellText(r, 0).mid(0, 1), QStringLiteral("r"));
    }
}

TEST_F(SingleTable, CancelledSortLeavesTheRowsAsTheyWere)
{
    // Two columns of 3000 rows. Column 1 gets r * 7919 mod 3001, and since 3001 is prime and does
    // not divide 7919, the 3000 values are distinct; row 1, for example, holds 1917.
    table(2, 3000);
    for (int r = 0; r < 3000; ++r)
        g()->cells().setCell(r, 1, QString::number((r * 7919) % 3001));
    // A check mark on (0, 0) that the cancelled sorts must keep.
    g()->cells().setCellCheck(0, 0, true);
    const QStringList before0 = column(0), before1 = column(1);
    g()->columnLayout().setSelectedColumn(1);
    for (const bool text : {true, false}) {
        SCOPED_TRACE(text ? "text" : "numbers");
        win->document().setSavePoint();
        {
            // CancelNextProgress cancels the progress shown by the sort, and its block limits it
            // to this one command.
            testsupport::CancelNextProgress cancel;
            DocumentWindowProbe(*win).runMenuCommand(text ? QStringLiteral("OpSortD") : QStringLiteral("OpSortDn"));
        }
        EXPECT_EQ(fw::testing::asked().last().kind, QStringLiteral("progress"));
        // No queued answer is left over, and both columns, the check mark and the document are as
        // they were before.
        EXPECT_EQ(fw::testing::pending(), 0);
        EXPECT_EQ(column(0), before0);
        EXPECT_EQ(column(1), before1);
        EXPECT_TRUE(g()->cells().cellCheck(0, 0));
        EXPECT_FALSE(win->document().isModified());
    }
    // Uncancelled, the numeric descending sort orders the whole column, which is checked pair by
    // pair as integers.
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("OpSortDn"));
    const QStringList sorted = column(1);
    for (int r = 1; r < sorted.size(); ++r)
        ASSERT_GE(sorted[r - 1].toInt(), sorted[r].toInt()) << r;
    EXPECT_TRUE(win->document().isModified());
}

TEST_F(SingleTable, CancelledColumnInsertLeavesTheTableAsItWas)
{
    // Three columns and 3000 rows, with check marks on the first and last rows in columns 1 and 2,
    // and an empty cell at (7, 1).
    table(3, 3000);
    g()->cells().setCellCheck(0, 1, true);
    g()->cells().setCellCheck(2999, 2, true);
    g()->cells().setCell(7, 1, QString()); // an empty cell among full ones
    win->document().setSavePoint(); // the table as the test set it up is the document as saved
    // Snapshot of every cell's text, column by column, followed by each cell's check, bold and
    // right-border flags joined into one string, so that a cancelled insert can be compared cell
    // for cell.
    const auto cells = [this] {
        QStringList out;
        for (int c = 0; c < g()->geometry().columnCount(); ++c)
            out << column(c);
        for (int r = 0; r < g()->cells().rowCount(); ++r)
            for (int c = 0; c < g()->geometry().columnCount(); ++c)
                out << QStringLiteral("%1%2%3").arg(g()->cells().cellCheck(r, c)).arg(g()->cells().cellBold(r, c)).arg(g()->cells().cellBorderRight(r, c));
        return out;
    };
    const QStringList before = cells(), beforeHeadings = headings();
    const QList<int32_t> widths = g()->columnLayout().looks().width;
    // Inserting at selected column 1 shows the progress whose message is checked below; cancelling
    // it leaves the column count, cells, headings and widths as they were.
    g()->columnLayout().setSelectedColumn(1);
    {
        testsupport::CancelNextProgress cancel;
        DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableInsCol"));
    }
    EXPECT_EQ(fw::testing::asked().last().kind, QStringLiteral("progress"));
    EXPECT_EQ(fw::testing::asked().last().message, QStringLiteral("列を挿入しています…"));
    EXPECT_EQ(fw::testing::pending(), 0);
    EXPECT_EQ(g()->geometry().columnCount(), 3);
    EXPECT_EQ(cells(), before);
    EXPECT_EQ(headings(), beforeHeadings);
    EXPECT_EQ(g()->columnLayout().looks().width, widths);
    EXPECT_FALSE(win->document().isModified());
    // Not cancelled, the same command inserts the column.
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableInsCol"));
    EXPECT_EQ(g()->geometry().columnCount(), 4);
    // The new column 1 is empty even at the last row, and r2999c1 is now in column 2; the check
    // marks moved one column right, from (0, 1) to (0, 2) and from (2999, 2) to (2999, 3).
    EXPECT_EQ(g()->shownCellText(2999, 1), QString());
    EXPECT_EQ(g()->shownCellText(2999, 2), QStringLiteral("r2999c1"));
    EXPECT_TRUE(g()->cells().cellCheck(0, 2));
    EXPECT_TRUE(g()->cells().cellCheck(2999, 3));
    EXPECT_TRUE(win->document().isModified());
}

// Without a selected column the row sorts are not offered: choosing one runs nothing and says
// nothing.
TEST_F(SingleTable, RowSortWithoutColumnIsNotOffered)
{
    table(2, 2);
    g()->columnLayout().setSelectedColumn(-1);
    EXPECT_FALSE(DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("OpSortA")));
    EXPECT_EQ(lastMessage(), QString());
    EXPECT_FALSE(win->document().isModified());
}

TEST_F(SingleTable, NumericSortKeepsOrderOfEqualValues)
{
    // Column 1 holds "5x", "3", "5y", "5", and the numeric ascending sort puts 3 first. "5x", "5y"
    // and "5" then tie at 5 and keep their row order 0, 2, 3; a non-numeric value would have come
    // before 3.
    table(2, 4);
    const QStringList values{"5x", "3", "5y", "5"};
    for (int r = 0; r < 4; ++r)
        g()->cells().setCell(r, 1, values[r]);
    g()->columnLayout().setSelectedColumn(1);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("OpSortAn"));
    EXPECT_EQ(column(1), (QStringList{"3", "5x", "5y", "5"}));
}

TEST_F(SingleTable, ColumnSortByHeadings)
{
    // heads is set both as the headings and as row 0's cells. Numeric order gives 9, 10, 100,
    // while text order compares strings and gives "10", "100", "9".
    struct Case {
        QStringList heads;
        bool ascending, numeric;
        QStringList expected;
    } cases[] = {
        {{"b", "a", "c"}, true, false, {"a", "b", "c"}},
        {{"b", "a", "c"}, false, false, {"c", "b", "a"}},
        {{"10", "9", "100"}, true, true, {"9", "10", "100"}},
        {{"10", "9", "100"}, true, false, {"10", "100", "9"}},
    };
    table(3, 2);
    for (const Case &c : cases) {
        for (int i = 0; i < 3; ++i) {
            g()->cells().setHeading(i, c.heads[i]);
            g()->cells().setCell(0, i, c.heads[i]);
            // Column i gets width 50 + i, so after the sort the width at each position tells which
            // column landed there.
            editLooks(*g(), [&](model::ColumnLooks &edit) { edit.width[i] = 50 + i; });
        }
        win->document().setSavePoint();
        g()->columnLayout().setSelectedColumn(1);
        DocumentWindowProbe(*win).runMenuCommand(QString::fromLatin1(c.ascending ? (c.numeric ? "OpSortColAn" : "OpSortColA") : (c.numeric ? "OpSortColDn" : "OpSortColD")));
        EXPECT_EQ(headings(), c.expected);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(g()->shownCellText(0, i), c.expected[i]);
            // For example, b, a, c sorted ascending gives a, b, c, whose starting indices 1, 0, 2
            // mean widths 51, 50, 52.
            EXPECT_EQ(g()->columnLayout().looks().width[i], 50 + int(c.heads.indexOf(c.expected[i])));
        }
        EXPECT_TRUE(win->document().isModified());
        // The selection keeps index 1 rather than following the column that was there.
        EXPECT_EQ(g()->columnLayout().selectedColumn(), 1);
    }
}

TEST_F(SingleTable, ColumnSortInOrderChangesNothing)
{
    // Headings c0, c1, c2 are already ascending, so the column sort changes nothing and the
    // document stays unchanged.
    table(3, 1);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("OpSortColA"));
    EXPECT_EQ(headings(), (QStringList{"c0", "c1", "c2"}));
    EXPECT_FALSE(win->document().isModified());
}

TEST_F(SingleTable, ClearColumnAndAllAskFirstAndKeepShapeAndChecks)
{
    // Four columns and five rows, with a check mark at (1, 2) that clearing must keep.
    table(4, 5);
    g()->cells().setCellCheck(1, 2, true);
    win->document().setSavePoint(); // the table as the test set it up is the document as saved
    // No selected column: nothing at all.
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("OpClrCol"));
    EXPECT_TRUE(fw::testing::asked().isEmpty());
    g()->columnLayout().setSelectedColumn(2);
    // Cancelled, column 2 keeps its text and the document stays unchanged.
    fw::testing::pushButton(Globals::CautionCancel);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("OpClrCol"));
    EXPECT_EQ(lastMessage(), QStringLiteral("本当に列の全ての内容をクリアしますか？"));
    EXPECT_EQ(g()->shownCellText(0, 2), QStringLiteral("r0c2"));
    EXPECT_FALSE(win->document().isModified());
    fw::testing::pushButton(Globals::CautionAction);
    // Confirmed, only column 2's texts go; its heading, its check mark and the selection stay, and
    // column 1 is untouched.
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("OpClrCol"));
    EXPECT_EQ(column(2), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(g()->shownCellText(0, 1), QStringLiteral("r0c1"));
    EXPECT_EQ(g()->cells().heading(2), QStringLiteral("c2"));
    EXPECT_TRUE(g()->cells().cellCheck(1, 2));
    EXPECT_EQ(g()->columnLayout().selectedColumn(), 2);
    EXPECT_TRUE(win->document().isModified());

    fw::testing::pushButton(Globals::CautionAction);
    // Clearing everything empties all four columns but keeps the five rows and the headings.
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("OpClrAll"));
    EXPECT_EQ(lastMessage(), QStringLiteral("本当に行列の全ての内容をクリアしますか？"));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(column(c), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(g()->cells().rowCount(), 5);
    EXPECT_EQ(headings(), (QStringList{"c0", "c1", "c2", "c3"}));
}

TEST_F(SingleTable, ResetColumnWidthsPresetsSelectedWidthAndAppliesOne)
{
    table(3, 2);
    // Column 1 gets width 137, and the others keep 100.
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.width[1] = 137; });
    win->document().setSavePoint(); // the columns as set up are the document as saved
    g()->columnLayout().setSelectedColumn(1);
    QString preset;
    bool allSelected = false;
    // Cancelled: nothing changes.
    fw::testing::pushAct([&](QWidget *d) {
        auto *width = hands::control<QLineEdit>(d, "widthField");
        preset = width->text();
        allSelected = width->selectedText() == preset;
        hands::click(d, "cancelButton");
    });
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("OpResetColW"));
    EXPECT_EQ(preset, QStringLiteral("137"));
    EXPECT_TRUE(allSelected);
    EXPECT_EQ(g()->columnLayout().looks().width, (QList<int32_t>{100, 137, 100}));
    EXPECT_FALSE(win->document().isModified());

    fw::testing::pushAct([&](QWidget *d) {
        // Typing 80 and confirming sets all three columns to 80, 240 in total, both in the looks
        // and on screen.
        hands::typeInto(d, "widthField", QStringLiteral("80"));
        hands::click(d, "okButton");
    });
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("OpResetColW"));
    EXPECT_EQ(g()->columnLayout().looks().width, (QList<int32_t>{80, 80, 80}));
    EXPECT_EQ(g()->columnLayout().totalWidth(), 240);
    EXPECT_EQ(g()->geometry().columnPixelWidth(2), 80);
    EXPECT_TRUE(win->document().isModified());
    EXPECT_EQ(DocumentWindowProbe(*win).statusText(), QStringLiteral("[0,0] 3列 x 2行"));
}

} // namespace
