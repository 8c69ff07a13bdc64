// The multi-line window's cell editing and table commands, driven on a real window: clicks,
// blocks, editor keys, clipboard, row and column commands, sorting, clearing and links.
#include "common/CautionDialog.h"
#include "support/DocumentWindowProbe.h"
#include "support/LookEdits.h"
#include "common/Globals.h"
#include "document/editing/SharedClipboard.h"
#include "document/editing/MultiLink.h"
#include "window/MultiLineWindow.h"
#include "fw/Testing.h"
#include "fw/Ticks.h"
#include "support/OwnSettings.h"
#include "support/TestSupport.h"
#include "support/WindowScenes.h"
#include "support/TableRows.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives every window made in these tests the same borders, font size, font name and editor key
// codes, so cell geometry and key handling come from the test rather than from whatever settings
// were saved before.
void setDocumentDefaults(AppSettings &settings)
{
    settings.setDefaultHorizontalBorder(2);
    settings.setDefaultVerticalBorder(2);
    settings.setDefaultFontSize(12);
    settings.setDefaultFontName(QStringLiteral("osaka"));
    // One code per editor command. The EditorKeys test reads them as first cell, first row right
    // end, last row left end, last cell, up, then Return, left and right. HigherRowWins relies on
    // index 0 being the first-cell command and index 7 (Tab, 48) the move right.
    settings.keyCodes = {1139, 3187, 3191, 1143, 4132, 36, 4144, 48, 0, 0, 0};
}

// Each test gets a freshly started and shown window that reads this fixture's settings, plus a
// tick source that the helpers advance by hand, so the timing between clicks is decided by the
// test.
class MultiEdit : public testing::Test {
protected:
    // Kept in the fixture for the whole test, so a test can change a key code after the window has
    // started (as HigherRowWins does) and every window a test rebuilds reads the same object.
    testsupport::OwnSettings settings;
    void SetUp() override
    {
        setDocumentDefaults(settings);
        // Made before the window is built and started; click() and chooseFromCellMenu() advance it
        // so that consecutive clicks stay apart in time.
        ticks = std::make_unique<fw::ManualTicks>();
        w = new MultiLineWindow;
        w->useAppSettings(settings);
        w->start();
        w->show();
        // Mouse clicks and widget grabs below need a mapped window, so the test stops here if the
        // window never appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    void TearDown() override
    {
        // w is a QPointer, so it is null if the window was destroyed elsewhere; tests that rebuild
        // the window leave a live one here for this cleanup.
        if (w) {
            // What an open editor holds is a change too; it goes with the others.
            static_cast<GridView *>(w->grid())->editCell(-1, -1);
            // The save point comes after the editor's text has been stored, so the window is
            // closed with no change outstanding.
            w->document().setSavePoint();
            w->close();
            delete w;
        }
        // OptionClick replaces the static opener with a lambda that captures a local list by
        // reference; resetting it keeps later tests from calling into a list that no longer
        // exists.
        DocumentWindowProbe::linkOpener() = [](const QUrl &) {};
    }
    // A table of rows × columns whose cell (r, c) holds "r,c".
    void table(int rows, int columns)
    {
        // Columns are added through the same menu command a user runs, and before the rows; the
        // cells are filled afterwards. For table(2, 3), row 1 reads "1,0", "1,1", "1,2".
        for (int c = 0; c < columns; ++c)
            DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddCol"));
        for (int r = 0; r < rows; ++r)
            DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddRow"));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                w->grid()->cells().setCell(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
        // The filled table becomes the saved state, so each later isModified check sees only what
        // the test itself did.
        w->document().setSavePoint();
    }
    // Converts a cell to grid-widget coordinates: the column's left edge and the row's top are
    // content coordinates, so the scroll offsets are subtracted before half the width and half the
    // row height are added. Example: left 100, scroll 0, width 100 gives x 150.
    QPoint cellCentre(int row, int column) const
    {
        auto *g = w->grid();
        return QPoint(int(g->geometry().columnLeft(column) - g->geometry().scrollX()) + g->geometry().columnWidth(column) / 2,
                      int(g->geometry().rowTop(row) - g->geometry().scrollY()) + g->table().heights().at(row) / 2);
    }
    // Shift extends a block from the anchor, and Alt stands for the Option click that opens links;
    // with no modifier the click opens the editor on the cell.
    void click(int row, int column, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        ticks->advance(600); // well past any double-click interval
        QTest::mouseClick(w->grid(), Qt::LeftButton, mods, cellCentre(row, column));
    }
    // A right click on a cell, and the item chosen from the cell menu it opens.
    void chooseFromCellMenu(int row, int column, const QString &item)
    {
        // The answer is queued before the right click because the menu is opened and answered
        // while mouseClick runs.
        fw::testing::pushText(item);
        ticks->advance(600);
        QTest::mouseClick(w->grid(), Qt::RightButton, Qt::NoModifier, cellCentre(row, column));
    }
    // What the window shows of its selection (empty lists for none).
    QList<int> block() const { return scenes::block(w); }
    QList<int> current() const { return scenes::current(w); }
    QList<int> edited() const { return scenes::edited(w); }
    QList<int> editorCell() const { return scenes::listOf(DocumentWindowProbe(*w).editorCell()); }
    // Whether the column-move marker draws its frame, as it does only while a column is dragged.
    bool markerDrawn() const
    {
        // The image starts white, so any drawing by the marker shows at the top-left pixel, which
        // is where the frame begins in the marker test.
        QImage img(20, 20, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            DocumentWindowProbe(*w).paintColumnMoveMarker(p, 20, 20);
        }
        return img.pixelColor(0, 0) != QColor(Qt::white);
    }
    // The cell editor and the vertical scroll bar, found as a user reaches them.
    QPlainTextEdit *editor() const { return w->control<QPlainTextEdit>(QStringLiteral("cellEditField")); }
    QScrollBar *vbar() const { return w->control<QScrollBar>(QStringLiteral("rowScrollBar")); }
    // Reads one column's text for every row, top to bottom, so a whole column can be compared in
    // one expectation.
    QStringList texts(int column) const
    {
        QStringList l;
        for (int r = 0; r < w->grid()->table().rows(); ++r)
            l << w->grid()->cells().cellText(r, column);
        return l;
    }
    std::unique_ptr<fw::ManualTicks> ticks;
    // A QPointer, so TearDown can tell whether a live window is left to clean up.
    QPointer<MultiLineWindow> w;
};

// ---- clicks, blocks, the editor --------------------------------------------------------------

TEST_F(MultiEdit, PlainClickOpensTheEditorAndMakesTheCurrentCell)
{
    table(3, 3);
    // The clicked cell becomes both the edited cell and the current cell, and the editor shows
    // that cell's text "1,2" with only a caret.
    click(1, 2);
    EXPECT_EQ(edited(), (QList<int>{1, 2}));
    EXPECT_EQ(static_cast<const GridView *>(w->grid())->editRow(), 1);
    EXPECT_EQ(static_cast<const GridView *>(w->grid())->editColumn(), 2);
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("1,2"));
    EXPECT_EQ(current(), (QList<int>{1, 2}));
    EXPECT_FALSE(editor()->textCursor().hasSelection());

    // Leaving an untouched cell does not mark the document; leaving an edited one does.
    click(0, 0);
    // Closing the editor on (1,2), which was never typed into, leaves the document as saved.
    EXPECT_FALSE(w->document().isModified());
    editor()->setPlainText(QStringLiteral("new"));
    // Moving to another cell stores the typed text into (0,0), and that store is what marks the
    // document.
    click(2, 2);
    EXPECT_EQ(w->grid()->cells().cellText(0, 0), QStringLiteral("new"));
    EXPECT_TRUE(w->document().isModified());
}

TEST_F(MultiEdit, ShiftClicksMakeABlockFromTheAnchor)
{
    table(5, 4);
    // (2,1) becomes the anchor. The shift click on (0,3) spans rows 0 to 2 and columns 1 to 3,
    // giving {0, 1, 2, 3}.
    click(2, 1);
    click(0, 3, Qt::ShiftModifier);
    EXPECT_EQ(block(), (QList<int>{0, 1, 2, 3}));
    // The block is measured again from the anchor (2,1), not from the previous shift click: rows 2
    // to 4 and columns 0 to 1.
    click(4, 0, Qt::ShiftModifier);
    EXPECT_EQ(block(), (QList<int>{2, 0, 4, 1}));
    int r1, c1, r2, c2;
    ASSERT_TRUE(w->highlightedBlockCorners(r1, c1, r2, c2));
    EXPECT_EQ((std::array<int, 4>{r1, c1, r2, c2}), (std::array<int, 4>{2, 0, 4, 1}));
    // A plain click ends the block.
    click(1, 1);
    EXPECT_EQ(block(), QList<int>{});
}

TEST_F(MultiEdit, ShiftClickWithoutACurrentCellMakesABlockOfTheClickedCell)
{
    table(3, 3);
    // With no cell clicked before, the clicked cell is both corners of the block.
    click(1, 2, Qt::ShiftModifier);
    EXPECT_EQ(block(), (QList<int>{1, 2, 1, 2}));
}

TEST_F(MultiEdit, SetHighLightOrdersCornersAndNotesACheckBoxColumn)
{
    table(6, 4);
    editLooks(*w->grid(), [&](model::ColumnLooks &edit) { edit.kind[2] = model::ColumnKind::CheckBox; });
    click(5, 3);
    click(2, 1, Qt::ShiftModifier);
    // The click order is bottom-right then top-left, yet the corners come back top-left first.
    EXPECT_EQ(block(), (QList<int>{2, 1, 5, 3}));
    // This block spans columns 1 to 3, so it is not a block of the check-box column even though it
    // covers column 2.
    EXPECT_EQ(DocumentWindowProbe(*w).blockCheckBoxColumn(), -1);
    DocumentWindowProbe(*w).setHighlightedBlock(4, 2, 4, 2);
    // A block that lies wholly in column 2 is reported as that check-box column's block.
    EXPECT_EQ(DocumentWindowProbe(*w).blockCheckBoxColumn(), 2);
}

TEST_F(MultiEdit, SelectRowAndColumnFromTheContextMenu)
{
    table(10, 5);
    // The release of the opening click is absorbed: the block stays, and no editor opens.
    chooseFromCellMenu(3, 2, QStringLiteral("行を選択"));
    EXPECT_EQ(block(), (QList<int>{3, 0, 3, 4}));
    EXPECT_EQ(edited(), QList<int>{});
    // The next click is a click again.
    click(5, 0);
    EXPECT_EQ(block(), QList<int>{});
    EXPECT_EQ(edited(), (QList<int>{5, 0}));
    // Choosing the column from (7,2) covers every row of column 2, 0 to 9, whatever row was
    // right-clicked.
    chooseFromCellMenu(7, 2, QStringLiteral("列を選択"));
    EXPECT_EQ(block(), (QList<int>{0, 2, 9, 2}));
    // An unknown item changes nothing, and the column block stays.
    DocumentWindowProbe(*w).onContextMenuItem(QStringLiteral("no such item"));
    EXPECT_EQ(block(), (QList<int>{0, 2, 9, 2}));
}

TEST_F(MultiEdit, CheckBoxClickTogglesMarksTheDocumentAndClosesTheEditor)
{
    table(3, 3);
    editLooks(*w->grid(), [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::CheckBox; });
    DocumentWindowProbe(*w).gridDrawList();
    click(0, 0);
    editor()->setPlainText(QStringLiteral("typed"));
    // Lets the editor's text paint before the first grab, so the only difference in the next grab
    // is the toggled mark.
    QApplication::processEvents();
    const QImage before = w->grid()->grab().toImage();
    click(2, 1);
    // A plain click on a check-box cell toggles its mark from off to on rather than opening the
    // editor.
    EXPECT_TRUE(bool(w->grid()->table().check(2, 1)));
    // The mark shows at once, as a fresh drawing of the table shows it.
    QApplication::processEvents();
    const QImage shown = w->grid()->grab().toImage();
    EXPECT_NE(shown, before);
    // The redraw button repaints the whole table; matching that repaint shows the toggled mark was
    // already drawn in full.
    QTest::mouseClick(w->control(QStringLiteral("redrawButton")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(shown, w->grid()->grab().toImage());
    EXPECT_EQ(scenes::listOf(DocumentWindowProbe(*w).currentCheckBox()), (QList<int>{2, 1}));
    EXPECT_EQ(edited(), QList<int>{});
    // The text typed before is stored, not left in an editor nobody counts as open.
    EXPECT_EQ(w->grid()->cells().cellText(0, 0), QStringLiteral("typed"));
    // A negative edit row means the editor counts as closed.
    EXPECT_LT(static_cast<const GridView *>(w->grid())->editRow(), 0);
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(current(), (QList<int>{2, 1}));
}

TEST_F(MultiEdit, EditorAlignmentFollowsTheColumn)
{
    table(1, 1);
    struct Case {
        int align;
        int result;
    };
    // Each case pairs a column alignment value with the editor alignment expected for it: 0 to 3
    // give 1, 2, 3 and 3, and the out-of-range 7 gives 0.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 3}, Case{7, 0}}) {
        editLooks(*w->grid(), [&](model::ColumnLooks &edit) { edit.align[0] = model::CellAlign(c.align); });
        EXPECT_EQ(DocumentWindowProbe(*w).editorAlignmentFor(0), c.result) << c.align;
    }
    // Column numbers outside the one-column table, below or above it, fall back to 0.
    EXPECT_EQ(DocumentWindowProbe(*w).editorAlignmentFor(-1), 0);
    EXPECT_EQ(DocumentWindowProbe(*w).editorAlignmentFor(5), 0);
}

// ---- keys ---------------------------------------------------------------------------------------

TEST_F(MultiEdit, EditorKeysMoveTheEditorWithinTheTable)
{
    table(3, 3);
    click(1, 1);
    struct Step {
        int code;
        bool consumed;
        int row, column;
    };
    // The steps run in order, each from where the previous one left the editor, so the rows must
    // stay in this order. Moves that would leave the table stop at the edge and still count as
    // consumed.
    const Step steps[] = {
        {36, false, 1, 1},    // Return: a line break, no move
        {4132, true, 0, 1},   // Shift+Return: up
        {4132, true, 0, 1},   // up from row 0: stays, still consumed
        {48, true, 0, 2},     // Tab: right
        {48, true, 0, 2},     // right from the last column: stays
        {4144, true, 0, 1},   // Shift+Tab: left
        {1143, true, 2, 2},   // Ctrl+End: last cell
        {1139, true, 0, 0},   // Ctrl+Home: first cell
        {3187, true, 0, 2},   // first row, right end
        {3191, true, 2, 0},   // last row, left end
        {65, false, 2, 0},    // unassigned
        {-1, false, 2, 0},    // two keys at once
    };
    for (const Step &s : steps) {
        // runCellKey reports whether the key was taken as a command; editorCell() is where the
        // editor then stands.
        EXPECT_EQ(DocumentWindowProbe(*w).runCellKey(QStringLiteral("cellEditField"), QString(), s.code), s.consumed)
            << s.code;
        EXPECT_EQ(editorCell(), (QList<int>{s.row, s.column})) << s.code;
    }
    // The last step left the editor on (2,0), and the grid's own edit cell agrees with it.
    EXPECT_EQ(static_cast<const GridView *>(w->grid())->editRow(), 2);
    EXPECT_EQ(static_cast<const GridView *>(w->grid())->editColumn(), 0);
}

TEST_F(MultiEdit, TabTypedInTheEditorMovesRightAndStoresTheText)
{
    table(2, 3);
    click(0, 0);
    editor()->setPlainText(QStringLiteral("abc"));
    // A real Tab typed into the editor goes through the editor's own key handling: the text is
    // stored in (0,0) before the editor moves one column right.
    QTest::keyClick(editor(), Qt::Key_Tab);
    EXPECT_EQ(w->grid()->cells().cellText(0, 0), QStringLiteral("abc"));
    EXPECT_EQ(static_cast<const GridView *>(w->grid())->editColumn(), 1);
    EXPECT_TRUE(w->document().isModified());
}

TEST_F(MultiEdit, HigherRowWinsWhenTwoCommandsShareAKey)
{
    table(3, 3);
    click(1, 1);
    // Tab (48) now appears at index 0 and index 7; the later index wins, so the editor goes right
    // from (1,1) to (1,2) instead of to the first cell.
    settings.keyCodes[0] = 48; // Tab also on "first cell"; row 7 (right) is higher
    EXPECT_TRUE(DocumentWindowProbe(*w).runCellKey(QStringLiteral("cellEditField"), QString(), 48));
    EXPECT_EQ(editorCell(), (QList<int>{1, 2}));
}

// ---- decimal places ------------------------------------------------------------------------------

TEST_F(MultiEdit, AutomaticDecimalPlacesFollowTheLongestFraction)
{
    table(4, 1);
    auto *g = w->grid();
    editLooks(*g, [&](model::ColumnLooks &edit) { edit.align[0] = model::CellAlign::DecimalPoint; });
    editLooks(*g, [&](model::ColumnLooks &edit) { edit.autoDecimals[0] = true; });
    const QStringList cells = {QStringLiteral("1.5"), QStringLiteral("2.25"), QStringLiteral("3"),
                               QStringLiteral("1.2.345")};
    // Fractions of 1, 2 and 0 places, plus a text with two points.
    for (int r = 0; r < 4; ++r)
        g->cells().setCell(r, 0, cells[r]);
    // The save point comes before the fit, so the final isModified check covers only the fitting
    // itself.
    w->document().setSavePoint(); // the table as the test set it up is the document as saved
    // The fit takes its count from the column's cells; with these four cells it comes to 2.
    DocumentWindowProbe(*w).fitDecimalPlaces(0);
    EXPECT_EQ(g->columnLayout().looks().decimals[0], 2);
    // Row 1 now holds two lines, and the fit comes to 3.
    g->cells().setCell(1, 0, QStringLiteral("1.5\r2.75"));
    w->document().setSavePoint();
    DocumentWindowProbe(*w).fitDecimalPlaces(0);
    EXPECT_EQ(g->columnLayout().looks().decimals[0], 3);
    // Off: the places stay as set.
    editLooks(*g, [&](model::ColumnLooks &edit) { edit.autoDecimals[0] = false; });
    editLooks(*g, [&](model::ColumnLooks &edit) { edit.decimals[0] = 9; });
    w->document().setSavePoint();
    DocumentWindowProbe(*w).fitDecimalPlaces(0);
    EXPECT_EQ(g->columnLayout().looks().decimals[0], 9);
    EXPECT_FALSE(w->document().isModified());
}

TEST_F(MultiEdit, FractionOf64BytesMakesTheColumnLeftAligned)
{
    table(1, 1);
    auto *g = w->grid();
    editLooks(*g, [&](model::ColumnLooks &edit) { edit.align[0] = model::CellAlign::DecimalPoint; });
    editLooks(*g, [&](model::ColumnLooks &edit) { edit.autoDecimals[0] = true; });
    // "1." followed by 63 digits is a fraction of 63 places, which still fits decimal-point
    // alignment.
    g->cells().setCell(0, 0, QStringLiteral("1.") + QString(63, QLatin1Char('5')));
    DocumentWindowProbe(*w).fitDecimalPlaces(0);
    EXPECT_EQ(g->columnLayout().looks().decimals[0], 63);
    EXPECT_EQ(g->columnLayout().looks().align[0], model::CellAlign::DecimalPoint);
    // One more digit makes a fraction of 64 places, which goes beyond what the column accepts.
    g->cells().setCell(0, 0, QStringLiteral("1.") + QString(64, QLatin1Char('5')));
    w->document().setSavePoint(); // the cells as saved
    // Answers the caution that the fit raises.
    fw::testing::pushButton(2);
    DocumentWindowProbe(*w).fitDecimalPlaces(0);
    ASSERT_FALSE(fw::testing::asked().isEmpty());
    EXPECT_EQ(fw::testing::asked().last().message,
              QStringLiteral("小数点以下が63桁を超えたので、左揃えに変更します。"));
    // The column is switched to left alignment and its places are reset to 0.
    EXPECT_EQ(g->columnLayout().looks().align[0], model::CellAlign::Left);
    EXPECT_EQ(g->columnLayout().looks().decimals[0], 0);
    // The alignment is a saved look: the document now differs from its file.
    EXPECT_TRUE(w->document().isModified());
}

// ---- clipboard -----------------------------------------------------------------------------------

TEST_F(MultiEdit, CopyOfABlockPutsTabTextAndTheMarker)
{
    table(2, 2);
    w->grid()->cells().setCell(0, 0, QStringLiteral("a"));
    w->grid()->cells().setCell(0, 1, QStringLiteral("b"));
    // A cell holding a CR is copied as a quoted field with an LF inside, and the empty cell (1,1)
    // adds nothing after its tab.
    w->grid()->cells().setCell(1, 0, QStringLiteral("x\ry"));
    w->grid()->cells().setCell(1, 1, QString());
    w->document().setSavePoint(); // the table as the test set it up is the document as saved
    click(0, 0);
    click(1, 1, Qt::ShiftModifier);
    ASSERT_EQ(block(), (QList<int>{0, 0, 1, 1}));
    DocumentWindowProbe(*w).editCopy();
    // Cells are separated by tabs and each row ends with an LF, including the last one.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\tb\n\"x\ny\"\t\n"));
    // Block mode means the clipboard carries the marker of a block copy, which a later paste reads
    // as this program's own block.
    EXPECT_EQ(clipblock::mode(nullptr), clipblock::Mode::Block);
    // Copying reads the cells only, so the document stays as saved.
    EXPECT_FALSE(w->document().isModified());
}

TEST_F(MultiEdit, CutAndClearOfABlockEmptyItsCellsAndKeepChecks)
{
    for (bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut" : "clear");
        // Each pass closes the current window and builds a new one, so the clear pass starts from
        // a full table rather than from what the cut pass left. The save point stops the close
        // from meeting a change.
        w->document().setSavePoint();
        w->close();
        delete w;
        w = new MultiLineWindow;
        w->useAppSettings(settings);
        w->start();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        table(3, 3);
        w->grid()->table().setCheck(1, 1, true);
        click(0, 1);
        click(1, 2, Qt::ShiftModifier);
        ASSERT_EQ(block(), (QList<int>{0, 1, 1, 2}));
        cut ? DocumentWindowProbe(*w).editCut() : DocumentWindowProbe(*w).editClear();
        // The block covers rows 0 to 1 and columns 1 to 2: the first two rows of column 1 become
        // empty and row 2 keeps "2,1".
        EXPECT_EQ(texts(1), (QStringList{QString(), QString(), QStringLiteral("2,1")}));
        EXPECT_EQ(texts(0), (QStringList{QStringLiteral("0,0"), QStringLiteral("1,0"),
                                         QStringLiteral("2,0")}));
        // Only texts are emptied; the check mark inside the block stays.
        EXPECT_TRUE(bool(w->grid()->table().check(1, 1)));
        EXPECT_EQ(block(), (QList<int>{0, 1, 1, 2}));
        EXPECT_TRUE(w->document().isModified());
        if (cut) {
            // The cut texts reach the clipboard in the same tab and LF layout that a copy uses.
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("0,1\t0,2\n1,1\t1,2\n"));
        }
    }
}

TEST_F(MultiEdit, EditorCommandsWithoutABlock)
{
    table(1, 1);
    click(0, 0);
    editor()->setPlainText(QStringLiteral("hello"));
    QTextCursor c = editor()->textCursor();
    // Selects positions 1 to 3 of "hello", the letters "el".
    c.setPosition(1);
    c.setPosition(3, QTextCursor::KeepAnchor);
    editor()->setTextCursor(c);
    // With no block, cut acts on the editor's selection alone: "el" goes to the clipboard, "hlo"
    // is left, and the clipboard is in plain mode.
    DocumentWindowProbe(*w).editCut();
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("hlo"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("el"));
    EXPECT_EQ(clipblock::mode(nullptr), clipblock::Mode::Plain);
    EXPECT_TRUE(w->isWindowModified()) << "the editor holds a change";
    // No selection is left after the cut, and clear empties the whole editor text.
    DocumentWindowProbe(*w).editClear();
    EXPECT_TRUE(editor()->toPlainText().isEmpty());
}

TEST_F(MultiEdit, PasteNeedsAnEditedCell)
{
    table(1, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    // Answers the refusal raised when no cell is being edited.
    fw::testing::pushButton(2);
    // Refused is the result when nothing is edited, and the document stays as saved.
    EXPECT_EQ(DocumentWindowProbe(*w).editPasteAs(false), menus::Result::Refused);
    EXPECT_EQ(fw::testing::asked().last().message, QStringLiteral("ペースト先のセルを選択して下さい。"));
    EXPECT_FALSE(w->document().isModified());
}

TEST_F(MultiEdit, PlainTextPasteGoesIntoTheEditorUpToTheFirstCR)
{
    table(1, 1);
    click(0, 0);
    editor()->selectAll();
    // Only the text before the first CR is pasted; it replaces the selected editor text.
    QGuiApplication::clipboard()->setText(QStringLiteral("abc\rdef"));
    DocumentWindowProbe(*w).editPasteAs(false);
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("abc"));
    EXPECT_TRUE(w->isWindowModified()) << "the editor holds a change";
}

TEST_F(MultiEdit, BlockPasteTakesItsExtentFromTheText)
{
    struct Case {
        // name labels the case. marker puts the text as this program's block, option pastes as
        // with Option held, row and column are where the editor stands, and column1 to column3 are
        // the expected texts of columns 1 to 3 in rows 0 to 5.
        const char *name;
        QString text;
        bool marker;
        bool option;
        int row, column; // where the editor stands
        QStringList column1, column2, column3;
    };
    // Every cell starts as "k", so any cell the paste leaves alone still reads "k".
    const QString k = QStringLiteral("k"); // kept cells
    // Traces. First case: two lines of three fields from (4,1) fill rows 4 to 5 and columns 1 to
    // 3. Second case: from (5,2) the second line has no row left and is dropped. Third case: each
    // line writes only as many fields as it holds. Fifth case: a quoted LF becomes a CR inside the
    // cell.
    const Case cases[] = {
        {"own block 2x3 at (4,1)", QStringLiteral("A\tB\tC\rD\tE\tF\r"), true, false, 4, 1,
         {k, k, k, k, QStringLiteral("A"), QStringLiteral("D")},
         {k, k, k, k, QStringLiteral("B"), QStringLiteral("E")},
         {k, k, k, k, QStringLiteral("C"), QStringLiteral("F")}},
        {"clipped at the last row", QStringLiteral("A\tB\rD\tE\r"), true, false, 5, 2,
         {k, k, k, k, k, k}, {k, k, k, k, k, QStringLiteral("A")},
         {k, k, k, k, k, QStringLiteral("B")}},
        {"ragged text with option", QStringLiteral("a\tb\rc\td\te\rf\r"), false, true, 0, 1,
         {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("f"), k, k, k},
         {QStringLiteral("b"), QStringLiteral("d"), k, k, k, k},
         {k, QStringLiteral("e"), k, k, k, k}},
        {"empty line and trailing tab empty their cells", QStringLiteral("a\t\r\r"), false, true,
         0, 1, {QStringLiteral("a"), QString(), k, k, k, k}, {QString(), k, k, k, k, k},
         {k, k, k, k, k, k}},
        {"a quoted field with LF becomes a two-line cell", QStringLiteral("p\t\"x\ny\"\n"), true,
         false, 0, 1, {QStringLiteral("p"), k, k, k, k, k}, {QStringLiteral("x\ry"), k, k, k, k, k},
         {k, k, k, k, k, k}},
        {"a spreadsheet's text with option", QStringLiteral("a\tb\r\n\"c\r\n\"\"d\"\"\"\te\r\n"), false,
         true, 0, 1, {QStringLiteral("a"), QStringLiteral("c\r\"d\""), k, k, k, k},
         {QStringLiteral("b"), QStringLiteral("e"), k, k, k, k}, {k, k, k, k, k, k}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w->document().setSavePoint();
        w->close();
        delete w;
        w = new MultiLineWindow;
        w->useAppSettings(settings);
        w->start();
        w->show();
        // A table of six rows and four columns, all "k", built the same way for every case.
        for (int i = 0; i < 4; ++i)
            DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddCol"));
        for (int i = 0; i < 6; ++i)
            DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddRow"));
        for (int r = 0; r < 6; ++r)
            for (int col = 0; col < 4; ++col)
                w->grid()->cells().setCell(r, col, k);
        click(c.row, c.column);
        // Our own block goes in with its marker; the other texts reach the clipboard as plain text
        // from another program.
        if (c.marker)
            clipblock::put(c.text);
        else
            QGuiApplication::clipboard()->setText(c.text);
        DocumentWindowProbe(*w).editPasteAs(c.option);
        // The corner's value is in the editor until it stores it.
        click(0, 0);
        EXPECT_EQ(texts(1), c.column1);
        EXPECT_EQ(texts(2), c.column2);
        EXPECT_EQ(texts(3), c.column3);
        // Column 0 lies left of every paste start and must not change.
        EXPECT_EQ(texts(0), QStringList(6, k));
        EXPECT_TRUE(w->document().isModified());
    }
}

TEST_F(MultiEdit, BlocksTravelToAndFromAPlainTextProgram)
{
    table(5, 3);
    const QStringList row0{"a", "", "x\ry"}, row1{"say \"hi\"", "t\tu", "表〜"};
    for (int c = 0; c < 3; ++c) {
        w->grid()->cells().setCell(0, c, row0[c]);
        w->grid()->cells().setCell(1, c, row1[c]);
    }
    w->grid()->table().setCheck(1, 1, true);
    // The window is made active before the keys are sent, so Ctrl+C and Ctrl+V reach the window as
    // its commands.
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    click(0, 0);
    click(1, 2, Qt::ShiftModifier);
    // Copies rows 0 to 1 and columns 0 to 2.
    QTest::keyClick(editor(), Qt::Key_C, Qt::ControlModifier);
    // What another program reads: rows ended by LF, the cells that need it in quotes.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("a\t\t\"x\ny\"\n\"say \"\"hi\"\"\"\t\"t\tu\"\t表〜\n"));

    // Our own block comes back cell for cell; check marks stay where they were.
    click(3, 0);
    // Our block pastes at (3,0) into rows 3 to 4 and columns 0 to 2.
    QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier);
    click(0, 0);
    EXPECT_EQ(texts(0).mid(3), (QStringList{"a", "say \"hi\""}));
    EXPECT_EQ(texts(1).mid(3), (QStringList{"", "t\tu"}));
    EXPECT_EQ(texts(2).mid(3), (QStringList{"x\ry", "表〜"}));
    EXPECT_TRUE(bool(w->grid()->table().check(1, 1)));
    // The mark on (1,1) is not copied with the texts: (4,1) stays unchecked.
    EXPECT_FALSE(bool(w->grid()->table().check(4, 1)));

    // The other program hands back its own text, CR LF rows and a quoted two-line cell: Option
    // lays it out as a block.
    QGuiApplication::clipboard()->setText(QStringLiteral("p\t\"q\r\nr\"\r\ns\ts2\r\n"));
    click(3, 0);
    QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    click(0, 0);
    EXPECT_EQ(texts(0).mid(3), (QStringList{"p", "s"}));
    EXPECT_EQ(texts(1).mid(3), (QStringList{"q\rr", "s2"}));
    // This text has only two fields per line, so column 2 keeps what the earlier paste put there.
    EXPECT_EQ(texts(2).mid(3), (QStringList{"x\ry", "表〜"}));

    // Without Option the open editor takes the first line of another program's text, whatever
    // ends its lines.
    QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
    click(2, 2);
    editor()->selectAll();
    QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier);
    // The paste stops at the LF, so only "one" reaches the editor.
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("one"));
    click(0, 0);
    EXPECT_EQ(w->grid()->cells().cellText(2, 2), QStringLiteral("one"));
    // The rest of the text is not laid out below, and (3,2) keeps its earlier value.
    EXPECT_EQ(w->grid()->cells().cellText(3, 2), QStringLiteral("x\ry"));
}

TEST_F(MultiEdit, PasteRowAndColumnExtents)
{
    table(6, 3);
    // The editor stands on (2,1) in a table of six rows and three columns.
    click(2, 1);
    // Two lines from row 2 end at row 3.
    EXPECT_EQ(DocumentWindowProbe(*w).pasteLastRow(QStringLiteral("a\rb\r")), 3);
    // LF and CRLF both end rows, but the LF inside the quoted field does not, so three rows end at
    // row 4.
    EXPECT_EQ(DocumentWindowProbe(*w).pasteLastRow(QStringLiteral("a\nb\r\n\"c\nd\"\n")), 4);
    // An empty second line still counts as a row, so the paste ends at row 3.
    EXPECT_EQ(DocumentWindowProbe(*w).pasteLastRow(QStringLiteral("a\r\r")), 3);
    // A line with no ending is a single row, ending at row 2.
    EXPECT_EQ(DocumentWindowProbe(*w).pasteLastRow(QStringLiteral("a")), 2);
    // Three fields from column 1 end at column 3: the trailing tab starts a third, empty field.
    EXPECT_EQ(DocumentWindowProbe(*w).pasteLastColumn(QStringLiteral("a\tb\t")), 3);
    // Empty text still covers the start column.
    EXPECT_EQ(DocumentWindowProbe(*w).pasteLastColumn(QString()), 1);
}

// ---- rows and columns ----------------------------------------------------------------------------

TEST_F(MultiEdit, AddingColumnsToADocumentWithout)
{
    // A new window has no columns shown; the first added column turns the header on and gets the
    // heading "0".
    EXPECT_FALSE(w->header()->showsColumns());
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddCol"));
    EXPECT_TRUE(w->header()->showsColumns());
    EXPECT_EQ(w->grid()->cells().columnCount(), 1);
    EXPECT_EQ(w->grid()->table().headings().value(0), QStringLiteral("0"));
    // The status reads the current cell, then the column and row counts.
    EXPECT_EQ(DocumentWindowProbe(*w).statusText(), QStringLiteral("[0,0] 1列 x 0行"));
    EXPECT_TRUE(w->document().isModified());
    for (int i = 1; i < 64; ++i)
        DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddCol"));
    EXPECT_EQ(w->grid()->cells().columnCount(), 64);
    fw::testing::pushButton(2);
    // The 65th column is refused with a caution answered by button 2, and the count stays 64.
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddCol"));
    EXPECT_EQ(fw::testing::asked().last().message, QStringLiteral("作成できる列は最大６４列迄です。"));
    EXPECT_EQ(w->grid()->cells().columnCount(), 64);
}

TEST_F(MultiEdit, GenerateRowsAcceptsOneToNineHundredNinetyNine)
{
    struct Case {
        const char *typed;
        bool ok;
        int added;
        bool refused;
    } cases[] = {{"999", true, 999, false}, {"1000", true, 0, true}, {"0", true, 0, true},
                 {"abc", true, 0, true},    {"2.5", true, 2, false},  {"１２", true, 12, false},
                 {"5", false, 0, false}};
    table(0, 1);
    for (const Case &c : cases) {
        // Clears the record of questions, so first() below is this case's prompt.
        fw::testing::reset();
        tablerows::removeAllRows(*w->grid());
        w->document().setSavePoint();
        fw::testing::pushText(QString::fromUtf8(c.typed), c.ok ? 1 : 0);
        // Answers the range caution that follows a refused number.
        if (c.refused)
            fw::testing::pushButton(1);
        DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableGenRow"));
        EXPECT_EQ(w->grid()->table().rows(), c.added) << c.typed;
        EXPECT_EQ(fw::testing::asked().first().message, QStringLiteral("行数を入力して下さい。(1〜999)"));
        // The range caution is the last question exactly when the number was refused.
        EXPECT_EQ(fw::testing::asked().last().message == QStringLiteral("1〜999の数を入力して下さい。"),
                  c.refused) << c.typed;
        // Changed only where rows were made.
        EXPECT_EQ(w->document().isModified(), c.added > 0) << c.typed;
        EXPECT_EQ(DocumentWindowProbe(*w).statusText(), QStringLiteral("[0,0] 1列 x %1行").arg(c.added));
    }
}

TEST_F(MultiEdit, GenerateColumnsUpToSixtyFourInAll)
{
    struct Case {
        int present;
        const char *typed;
        int after;
        bool refused;
    } cases[] = {{0, "64", 64, false}, {10, "54", 64, false}, {10, "55", 10, true},
                 {0, "２", 2, false}, {0, "2", 2, false}};
    for (const Case &c : cases) {
        fw::testing::reset();
        // Each case starts from no columns; delete-all asks first, and CautionAction confirms it.
        if (w->header()->showsColumns()) {
            fw::testing::pushButton(Globals::CautionAction);
            DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableDelAll"));
        }
        for (int i = 0; i < c.present; ++i)
            DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddCol"));
        w->document().setSavePoint();
        fw::testing::pushText(QString::fromUtf8(c.typed), 1);
        if (c.refused)
            fw::testing::pushButton(Globals::CautionAction);
        DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableGenCol"));
        // A window that shows no columns still reports one cell column, as the delete-all tests
        // show, so it is counted as 0 here.
        EXPECT_EQ(w->header()->showsColumns() ? w->grid()->cells().columnCount() : 0, c.after)
            << c.present << " " << c.typed;
        // The prompt is the last question, or the one before last when the refusal caution
        // followed it.
        EXPECT_EQ(fw::testing::asked().value(fw::testing::asked().size() - (c.refused ? 2 : 1)).message,
                  QStringLiteral("列数を入力して下さい。(総計64迄)"));
        if (c.refused) {
            EXPECT_EQ(fw::testing::asked().last().message,
                      QStringLiteral("作成できる列は最大６４列迄です。"));
        }
        // Changed only where columns were made.
        EXPECT_EQ(w->document().isModified(), c.after != c.present) << c.present << " " << c.typed;
    }
}

TEST_F(MultiEdit, InsertAndRemoveRows)
{
    table(3, 1);
    // With no row chosen, inserting a row appends an empty row after row 2.
    static_cast<GridView *>(w->grid())->chooseRow(-1);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableInsRow"));
    EXPECT_EQ(texts(0), (QStringList{QStringLiteral("0,0"), QStringLiteral("1,0"),
                                     QStringLiteral("2,0"), QString()}));
    // With row 1 chosen, the new row goes before it, and "1,0" moves down to row 2.
    static_cast<GridView *>(w->grid())->chooseRow(1);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableInsRow"));
    EXPECT_EQ(texts(0).mid(0, 3), (QStringList{QStringLiteral("0,0"), QString(), QStringLiteral("1,0")}));
    static_cast<GridView *>(w->grid())->chooseRow(0);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableDelRow"));
    EXPECT_EQ(w->grid()->table().rows(), 4);
    EXPECT_EQ(DocumentWindowProbe(*w).statusText(), QStringLiteral("[0,0] 1列 x 4行"));
    // A selection beyond the rows counts as none.
    static_cast<GridView *>(w->grid())->chooseRow(10);
    fw::testing::pushButton(2);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableDelRow"));
    EXPECT_EQ(fw::testing::asked().last().message, QStringLiteral("削除したい行を選択して下さい。"));
    EXPECT_EQ(w->grid()->table().rows(), 4);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableInsRow"));
    EXPECT_EQ(w->grid()->table().rows(), 5);
}

TEST_F(MultiEdit, DeleteAllRowsAsksFirstAndEndsABlockBeyondTheRows)
{
    table(3, 2);
    click(0, 0);
    click(2, 1, Qt::ShiftModifier);
    ASSERT_EQ(block(), (QList<int>{0, 0, 2, 1}));
    // The first button cancels, and nothing changes.
    fw::testing::pushButton(1); // キャンセル
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableDelAllRow"));
    EXPECT_EQ(w->grid()->table().rows(), 3);
    EXPECT_FALSE(w->document().isModified());
    // The second button confirms: every row goes, the two columns stay, and the block that now
    // lies beyond the rows ends.
    fw::testing::pushButton(2);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableDelAllRow"));
    EXPECT_EQ(fw::testing::asked().last().message, QStringLiteral("本当に全ての行を削除しますか？"));
    EXPECT_EQ(fw::testing::asked().last().buttons.value(0), QStringLiteral("実行"));
    EXPECT_EQ(w->grid()->table().rows(), 0);
    EXPECT_EQ(w->grid()->cells().columnCount(), 2);
    EXPECT_EQ(block(), QList<int>{});
    EXPECT_EQ(DocumentWindowProbe(*w).statusText(), QStringLiteral("[0,0] 2列 x 0行"));
}

TEST_F(MultiEdit, InsertAndRemoveColumns)
{
    table(2, 3);
    w->grid()->table().setCheck(0, 1, true);
    click(0, 0);
    click(1, 1, Qt::ShiftModifier);
    ASSERT_EQ(block(), (QList<int>{0, 0, 1, 1}));
    // Column 1 is chosen; the new column goes in at that position.
    w->grid()->columnLayout().setSelectedColumn(1);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableInsCol"));
    // Inserting a column ends the block.
    EXPECT_EQ(block(), QList<int>{});
    EXPECT_EQ(w->grid()->cells().columnCount(), 4);
    EXPECT_EQ(w->grid()->table().headings().value(1), QStringLiteral("1"));
    // The old column 1 and its check mark move to column 2; the new column 1 is empty and takes
    // the heading "1".
    EXPECT_EQ(w->grid()->cells().cellText(0, 2), QStringLiteral("0,1"));
    EXPECT_TRUE(bool(w->grid()->table().check(0, 2)));
    EXPECT_TRUE(w->grid()->cells().cellText(0, 1).isEmpty());
    const int total = w->grid()->columnLayout().totalWidth();
    // Column 3 is set to 40 wide, and the total is adjusted from its former 100 to 40.
    editLooks(*w->grid(), [&](model::ColumnLooks &edit) { edit.width[3] = 40; });
    w->grid()->columnLayout().setTotalWidth(total - 100 + 40);
    w->grid()->columnLayout().setSelectedColumn(3);
    // Deleting column 3 takes its 40 from the total and leaves no column chosen; a second delete
    // then asks for a column.
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableDelCol"));
    EXPECT_EQ(w->grid()->cells().columnCount(), 3);
    EXPECT_EQ(w->grid()->columnLayout().totalWidth(), total - 100);
    EXPECT_EQ(w->grid()->columnLayout().selectedColumn(), -1);
    fw::testing::pushButton(2);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableDelCol"));
    EXPECT_EQ(fw::testing::asked().last().message, QStringLiteral("削除したい列を選択して下さい。"));
}

TEST_F(MultiEdit, RemovingTheOnlyColumnLeavesADocumentWithoutColumns)
{
    table(2, 1);
    w->grid()->columnLayout().setSelectedColumn(0);
    // The only column is removed: the header shows no columns and the layout has none, though one
    // cell column remains.
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableDelCol"));
    EXPECT_FALSE(w->header()->showsColumns());
    EXPECT_EQ(w->grid()->cells().columnCount(), 1);
    EXPECT_FALSE(w->grid()->columnLayout().hasColumns());
    // Adding a column reuses the remaining cell column, so the count stays 1.
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddCol"));
    EXPECT_EQ(w->grid()->cells().columnCount(), 1);
    EXPECT_TRUE(w->header()->showsColumns());
}

TEST_F(MultiEdit, InsertColumnMessages)
{
    struct Case {
        int rows, heading;
        const char *message;
    };
    // No rows refuses the insert outright. With rows, no chosen heading (-1) or a heading past the
    // two columns (7) asks for a column.
    const Case cases[] = {{0, 0, "行がないと、挿入はできません。"}, {2, -1, "列を指定して下さい。"},
                          {2, 7, "列を指定して下さい。"}};
    table(0, 2);
    for (const Case &c : cases) {
        // Rows carry over from case to case, so the count is only topped up to what the case
        // needs.
        while (w->grid()->table().rows() < c.rows)
            tablerows::addRow(*w->grid(), QString());
        w->grid()->columnLayout().setSelectedColumn(c.heading);
        fw::testing::pushButton(2);
        DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableInsCol"));
        EXPECT_EQ(fw::testing::asked().last().message, QString::fromUtf8(c.message));
        EXPECT_EQ(w->grid()->cells().columnCount(), 2);
    }
}

TEST_F(MultiEdit, DeleteAllLeavesNoColumnsAndMarksTheWindow)
{
    table(3, 3);
    fw::testing::pushButton(2);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableDelAll"));
    EXPECT_EQ(fw::testing::asked().last().message, QStringLiteral("本当に全ての行列を削除しますか？"));
    EXPECT_FALSE(w->header()->showsColumns());
    EXPECT_EQ(w->grid()->table().rows(), 0);
    // The status reports 0 columns even though one cell column remains.
    EXPECT_EQ(w->grid()->cells().columnCount(), 1);
    EXPECT_EQ(w->grid()->columnLayout().selectedColumn(), -1);
    EXPECT_EQ(DocumentWindowProbe(*w).statusText(), QStringLiteral("[0,0] 0列 x 0行"));
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(w->isWindowModified());
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddCol"));
    EXPECT_EQ(w->grid()->cells().columnCount(), 1);
    // A column added after delete-all starts at the default width, with the heading "0".
    EXPECT_EQ(w->grid()->columnLayout().looks().width.value(0), w->grid()->columnLayout().defaultColumnWidth());
    EXPECT_EQ(w->grid()->table().headings().value(0), QStringLiteral("0"));
}

// ---- sorting -------------------------------------------------------------------------------------

TEST_F(MultiEdit, RowSortsByTextAndNumber)
{
    struct Case {
        const char *name;
        bool ascending, text;
        QStringList in, out;
    };
    // Numeric ascending puts "abc" and the empty cell first, in their input order, then 9 before
    // 10. Text ascending puts "10" before "9". Numeric descending treats 1.5 and 1.50 as equal and
    // keeps their order.
    const Case cases[] = {
        {"numeric ascending", true, false,
         {QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("abc"), QString()},
         {QStringLiteral("abc"), QString(), QStringLiteral("9"), QStringLiteral("10")}},
        {"text ascending", true, true, {QStringLiteral("9"), QStringLiteral("10")},
         {QStringLiteral("10"), QStringLiteral("9")}},
        {"numeric descending", false, false,
         {QStringLiteral("1.5"), QStringLiteral("-2"), QStringLiteral("1.50")},
         {QStringLiteral("1.5"), QStringLiteral("1.50"), QStringLiteral("-2")}},
    };
    table(0, 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tablerows::removeAllRows(*w->grid());
        for (int r = 0; r < c.in.size(); ++r) {
            tablerows::addRow(*w->grid(), QString());
            w->grid()->cells().setCell(r, 1, c.in[r]);
            // Column 0 holds each row's original index, so the row that started as row 0 can be
            // found after the sort.
            w->grid()->cells().setCell(r, 0, QString::number(r));
        }
        // The mark on row 0 should travel with that row.
        w->grid()->table().setCheck(0, 0, true);
        w->document().setSavePoint();
        w->grid()->columnLayout().setSelectedColumn(1);
        if (c.ascending)
            DocumentWindowProbe(*w).runMenuCommand(c.text ? QStringLiteral("OpSortA") : QStringLiteral("OpSortAn"));
        else
            DocumentWindowProbe(*w).runMenuCommand(c.text ? QStringLiteral("OpSortD") : QStringLiteral("OpSortDn"));
        EXPECT_EQ(texts(1), c.out);
        EXPECT_TRUE(w->document().isModified());
        // Row 0 kept its check mark wherever it went.
        const int at = texts(0).indexOf(QStringLiteral("0"));
        EXPECT_TRUE(bool(w->grid()->table().check(at, 0)));
    }
    // Without a selected column the sorts are not offered: choosing one runs nothing.
    w->grid()->columnLayout().setSelectedColumn(-1);
    w->document().setSavePoint();
    const qsizetype asked = fw::testing::asked().size();
    // runMenuCommand reports false because no command ran, and no question was asked.
    EXPECT_FALSE(DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("OpSortA")));
    EXPECT_EQ(fw::testing::asked().size(), asked);
    EXPECT_FALSE(w->document().isModified());
}

TEST_F(MultiEdit, CancelledSortLeavesTheRowsAsTheyWere)
{
    // Texts and numbers out of order in column 1; a check mark and a taller row in row 0.
    table(3000, 2);
    for (int r = 0; r < 3000; ++r)
        w->grid()->cells().setCell(r, 1, QString::number((r * 7919) % 3001));
    w->grid()->table().setCheck(0, 0, true);
    // Row 0 is made three times as tall as row 1, so a cancelled sort must also bring back the row
    // heights.
    w->grid()->table().setRowHeight(0, 3 * w->grid()->table().heights().at(1));
    const QStringList before0 = texts(0), before1 = texts(1);
    w->grid()->columnLayout().setSelectedColumn(1);
    for (const bool text : {true, false}) {
        SCOPED_TRACE(text ? "text" : "numbers");
        w->document().setSavePoint();
        {
            // Cancels the next progress dialog for as long as this scope lasts, so the sort
            // started here is the one cancelled.
            testsupport::CancelNextProgress cancel;
            DocumentWindowProbe(*w).runMenuCommand(text ? QStringLiteral("OpSortD") : QStringLiteral("OpSortDn"));
        }
        // The sort showed progress, and the cancel reached it.
        EXPECT_EQ(fw::testing::asked().last().kind, QStringLiteral("progress"));
        EXPECT_EQ(fw::testing::asked().last().message, QStringLiteral("並べ替えています…"));
        // No queued answer is left over for the next pass.
        EXPECT_EQ(fw::testing::pending(), 0);
        EXPECT_EQ(texts(0), before0);
        EXPECT_EQ(texts(1), before1);
        EXPECT_TRUE(bool(w->grid()->table().check(0, 0)));
        EXPECT_EQ(w->grid()->table().heights().at(0), 3 * w->grid()->table().heights().at(1));
        // Cancelled, the sort leaves texts, marks, heights and the save state as they were.
        EXPECT_FALSE(w->document().isModified());
    }
    // Not cancelled, the same sort orders the rows.
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("OpSortDn"));
    const QStringList sorted = texts(1);
    // Checks every neighbouring pair in descending numeric order.
    for (int r = 1; r < sorted.size(); ++r)
        ASSERT_GE(sorted[r - 1].toInt(), sorted[r].toInt()) << r;
    EXPECT_TRUE(w->document().isModified());
}

TEST_F(MultiEdit, ColumnsOrderedByHeading)
{
    table(1, 3);
    const QStringList heads = {QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("1")};
    for (int c = 0; c < 3; ++c)
        w->grid()->columnLayout().tableModel().setHeading(c, heads[c]);
    // Numeric order of the headings 2, 10 and 1 is 1, 2, 10. The column headed "1" was column 2,
    // so (0,0) now reads "0,2".
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("OpSortColAn"));
    EXPECT_EQ(w->grid()->table().headings().mid(0, 3), (QStringList{QStringLiteral("1"), QStringLiteral("2"),
                                                                    QStringLiteral("10")}));
    // Cells travel with their heading.
    EXPECT_EQ(w->grid()->cells().cellText(0, 0), QStringLiteral("0,2"));
    EXPECT_TRUE(w->document().isModified());
    // Text order puts "10" between "1" and "2".
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("OpSortColA"));
    EXPECT_EQ(w->grid()->table().headings().mid(0, 3), (QStringList{QStringLiteral("1"), QStringLiteral("10"),
                                                                    QStringLiteral("2")}));
    w->document().setSavePoint();
    // Sorting columns that are already in order does not mark the document.
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("OpSortColA"));
    EXPECT_FALSE(w->document().isModified());
}

// ---- moving, clearing, checking ------------------------------------------------------------------

TEST_F(MultiEdit, ColumnUnderAPointAndMovingColumns)
{
    table(1, 4);
    w->control<QScrollBar>(QStringLiteral("hscrollbar"))->setMaximum(1000);
    w->control<QScrollBar>(QStringLiteral("hscrollbar"))->setValue(50);
    // With the bar at 50, header x 50 is content x 100 and still column 0, and x 51 is in column
    // 1. x -60 lands at -10, left of every column, which gives -1.
    EXPECT_EQ(DocumentWindowProbe(*w).columnAtHeaderX(49), 0);
    EXPECT_EQ(DocumentWindowProbe(*w).columnAtHeaderX(50), 0);
    EXPECT_EQ(DocumentWindowProbe(*w).columnAtHeaderX(51), 1);
    EXPECT_EQ(DocumentWindowProbe(*w).columnAtHeaderX(-60), -1);
    w->control<QScrollBar>(QStringLiteral("hscrollbar"))->setValue(0);
    w->grid()->columnLayout().setSelectedColumn(0);
    // Column 0 goes to position 2, and columns 1 and 2 shift left by one; the selection ends.
    DocumentWindowProbe(*w).moveSelectedColumn(2);
    EXPECT_EQ(w->grid()->cells().cellText(0, 2), QStringLiteral("0,0"));
    EXPECT_EQ(w->grid()->cells().cellText(0, 0), QStringLiteral("0,1"));
    EXPECT_EQ(w->grid()->columnLayout().selectedColumn(), -1);
    EXPECT_EQ(DocumentWindowProbe(*w).statusText(), QStringLiteral("[0,0] 4列 x 1行"));
    fw::testing::pushButton(2);
    // No column is selected after the move, so a second move asks for one.
    DocumentWindowProbe(*w).moveSelectedColumn(1);
    EXPECT_EQ(fw::testing::asked().last().message, QStringLiteral("列を指定して下さい。"));
}

TEST_F(MultiEdit, MovingAColumnWithoutRowsIsRefused)
{
    table(0, 2);
    w->grid()->columnLayout().setSelectedColumn(0);
    fw::testing::pushButton(2);
    DocumentWindowProbe(*w).moveSelectedColumn(1);
    EXPECT_EQ(fw::testing::asked().last().message, QStringLiteral("行がないと、入れ替えはできません。"));
}

TEST_F(MultiEdit, ClearColumnAndClearAllKeepChecks)
{
    table(2, 2);
    w->grid()->table().setCheck(1, 1, true);
    w->grid()->columnLayout().setSelectedColumn(1);
    // The first button cancels, and the column keeps its text.
    fw::testing::pushButton(1);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("OpClrCol"));
    EXPECT_EQ(w->grid()->cells().cellText(0, 1), QStringLiteral("0,1"));
    fw::testing::pushButton(2);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("OpClrCol"));
    EXPECT_EQ(fw::testing::asked().last().message, QStringLiteral("本当に列の全ての内容をクリアしますか？"));
    // Confirmed, column 1 is emptied in every row, column 0 keeps its text and the check mark
    // stays.
    EXPECT_EQ(texts(1), (QStringList{QString(), QString()}));
    EXPECT_EQ(w->grid()->cells().cellText(0, 0), QStringLiteral("0,0"));
    EXPECT_TRUE(bool(w->grid()->table().check(1, 1)));
    EXPECT_TRUE(w->document().isModified());
    fw::testing::pushButton(2);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("OpClrAll"));
    EXPECT_EQ(texts(0), (QStringList{QString(), QString()}));
    // Clear-all empties every cell but keeps the table's size.
    EXPECT_EQ(w->grid()->cells().columnCount(), 2);
    EXPECT_EQ(w->grid()->table().rows(), 2);
    // Without a selected column nothing is asked.
    w->grid()->columnLayout().setSelectedColumn(-1);
    const auto asked = fw::testing::asked().size();
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("OpClrCol"));
    EXPECT_EQ(fw::testing::asked().size(), asked);
}

TEST_F(MultiEdit, CheckAllSetsEveryMarkAndMarksTheDocument)
{
    table(3, 2);
    editLooks(*w->grid(), [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::CheckBox; });
    w->grid()->columnLayout().setSelectedColumn(1);
    // Every row of the selected check-box column gets a mark, and the cell texts are untouched.
    DocumentWindowProbe(*w).onContextMenuItem(QStringLiteral("ColCheckAll"));
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(bool(w->grid()->table().check(r, 1)));
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(w->grid()->cells().cellText(0, 1), QStringLiteral("0,1"));
    w->document().setSavePoint();
    DocumentWindowProbe(*w).onContextMenuItem(QStringLiteral("ColCheckAll"));
    // Checking a column that is already fully checked changes nothing, so the document stays as
    // saved.
    EXPECT_FALSE(w->document().isModified()); // nothing changed
    DocumentWindowProbe(*w).onContextMenuItem(QStringLiteral("ColUncheckAll"));
    EXPECT_FALSE(bool(w->grid()->table().check(2, 1)));
    EXPECT_TRUE(w->document().isModified());
}

TEST_F(MultiEdit, ColumnMoveMarkerIsADottedFrameWhileDragging)
{
    QImage img(100, 20, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        DocumentWindowProbe(*w).paintColumnMoveMarker(p, 100, 20);
    }
    // With no column dragged, the marker draws nothing.
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::white));
    table(2, 4);
    w->grid()->columnLayout().setSelectedColumn(0);
    ticks->advance(600);
    // Mouse down on the selected column 0 at x 50, then a drag to x 120, so a drag is under way.
    DocumentWindowProbe(*w).onHeaderMouseDown(50, 10);
    DocumentWindowProbe(*w).onHeaderMouseDrag(120, 10);
    {
        QPainter p(&img);
        DocumentWindowProbe(*w).paintColumnMoveMarker(p, 100, 20);
    }
    // The top edge is dotted: pixels 0 and 1 are dark while pixel 2 is white.
    EXPECT_EQ(img.pixelColor(0, 0), QColor(64, 64, 64));
    EXPECT_EQ(img.pixelColor(1, 0), QColor(64, 64, 64));
    EXPECT_EQ(img.pixelColor(2, 0), QColor(Qt::white));
    // Dark pixels on the bottom edge and the right edge, and white at the centre: only a frame is
    // drawn.
    EXPECT_EQ(img.pixelColor(3, 19), QColor(64, 64, 64));
    EXPECT_EQ(img.pixelColor(99, 3), QColor(64, 64, 64));
    EXPECT_EQ(img.pixelColor(50, 10), QColor(Qt::white));
}

// ---- links ---------------------------------------------------------------------------------------

TEST(MultiLinkTest, AddressesForCellTexts)
{
    struct Case {
        const char *text, *url;
    };
    // Rules the cases show: spaces are trimmed and the scheme is lower-cased. http, https, ftp and
    // mailto are kept, a bare address with @ becomes mailto, and a bare host becomes http. Any
    // other scheme gives an empty URL, missing slashes are added, and host:port is not taken for a
    // scheme.
    const Case cases[] = {
        {"http://example.jp/a", "http://example.jp/a"},
        {"https://example.jp", "https://example.jp"},
        {"HTTPS://example.jp", "https://example.jp"},
        {"ftp://files.example.jp", "ftp://files.example.jp"},
        {"mailto:a@example.jp", "mailto:a@example.jp"},
        {"a@example.jp", "mailto:a@example.jp"},
        {"example.jp", "http://example.jp"},
        {"  example.jp  ", "http://example.jp"},
        {"", ""},
        {"   ", ""},
        {"javascript:alert(1)", ""},
        // Another scheme opens nothing: no local file, script, share or other program.
        {"file:///etc/passwd", ""},
        {"FILE:/etc/passwd", ""},
        {"data:text/html,<b>x</b>", ""},
        {"smb://host/share", ""},
        {"x-app:run", ""},
        {"C:\\Windows", ""},
        // Ours, written without (or with too many) slashes.
        {"http:example.jp", "http://example.jp"},
        {"http:host", "http://host"},
        {"HTTPS:example.jp/a", "https://example.jp/a"},
        {"ftp:files.example.jp", "ftp://files.example.jp"},
        {"mailto://a@example.jp", "mailto:a@example.jp"},
        // A host with a port is no scheme.
        {"example.jp:8080/a", "http://example.jp:8080/a"},
        {"localhost:8080", "http://localhost:8080"},
        {"http:", ""},
        // A mail link keeps its address, subject and body; nothing else reaches the mail program.
        {"mailto:a@example.jp?attach=/etc/passwd", "mailto:a@example.jp"},
        {"a@example.jp?subject=Hi&attach=/home/u/.ssh/id_rsa&body=x", "mailto:a@example.jp?subject=Hi&body=x"},
        {"MAILTO:a@example.jp?Attachment=%2Fetc%2Fpasswd&Subject=%E4%BA%88", "mailto:a@example.jp?Subject=予"},
        {"mailto:a@example.jp?cc=b@example.jp&%61ttach=/x&bcc=c@example.jp&to=d@example.jp", "mailto:a@example.jp"},
        {"mailto:a@example.jp%3Fattach=/etc/passwd", "mailto:a@example.jp"},
        {"mailto:a@example.jp#attach=/x", "mailto:a@example.jp"},
    };
    for (const Case &c : cases) {
        // Each text goes through urlForCell, and the resulting URL's string is compared.
        const QUrl u = MultiLink::urlForCell(QString::fromUtf8(c.text));
        EXPECT_EQ(u.toString(), QString::fromUtf8(c.url)) << c.text;
    }
}

TEST_F(MultiEdit, OptionClickOnALinkOpensItWithoutTheEditor)
{
    table(2, 2);
    editLooks(*w->grid(), [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::Link; });
    w->grid()->cells().setCell(0, 1, QStringLiteral("example.jp"));
    w->document().setSavePoint(); // the table as the test set it up is the document as saved
    QList<QUrl> opened;
    // Collects the URLs handed to the opener, so nothing is really opened.
    DocumentWindowProbe::linkOpener() = [&](const QUrl &u) { opened << u; };
    click(0, 1, Qt::AltModifier);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("http://example.jp"));
    EXPECT_EQ(edited(), QList<int>{});
    EXPECT_FALSE(w->document().isModified());
    // Without Option the link text is edited.
    click(0, 1);
    EXPECT_EQ(edited(), (QList<int>{0, 1}));
    EXPECT_EQ(opened.size(), 1);
    // The context menu's "アクセス" opens the cell under the context click.
    chooseFromCellMenu(0, 1, QStringLiteral("アクセス"));
    EXPECT_EQ(opened.size(), 2);
}

} // namespace

namespace {

// ---- context menus, header, placard ----------------------------------------------------------------

fw::testing::Answer menuChoice(const QString &item)
{
    // Builds an answer naming the item to pick, with the kind set to menu.
    fw::testing::Answer a;
    a.text = item;
    a.expectKind = QStringLiteral("menu");
    return a;
}

TEST_F(MultiEdit, RightClickOnACellOffersItsMenuAndSelectsTheColumn)
{
    table(4, 3);
    editLooks(*w->grid(), [&](model::ColumnLooks &edit) { edit.kind[2] = model::ColumnKind::Link; });
    fw::testing::push(menuChoice(QStringLiteral("列を選択")));
    ticks->advance(600);
    QTest::mouseClick(w->grid(), Qt::RightButton, Qt::NoModifier, cellCentre(1, 2));
    // A link column's menu offers three items, with the access item first.
    EXPECT_EQ(fw::testing::asked().last().buttons,
              (QStringList{QStringLiteral("アクセス"), QStringLiteral("行を選択"), QStringLiteral("列を選択")}));
    // Choosing the column from row 1 covers all four rows of column 2.
    EXPECT_EQ(block(), (QList<int>{0, 2, 3, 2}));
    // A text column's menu has no "アクセス".
    fw::testing::push(menuChoice(QStringLiteral("行を選択")));
    ticks->advance(600);
    QTest::mouseClick(w->grid(), Qt::RightButton, Qt::NoModifier, cellCentre(2, 0));
    EXPECT_EQ(fw::testing::asked().last().buttons.size(), 2);
    // The row block spans all three columns, and the right click opened no editor.
    EXPECT_EQ(block(), (QList<int>{2, 0, 2, 2}));
    EXPECT_EQ(edited(), QList<int>{});
}

TEST_F(MultiEdit, HeaderMenuFollowsTheKindOfTheSelectedColumn)
{
    table(3, 2);
    editLooks(*w->grid(), [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::CheckBox; });
    w->grid()->columnLayout().setSelectedColumn(0);
    // A text column's header menu has eight items; a check-box column's menu has three.
    EXPECT_EQ(DocumentWindowProbe(*w).headerMenuItems().size(), 8);
    w->grid()->columnLayout().setSelectedColumn(1);
    EXPECT_EQ(DocumentWindowProbe(*w).headerMenuItems(), (QStringList{"OpSetCol", "ColCheckAll", "ColUncheckAll"}));
    fw::testing::push(menuChoice(QStringLiteral("全てチェックする")));
    // Header x 150 falls in column 1, the selected check-box column, and the menu choice checks
    // all of its rows.
    QTest::mouseClick(w->control(QStringLiteral("head")), Qt::RightButton, Qt::NoModifier, QPoint(150, 10));
    EXPECT_TRUE(bool(w->grid()->table().check(2, 1)));
    EXPECT_EQ(w->grid()->cells().cellText(0, 0), QStringLiteral("0,0")); // no column moved
}

TEST_F(MultiEdit, DraggingAHeadingMovesTheColumn)
{
    table(2, 4);
    w->grid()->columnLayout().setSelectedColumn(0);
    ticks->advance(600);
    DocumentWindowProbe(*w).onHeaderMouseDown(50, 10);
    DocumentWindowProbe(*w).onHeaderMouseDrag(120, 10);
    EXPECT_TRUE(markerDrawn());
    // The marker is one column wide and sits at the drag x minus the 50 where the press began.
    EXPECT_EQ(w->control(QStringLiteral("columnMoveMarker"))->width(), 100);
    EXPECT_EQ(w->control(QStringLiteral("columnMoveMarker"))->x(), 120 - 50);
    ticks->advance(600);
    // Releasing at x 250, inside column 2, drops column 0 after column 2: the order becomes 1, 2,
    // 0, 3.
    DocumentWindowProbe(*w).onHeaderMouseUp(250, 10);
    EXPECT_FALSE(markerDrawn());
    EXPECT_EQ((QStringList{w->grid()->cells().cellText(0, 0), w->grid()->cells().cellText(0, 1), w->grid()->cells().cellText(0, 2),
                           w->grid()->cells().cellText(0, 3)}),
              (QStringList{QStringLiteral("0,1"), QStringLiteral("0,2"), QStringLiteral("0,0"),
                           QStringLiteral("0,3")}));
    EXPECT_EQ(w->grid()->columnLayout().selectedColumn(), -1);
    EXPECT_TRUE(w->document().isModified());
}

TEST_F(MultiEdit, PlacardClickEndsEditingAndTheBlock)
{
    table(3, 3);
    click(0, 0);
    // A row chosen from the cell menu: the block, with the editor still open, and typed into.
    chooseFromCellMenu(0, 0, QStringLiteral("行を選択"));
    ASSERT_EQ(block(), (QList<int>{0, 0, 0, 2}));
    ASSERT_EQ(static_cast<const GridView *>(w->grid())->editRow(), 0);
    editor()->setPlainText(QStringLiteral("kept"));
    w->grid()->columnLayout().setSelectedColumn(1);
    // A click on the status placard stores the editor's text, then ends the block, the editor, the
    // column selection and the current cell.
    QTest::mouseClick(w->control(QStringLiteral("statusPlacard")), Qt::LeftButton, Qt::NoModifier, QPoint(100, 5));
    EXPECT_EQ(block(), QList<int>{});
    EXPECT_EQ(w->grid()->cells().cellText(0, 0), QStringLiteral("kept"));
    EXPECT_EQ(w->grid()->columnLayout().selectedColumn(), -1);
    EXPECT_EQ(editorCell(), QList<int>{});
    EXPECT_EQ(edited(), QList<int>{});
    // As in the single-line window: no current cell or selected row is left either.
    EXPECT_EQ(current(), QList<int>{});
    EXPECT_EQ(static_cast<const GridView *>(w->grid())->listIndex(), -1);
}

} // namespace

namespace {

TEST_F(MultiEdit, CaretLandsUnderTheClickInAnyCell)
{
    table(3, 3);
    w->grid()->cells().setCell(2, 2, QStringLiteral("abcdefghijklmnop"));
    auto *g = w->grid();
    // rowTop and columnLeft are used without scroll offsets, which holds while the grid is
    // unscrolled.
    const int y = int(g->geometry().rowTop(2)) + g->table().heights().at(2) / 2;
    const int left = int(g->geometry().columnLeft(2));
    ticks->advance(600);
    // The click is 3 pixels into the cell; the next one is 60 pixels in.
    QTest::mouseClick(g, Qt::LeftButton, Qt::NoModifier, QPoint(left + 3, y));
    const int nearStart = editor()->textCursor().position();
    click(0, 0);
    ticks->advance(600);
    QTest::mouseClick(g, Qt::LeftButton, Qt::NoModifier, QPoint(left + 60, y));
    const int further = editor()->textCursor().position();
    // Measured in the cell, not from the grid's corner: a cell far from the corner still gets
    // its caret under the pointer.
    EXPECT_LE(nearStart, 1);
    EXPECT_GT(further, nearStart + 2);
    EXPECT_FALSE(editor()->textCursor().hasSelection());
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("abcdefghijklmnop"));
}

TEST_F(MultiEdit, KeyCatcherTakesTheMoveCommandsWhileNoCellIsEdited)
{
    table(3, 3);
    // Ctrl+End typed into the focus sink while no cell is edited opens the editor on the last
    // cell, (2,2).
    QTest::keyClick(w->control<QPlainTextEdit>(QStringLiteral("focusSink")), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(editorCell(), (QList<int>{2, 2}));
    EXPECT_EQ(static_cast<const GridView *>(w->grid())->editRow(), 2);
    // The key is taken as a command, and no text is left in the sink.
    EXPECT_TRUE(w->control<QPlainTextEdit>(QStringLiteral("focusSink"))->toPlainText().isEmpty());
}

} // namespace

namespace {

TEST_F(MultiEdit, BlockPasteStartsWhereTheEditorStands)
{
    table(2, 3);
    click(0, 0);
    // Moved by a key, the editor stands on (0, 1) while the clicked cell is still (0, 0).
    ASSERT_TRUE(DocumentWindowProbe(*w).runCellKey(QStringLiteral("cellEditField"), QString(), 48));
    clipblock::put(QStringLiteral("X\tY\r"));
    // The block starts at the editor, (0,1); the first field goes into the open editor.
    DocumentWindowProbe(*w).editPasteAs(false);
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("X"));
    // Closing the editor stores "X"; (0,0) keeps its text and "Y" has gone into (0,2).
    static_cast<GridView *>(w->grid())->editCell(-1, -1);
    EXPECT_EQ(w->grid()->cells().cellText(0, 0), QStringLiteral("0,0"));
    EXPECT_EQ(w->grid()->cells().cellText(0, 1), QStringLiteral("X"));
    EXPECT_EQ(w->grid()->cells().cellText(0, 2), QStringLiteral("Y"));
}

TEST_F(MultiEdit, SortingKeepsTheEditOnItsRecordSoAPasteLandsThere)
{
    table(2, 2);
    click(1, 1);
    w->grid()->columnLayout().setSelectedColumn(0);
    // Text descending on column 0 puts "1,0" before "0,0", so record 1 moves to the top.
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("OpSortD"));
    // Record 1 went first; the edit goes on on it.
    EXPECT_EQ(edited(), (QList<int>{0, 1}));
    EXPECT_EQ(static_cast<const GridView *>(w->grid())->editRow(), 0);
    EXPECT_EQ(static_cast<const GridView *>(w->grid())->editColumn(), 1);
    // Pasting after the sort lands in the moved record's cell; the other record keeps "0,1".
    clipblock::put(QStringLiteral("Z\r"));
    DocumentWindowProbe(*w).editPasteAs(false);
    static_cast<GridView *>(w->grid())->editCell(-1, -1);
    EXPECT_TRUE(w->grid()->cells().cellText(0, 1).contains(QLatin1Char('Z')));
    EXPECT_EQ(w->grid()->cells().cellText(1, 1), QStringLiteral("0,1"));
}

} // namespace

namespace {

TEST_F(MultiEdit, ToggleInsideAShiftSelectedCheckBoxColumnSetsTheWholeBlockOnce)
{
    table(5, 2);
    editLooks(*w->grid(), [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::CheckBox; });
    DocumentWindowProbe(*w).gridDrawList();
    // A plain click on a check-box cell toggles (0,1) on; the save point makes that the saved
    // state.
    click(0, 1);                        // toggles (0,1) on
    w->document().setSavePoint();
    click(3, 1, Qt::ShiftModifier);     // block rows 0..3 of the check-box column
    EXPECT_EQ(DocumentWindowProbe(*w).blockCheckBoxColumn(), 1);
    // A toggle inside a block of the check-box column sets rows 0 to 3 to the new state, leaves
    // row 4 alone, and ends the block.
    click(2, 1);                        // toggles (2,1) on, and the block follows it
    for (int r = 0; r <= 3; ++r)
        EXPECT_TRUE(bool(w->grid()->table().check(r, 1))) << r;
    EXPECT_FALSE(bool(w->grid()->table().check(4, 1)));
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(DocumentWindowProbe(*w).blockCheckBoxColumn(), -1);
    // With the block gone, a click toggles only its own cell: (1,1) goes off and (0,1) stays on.
    click(1, 1);                        // a later toggle is the cell's own
    EXPECT_FALSE(bool(w->grid()->table().check(1, 1)));
    EXPECT_TRUE(bool(w->grid()->table().check(0, 1)));
}

TEST_F(MultiEdit, MovedColumnTakesTheCurrentCellAlong)
{
    table(2, 4);
    click(1, 0);
    w->grid()->columnLayout().setSelectedColumn(0);
    // Column 0 moves to position 2, and the current cell, the editor and the edit all follow it
    // from (1,0) to (1,2).
    DocumentWindowProbe(*w).moveSelectedColumn(2);
    EXPECT_EQ(current(), (QList<int>{1, 2}));
    EXPECT_EQ(editorCell(), (QList<int>{1, 2}));
    // The edit goes on in the moved cell.
    EXPECT_EQ(edited(), (QList<int>{1, 2}));
}

} // namespace

namespace {

TEST_F(MultiEdit, ScrollBarsMoveTheGridInPixels)
{
    table(60, 8);
    // Recomputes the scroll range so the horizontal bar has room to move.
    w->grid()->columnLayout().updateScrollRange();
    ASSERT_GT(w->control<QScrollBar>(QStringLiteral("hscrollbar"))->maximum(), 0);
    ASSERT_GT(vbar()->maximum(), 0);
    // Bar values are pixels: 37 on the bar is a 37-pixel offset in the grid, and the same holds
    // vertically.
    w->control<QScrollBar>(QStringLiteral("hscrollbar"))->setValue(37);
    EXPECT_EQ(static_cast<const GridView *>(w->grid())->scrollPositionX(), 37);
    vbar()->setValue(45);
    EXPECT_EQ(static_cast<const GridView *>(w->grid())->scrollPosition(), 45);
    // A click brings the bar in line with the grid's own horizontal offset.
    click(0, 1);
    EXPECT_EQ(w->control<QScrollBar>(QStringLiteral("hscrollbar"))->value(), static_cast<const GridView *>(w->grid())->scrollPositionX());
}

TEST_F(MultiEdit, CancelledDeleteAllChangesNothing)
{
    table(2, 2);
    // Button 1 cancels the delete-all, so columns, rows and the save state stay as they were.
    fw::testing::pushButton(1);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableDelAll"));
    EXPECT_TRUE(w->header()->showsColumns());
    EXPECT_EQ(w->grid()->table().rows(), 2);
    EXPECT_FALSE(w->document().isModified());
}

} // namespace

namespace {

// A row chosen from the cell menu leaves the editor open over one of its cells; cutting or
// clearing the row must not have that cell's text come back when the editor closes.
TEST_F(MultiEdit, CutAndClearOfARowReachTheCellUnderTheOpenEditor)
{
    for (bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut" : "clear");
        // The second pass rebuilds the window. The editor left open by the cut pass is closed and
        // stored first, and the save point stops the close from meeting a change.
        if (!cut) {
            static_cast<GridView *>(w->grid())->editCell(-1, -1);
            w->document().setSavePoint();
            w->close();
            delete w;
            w = new MultiLineWindow;
            w->useAppSettings(settings);
            w->start();
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        table(3, 3);
        // The editor opens on (1,1), then choosing the row makes the block without closing the
        // editor.
        click(1, 1);
        chooseFromCellMenu(1, 1, QStringLiteral("行を選択"));
        ASSERT_EQ(block(), (QList<int>{1, 0, 1, 2}));
        ASSERT_EQ(static_cast<const GridView *>(w->grid())->editRow(), 1);
        cut ? DocumentWindowProbe(*w).editCut() : DocumentWindowProbe(*w).editClear();
        if (cut) {
            // The cut copies the whole row in the usual tab and LF layout.
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1,0\t1,1\t1,2\n"));
        }
        click(2, 2); // the editor leaves the row
        click(2, 2);
        // After the editor leaves row 1, (1,1) and (1,0) stay empty, so the editor's old text was
        // not written back.
        EXPECT_EQ(texts(1), (QStringList{QStringLiteral("0,1"), QString(), QStringLiteral("2,1")}));
        EXPECT_EQ(w->grid()->cells().cellText(1, 0), QString());
        // Outside the block the editor keeps its text.
        chooseFromCellMenu(0, 0, QStringLiteral("列を選択"));
        ASSERT_EQ(block(), (QList<int>{0, 0, 2, 0}));
        editor()->setPlainText(QStringLiteral("kept"));
        // Clear empties only the block's cells, and the editor keeps "kept".
        DocumentWindowProbe(*w).editClear();
        EXPECT_EQ(editor()->toPlainText(), QStringLiteral("kept"));
    }
}

} // namespace
