// Copy, cut, clear and paste of blocks and of the cell editor's text in the single-line window.
#include "SingleTestSupport.h"
#include "support/DocumentWindowProbe.h"

#include "support/WindowScenes.h"

#include "document/editing/SharedClipboard.h"
#include "fw/KeyMap.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

using singletest::SingleWindow;

namespace {

// Fixture for a shown single-line window with the key state installed and emptied, so that Option
// can be pressed through fw::KeyState for block pastes.
class SingleClipboard : public SingleWindow {
protected:
    void SetUp() override
    {
        SingleWindow::SetUp();
        fw::KeyState::install();
        fw::KeyState::instance().clear();
        win->show();
        // The window must be exposed before the clicks that highlight and edit cells.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
    }
    void TearDown() override
    {
        fw::KeyState::instance().clear();
        SingleWindow::TearDown();
    }
    // The block a click on its first cell and a Shift-click on its last make.
    void highlight(int r0, int c0, int r1, int c1)
    {
        // The block is asserted straight away, so a test fails at its setup step and does not run
        // on with the wrong selection.
        scenes::makeBlock(win, r0, c0, r1, c1);
        ASSERT_EQ(scenes::block(win), (QList<int>{r0, c0, r1, c1}));
    }
    // The editor opened on a cell by a click, which drops the block.
    void edit(int row, int column)
    {
        // The click opens the editor on the cell, and that cell is checked before the test goes
        // on.
        scenes::clickCell(win, row, column);
        ASSERT_EQ(scenes::edited(win), (QList<int>{row, column}));
    }
    // Puts plain text on the system clipboard without the private block format, so the paste
    // treats it as foreign text.
    static void clipText(const QString &text)
    {
        QApplication::clipboard()->setText(text);
    }
};

TEST_F(SingleClipboard, CopyBlockGivesTabsLinesAndPrivateItem)
{
    table(3, 2);
    const QStringList cells{"a", "b", "c", "d", "", "f"};
    // Index i gives row i/3 and column i%3, filling two rows of three columns. Cell (1,1) is left
    // empty.
    for (int i = 0; i < 6; ++i)
        g()->cells().setCell(i / 3, i % 3, cells[i]);
    win->document().setSavePoint(); // the table as the test set it up is the document as saved
    highlight(0, 0, 1, 2);
    DocumentWindowProbe(*win).editCopy();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // Cells are joined by TAB, and each row, the last one too, ends in LF. The empty cell stays an
    // empty field between two TABs.
    EXPECT_EQ(data->text(), QStringLiteral("a\tb\tc\nd\t\tf\n"));
    // The private format marks the text as this program's own block; the paste code checks for it.
    EXPECT_EQ(data->data(QStringLiteral("application/x-qlmo")), QByteArrayLiteral("multi"));
    EXPECT_FALSE(win->document().isModified());
}

TEST_F(SingleClipboard, BlockPastBothEdgesCopiesOnlyExistingCells)
{
    // No click makes a block past the table's edges; the block text of one still holds only
    // the cells that exist.
    table(2, 2);
    // The block (rows 1-5, columns 1-7) is clipped to the 2x2 table, so only cell (1,1) is read
    // and ends its row with LF.
    EXPECT_EQ(clipblock::build(1, 1, 5, 7, 2, 2, [this](int r, int c) { return g()->shownCellText(r, c); }),
              QStringLiteral("r1c1\n"));
}

TEST_F(SingleClipboard, LineBreakInsideCellTravelsQuotedAndComesBackAsABlank)
{
    table(2, 3);
    g()->cells().setCell(0, 0, QStringLiteral("x\ry"));
    highlight(0, 0, 0, 1);
    DocumentWindowProbe(*win).editCut();
    // The cell's CR travels as LF inside quotes. Cutting empties both cells but keeps the block
    // shown.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\"x\ny\"\tr0c1\n"));
    EXPECT_EQ(g()->shownCellText(0, 0), QString());
    EXPECT_EQ(g()->shownCellText(0, 1), QString());
    EXPECT_TRUE(win->document().isModified());
    EXPECT_EQ(scenes::block(win), (QList<int>{0, 0, 0, 1}));
    edit(2, 0);
    EXPECT_EQ(DocumentWindowProbe(*win).editPaste(), menus::Result::Done);
    // A single-line cell takes no line break from a paste: an export would split its row there.
    EXPECT_EQ(g()->activeCell()->text(), QStringLiteral("x y"));
    EXPECT_EQ(g()->shownCellText(2, 1), QStringLiteral("r0c1"));
}

TEST_F(SingleClipboard, BlockPasteTakesItsSizeFromTheTextBoundedByGrid)
{
    table(3, 5);
    highlight(0, 0, 1, 2);
    g()->cells().setCell(0, 0, "a");
    g()->cells().setCell(0, 1, "b");
    g()->cells().setCell(0, 2, "c");
    g()->cells().setCell(1, 0, "d");
    g()->cells().setCell(1, 1, "");
    g()->cells().setCell(1, 2, "f");
    DocumentWindowProbe(*win).editCopy();
    edit(4, 1);
    win->document().setSavePoint();
    DocumentWindowProbe(*win).editPaste();
    // The copy is two rows by three columns, pasted at the last row, column 1. Only "a" (in the
    // editor) and "b" fit. The grid grows no row and no column, so the rest is dropped.
    EXPECT_EQ(g()->activeCell()->text(), QStringLiteral("a"));
    EXPECT_EQ(g()->shownCellText(4, 2), QStringLiteral("b"));
    EXPECT_EQ(g()->cells().rowCount(), 5);
    EXPECT_EQ(g()->geometry().columnCount(), 3);
    EXPECT_TRUE(win->document().isModified());

    // A larger block cleared since does not make the paste empty cells below the copied rows.
    highlight(0, 0, 3, 2);
    // Clearing a four-row block afterwards leaves the clipboard's two-row block unchanged.
    DocumentWindowProbe(*win).editClear();
    for (int r = 0; r < 4; ++r)
        g()->cells().setCell(r, 0, QStringLiteral("keep"));
    edit(0, 0);
    DocumentWindowProbe(*win).editPaste();
    // Pasting at (0,0) writes the copied two rows only: row 1 gets "d", and rows 2 and 3 keep
    // their text.
    EXPECT_EQ(column(0).mid(1, 3), (QStringList{"d", "keep", "keep"}));
}

TEST_F(SingleClipboard, PasteAnchorsAtTheEditorsCell)
{
    table(3, 4);
    highlight(0, 0, 0, 1);
    DocumentWindowProbe(*win).editCopy();
    edit(0, 0);
    // The keys move the editor; the current cell stays behind.
    const int32_t keys[8] = {1024 + 115, 1024 + 2048 + 115, 1024 + 2048 + 119, 1024 + 119,
                             4096 + 36, 36, 4096 + 48, 48}; // Return and Tab among them
    for (int i = 0; i < 8; ++i)
        settings.keyCodes[size_t(i)] = keys[i];
    // Two Returns and a Tab take the editor from (0,0) to (2,1), while the current cell stays at
    // (0,0).
    QTest::keyClick(g()->activeCell(), Qt::Key_Return);
    QTest::keyClick(g()->activeCell(), Qt::Key_Return);
    QTest::keyClick(g()->activeCell(), Qt::Key_Tab);
    ASSERT_EQ(scenes::edited(win), (QList<int>{2, 1}));
    ASSERT_EQ(scenes::current(win), (QList<int>{0, 0}));
    DocumentWindowProbe(*win).editPaste();
    // The block lands at the editor's cell (2,1) and not at the current cell, and the copied
    // source (0,1) is untouched.
    EXPECT_EQ(g()->activeCell()->text(), QStringLiteral("r0c0"));
    EXPECT_EQ(g()->shownCellText(2, 2), QStringLiteral("r0c1"));
    EXPECT_EQ(g()->shownCellText(0, 1), QStringLiteral("r0c1"));
}

TEST_F(SingleClipboard, OptionPastesAnyTextAsBlock)
{
    table(3, 5);
    struct Case {
        // Each clipboard text is laid out as a block from the editor at (2,1). col1 and col2 hold
        // the expected rows 2-4 of columns 1 and 2. A row with fewer fields leaves the cells to
        // its right unchanged, as the untouched r3c2 shows.
        QString text;
        QStringList col1, col2;
    } cases[] = {
        {"x\ty\rz\r", {"x", "z", "r4c1"}, {"y", "r3c2", "r4c2"}},
        {"p\nq", {"p", "q", "r4c1"}, {"r2c2", "r3c2", "r4c2"}},
        {"a\r\nb\r\n", {"a", "b", "r4c1"}, {"r2c2", "r3c2", "r4c2"}},
        {"\"1\n2\"\t\"say \"\"hi\"\"\"\n", {"1 2", "r3c1", "r4c1"}, {"say \"hi\"", "r3c2", "r4c2"}},
    };
    for (const Case &c : cases) {
        for (int r = 0; r < 5; ++r)
            for (int k = 0; k < 3; ++k)
                g()->cells().setCell(r, k, QStringLiteral("r%1c%2").arg(r).arg(k));
        edit(2, 1);
        // The text is set without the private format, so the block layout comes from Option alone.
        clipText(c.text);
        fw::KeyState::instance().press(fw::mackey::Option);
        DocumentWindowProbe(*win).editPaste();
        fw::KeyState::instance().clear();
        // Passing -1,-1 leaves no cell in the editor before the columns are read, and the next
        // case's edit() starts fresh.
        g()->editCell(-1, -1);
        EXPECT_EQ(column(1).mid(2), c.col1) << c.text.toStdString();
        EXPECT_EQ(column(2).mid(2), c.col2) << c.text.toStdString();
    }
}

TEST_F(SingleClipboard, PlainTextGoesIntoEditorFirstLineOnly)
{
    table(2, 2);
    edit(0, 0);
    // The selection "r0" is replaced. Only the first line of the text goes in, with its TAB turned
    // into a blank, giving "one twoc0". Row 1 is untouched.
    g()->activeCell()->setSelection(0, 2);
    clipText(QStringLiteral("one\ttwo\rthree"));
    DocumentWindowProbe(*win).editPaste();
    EXPECT_EQ(g()->activeCell()->text(), QStringLiteral("one twoc0"));
    EXPECT_EQ(g()->shownCellText(1, 0), QStringLiteral("r1c0"));
}

TEST_F(SingleClipboard, PasteWithoutEditedCellAsksAndChangesNothing)
{
    table(2, 2);
    highlight(0, 0, 1, 1);
    clipText(QStringLiteral("zz"));
    fw::testing::pushButton(Globals::CautionAction);
    // A shown block means there is no edited cell. The paste is refused after the queued caution
    // answer, and the document is not changed.
    EXPECT_EQ(DocumentWindowProbe(*win).editPaste(), menus::Result::Refused);
    EXPECT_EQ(lastMessage(), QStringLiteral("ペースト先のセルを選択して下さい。"));
    EXPECT_EQ(fw::testing::asked().last().explanation,
              QStringLiteral("セルが選択されていないと、ペーストは行われません。"));
    EXPECT_FALSE(win->document().isModified());
}

TEST_F(SingleClipboard, EmptyClipboardPastesNothing)
{
    table(2, 2);
    edit(0, 0);
    // With nothing on the clipboard, the paste does nothing and the document stays unmodified.
    QApplication::clipboard()->clear();
    DocumentWindowProbe(*win).editPaste();
    EXPECT_FALSE(win->document().isModified());
}

TEST_F(SingleClipboard, EditorClearEmptiesAllCutRemovesSelection)
{
    table(2, 2);
    edit(0, 0);
    g()->activeCell()->setSelection(1, 2);
    // Cutting the editor's selected "0c" puts only plain text on the clipboard, without the
    // private block marker.
    DocumentWindowProbe(*win).editCut();
    EXPECT_EQ(g()->activeCell()->text(), QStringLiteral("r0"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("0c"));
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("application/x-qlmo")));
    g()->activeCell()->setSelection(0, 1);
    // Clear empties the editor's whole text, not only the one selected character.
    DocumentWindowProbe(*win).editClear();
    EXPECT_EQ(g()->activeCell()->text(), QString());
    EXPECT_TRUE(win->isWindowModified()) << "the editor holds a change";
}

TEST_F(SingleClipboard, BlockCommandsLeaveCheckStates)
{
    table(2, 2);
    g()->cells().setCellCheck(0, 1, true);
    highlight(0, 0, 1, 1);
    // Clearing a block empties the cell texts but keeps check marks and the block.
    DocumentWindowProbe(*win).editClear();
    EXPECT_TRUE(g()->cells().cellCheck(0, 1));
    EXPECT_EQ(g()->shownCellText(1, 1), QString());
    EXPECT_EQ(scenes::block(win), (QList<int>{0, 0, 1, 1}));
}

TEST_F(SingleClipboard, BlocksTravelToAndFromAPlainTextProgram)
{
    table(3, 5);
    const QStringList row0{"a", "", "x\ry"}, row1{"say \"hi\"", "t\tu", "表〜"};
    for (int c = 0; c < 3; ++c) {
        g()->cells().setCell(0, c, row0[c]);
        g()->cells().setCell(1, c, row1[c]);
    }
    g()->cells().setCellCheck(1, 1, true);
    win->show();
    // The window has to be active for the Ctrl+C and Ctrl+V keystrokes to reach the editor's
    // shortcuts.
    QApplication::setActiveWindow(win);
    ASSERT_TRUE(QTest::qWaitForWindowActive(win));
    highlight(0, 0, 1, 2);
    g()->activeCell()->setFocus();
    // Ctrl+C goes through the real key path while the block is shown.
    QTest::keyClick(g()->activeCell(), Qt::Key_C, Qt::ControlModifier);
    // What another program reads: rows ended by LF, the cells that need it in quotes.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("a\t\t\"x\ny\"\n\"say \"\"hi\"\"\"\t\"t\tu\"\t表〜\n"));

    // Our own block comes back cell for cell, but for the TABs and line breaks no single-line
    // cell takes from a paste (blanks in their place); check marks stay where they were.
    edit(3, 0);
    g()->activeCell()->setFocus();
    // Pasting our own block copies no check marks: (1,1) keeps its mark, and (4,1), where that
    // cell lands, stays unchecked.
    QTest::keyClick(g()->activeCell(), Qt::Key_V, Qt::ControlModifier);
    g()->editCell(-1, -1);
    EXPECT_EQ(column(0).mid(3), (QStringList{"a", "say \"hi\""}));
    EXPECT_EQ(column(1).mid(3), (QStringList{"", "t u"}));
    EXPECT_EQ(column(2).mid(3), (QStringList{"x y", "表〜"}));
    EXPECT_TRUE(g()->cells().cellCheck(1, 1));
    EXPECT_FALSE(g()->cells().cellCheck(4, 1));

    // The other program hands back its own text, CR LF rows and a quoted two-line cell: Option
    // lays it out as a block.
    QApplication::clipboard()->setText(QStringLiteral("p\t\"q\r\nr\"\r\ns\ts2\r\n"));
    edit(3, 0);
    g()->activeCell()->setFocus();
    // Alt stands for Option here, so the foreign CR LF text is laid out as a block from (3,0). Its
    // quoted two-line cell arrives as "q r", and column 2 keeps the earlier paste.
    QTest::keyClick(g()->activeCell(), Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    g()->editCell(-1, -1);
    EXPECT_EQ(column(0).mid(3), (QStringList{"p", "s"}));
    EXPECT_EQ(column(1).mid(3), (QStringList{"q r", "s2"}));
    EXPECT_EQ(column(2).mid(3), (QStringList{"x y", "表〜"}));
}

TEST(ClipBlock, ReadsRowsAndFieldsAsSpreadsheetsWriteThem)
{
    using Rows = QList<QStringList>;
    const struct {
        const char *text;
        Rows rows;
    } cases[] = {
        {"", {}},
        {"a", {{"a"}}},
        {"a\n", {{"a"}}},
        {"a\rb", {{"a"}, {"b"}}},
        {"a\r\nb\r\n", {{"a"}, {"b"}}},
        {"a\tb\nc\td", {{"a", "b"}, {"c", "d"}}},
        {"\r", {{""}}},
        {"a\n\n", {{"a"}, {""}}},
        {"a\t", {{"a", ""}}},
        {"\t\n", {{"", ""}}},
        {"\"x\r\ny\"\tz\n", {{"x\ry", "z"}}},
        {"\"a\tb\"", {{"a\tb"}}},
        {"\"say \"\"hi\"\"\"", {{"say \"hi\""}}},
        {"\"\"", {{""}}},
        {"\"a\"b\tc", {{"ab", "c"}}},
        {"a\"b\"\tc", {{"a\"b\"", "c"}}},
        {"\"never closed\tx\ny", {{"\"never closed", "x"}, {"y"}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(clipblock::parse(QString::fromUtf8(c.text)), c.rows) << c.text;
    // A trailing CR LF does not count as an extra line. Empty text holds one field, and two TABs
    // separate three fields.
    EXPECT_EQ(clipblock::lineCount(QStringLiteral("a\r\nb\r\n")), 2);
    EXPECT_EQ(clipblock::fieldCount(QString()), 1);
    EXPECT_EQ(clipblock::fieldCount(QStringLiteral("a\t\tb")), 3);
}

TEST(ClipBlock, CellsComeBackExactlyAsTheyWent)
{
    const QStringList cells{"", "plain", " spaced ", "tab\there", "two\rlines", "\"quoted\"",
                            "a\"b", "\r", "\t", "\"", "end\r", "¥〜表"};
    // Builds the text of a block of all the cells in column 0, with an empty column 1, and parses
    // it back. Every awkward cell, with its quotes, TABs, CRs and trailing line breaks, must come
    // back unchanged.
    const QString text = clipblock::build(0, 0, int(cells.size()) - 1, 1, int(cells.size()), 2,
                                          [&](int r, int c) { return c == 0 ? cells[r] : QString(); });
    const QList<QStringList> rows = clipblock::parse(text);
    ASSERT_EQ(rows.size(), cells.size());
    for (qsizetype r = 0; r < cells.size(); ++r)
        EXPECT_EQ(rows[r], (QStringList{cells[r], QString()})) << r;
    // Inside quotes, a CR is written as LF, and a quote is doubled.
    EXPECT_EQ(clipblock::quoted(QStringLiteral("two\rlines")), QStringLiteral("\"two\nlines\""));
    EXPECT_EQ(clipblock::quoted(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

} // namespace
