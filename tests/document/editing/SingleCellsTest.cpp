// The single-line window's cells: clicks, check boxes, status line, placard, highlighted block
// and its painting, links, the editor's alignment and caret, decimal-point columns and the
// cell-movement keys.
#include "SingleTestSupport.h"
#include "support/DocumentWindowProbe.h"
#include "support/LookEdits.h"

#include "support/WindowScenes.h"

#include "fw/KeyMap.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

using singletest::SingleWindow;

namespace {

// Collects every URL handed to it instead of opening it. QDesktopServices::setUrlHandler invokes
// the slot by its name "open", so renaming the slot silently breaks every link test. Q_OBJECT, and
// the moc include at the end of the file, are what make that name-based call reach it.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL received, in order; the link tests clear it before each case and expect either
    // none or exactly one.
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// Fixture for a shown single-line window. The key table and the installed key state exist before
// any test clicks or types, and the key state is emptied on both sides of each test so held keys
// cannot leak from one test into the next.
class SingleCells : public SingleWindow {
protected:
    void SetUp() override
    {
        SingleWindow::SetUp();
        // Eight key codes written into settings.keyCodes. The Tab, Return and Home/End movement
        // tests below depend on this exact table; changing an entry changes which key moves the
        // editor where.
        const int32_t keys[8] = {1024 + 115, 1024 + 2048 + 115, 1024 + 2048 + 119, 1024 + 119,
                                 4096 + 36, 36, 4096 + 48, 48};
        for (int i = 0; i < 8; ++i)
            settings.keyCodes[size_t(i)] = keys[i];
        // The key state is installed before it is cleared, and both happen before the window is
        // shown, so the first mouse move already sees no modifiers held.
        fw::KeyState::install();
        fw::KeyState::instance().clear();
        win->show();
        // The window must be exposed before any test sends mouse clicks; QVERIFY_QT records a
        // failure without aborting SetUp.
        QVERIFY_QT(QTest::qWaitForWindowExposed(win));
    }
    void TearDown() override
    {
        // Clearing the key state before the base tear-down stops a key left pressed by a failing
        // test from reaching the next one.
        fw::KeyState::instance().clear();
        SingleWindow::TearDown();
    }
    // The middle of a cell in the grid's viewport.
    QPoint cellPoint(int row, int column) const { return g()->geometry().cellRect(row, column).center(); }
    // Clicks the centre of the cell at row, column in the grid's viewport, so each click goes
    // through the real mouse path with the given modifiers.
    void click(int row, int column, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(g()->viewport(), Qt::LeftButton, mods, cellPoint(row, column));
    }
    // Reports a failed check through gtest and keeps running, returning the result so a caller
    // could branch on it.
    static bool QVERIFY_QT(bool b) { EXPECT_TRUE(b); return b; }
};

TEST_F(SingleCells, PlainClickOnTextCellOpensEditorAndSetsCurrentCell)
{
    table(3, 4);
    click(2, 1);
    EXPECT_TRUE(g()->editorOpen());
    EXPECT_EQ(g()->editRow(), 2);
    EXPECT_EQ(g()->editColumn(), 1);
    EXPECT_EQ(scenes::edited(win), (QList<int>{2, 1}));
    EXPECT_EQ(scenes::current(win), (QList<int>{2, 1}));
    // A plain text-cell click leaves no check-box column for the block and no selected list row.
    EXPECT_EQ(DocumentWindowProbe(*win).blockCheckBoxColumn(), -1);
    EXPECT_EQ(g()->listIndex(), -1);
    // Opening and leaving without typing changes nothing; typing shows the change mark at once,
    // the text reaching the document when it is stored.
    EXPECT_FALSE(win->document().isModified());
    // The key goes to the open line editor. Only the window's change mark reacts to it; the
    // document itself changes at storeEditor.
    QTest::keyClick(g()->activeCell(), Qt::Key_X);
    EXPECT_TRUE(win->isWindowModified());
    win->storeEditor();
    EXPECT_TRUE(win->document().isModified());
    // The cell menu acts on the cell clicked.
    fw::testing::pushText(QStringLiteral("行を選択"));
    QTest::mouseClick(g()->viewport(), Qt::RightButton, {}, cellPoint(3, 0));
    // With three columns, the row command gives a block of one row running from column 0 to column
    // 2.
    EXPECT_EQ(scenes::block(win), (QList<int>{2, 0, 2, 2}));
}

TEST_F(SingleCells, ShiftClickSpansBlockFromAnchor)
{
    table(4, 7);
    click(2, 1);
    // The Shift-click spans from the current cell (2,1) as anchor, and the current cell stays
    // there.
    click(5, 3, Qt::ShiftModifier);
    EXPECT_EQ(scenes::block(win), (QList<int>{2, 1, 5, 3}));
    EXPECT_EQ(scenes::current(win), (QList<int>{2, 1}));
    // A second Shift-click still anchors at (2,1). The corners come back ordered top-left first,
    // so the block reads {0,0,2,1} rather than {2,1,0,0}.
    click(0, 0, Qt::ShiftModifier);
    EXPECT_EQ(scenes::block(win), (QList<int>{0, 0, 2, 1}));
    // While a block is shown, keyboard focus rests on the hidden focus sink instead of a cell
    // editor.
    EXPECT_TRUE(win->control<QPlainTextEdit>(QStringLiteral("focusSink"))->hasFocus());
    // A plain click drops the block.
    click(1, 1);
    EXPECT_EQ(scenes::block(win), QList<int>{});
}

TEST_F(SingleCells, ShiftClickWithoutCurrentCellIsPlainClick)
{
    table(3, 3);
    // With no current cell there is no anchor, so the Shift-click falls back to a plain click: no
    // block, the cell becomes current, and the editor opens.
    click(1, 1, Qt::ShiftModifier);
    EXPECT_EQ(scenes::block(win), QList<int>{});
    EXPECT_EQ(scenes::current(win), (QList<int>{1, 1}));
    EXPECT_TRUE(g()->editorOpen());
}

TEST_F(SingleCells, CheckBoxBlockTakesStateOfClickedBox)
{
    table(2, 8);
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::CheckBox; });
    // The new look has to be applied before the click so the grid treats column 1 as check boxes.
    g()->columnLayout().applyLooksAndRedraw();
    click(1, 1);
    // Clicking a check box toggles it and makes it the current check box; no editor opens.
    EXPECT_EQ(scenes::listOf(DocumentWindowProbe(*win).currentCheckBox()), (QList<int>{1, 1}));
    EXPECT_FALSE(g()->editorOpen());
    EXPECT_TRUE(g()->cells().cellCheck(1, 1));
    // A single toggle is a change too.
    EXPECT_TRUE(win->document().isModified());
    // Marking the save point here means the isModified check below sees only the block change.
    win->document().setSavePoint();
    // The Shift-click from row 1 to row 6 gives all of those rows the state of the clicked box,
    // checked. Rows 0 and 7 stay clear, and afterwards no block check-box column remains.
    click(6, 1, Qt::ShiftModifier);
    EXPECT_EQ(DocumentWindowProbe(*win).blockCheckBoxColumn(), -1);
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(g()->cells().cellCheck(r, 1), r >= 1 && r <= 6) << r;
    EXPECT_TRUE(win->document().isModified());
}

// The current check box shows highlighted on its record, wherever a sort puts the record.
TEST_F(SingleCells, TheHighlightedCheckBoxFollowsItsRecordThroughASort)
{
    table(2, 4);
    // The record checked below is the one holding "a". It starts in row 2, so both sorts are
    // guaranteed to move it.
    const QStringList names{"d", "b", "a", "c"};
    for (int r = 0; r < 4; ++r)
        g()->cells().setCell(r, 0, names[r]);
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::CheckBox; });
    g()->columnLayout().applyLooksAndRedraw();
    click(2, 1);
    ASSERT_EQ(scenes::listOf(DocumentWindowProbe(*win).currentCheckBox()), (QList<int>{2, 1}));
    const QColor hl = QGuiApplication::palette().color(QPalette::Highlight);
    // Paints one cell's background into a white 4x4 image clipped to its own size, then samples
    // pixel (1,1). The result is the highlight colour, a stripe colour or white.
    auto shown = [&](int row, int col) {
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setClipRect(0, 0, 4, 4);
        DocumentWindowProbe(*win).paintCellBackground(p, row, col);
        p.end();
        return img.pixelColor(1, 1);
    };
    ASSERT_EQ(shown(2, 1), hl);
    // The sort commands act on the selected column, column 0 with the names.
    g()->columnLayout().setSelectedColumn(0);
    for (const bool ascending : {true, false}) {
        if (ascending)
            DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("OpSortA"));
        else
            DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("OpSortD"));
        // Names d,b,a,c sort A-Z to a,b,c,d, putting "a" at row 0, and Z-A to d,c,b,a, putting it
        // at row 3. The check mark and the highlight must both be found there.
        const int a = ascending ? 0 : 3; // where the record "a" stands now
        ASSERT_EQ(g()->shownCellText(a, 0), QStringLiteral("a"));
        EXPECT_TRUE(g()->cells().cellCheck(a, 1));
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(shown(r, 1), r == a ? hl : QColor(Qt::white)) << "row " << r << (ascending ? " A-Z" : " Z-A");
    }
}

TEST_F(SingleCells, SetHighLightOrdersCornersAndSpotsCheckBoxColumn)
{
    table(5, 10);
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.kind[4] = model::ColumnKind::CheckBox; });
    // The click at (5,3) followed by a Shift-click at (2,1) is stored with its corners ordered as
    // {2,1,5,3}. Because the block also covers column 3, no check-box column is spotted.
    click(5, 3);
    click(2, 1, Qt::ShiftModifier);
    EXPECT_EQ(scenes::block(win), (QList<int>{2, 1, 5, 3}));
    EXPECT_EQ(DocumentWindowProbe(*win).blockCheckBoxColumn(), -1);
    // The rows are given reversed (9 then 0), and the block lies only in column 4, the check-box
    // column, so that column is recorded.
    DocumentWindowProbe(*win).setHighlightedBlock(9, 4, 0, 4);
    EXPECT_EQ(DocumentWindowProbe(*win).blockCheckBoxColumn(), 4);
    // A block over more than the check boxes leaves the column as it was.
    DocumentWindowProbe(*win).setHighlightedBlock(0, 3, 9, 4);
    EXPECT_EQ(DocumentWindowProbe(*win).blockCheckBoxColumn(), 4);
}

TEST_F(SingleCells, ClickPastLastColumnChangesNothing)
{
    table(2, 3);
    click(0, 0);
    click(1, 1, Qt::ShiftModifier);
    ASSERT_EQ(scenes::block(win), (QList<int>{0, 0, 1, 1}));
    // The call reports the click as handled while the current cell and the existing block stay as
    // they were.
    EXPECT_TRUE(DocumentWindowProbe(*win).onCellClick(1, 5, 0, 0));
    EXPECT_EQ(scenes::current(win), (QList<int>{0, 0}));
    EXPECT_EQ(scenes::block(win), (QList<int>{0, 0, 1, 1}));
}

TEST_F(SingleCells, PlacardClickEndsEditingAndDropsSelections)
{
    table(3, 3);
    click(0, 0);
    click(2, 2, Qt::ShiftModifier);
    g()->columnLayout().setSelectedColumn(1);
    // A click on the status placard closes the editor, drops the block and the selected column,
    // clears the current and editor cells, and parks focus on the focus sink.
    QTest::mouseClick(win->control(QStringLiteral("statusPlacard")), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(g()->editorOpen());
    EXPECT_EQ(scenes::block(win), QList<int>{});
    EXPECT_EQ(g()->columnLayout().selectedColumn(), -1);
    EXPECT_EQ(scenes::current(win), QList<int>{});
    EXPECT_EQ(scenes::listOf(DocumentWindowProbe(*win).editorCell()), QList<int>{});
    EXPECT_TRUE(win->control<QPlainTextEdit>(QStringLiteral("focusSink"))->hasFocus());
}

TEST_F(SingleCells, StatusLineNamesCellUnderPointer)
{
    table(5, 20);
    const int rh = g()->defaultRowHeight();
    // Each case is a viewport point and the status prefix it should produce as [column,row],
    // counted from 1. For example, x=150 with y just past one row height lands on [2,2]. y=20*rh+2
    // lies below row 20 and x=501 lies past the fifth column, and both give [-,-].
    struct Case {
        int x, y;
        const char *prefix;
    } cases[] = {{5, 2, "[1,1] "}, {450, 19 * rh + 2, "[5,20] "}, {5, 20 * rh + 2, "[-,-] "},
                 {501, 2, "[-,-] "}, {150, rh + 1, "[2,2] "}};
    for (const Case &c : cases) {
        DocumentWindowProbe(*win).onGridMouseMove(c.x, c.y);
        EXPECT_EQ(DocumentWindowProbe(*win).statusText(), QString::fromUtf8(c.prefix) + QStringLiteral("5列 x 20行")) << c.x << "," << c.y;
    }
    // Leaving the grid resets the prefix to [-,-]; the next move must bring the cell name back.
    win->onGridMouseExit();
    EXPECT_EQ(DocumentWindowProbe(*win).statusText(), QStringLiteral("[-,-] 5列 x 20行"));
    DocumentWindowProbe(*win).onGridMouseMove(150, rh + 1);
    EXPECT_EQ(DocumentWindowProbe(*win).statusText(), QStringLiteral("[2,2] 5列 x 20行"));
}

TEST_F(SingleCells, StatusCountsScrolledRows)
{
    table(2, 60);
    g()->verticalScrollBar()->setValue(10);
    // On a screen too small for the grid to scroll ten rows, the expectation cannot hold, so the
    // test is skipped.
    if (g()->scrollPosition() != 10)
        GTEST_SKIP() << "the grid cannot scroll that far at this size";
    DocumentWindowProbe(*win).onGridMouseMove(5, 2);
    // After scrolling by 10, the top visible row is row 11 counted from 1 (10 + 0 + 1). The status
    // line counts the rows scrolled past.
    EXPECT_EQ(DocumentWindowProbe(*win).statusText(), QStringLiteral("[1,11] 2列 x 60行"));
}

TEST_F(SingleCells, BackgroundPaintsStripeAndHighlight)
{
    table(3, 6);
    // Stripes switched on with colour 0x112233. Rows 0 and 6 are expected striped and rows 1 and 8
    // plain, so the pattern carries on into the empty rows below the data.
    win->document().editSettings([&](DocumentSettings &ds) {
        ds.setStripesOn(1);
        ds.setStripedRows(0);
        ds.setStripeColour(0x112233);
    });
    const QColor hl = QGuiApplication::palette().color(QPalette::Highlight);
    auto paint = [&](int row, int col) {
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setClipRect(0, 0, 4, 4);
        DocumentWindowProbe(*win).paintCellBackground(p, row, col);
        p.end();
        return img.pixelColor(1, 1);
    };
    EXPECT_EQ(paint(0, 0), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(paint(1, 0), QColor(Qt::white));
    EXPECT_EQ(paint(6, 0), QColor(0x11, 0x22, 0x33)); // first empty row below the data
    EXPECT_EQ(paint(8, 0), QColor(Qt::white));
    click(0, 1);
    click(1, 2, Qt::ShiftModifier);
    // Cell (0,1) lies inside the block (0,1)-(1,2) and shows the highlight. (0,0) lies outside it
    // and keeps its stripe.
    EXPECT_EQ(paint(0, 1), hl);
    EXPECT_EQ(paint(0, 0), QColor(0x11, 0x22, 0x33));
    // The current check box shows highlighted.
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.kind[2] = model::ColumnKind::CheckBox; });
    click(3, 2);
    ASSERT_EQ(scenes::listOf(DocumentWindowProbe(*win).currentCheckBox()), (QList<int>{3, 2}));
    // The current check box paints in the highlight colour even though the click dropped the
    // block. Its neighbour (3,1) is plain white because row 3 is not striped.
    EXPECT_EQ(paint(3, 2), hl);
    EXPECT_EQ(paint(3, 1), QColor(Qt::white));
}

TEST_F(SingleCells, CheckAllCellSetsEveryRowOfSelectedColumn)
{
    table(2, 1000);
    // The all-check command acts on the selected column: all 1000 rows of column 1 become checked
    // while column 0 is untouched.
    g()->columnLayout().setSelectedColumn(1);
    DocumentWindowProbe(*win).setAllCheckBoxes(true);
    for (int r = 0; r < 1000; ++r)
        ASSERT_TRUE(g()->cells().cellCheck(r, 1));
    EXPECT_FALSE(g()->cells().cellCheck(0, 0));
    EXPECT_TRUE(win->document().isModified());
    // Marks already as asked change nothing, and leave nothing to save.
    win->document().setSavePoint();
    // Checking an already fully checked column is a no-op, so the document stays at its save
    // point.
    DocumentWindowProbe(*win).setAllCheckBoxes(true);
    EXPECT_FALSE(win->document().isModified());
    DocumentWindowProbe(*win).setAllCheckBoxes(false);
    EXPECT_FALSE(g()->cells().cellCheck(999, 1));
    EXPECT_TRUE(win->document().isModified());
}

TEST_F(SingleCells, LinksOpenOnlyWebFtpAndMailAddresses)
{
    UrlCatcher catcher;
    // Handlers are also registered for file and javascript, so a link that should be refused is
    // caught here instead of reaching the desktop.
    const char *schemes[] = {"http", "https", "ftp", "mailto", "file", "javascript"};
    for (const char *s : schemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(s), &catcher, "open");
    table(1, 1);
    struct Case {
        const char *text;
        const char *opened; // "" none
    } cases[] = {{"", ""},
                 {"http://example.com/a", "http://example.com/a"},
                 {"ftp://files.example.com", "ftp://files.example.com"},
                 {"mailto:a@example.com", "mailto:a@example.com"},
                 {"someone@example.com", "mailto:someone@example.com"},
                 {"example.com", "http://example.com"},
                 {"  https://example.com  ", "https://example.com"},
                 {"example.jp:8080/a", "http://example.jp:8080/a"},
                 {"http:host", "http://host"},
                 {"javascript:alert(1)", ""},
                 {"file:///etc/passwd", ""}};
    for (const Case &c : cases) {
        catcher.urls.clear();
        g()->cells().setCell(0, 0, QString::fromUtf8(c.text));
        win->openCellLink(0, 0);
        const QString expected = QString::fromUtf8(c.opened);
        // An empty expected URL means the catcher must have received nothing for that cell text.
        if (expected.isEmpty()) {
            EXPECT_TRUE(catcher.urls.isEmpty()) << c.text;
        } else {
            ASSERT_EQ(catcher.urls.size(), 1) << c.text;
            EXPECT_EQ(catcher.urls[0], QUrl(expected)) << c.text;
        }
    }
    // Each handler is removed again so later tests open URLs normally.
    for (const char *s : schemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(s));
}

TEST_F(SingleCells, OptionClickOnLinkOpensItWithoutEditor)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    table(2, 2);
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::Link; });
    g()->cells().setCell(1, 1, QStringLiteral("example.org"));
    click(1, 1, Qt::AltModifier);
    EXPECT_FALSE(g()->editorOpen());
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl(QStringLiteral("http://example.org")));
    click(1, 1);
    EXPECT_TRUE(g()->editorOpen());
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

TEST_F(SingleCells, EditorTakesColumnAlignmentAndCaretUnderClick)
{
    table(5, 1);
    // Column c gets alignment aligns[c], and the editor code expected for it is codes[c]. Values
    // 0, 1 and 2 map to 1, 2 and 3, value 3 shares code 3 with value 2, and the unknown value 9
    // maps to 0.
    const int aligns[] = {0, 1, 2, 3, 9};
    const int codes[] = {1, 2, 3, 3, 0};
    for (int c = 0; c < 5; ++c) {
        editLooks(*g(), [&](model::ColumnLooks &edit) { edit.align[c] = model::CellAlign(aligns[c]); });
        EXPECT_EQ(DocumentWindowProbe(*win).editorAlignmentFor(c), codes[c]) << c;
    }
    g()->cells().setCell(0, 0, QStringLiteral("abcdefghij"));
    const QRect r = g()->geometry().cellRect(0, 0);
    // The click lands 40 pixels into a ten-letter cell, so the caret is placed inside the text
    // rather than at its start.
    QTest::mouseClick(g()->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 40, r.center().y()));
    ASSERT_TRUE(g()->editorOpen());
    EXPECT_GT(g()->activeCell()->cursorPosition(), 0);
    EXPECT_TRUE(g()->activeCell()->alignment() & Qt::AlignLeft);
    // Clicking the right-aligned column 2 and then the centred column 1 shows that the editor
    // takes each column's alignment as it opens.
    click(0, 2);
    EXPECT_TRUE(g()->activeCell()->alignment() & Qt::AlignRight);
    click(0, 1);
    EXPECT_TRUE(g()->activeCell()->alignment() & Qt::AlignHCenter);
}

TEST_F(SingleCells, DecimalPlacesFollowLongestFraction)
{
    table(2, 3);
    // Only a decimal-point column with automatic places is fitted. The looks are set in two edits,
    // and each one is applied.
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.align[0] = model::CellAlign::DecimalPoint; });
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.autoDecimals[0] = true; });
    struct Case {
        QStringList cells;
        int places;
    } cases[] = {{{"1.5", "2.25", "3"}, 2},
                 {{"1.5", "2.2", "3"}, 1},
                 {{"1.2.345", "12.", "12"}, 1},
                 {{".5", "abc.defg", ""}, 4},
                 {{"1." + QString(63, '1'), "", ""}, 63},
                 {{"x.あい", "", ""}, 4}};
    for (const Case &c : cases) {
        for (int r = 0; r < 3; ++r)
            g()->cells().setCell(r, 0, c.cells[r]);
        DocumentWindowProbe(*win).fitDecimalPlaces(0);
        EXPECT_EQ(g()->columnLayout().looks().decimals[0], c.places) << c.cells.join('|').toStdString();
        EXPECT_EQ(g()->columnLayout().looks().align[0], model::CellAlign::DecimalPoint);
    }
    // A fixed column keeps its places.
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.autoDecimals[0] = false; });
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.decimals[0] = 1; });
    // With automatic places off, the longer fraction "1.12345" leaves the fixed single place
    // alone.
    g()->cells().setCell(0, 0, QStringLiteral("1.12345"));
    DocumentWindowProbe(*win).fitDecimalPlaces(0);
    EXPECT_EQ(g()->columnLayout().looks().decimals[0], 1);
    // Sixty-four places turn the column left-aligned, automatic or not.
    g()->cells().setCell(0, 0, "1." + QString(64, '1'));
    // The save point marks the 64-place cell as saved, so the isModified check below can only be
    // caused by the change of alignment.
    win->document().setSavePoint(); // the cells as saved
    // Queues the answer for the caution dialog the fit raises. It has to be pushed before the call
    // that shows the dialog.
    fw::testing::pushButton(Globals::CautionAction);
    DocumentWindowProbe(*win).fitDecimalPlaces(0);
    EXPECT_EQ(lastMessage(), QStringLiteral("小数点以下が63桁を超えたので、左揃えに変更します。"));
    // Once a fraction passes 63 places, the column becomes left-aligned and its places drop to 0.
    EXPECT_EQ(g()->columnLayout().looks().align[0], model::CellAlign::Left);
    EXPECT_EQ(g()->columnLayout().looks().decimals[0], 0);
    // The alignment is a saved look: the document now differs from its file.
    EXPECT_TRUE(win->document().isModified());
    // Other alignments are never looked at.
    DocumentWindowProbe(*win).fitDecimalPlaces(1);
    // Column 1 is not decimal-point aligned, so fitting it leaves its left alignment as it is.
    EXPECT_EQ(g()->columnLayout().looks().align[1], model::CellAlign::Left);
}

TEST_F(SingleCells, TabAndReturnMoveTheEditorWithinTheTable)
{
    table(3, 3);
    click(1, 0);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int row, col;
    } cases[] = {
        {Qt::Key_Tab, {}, 1, 1},       {Qt::Key_Tab, {}, 1, 2},     {Qt::Key_Tab, {}, 1, 2},
        {Qt::Key_Backtab, Qt::ShiftModifier, 1, 1},                 {Qt::Key_Return, {}, 2, 1},
        {Qt::Key_Return, {}, 2, 1},    {Qt::Key_Return, Qt::ShiftModifier, 1, 1},
        {Qt::Key_End, Qt::ControlModifier, 2, 2},                    {Qt::Key_Home, Qt::ControlModifier, 0, 0},
        {Qt::Key_Backtab, Qt::ShiftModifier, 0, 0},
    };
    for (const Case &c : cases) {
        QTest::keyClick(g()->activeCell(), c.key, c.mods);
        EXPECT_EQ(scenes::edited(win), (QList<int>{c.row, c.col})) << int(c.key);
        EXPECT_TRUE(g()->editorOpen());
        EXPECT_EQ(g()->editRow(), c.row);
        EXPECT_EQ(g()->editColumn(), c.col);
    }
    // The current cell stays where it was clicked.
    EXPECT_EQ(scenes::current(win), (QList<int>{1, 0}));
    EXPECT_FALSE(win->document().isModified());
}

TEST_F(SingleCells, KeysFromFocusSinkStartAtEditorsLastCell)
{
    table(3, 3);
    click(1, 1);
    click(2, 2, Qt::ShiftModifier);
    ASSERT_TRUE(win->control<QPlainTextEdit>(QStringLiteral("focusSink"))->hasFocus());
    // Return alone is never handled there.
    QTest::keyClick(win->control<QPlainTextEdit>(QStringLiteral("focusSink")), Qt::Key_Return);
    EXPECT_FALSE(g()->editorOpen());
    QTest::keyClick(win->control<QPlainTextEdit>(QStringLiteral("focusSink")), Qt::Key_Tab);
    // Tab from the sink moves on from the cell the editor last held, (1,1), to (1,2). The block
    // corner at (2,2) is not used as the starting point.
    EXPECT_EQ(scenes::listOf(DocumentWindowProbe(*win).editorCell()), (QList<int>{1, 2}));
    EXPECT_TRUE(g()->editorOpen());
}

TEST_F(SingleCells, HigherEntryWinsAndUnassignedKeysGoToEditor)
{
    table(3, 3);
    settings.keyCodes[2] = 48; // Tab also on entry 2; entry 7 still wins
    click(0, 0);
    QTest::keyClick(g()->activeCell(), Qt::Key_Tab);
    // With the same code on two entries, the one moving right wins, taking the editor from (0,0)
    // to (0,1).
    EXPECT_EQ(scenes::edited(win), (QList<int>{0, 1}));
    // The key reaches the editor, whose caret the move put after the text.
    QTest::keyClick(g()->activeCell(), Qt::Key_Q);
    EXPECT_EQ(g()->activeCell()->text(), QStringLiteral("r0c1q"));
}

TEST_F(SingleCells, HandOverNonEmptyLinkCellOnlyWithOption)
{
    table(3, 2);
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::Link; });
    g()->cells().setCell(0, 1, QStringLiteral("example.com"));
    g()->cells().setCell(1, 1, QString());
    const int rh = g()->defaultRowHeight();
    struct Case {
        int x, y;
        bool option;
        Qt::CursorShape shape;
    } cases[] = {{150, 2, true, Qt::PointingHandCursor}, {150, rh + 2, true, Qt::ArrowCursor},
                 {50, 2, true, Qt::ArrowCursor}, {150, 2, false, Qt::ArrowCursor}};
    for (const Case &c : cases) {
        // Leaving the grid first resets the cursor, so each case starts from the arrow.
        win->onGridMouseExit();
        if (c.option)
            fw::KeyState::instance().press(fw::mackey::Option);
        DocumentWindowProbe(*win).onGridMouseMove(c.x, c.y);
        // The Option press is cleared right after the move so it cannot carry into the next case.
        fw::KeyState::instance().clear();
        EXPECT_EQ(g()->viewport()->cursor().shape(), c.shape) << c.x << "," << c.y << "," << c.option;
    }
}

TEST_F(SingleCells, RowSelectedByTheGridIsDropped)
{
    table(2, 3);
    // The grid refuses a row selection for this window and reads back -1.
    g()->setListIndex(2);
    EXPECT_EQ(g()->listIndex(), -1);
    // So the row commands find no row: removing asks for one, inserting appends.
    fw::testing::pushButton(Globals::CautionAction);
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableDelRow"));
    EXPECT_EQ(lastMessage(), QStringLiteral("削除したい行を選択して下さい。"));
    DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableInsRow"));
    // With no selected row, inserting appends a blank row after the last one, making four rows in
    // all.
    EXPECT_EQ(column(0), (QStringList{"r0c0", "r1c0", "r2c0", ""}));
}

TEST_F(SingleCells, GridKeysOpenNoEditorAlsoOnASelectedRow)
{
    table(3, 3);
    // The keys go to the grid itself after a click on a check box, which opens no editor.
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.kind[2] = model::ColumnKind::CheckBox; });
    click(0, 2);
    ASSERT_FALSE(g()->editorOpen());
    ASSERT_EQ(scenes::listOf(DocumentWindowProbe(*win).editorCell()), (QList<int>{0, 2}));
    ASSERT_EQ(scenes::block(win), QList<int>{});
    // A key with no entry in the key table is left unhandled, so onGridKeyDown returns false and
    // no editor opens.
    fw::KeyState::instance().press(0x0C); // an unassigned letter
    EXPECT_FALSE(win->onGridKeyDown(QStringLiteral("q")));
    EXPECT_FALSE(g()->editorOpen());
    // A selected row is no cell being edited: the key goes nowhere.
    holdRow(1);
    EXPECT_FALSE(win->onGridKeyDown(QStringLiteral("q")));
    EXPECT_FALSE(g()->editorOpen());
    fw::KeyState::instance().clear();
    // An assigned key moves from the editor's last cell.
    fw::KeyState::instance().press(fw::mackey::Tab);
    fw::KeyState::instance().press(fw::mackey::Shift);
    // Shift-Tab is handled and moves the editor's cell from (0,2) to (0,1), even though the
    // check-box click opened no editor.
    EXPECT_TRUE(win->onGridKeyDown(QString()));
    EXPECT_EQ(scenes::listOf(DocumentWindowProbe(*win).editorCell()), (QList<int>{0, 1}));
}

TEST_F(SingleCells, MovesInEmptyGridOpenNoEditor)
{
    // With no table set up, the window starts with no editor cell.
    ASSERT_EQ(scenes::listOf(DocumentWindowProbe(*win).editorCell()), QList<int>{});
    fw::KeyState::instance().press(fw::mackey::Control);
    fw::KeyState::instance().press(fw::mackey::End);
    // The move keys are reported as handled but open no editor, because there is no cell to go to.
    EXPECT_TRUE(DocumentWindowProbe(*win).runCellKey(QStringLiteral("focusSink"), QString()));
    EXPECT_FALSE(g()->editorOpen());
    fw::KeyState::instance().clear();
    fw::KeyState::instance().press(fw::mackey::Tab);
    EXPECT_TRUE(DocumentWindowProbe(*win).runCellKey(QStringLiteral("focusSink"), QString()));
    EXPECT_FALSE(g()->editorOpen());
}

} // namespace

#include "SingleCellsTest.moc"
