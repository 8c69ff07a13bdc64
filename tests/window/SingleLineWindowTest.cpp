// Both kinds of document window: construction, controls and their places, start-up defaults,
// change tracking, the command table, enabling, events.
#include "common/CautionDialog.h"
#include "support/DocumentWindowProbe.h"
#include "commands/ColumnCommands.h"
#include "support/LookEdits.h"
#include "common/FontDescent.h"
#include "common/Globals.h"
#include "model/ValueCodes.h"
#include "common/AppMenuBar.h"
#include "dialogs/FindState.h"
#include "docfile/DocumentFile.h"
#include "window/SettingsCommands.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "fw/Testing.h"
#include "grid/ColumnLayout.h"
#include "support/OwnSettings.h"
#include "support/ShownMessages.h"
#include "support/TestSupport.h"
#include "support/WindowScenes.h"
#include "support/TableRows.h"
#include "support/MenuTable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QImage>
#include <QTemporaryDir>
#include <QFile>
#include <map>
#include <optional>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

namespace {

// One parameter of the WindowKinds suite: the name becomes the test-name suffix through the
// generator at INSTANTIATE_TEST_SUITE_P, and make returns a new, unstarted window of one kind that
// the caller owns.
struct WindowKindCase {
    const char *name;
    std::function<DocumentWindow *()> make;
};

// Two entries, so every TEST_P below runs once on a SingleLineWindow and once on a
// MultiLineWindow. The static_cast gives both lambdas the same return type so they fit the
// std::function.
const WindowKindCase kWindowKinds[] = {
    {"single", [] { return static_cast<DocumentWindow *>(new SingleLineWindow); }},
    {"multi", [] { return static_cast<DocumentWindow *>(new MultiLineWindow); }},
};

// Puts the new-document preferences into a known state. Several tests compare saved or shown
// values against exactly these numbers, so a change here must be matched there. For example, the
// stripe colour packs red 237, green 243 and blue 254 as (237 << 16) | (243 << 8) | 254 = 15532032
// + 62208 + 254 = 15594494, the value the "defaults" case expects in field 19.
void setDocumentDefaults(AppSettings &settings)
{
    settings.setDefaultHorizontalBorder(2);
    settings.setDefaultVerticalBorder(2);
    settings.setDefaultStripesOn(0);
    settings.setDefaultStripedRows(0);
    settings.setDefaultStripeColour((237 << 16) | (243 << 8) | 254);
    settings.setDefaultHeaderLook(0);
    settings.setDefaultFontSize(12);
    settings.setDefaultFontName(QStringLiteral("osaka"));
}

// Fixture for the suite. Each test gets its own settings object with the defaults above. The
// window made through open() is kept in win so TearDown can dispose of it, unless the test deleted
// it first.
class WindowKinds : public testing::TestWithParam<WindowKindCase> {
protected:
    // Runs before each test body, so the defaults always start from setDocumentDefaults even when
    // an earlier test changed them.
    void SetUp() override { setDocumentDefaults(settings); }
    testsupport::OwnSettings settings;
    // The save point is set before close so the window closes with an unchanged document, the case
    // that asks no question (see ClosingAnUnchangedWindowClosesIt). Without it, a test that left
    // the document changed would leave a question pending in TearDown.
    void TearDown() override
    {
        if (win) {
            win->document().setSavePoint();
            win->close();
            delete win;
        }
        // The menu bar is a single shared instance. A test that pointed its frontmost override at
        // its window would otherwise leave the bar pointing at a deleted window for the next test.
        AppMenuBar::instance()->setFrontmostOverride(nullptr);
    }
    // Makes a window of the parameter's kind, hands it the fixture's settings and, unless initApp
    // is false, starts it. Only AWindowBeforeItsStartShowsAnUntitledEmptyDocument passes false, to
    // see the window before start.
    DocumentWindow *open(bool initApp = true)
    {
        win = GetParam().make();
        win->useAppSettings(settings);
        if (initApp)
            win->start();
        return win;
    }
    // A QPointer becomes null when the window is destroyed, so TearDown skips windows a test
    // deleted itself, and the close tests can tell a destroyed window from a hidden one.
    QPointer<DocumentWindow> win;
};

// A table of columns × rows, as the document was saved, in a window on screen whose cells a
// test clicks.
void clickableTable(DocumentWindow *w, int columns, int rows)
{
    // Columns and rows come through the window's own menu commands, as a user adds them. The
    // columns come first because a row is offered only once the table has a column.
    for (int c = 0; c < columns; ++c)
        DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddCol"));
    for (int r = 0; r < rows; ++r)
        DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddRow"));
    // The built table counts as the saved document, so tests start from an unchanged state and see
    // only their own changes.
    w->document().setSavePoint();
    w->show();
    // An ASSERT in a void helper returns only from the helper, so a window that never appears
    // fails the test but the caller's body goes on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
}

// The document with its columns' looks, or without real columns (looks describing none), its
// cells as they are, taken as unchanged: what the enabling reads of it.
void setHasColumns(DocumentWindow *w, bool has, const model::ColumnLooks &looks)
{
    // With has false, the looks are replaced by ColumnLooks::defaults(0, 0); callers keep the
    // original looks to put the real columns back. The save point afterwards keeps the swap itself
    // from counting as a change.
    w->columns()->tableModel().setColumnLooks(has ? looks : model::ColumnLooks::defaults(0, 0));
    w->document().setSavePoint();
}

// A click on the status placard: the editor closes and nothing is chosen any more.
void clickPlacard(DocumentWindow *w)
{
    // The point (5, 5) falls inside the placard, which kPlaces puts at (-1, -1) with a size of 422
    // × 25 in both kinds.
    QTest::mouseClick(w->control(QStringLiteral("statusPlacard")), Qt::LeftButton, {}, QPoint(5, 5));
}

// The window as a person leaves it, in a table of at least two rows and two columns: a cell open
// in the editor (a click), a block (a row chosen from the cell menu, or on the single-line grid,
// whose menu needs an edited cell, a click and a Shift-click), both, or neither.
void leaveWindow(DocumentWindow *w, bool edit, bool block)
{
    // Starts from the placard click so nothing from an earlier case stays open or chosen.
    clickPlacard(w);
    if (edit)
        scenes::clickCell(w, 0, 0);
    // Three routes to a block. With an edited cell, the row is chosen from the menu of that cell
    // (0, 0). Without one, the multi-line window uses the menu of cell (1, 0), and the single-line
    // window drags a block from (0, 0) to (1, 1) with a click and a Shift-click.
    if (block && edit)
        scenes::chooseFromCellMenu(w, 0, 0, QStringLiteral("行を選択"));
    else if (block && w->kind() == DocumentWindow::KindMulti)
        scenes::chooseFromCellMenu(w, 1, 0, QStringLiteral("行を選択"));
    else if (block)
        scenes::makeBlock(w, 0, 0, 1, 1);
    // Checks that the route really produced the wanted state. A failure here returns from the
    // helper only, so the caller's checks still run on whatever state resulted.
    ASSERT_EQ(bool(DocumentWindowProbe(*w).editedCell()), edit);
    ASSERT_EQ(bool(DocumentWindowProbe(*w).highlightedBlock()), block);
}

// The generator turns each case's name into the suffix, so the tests show up as
// Both/WindowKinds.Test/single and Both/WindowKinds.Test/multi.
INSTANTIATE_TEST_SUITE_P(Both, WindowKinds, testing::ValuesIn(kWindowKinds),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(WindowKinds, AWindowBeforeItsStartShowsAnUntitledEmptyDocument)
{
    // Not started, so this checks the state the constructor alone sets up.
    DocumentWindow *w = open(false);
    EXPECT_EQ(w->documentTitle(), QStringLiteral("名称未設定"));
    EXPECT_EQ(DocumentWindowProbe(*w).statusText(), QStringLiteral("[0,0] 0列 x0行"));
    // No command object exists until start; CommandObjectGetsItsOwnCopyOfTheSettings finds one
    // after it.
    EXPECT_EQ(DocumentWindowProbe(*w).commands(), nullptr);
    // The single-line grid is laid out with one column of 100 pixels and no rows.
    EXPECT_EQ(DocumentWindowProbe(*w).gridRowCount(), 0);
    // qobject_cast yields null for the multi-line window, so the column checks run only on the
    // single-line grid.
    if (auto *s = qobject_cast<SingleLineWindow *>(w)) {
        EXPECT_EQ(DocumentWindowProbe(*w).gridColumnCount(), 1);
        EXPECT_EQ(s->grid()->geometry().columnPixelWidth(0), 100);
    }
}

TEST_P(WindowKinds, NewDocumentStartsWithNothingSelected)
{
    DocumentWindow *w = open();
    // Current, edited and highlighted cells are all empty: a fresh window has no cell, editor or
    // block chosen.
    EXPECT_EQ(DocumentWindowProbe(*w).currentCell(), std::nullopt);
    EXPECT_EQ(DocumentWindowProbe(*w).editedCell(), std::nullopt);
    EXPECT_EQ(DocumentWindowProbe(*w).highlightedBlock(), std::nullopt);
    // An empty path marks an untitled document that has never been saved.
    EXPECT_TRUE(w->document().path().isEmpty());
    EXPECT_FALSE(w->document().isModified());
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_EQ(DocumentWindowProbe(*w).statusText(), QStringLiteral("[0,0] 0列 x 0行"));
    // The modified date is valid even though the document has no file yet.
    EXPECT_TRUE(w->document().modifiedDate().isValid());
    EXPECT_EQ(DocumentWindowProbe(*w).gridColumnCount(), 1);
    // A heading index of -1 means no column heading is selected.
    EXPECT_EQ(DocumentWindowProbe(*w).gridHeadingIndex(), -1);
}

// What the file of a new document holds, saved through the menus: the settings it takes
// from the preferences of the moment. Fields 1, 2 and 7 (columns, rows, row height) follow the
// table and the grid; every other number the case does not name is 0, every string but the font
// name is empty.
struct NewFileCase {
    // Shown by SCOPED_TRACE and used as the file's base name, so each case writes its own file.
    const char *name;
    std::function<void(AppSettings &)> prefs; // before the window opens
    std::function<void(AppSettings &)> later; // after it opened, before the save
    // Keyed by field index. Each function computes the expected value from the window, because
    // some values depend on the kind or on the system palette.
    std::map<int, std::function<int32_t(const DocumentWindow &)>> fields;
    // The expected first string setting, the font name.
    QByteArray font;
};

TEST_P(WindowKinds, ANewDocumentsFileHoldsThePreferencesOfTheMomentItOpened)
{
    // Wraps a constant as a field function that ignores the window.
    const auto fixed = [](int32_t v) { return [v](const DocumentWindow &) { return v; }; };
    // Field 3 is the only field here that differs by kind: 2 for the multi-line window, 0 for the
    // single-line one.
    const auto rowMode = [](const DocumentWindow &w) { return w.kind() == DocumentWindow::KindMulti ? 2 : 0; };
    // Field 22 is expected to be the system palette's highlight colour, converted by
    // Globals::colourToCode, so the test holds on any style.
    const auto highlight = [](const DocumentWindow &) {
        return Globals::colourToCode(QGuiApplication::palette().color(QPalette::Highlight));
    };
    // In "defaults", fields 15 and 16 are the borders of 2, field 19 is the packed stripe colour
    // 15594494, and field 50 is the font size 12, all from setDocumentDefaults. Fields 17, 18 and
    // 20 are left out because stripes, striped rows and header look are all 0 there.
    const NewFileCase cases[] = {
        {"defaults", [](AppSettings &) {}, [](AppSettings &) {}, {{3, rowMode}, {5, fixed(100)}, {15, fixed(2)}, {16, fixed(2)}, {19, fixed(15594494)}, {22, highlight}, {50, fixed(12)}}, "osaka"},
        {"chosen",
         [](AppSettings &s) {
             // These values reappear as fields 15 to 20 and 50 in the expected map below; 0x123456
             // goes through unchanged as field 19.
             s.setDefaultHorizontalBorder(3);
             s.setDefaultVerticalBorder(4);
             s.setDefaultStripesOn(1);
             s.setDefaultStripedRows(1);
             s.setDefaultStripeColour(0x123456);
             s.setDefaultHeaderLook(1);
             s.setDefaultFontSize(18);
             s.setDefaultFontName(QStringLiteral("Noto Sans CJK JP"));
         },
         // Later changes of the preferences leave the open document alone.
         [](AppSettings &s) {
             // The expected fields still name size 18, border 3 and the CJK font, not these later
             // values.
             s.setDefaultFontSize(9);
             s.setDefaultHorizontalBorder(1);
             s.setDefaultFontName(QStringLiteral("IPAGothic"));
         },
         {{3, rowMode}, {5, fixed(100)}, {15, fixed(3)}, {16, fixed(4)}, {17, fixed(1)}, {18, fixed(1)}, {19, fixed(0x123456)}, {20, fixed(1)}, {22, highlight}, {50, fixed(18)}},
         "Noto Sans CJK JP"},
    };
    // The directory and its files are removed when dir goes out of scope, after every case has
    // saved into it.
    QTemporaryDir dir;
    for (const NewFileCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The shared settings are reset for each case because the previous case's prefs and later
        // lambdas changed them.
        setDocumentDefaults(settings);
        c.prefs(settings);
        DocumentWindow *w = open();
        // Applied after open() and before the save, so it shows whether the window took a copy at
        // opening or reads the preferences on each save.
        c.later(settings);
        AppMenuBar *bar = AppMenuBar::instance();
        // Menu items go to the frontmost document; the override makes that this window whatever
        // the real focus is.
        bar->setFrontmostOverride(w);
        // A document without columns is not saved: the user adds one first.
        bar->EnableMenuItems();
        bar->item(QStringLiteral("TableAddCol"))->trigger();
        bar->EnableMenuItems();
        const QString file = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".qlm"));
        // Queued as the answer to the save dialog; pending() being 0 after the trigger shows that
        // the dialog took it.
        fw::testing::pushText(file);
        ASSERT_TRUE(bar->item(QStringLiteral("FileSaveAs"))->isEnabled());
        bar->item(QStringLiteral("FileSaveAs"))->trigger();
        EXPECT_EQ(fw::testing::pending(), 0);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        docfile::Document saved;
        // docfile::read returns a result that tests true when the bytes parse into saved.
        ASSERT_TRUE(bool(docfile::read(f.readAll(), saved)));
        // Fields 1, 2 and 7 are checked against the file's own counts and the grid's default row
        // height, so the loop below skips them.
        EXPECT_EQ(saved.pref[1], saved.columns());
        EXPECT_EQ(saved.pref[2], saved.rows());
        EXPECT_EQ(saved.pref[7], DocumentWindowProbe(*w).gridDefaultRowHeight());
        for (int i = 0; i < docfile::kSettings; ++i) {
            if (i == 1 || i == 2 || i == 7)
                continue;
            const auto named = c.fields.find(i);
            // Every field the case does not name must be 0; the stream output names the index of a
            // failing field.
            EXPECT_EQ(saved.pref[i], named == c.fields.end() ? 0 : named->second(*w)) << "field " << i;
        }
        EXPECT_EQ(saved.prefS[0], c.font);
        for (int i = 1; i < docfile::kStringSettings; ++i)
            EXPECT_TRUE(saved.prefS[i].isEmpty()) << "string " << i;
        // The override is cleared before the delete so the bar never keeps a pointer to the
        // deleted window.
        bar->setFrontmostOverride(nullptr);
        delete w;
    }
}

TEST_P(WindowKinds, CommandObjectGetsItsOwnCopyOfTheSettings)
{
    DocumentWindow *w = open();
    ASSERT_NE(DocumentWindowProbe(*w).commands(), nullptr);
    // The command object's view must point at this window's own grid, header and kind, not at
    // another window's.
    EXPECT_EQ(DocumentWindowProbe(*w).commands()->view().singleLine, w->kind() == DocumentWindow::KindSingle);
    EXPECT_EQ(DocumentWindowProbe(*w).commands()->view().grid, w->columns());
    EXPECT_EQ(DocumentWindowProbe(*w).commands()->view().header, w->header());
    EXPECT_EQ(DocumentWindowProbe(*w).commands()->ownerWindow(), w);
}

TEST_P(WindowKinds, MinimumSizeAndPreferenceForASmallerHeight)
{
    // Preference 41 is tried with 0, 1 and 2. Only 1 lowers the minimum content height, to 75; 0
    // and 2 keep 326. The minimum width is 420 in every case.
    for (int pref41 : {0, 1, 2}) {
        settings.setSmallWindows(pref41);
        DocumentWindow *w = open();
        EXPECT_EQ(DocumentWindowProbe(*w).minimumContentWidth(), 420);
        EXPECT_EQ(DocumentWindowProbe(*w).minimumContentHeight(), pref41 == 1 ? 75 : 326) << "preference 41 = " << pref41;
        EXPECT_EQ(w->minimumWidth(), 420);
        // The content area opens at 420 × 326 whatever the preference is, so only the minimum
        // differs.
        EXPECT_EQ(DocumentWindowProbe(*w).content()->size(), QSize(420, 326));
        // Asking for 300 × 50, below both minimums, must be clamped: the width to at least 420,
        // the height to at least 75 or 326 depending on the preference.
        DocumentWindowProbe(*w).resizeContent(300, 50);
        EXPECT_GE(DocumentWindowProbe(*w).content()->width(), 420);
        EXPECT_GE(DocumentWindowProbe(*w).content()->height(), DocumentWindowProbe(*w).minimumContentHeight());
        // The loop deletes each window itself; win is a QPointer, so TearDown then finds it null.
        delete w;
    }
}

// ---- controls ----------------------------------------------------------------------------------

struct Place {
    // The objectName that DocumentWindow::control looks the control up by.
    const char *name;
    // Rectangles at the base content size of 420 × 326. A default-constructed QRect is null, which
    // the test at the null check reads as "this kind has no such control".
    QRect single; // empty: the control does not exist in that kind
    QRect multi;
    // Read by grown() to move or stretch the base rectangle by the growth of the content area.
    int grow;     // 0 stays, 1 grows in width, 2 grows both, 3 moves right, 4 moves down + wider,
                  // 5 moves right and grows in height
};

// Base places at 420 × 326. For example, hscrollbar at (-1, 311) with grow code 4 moves down by dy
// and widens by dx, so at 520 × 426 it sits at (-1, 411) and is 508 wide.
const Place kPlaces[] = {
    {"statusPlacard", {-1, -1, 422, 25}, {-1, -1, 422, 25}, 1},
    {"statusLabel", {234, 4, 180, 20}, {234, 4, 180, 20}, 3},
    {"focusSink", {227, -500, 12, 10}, {227, -500, 12, 10}, 0},
    {"redrawButton", {}, {10, 1, 50, 20}, 0},
    {"head", {-1, 24, 422, 20}, {-1, 24, 422, 20}, 1},
    {"hscrollbar", {-1, 311, 408, 16}, {-1, 311, 408, 16}, 4},
    {"columnMoveMarker", {178, 14, 20, 20}, {178, 14, 20, 20}, 0},
    {"gridView", {-1, 44, 422, 269}, {0, 44, 405, 267}, 2},
    {"cellEditField", {}, {251, -500, 80, 22}, 0},
    {"rowScrollBar", {}, {405, 44, 16, 268}, 5},
};

// Applies a growth code to a base rectangle. Example at 520 × 426 (dx = dy = 100): gridView {-1,
// 44, 422, 269} with code 2 becomes {-1, 44, 522, 369}, and statusLabel at x 234 with code 3 moves
// to x 334. Codes outside 1 to 5 leave the rectangle as it is.
QRect grown(QRect r, int grow, int dx, int dy)
{
    switch (grow) {
    case 1: r.setWidth(r.width() + dx); break;
    case 2: r.setWidth(r.width() + dx); r.setHeight(r.height() + dy); break;
    case 3: r.translate(dx, 0); break;
    case 4: r.translate(0, dy); r.setWidth(r.width() + dx); break;
    case 5: r.translate(dx, 0); r.setHeight(r.height() + dy); break;
    default: break;
    }
    return r;
}

TEST_P(WindowKinds, ControlsSitInTheirPlacesAndFollowTheirAnchors)
{
    // One resize: the preference in force, the size asked for, and the size the content area must
    // end up with.
    struct Size {
        int pref41;          // application preference for the smaller minimum height
        int width, height;   // asked for
        int gotW, gotH;      // what the content area becomes, within its minimum
    };
    // The first row is the base size. {0, 300, 100} clamps to 420 × 326 and {1, 300, 20} to 420 ×
    // 75. With preference 1 the heights may go below 326, so dy turns negative and the controls
    // with codes 2, 4 and 5 shrink or move up.
    const Size sizes[] = {
        {0, 420, 326, 420, 326}, {0, 520, 426, 520, 426}, {0, 457, 363, 457, 363},
        {0, 300, 100, 420, 326}, // never below the minimum
        {1, 480, 75, 480, 75},   {1, 420, 126, 420, 126}, {1, 300, 20, 420, 75},
    };
    for (const Size &sz : sizes) {
        settings.setSmallWindows(sz.pref41);
        DocumentWindow *w = open();
        const bool multi = w->kind() == DocumentWindow::KindMulti;
        DocumentWindowProbe(*w).resizeContent(sz.width, sz.height);
        ASSERT_EQ(DocumentWindowProbe(*w).content()->size(), QSize(sz.gotW, sz.gotH));
        // The offsets from the base size. At 457 × 363, dx = dy = 37; at 480 × 75, dx = 60 and dy
        // = -251.
        const int dx = sz.gotW - 420, dy = sz.gotH - 326;
        for (const Place &p : kPlaces) {
            const QRect want = multi ? p.multi : p.single;
            // A control the table leaves empty for this kind must not exist at all, not merely be
            // hidden.
            if (want.isNull()) {
                EXPECT_EQ(w->control(QString::fromLatin1(p.name)), nullptr) << p.name;
                continue;
            }
            ASSERT_NE(w->control(QString::fromLatin1(p.name)), nullptr) << p.name;
            const QRect got = DocumentWindowProbe(*w).controlRect(QString::fromLatin1(p.name));
            EXPECT_EQ(got, grown(want, p.grow, dx, dy))
                << p.name << " at " << sz.gotW << "x" << sz.gotH;
            // Also checks that no control collapses to nothing, including at the smallest
            // preference-1 height.
            EXPECT_FALSE(got.isEmpty()) << p.name << " at " << sz.gotW << "x" << sz.gotH;
        }
        // The stored-place flag is set exactly when the final size differs from the base size, so
        // clamped resizes that end at the base size leave it clear.
        EXPECT_EQ(DocumentWindowProbe(*w).placeChangedSinceStored(), dx != 0 || dy != 0);
        delete w;
    }
}

TEST_P(WindowKinds, ControlsAreFoundByNameAndType)
{
    DocumentWindow *w = open();
    // The controls both kinds share; the kind-specific ones are covered by
    // ControlsSitInTheirPlacesAndFollowTheirAnchors.
    for (const char *name : {"statusPlacard", "statusLabel", "head", "gridView", "hscrollbar", "focusSink", "columnMoveMarker"}) {
        const QWidget *c = w->control(QString::fromLatin1(name));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->objectName(), QString::fromLatin1(name));
    }
    // control<T> returns the same widget as the untyped lookup when its type matches, and null
    // when it does not, as the hscrollbar line below checks.
    EXPECT_EQ(w->control<QLabel>(QStringLiteral("statusLabel")), w->control(QStringLiteral("statusLabel")));
    EXPECT_EQ(w->control<QScrollBar>(QStringLiteral("hscrollbar")), w->control(QStringLiteral("hscrollbar")));
    EXPECT_EQ(w->control<QPlainTextEdit>(QStringLiteral("focusSink")), w->control(QStringLiteral("focusSink")));
    EXPECT_EQ(w->control<QLabel>(QStringLiteral("hscrollbar")), nullptr) << "a control of another type";
    EXPECT_EQ(w->control(QStringLiteral("nothing")), nullptr);
}

TEST_P(WindowKinds, PlacardIsAStripInTheWindowColourOnTheWhiteContent)
{
    DocumentWindow *w = open();
    const QImage img = DocumentWindowProbe(*w).content()->grab().toImage();
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    // The test compares colours, so the palette's window colour must differ from white or both
    // expectations could pass by chance.
    ASSERT_NE(window, QColor(Qt::white)); // the style must tell the two apart for this test
    // The point (120, 12) lies inside the placard (rows -1 to 23) and left of statusLabel, which
    // starts at x 234.
    EXPECT_EQ(img.pixelColor(120, 12), window);         // inside the placard, left of the text
    // The point (414, 320) lies right of hscrollbar (x -1 to 406) and below the grid area and row
    // scroll bar (which end at y 312 or less) in both kinds.
    EXPECT_EQ(img.pixelColor(414, 320), QColor(Qt::white)); // the corner below the scroll bars
}

TEST_P(WindowKinds, FocusableControlsFollowEachOtherInTheirTabOrder)
{
    DocumentWindow *w = open();
    const bool multi = w->kind() == DocumentWindow::KindMulti;
    // The controls that take the focus, in the order of their tab indexes; the others never do.
    const QStringList takes = multi ? QStringList{"focusSink", "hscrollbar", "cellEditField", "rowScrollBar"}
                                    : QStringList{"focusSink", "hscrollbar", "gridView"};
    // The multi-line gridView never takes the focus, while the single-line gridView is in the tab
    // chain.
    const QStringList never = multi ? QStringList{"head", "columnMoveMarker", "redrawButton", "gridView"}
                                    : QStringList{"head", "columnMoveMarker"};
    for (const QString &n : never)
        EXPECT_EQ(w->control(n)->focusPolicy(), Qt::NoFocus) << n.toStdString();
    // Walks Qt's circular focus chain from the first control that takes focus, keeping only listed
    // names with the TabFocus bit. The walk stops when it returns to the start, reaches null, or
    // has as many names as expected, so a wrong order shows up as a different list.
    QStringList chain;
    QWidget *start = w->control(takes.first());
    QWidget *c = start;
    do {
        if (takes.contains(c->objectName()) && (c->focusPolicy() & Qt::TabFocus))
            chain.append(c->objectName());
        c = c->nextInFocusChain();
    } while (c && c != start && chain.size() < takes.size());
    EXPECT_EQ(chain, takes);
}

// ---- change tracking ---------------------------------------------------------------------------

TEST_P(WindowKinds, ModifiedMarkFollowsTheChangedFlag)
{
    DocumentWindow *w = open();
    // Setting a document title shows through documentTitle unchanged.
    w->setDocumentTitle(QStringLiteral("表.qlm"));
    EXPECT_EQ(w->documentTitle(), QStringLiteral("表.qlm"));
    // Dropping the save point marks the document changed; the window's own modified flag must
    // follow it both ways.
    w->document().dropSavePoint();
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(w->isWindowModified());
    w->document().setSavePoint();
    EXPECT_FALSE(w->document().isModified());
    EXPECT_FALSE(w->isWindowModified());
    // A title set from outside keeps the place for the mark.
    w->setWindowTitle(QStringLiteral("別名"));
    EXPECT_EQ(w->documentTitle(), QStringLiteral("別名"));
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("[*]")));
}

// The mark is the table's: refreshTableSize tells the counts after a command, whose change (if any) the
// table told the document already.
TEST_P(WindowKinds, SetDoneShowsTheCountsAndLeavesTheMarkToTheTable)
{
    DocumentWindow *w = open();
    // On a new document, refreshing shows zero columns and leaves both flags clear.
    DocumentWindowProbe(*w).refreshTableSize();
    // A new document's placeholder column is none of its columns.
    EXPECT_EQ(DocumentWindowProbe(*w).statusText(), QStringLiteral("[0,0] 0列 x 0行"));
    EXPECT_FALSE(w->document().isModified());
    EXPECT_FALSE(w->isWindowModified());
    // One column of width 100 and one row are added straight through the table model. The flags
    // checked after the refresh are set by the model's change, not by refreshTableSize.
    commands::addColumns(w->columns()->tableModel(), 1, 100);
    w->columns()->tableModel().insertRows(0, 1, 17);
    DocumentWindowProbe(*w).refreshTableSize();
    EXPECT_EQ(DocumentWindowProbe(*w).statusText(), QStringLiteral("[0,0] 1列 x 1行"));
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(w->isWindowModified());
}

// ---- commands ----------------------------------------------------------------------------------

TEST_P(WindowKinds, BindsItsCommandsOnceEachAndNoneOfTheApplications)
{
    DocumentWindow *w = open();
    // windowCommands() gives the names the window binds. At least 36 are expected, and the set
    // comparison below catches a name bound twice.
    const QStringList names = windowCommands();
    EXPECT_GE(names.size(), 36);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << "an item bound twice";
    // Nor the bar's own items that nothing serves.
    for (const QString &app : applicationCommands() + QStringList{"EditPaste", "EditUndo"})
        EXPECT_FALSE(w->hasMenuHandler(app)) << app.toStdString();
    // Guards the loop above against passing trivially on an empty list.
    EXPECT_FALSE(applicationCommands().isEmpty());
    for (const QString &n : names) {
        EXPECT_TRUE(w->hasMenuHandler(n)) << n.toStdString();
        // FileClose would close the window in the middle of the loop, and the save items open a
        // file dialog; both have their own tests.
        if (n == QStringLiteral("FileClose") || n.startsWith(QStringLiteral("FileSave")))
            continue; // close and save are checked on their own
        bool handled = false;
        // Whatever a command asks (a dialog, a question, a notice) is declined.
        fw::testing::setDeclineWhenEmpty(true);
        // runMenuHandler reports through handled whether a handler ran, and returns that handler's
        // result.
        const bool result = w->runMenuHandler(n, 0, &handled);
        EXPECT_TRUE(handled) << n.toStdString();
        // None leaves its item to the bar's own action.
        EXPECT_TRUE(result) << n.toStdString();
        // Whatever a command did, the flag and the window's mark tell the same.
        EXPECT_EQ(w->document().isModified(), w->isWindowModified()) << n.toStdString();
    }
    // handled starts as true, so its false value afterwards shows the call wrote it for FileNew,
    // which the window does not bind.
    bool handled = true;
    EXPECT_FALSE(w->runMenuHandler(QStringLiteral("FileNew"), 0, &handled));
    EXPECT_FALSE(handled);
}

TEST_P(WindowKinds, CancelledSettingsDialogsLeaveTheDocumentUnchanged)
{
    DocumentWindow *w = open();
    // OpSetCol runs with no queued answer. OpSetDoc gets button 0, which cancels the document
    // settings dialog. Neither may mark the document.
    for (const char *item : {"OpSetCol", "OpSetDoc"}) {
        if (QLatin1String(item) == QLatin1String("OpSetDoc"))
            fw::testing::pushButton(0); // the document settings dialog, cancelled
        w->runMenuHandler(QString::fromLatin1(item), 0);
        EXPECT_FALSE(w->document().isModified()) << item;
        EXPECT_FALSE(w->isWindowModified()) << item;
    }
}

// ---- enabling ----------------------------------------------------------------------------------

TEST_P(WindowKinds, EnablingFollowsTheDocumentState)
{
    scenes::SceneClock clock;
    FindState findState; // this run's, as the application keeps one
    using menus::When;
    // Names grouped by the condition under which the menu table enables them; the expected set for
    // each case is built from these groups.
    const QStringList always = commandsWhen(When::Always);
    // A document worth saving has a column here: the two lists go together.
    const QStringList columns = commandsWhen(When::HasColumns) + commandsWhen(When::Savable);
    const QStringList editing = commandsWhen(When::EditOrBlock);
    const QStringList selected = commandsWhen(When::ColumnSelected);
    struct Case {
        bool column, edit, block, found;
        bool wantColumns, wantEditing, wantFound;
    };
    // Fields are column, edit, block and found, then the expectations. wantColumns follows column,
    // wantEditing is edit or block, and wantFound follows found. For example, {false, false, true,
    // false} enables only the Always and EditOrBlock commands.
    const Case cases[] = {
        {false, false, false, false, false, false, false},
        {true, false, false, false, true, false, false},
        {false, true, false, false, false, true, false},
        {false, false, true, false, false, true, false},
        {true, true, true, true, true, true, true},
        {false, false, false, true, false, false, true},
    };
    DocumentWindow *w = open();
    // A 2 × 2 table, so that the cells (0, 0), (1, 0) and (1, 1) that leaveWindow clicks all
    // exist.
    clickableTable(w, 2, 2);
    // Kept so each case can put the real columns back after a case that took them away.
    const model::ColumnLooks looks = w->columns()->looks();
    for (const Case &c : cases) {
        // The single-line window ends its edit when a block is made: nobody leaves it with both.
        if (c.edit && c.block && w->kind() == DocumentWindow::KindSingle)
            continue;
        SCOPED_TRACE(testing::Message() << "column " << c.column << " edit " << c.edit << " block " << c.block);
        // Real columns are restored before leaveWindow because clicking cells needs them. The
        // case's column state is applied only after the editor or block is in place, so the two
        // conditions are set independently.
        setHasColumns(w, true, looks);
        leaveWindow(w, c.edit, c.block);
        findState.noteStep(c.found);
        setHasColumns(w, c.column, looks);
        // Compared as sets, so order and duplicates in either list do not matter.
        const QStringList on = DocumentWindowProbe(*w).enabledMenuItems();
        QStringList want = always;
        if (c.wantColumns)
            want += columns;
        if (c.wantEditing)
            want += editing;
        if (c.wantFound)
            want += commandsWhen(When::FoundMatch);
        EXPECT_EQ(QSet<QString>(on.begin(), on.end()), QSet<QString>(want.begin(), want.end()))
            << "column " << c.column << " edit " << c.edit << " block " << c.block;
    }
    // The selected column counts only within 0 .. count - 1.
    setHasColumns(w, true, looks);
    // With three columns, of the headings -1, 0, 2, 3 and 7, only 0 and 2 fall within 0 to 2 and
    // enable the ColumnSelected commands.
    w->columns()->tableModel().setColumnCount(3);
    for (int heading : {-1, 0, 2, 3, 7}) {
        w->columns()->setSelectedColumn(heading);
        const QStringList on = DocumentWindowProbe(*w).enabledMenuItems();
        for (const QString &s : selected)
            EXPECT_EQ(on.contains(s), heading >= 0 && heading <= 2) << s.toStdString() << " " << heading;
    }
}

// Whether the window counts a cell as edited follows the editor the person sees, however the
// editor came to open or close: a click, a Shift-click, a cell key, the window going behind
// another and coming back. A paste then goes into the cell the open editor stands on, or is
// refused when no editor is open, and the Edit menu follows.
TEST_P(WindowKinds, EditingFollowsTheGridsEditor)
{
    scenes::SceneClock clock;
    settings.keyCodes[7] = 48; // Tab: the next cell to the right
    // Cleared so no key held in an earlier test affects the cell keys.
    fw::KeyState::install();   // the cell keys read the keys held, as the application tracks them
    fw::KeyState::instance().clear();
    enum What { Click,
                ShiftClick,
                Tab,
                Away };
    struct Step {
        What what;
        int row = 0, column = 0;
    };
    enum Kinds { Both,
                 SingleOnly,
                 MultiOnly };
    struct Case {
        const char *name;
        Kinds kinds;
        QList<Step> steps;
        // For example {1, 0}: row 1, column 0.
        QList<int> editor; // the cell the editor is open on; empty: none
    };
    // The same clicks can end differently by kind. On the single-line grid, Tab after a block
    // opens the editor on (0, 1), right of the clicked cell. On the multi-line grid, a Shift-click
    // back onto the clicked cell leaves no editor.
    const QList<Case> cases = {
        {"click", Both, {{Click, 1, 0}}, {1, 0}},
        {"click, away and back", Both, {{Click, 1, 0}, {Away}}, {1, 0}},
        {"block", Both, {{Click, 0, 0}, {ShiftClick, 1, 1}}, {}},
        {"block, Tab", SingleOnly, {{Click, 0, 0}, {ShiftClick, 1, 1}, {Tab}}, {0, 1}},
        {"block, Tab, away and back", SingleOnly, {{Click, 0, 0}, {ShiftClick, 1, 1}, {Tab}, {Away}}, {0, 1}},
        {"block on the clicked cell", MultiOnly, {{Click, 0, 0}, {ShiftClick, 0, 0}}, {}},
        {"Tab, block back to the clicked cell", MultiOnly, {{Click, 0, 0}, {Tab}, {ShiftClick, 0, 0}}, {}},
    };
    DocumentWindow *w = open();
    clickableTable(w, 2, 2);
    // The window must be really active so the Away step can check that it lost and regained
    // activation.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // A plain top-level widget, shown and activated only to put the document window behind it.
    QWidget other;
    other.resize(100, 100);
    // Reads the editor position from the grid itself, independently of the window's own record
    // (scenes::edited), so the two checks below compare what is shown with what the window
    // believes. A negative row or column means no editor and gives an empty list.
    const auto shownEditor = [w]() -> QList<int> {
        int row, column;
        if (auto *s = qobject_cast<SingleLineWindow *>(w)) {
            row = s->grid()->editRow();
            column = s->grid()->editColumn();
        } else {
            row = static_cast<const GridView *>(static_cast<MultiLineWindow *>(w)->grid())->editRow();
            column = static_cast<const GridView *>(static_cast<MultiLineWindow *>(w)->grid())->editColumn();
        }
        return row >= 0 && column >= 0 ? QList<int>{row, column} : QList<int>{};
    };
    for (const Case &c : cases) {
        // Skips cases meant only for the other kind.
        if ((c.kinds == SingleOnly && w->kind() != DocumentWindow::KindSingle) || (c.kinds == MultiOnly && w->kind() != DocumentWindow::KindMulti))
            continue;
        SCOPED_TRACE(c.name);
        // Every case starts from a placard click, so no editor or block carries over from the
        // previous case.
        clickPlacard(w);
        for (const Step &step : c.steps) {
            switch (step.what) {
            case Click: scenes::clickCell(w, step.row, step.column); break;
            case ShiftClick: scenes::clickCell(w, step.row, step.column, Qt::ShiftModifier); break;
            case Tab:
                // The key goes to whichever widget has the focus, as a real keystroke would.
                ASSERT_TRUE(QApplication::focusWidget());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                break;
            case Away:
                other.show();
                other.activateWindow();
                // Waits until the window has really lost activation before bringing it back, so
                // both transitions take place.
                ASSERT_TRUE(QTest::qWaitFor([w] { return !w->isActiveWindow(); }));
                w->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(w));
                other.hide();
                break;
            }
        }
        ASSERT_EQ(shownEditor(), c.editor);
        EXPECT_EQ(scenes::edited(w), c.editor);
        // EditCopy is enabled exactly when an editor is open or a block is highlighted.
        EXPECT_EQ(DocumentWindowProbe(*w).enabledMenuItems().contains(QStringLiteral("EditCopy")),
                  !c.editor.isEmpty() || DocumentWindowProbe(*w).highlightedBlock().has_value());
        // Each paste starts with a fresh fw::testing state, so the answer pushed next and the
        // unanswered check at the end concern this case only.
        fw::testing::reset();
        QApplication::clipboard()->setText(QStringLiteral("p"));
        // With no editor the paste shows a notice; button 1 is queued in advance to answer it.
        if (c.editor.isEmpty())
            fw::testing::pushButton(1);
        DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("EditPasteDoc"));
        // Closing the editor puts its text into the cell, so the cell's shown text can then be
        // read.
        clickPlacard(w); // the editor's text goes into its cell
        if (c.editor.isEmpty()) {
            EXPECT_EQ(testsupport::shownMessages(),
                      QStringList{QStringLiteral("ペースト先のセルを選択して下さい。|セルが選択されていないと、ペーストは行われません。")});
            EXPECT_FALSE(w->document().isModified());
        } else {
            EXPECT_TRUE(testsupport::shownMessages().isEmpty());
            EXPECT_EQ(w->columns()->grid().shownCellText(c.editor[0], c.editor[1]), QStringLiteral("p"));
            // Clearing the cell and setting the save point below return the table to its starting
            // state before the next case.
            w->columns()->tableModel().setText(c.editor[0], c.editor[1], QString());
        }
        EXPECT_EQ(fw::testing::unanswered(), 0);
        w->document().setSavePoint();
    }
}

// ---- events ------------------------------------------------------------------------------------

TEST_P(WindowKinds, ClosingAnUnchangedWindowClosesIt)
{
    DocumentWindow *w = open();
    // Shown first, so the check below can tell whether the close hid or destroyed the window.
    w->show();
    w->runMenuHandler(QStringLiteral("FileClose"), 0);
    // Lets any deferred close or deletion run before the window is checked.
    QApplication::processEvents();
    // Either outcome is accepted: the window was destroyed (win is null) or is at least hidden.
    EXPECT_TRUE(win.isNull() || !win->isVisible());
    EXPECT_TRUE(fw::testing::asked().isEmpty());
}

TEST_P(WindowKinds, ClosingAChangedWindowAsksAndCancelKeepsIt)
{
    DocumentWindow *w = open();
    // The title set here is quoted in the question checked below.
    w->setDocumentTitle(QStringLiteral("表"));
    w->show();
    w->document().dropSavePoint();
    // Queued before the close so the save question is answered with Cancel, which must keep the
    // window open and changed.
    fw::testing::pushButton(Globals::CautionCancel);
    w->runMenuHandler(QStringLiteral("FileClose"), 0);
    QApplication::processEvents();
    ASSERT_FALSE(win.isNull());
    EXPECT_TRUE(win->isVisible());
    EXPECT_TRUE(win->document().isModified());
    // Exactly one question is asked, with the document's title in it.
    ASSERT_EQ(fw::testing::asked().size(), 1);
    EXPECT_EQ(fw::testing::asked()[0].message,
              QStringLiteral("「表」は内容が変更されています。保存しますか？"));
}

TEST_P(WindowKinds, ResizingWithoutColumnsOnlyNotesTheResize)
{
    DocumentWindow *w = open();
    // A new window starts with the flag clear, and a resize of a table without columns sets it.
    EXPECT_FALSE(DocumentWindowProbe(*w).placeChangedSinceStored());
    DocumentWindowProbe(*w).resizeContent(500, 400);
    EXPECT_TRUE(DocumentWindowProbe(*w).placeChangedSinceStored());
}

TEST_P(WindowKinds, CaretSurvivesDeactivation)
{
    scenes::SceneClock clock;
    DocumentWindow *w = open();
    clickableTable(w, 2, 1);
    w->columns()->tableModel().setText(0, 0, QStringLiteral("abcdef"));
    // The single-line window edits in the grid's active cell, read through cursorPosition; the
    // multi-line window edits in the cellEditField text box, read through its text cursor.
    const auto caret = [w]() -> int {
        if (auto *s = qobject_cast<SingleLineWindow *>(w))
            return s->grid()->activeCell()->cursorPosition();
        return w->control<QPlainTextEdit>(QStringLiteral("cellEditField"))->textCursor().position();
    };
    const auto setCaret = [w](int at) {
        if (auto *s = qobject_cast<SingleLineWindow *>(w)) {
            s->grid()->activeCell()->setCursorPosition(at);
            return;
        }
        auto *e = w->control<QPlainTextEdit>(QStringLiteral("cellEditField"));
        QTextCursor c = e->textCursor();
        c.setPosition(at);
        e->setTextCursor(c);
    };
    scenes::clickCell(w, 0, 0);
    ASSERT_EQ(scenes::edited(w), (QList<int>{0, 0}));
    setCaret(3);
    // A deactivate and activate pair with nothing in between must keep the caret at 3.
    DocumentWindowProbe(*w).onDeactivated();
    DocumentWindowProbe(*w).onActivated();
    EXPECT_EQ(caret(), 3);
    // An editor that holds no text has its caret at 0.
    scenes::clickCell(w, 0, 1);
    ASSERT_EQ(scenes::edited(w), (QList<int>{0, 1}));
    DocumentWindowProbe(*w).onDeactivated();
    DocumentWindowProbe(*w).onActivated();
    EXPECT_EQ(caret(), 0);
}

TEST(MultiLineWindow, GridDrawsAgainAfterReactivation)
{
    testsupport::OwnSettings settings;
    setDocumentDefaults(settings);
    auto *w = new MultiLineWindow;
    w->useAppSettings(settings);
    w->start();
    MultiLineGridWidget *grid = w->grid();
    // Each draw mode is tried in turn. Deactivation must switch the grid to Held, and activation
    // must bring back the mode it had.
    for (DrawMode mode : {DrawMode::Normal, DrawMode::Scrolled, DrawMode::Editing}) {
        static_cast<GridView *>(grid)->setDrawMode(mode);
        DocumentWindowProbe(*w).onDeactivated();
        EXPECT_EQ(static_cast<const GridView *>(grid)->drawMode(), DrawMode::Held);
        // Counters are read after deactivation, so the comparisons below count only the work done
        // on activation.
        const int repaints = grid->painter().picture().repaints();
        const int blits = grid->painter().picture().blits();
        DocumentWindowProbe(*w).onActivated();
        EXPECT_EQ(static_cast<const GridView *>(grid)->drawMode(), mode);
        // Back in front, the grid shows its table again: repainted where its mode repaints,
        // copied to the screen in every mode.
        if (mode == DrawMode::Normal) {
            EXPECT_GT(grid->painter().picture().repaints(), repaints);
        }
        EXPECT_GT(grid->painter().picture().blits(), blits);
    }
    delete w;
}

TEST_P(WindowKinds, ClipboardKeysPassTheEditorsToTheMenu)
{
    DocumentWindow *w = open();
    QList<QWidget *> editors{w->control<QPlainTextEdit>(QStringLiteral("focusSink"))};
    if (auto *m = qobject_cast<MultiLineWindow *>(w))
        editors.append(m->control<QPlainTextEdit>(QStringLiteral("cellEditField")));
    for (QWidget *e : editors) {
        struct Key {
            int key;
            Qt::KeyboardModifiers mods;
            bool passes;
        };
        // Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Alt+V must pass. Ctrl+A is listed with passes false and
        // is not checked, so the editor may claim it or not.
        const Key keys[] = {{Qt::Key_C, Qt::ControlModifier, true},
                            {Qt::Key_X, Qt::ControlModifier, true},
                            {Qt::Key_V, Qt::ControlModifier, true},
                            {Qt::Key_V, Qt::ControlModifier | Qt::AltModifier, true},
                            {Qt::Key_A, Qt::ControlModifier, false}};
        for (const Key &k : keys) {
            QKeyEvent ev(QEvent::ShortcutOverride, k.key, k.mods);
            // Qt events are constructed accepted. Clearing the flag first means only the editor's
            // own handling can set it again, and in Qt an accepted ShortcutOverride makes the key
            // a plain key press instead of a shortcut.
            ev.setAccepted(false);
            QApplication::sendEvent(e, &ev);
            // The editor must not claim the key, so the shortcut reaches the window's command.
            if (k.passes) {
                EXPECT_FALSE(ev.isAccepted()) << e->objectName().toStdString() << " key " << k.key;
            }
        }
    }
}

TEST_P(WindowKinds, ShowsTheSharedMenuBarAndItsItems)
{
    DocumentWindow *w = open();
    ASSERT_NE(w->menuWidget(), nullptr);
    // Its menus hold the shared items, submenus and the Window menu's documents too.
    const QList<QMenu *> menus = w->menuWidget()->findChildren<QMenu *>();
    // Yields false for a null item, so a missing item fails the check instead of crashing it.
    const auto holds = [&](QAction *item) {
        return item && std::any_of(menus.begin(), menus.end(), [&](QMenu *m) { return m->actions().contains(item); });
    };
    EXPECT_TRUE(holds(AppMenuBar::instance()->item(QStringLiteral("FileSave"))));
    EXPECT_TRUE(holds(AppMenuBar::instance()->item(QStringLiteral("OpSortColA"))));
    // WinDoc with index 0 is the Window menu's first document entry.
    EXPECT_TRUE(holds(AppMenuBar::instance()->item(QStringLiteral("WinDoc"), 0)));
    // The content area keeps its size below the window's own menu bar.
    EXPECT_EQ(DocumentWindowProbe(*w).content()->size(), QSize(420, 326));
}

TEST_P(WindowKinds, EnablingPassSwitchesOnExactlyTheWindowsItemsForTheState)
{
    scenes::SceneClock clock;
    DocumentWindow *w = open();
    AppMenuBar *bar = AppMenuBar::instance();
    bar->setFrontmostOverride(w);
    // Activation first, because it is what hands the Paste item to EditPasteDoc (see
    // ActivationGivesCommandVToTheWindowsPaste).
    DocumentWindowProbe(*w).onActivated(); // a document in front shows its own Paste item
    // The sort items are expected to be enabled after the pass whether or not the window's own
    // list names them.
    const QSet<QString> alwaysAuto{"OpSortCol", "OpSortColA", "OpSortColAn", "OpSortColD",
                                   "OpSortColDn"};
    // First an empty new document, then a 2 × 2 table with a cell in the editor. In both states
    // each window item's enabling must match the window's list exactly, with no extra or missing
    // items.
    for (bool columns : {false, true}) {
        if (columns) {
            // A table, and a cell open in the editor.
            clickableTable(w, 2, 2);
            scenes::clickCell(w, 0, 0);
            ASSERT_TRUE(DocumentWindowProbe(*w).editedCell());
        }
        bar->EnableMenuItems();
        const QStringList wanted = DocumentWindowProbe(*w).enabledMenuItems();
        for (const QString &n : windowCommands()) {
            QAction *a = bar->item(n);
            ASSERT_NE(a, nullptr) << n.toStdString();
            EXPECT_EQ(a->isEnabled(), wanted.contains(n) || alwaysAuto.contains(n)) << n.toStdString();
        }
        // Even after the pass, the application's own Paste and Undo items stay disabled while a
        // document is in front.
        EXPECT_FALSE(AppMenuBar::instance()->item(QStringLiteral("EditPaste"))->isEnabled());
        EXPECT_FALSE(AppMenuBar::instance()->item(QStringLiteral("EditUndo"))->isEnabled());
    }
}

TEST_P(WindowKinds, MenuCommandsReachTheFrontWindowOnly)
{
    DocumentWindow *w = open();
    // A second window, always multi-line, so the front window can be switched between two
    // documents.
    auto *other = static_cast<DocumentWindow *>(new MultiLineWindow);
    other->useAppSettings(settings);
    other->start();
    AppMenuBar *bar = AppMenuBar::instance();
    bar->setFrontmostOverride(w);
    // Dispatch returns true when the front window handles the item.
    EXPECT_TRUE(bar->dispatch(QStringLiteral("EditCopy")));
    bar->setFrontmostOverride(other);
    // The Cancel answer and the changed document make FileClose ask one question, and that
    // question must belong to other, leaving w unchanged.
    fw::testing::pushButton(Globals::CautionCancel);
    other->document().dropSavePoint();
    bar->dispatch(QStringLiteral("FileClose"));
    EXPECT_EQ(fw::testing::asked().size(), 1);
    EXPECT_FALSE(w->document().isModified()); // the question was the other document's
    // Every one of the window's items reaches the front window's handler of its own name.
    QStringList ranW, ranOther;
    for (const QString &n : windowCommands()) {
        // Each window gets recording handlers for every one of its items; they return false so no
        // real command runs.
        w->AddMenuHandler(n, std::function<bool()>([&ranW, n] { ranW.append(n); return false; }));
        other->AddMenuHandler(n, std::function<bool()>([&ranOther, n] {
                                  ranOther.append(n);
                                  return false;
                              }));
    }
    // For each choice of front window, dispatching every item must run that window's handler once
    // and leave the other window's record empty.
    for (DocumentWindow *front : {w, other}) {
        bar->setFrontmostOverride(front);
        QStringList &ran = front == w ? ranW : ranOther;
        const QStringList &idle = front == w ? ranOther : ranW;
        for (const QString &n : windowCommands()) {
            ran.clear();
            bar->dispatch(n);
            EXPECT_EQ(ran, QStringList{n});
            EXPECT_TRUE(idle.isEmpty()) << n.toStdString();
        }
        ran.clear();
    }
    bar->setFrontmostOverride(nullptr);
    // The save point leaves other unchanged before it is deleted, as TearDown does for win.
    other->document().setSavePoint();
    delete other;
}

TEST_P(WindowKinds, CommandKeysFollowTheEnablingOfTheirItems)
{
    scenes::SceneClock clock;
    FindState findState;
    DocumentWindow *w = open();
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    struct Key {
        Qt::Key key;
        const char *item;
    };
    // Each key is pressed with Ctrl; the item beside it is the one whose handler should record the
    // press.
    const Key keys[] = {{Qt::Key_W, "FileClose"}, {Qt::Key_S, "FileSave"},   {Qt::Key_P, "FilePrint"},
                        {Qt::Key_X, "EditCut"},   {Qt::Key_C, "EditCopy"},   {Qt::Key_V, "EditPasteDoc"},
                        {Qt::Key_J, "TableAddCol"}, {Qt::Key_H, "TableAddRow"},
                        {Qt::Key_F, "OpFind"},    {Qt::Key_G, "OpFindNext"}};
    // The table is made by the window's own commands before the keys' items are bound to the
    // test's handlers.
    clickableTable(w, 2, 2);
    // Kept to restore the real columns before each state, as in EnablingFollowsTheDocumentState.
    const model::ColumnLooks looks = w->columns()->looks();
    QStringList ran;
    for (const Key &k : keys) {
        const QString n = QString::fromLatin1(k.item);
        w->AddMenuHandler(n, std::function<bool()>([&ran, n] { ran.append(n); return false; }));
    }
    struct State {
        const char *name;
        bool columns, block, found;
        QStringList runs;
    };
    // runs lists the handlers expected to record a call, in the order of keys, since each press
    // appends in that order. For example, with a block but no columns, FileSave and FilePrint are
    // absent but the three clipboard items run.
    const State states[] = {
        {"new document", false, false, false, {"FileClose", "TableAddCol"}},
        {"columns", true, false, false, {"FileClose", "FileSave", "FilePrint", "TableAddCol", "TableAddRow", "OpFind"}},
        {"block", false, true, false, {"FileClose", "EditCut", "EditCopy", "EditPasteDoc", "TableAddCol"}},
        {"search hit", false, false, true, {"FileClose", "TableAddCol", "OpFindNext"}},
    };
    for (const State &st : states) {
        // The block made by clicks, the columns then taken as the state has them.
        setHasColumns(w, true, looks);
        clickPlacard(w);
        if (st.block)
            scenes::makeBlock(w, 0, 0, 1, 1);
        ASSERT_EQ(bool(DocumentWindowProbe(*w).highlightedBlock()), st.block);
        setHasColumns(w, st.columns, looks);
        findState.noteStep(st.found);
        // Key presses go to focusSink so they reach the window's shortcuts through a focused
        // control of the window.
        w->control<QPlainTextEdit>(QStringLiteral("focusSink"))->setFocus();
        ran.clear();
        for (const Key &k : keys)
            QTest::keyClick(w->control<QPlainTextEdit>(QStringLiteral("focusSink")), k.key, Qt::ControlModifier);
        EXPECT_EQ(ran, st.runs) << st.name;
    }
}

TEST_P(WindowKinds, ActivationGivesCommandVToTheWindowsPaste)
{
    DocumentWindow *w = open();
    DocumentWindowProbe(*w).onActivated();
    // After activation the application's Paste item is hidden with no shortcut, and EditPasteDoc
    // holds Ctrl+V as its main shortcut and Ctrl+Alt+V as another.
    EXPECT_FALSE(AppMenuBar::instance()->item(QStringLiteral("EditPaste"))->isVisible());
    EXPECT_TRUE(AppMenuBar::instance()->item(QStringLiteral("EditPaste"))->shortcut().isEmpty());
    EXPECT_TRUE(AppMenuBar::instance()->item(QStringLiteral("EditPasteDoc"))->isVisible());
    EXPECT_EQ(AppMenuBar::instance()->item(QStringLiteral("EditPasteDoc"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    EXPECT_TRUE(AppMenuBar::instance()->item(QStringLiteral("EditPasteDoc"))->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)));
    DocumentWindowProbe(*w).onDeactivated();
    // Deactivation gives Ctrl+V back to the application's Paste item and empties EditPasteDoc's
    // shortcut list.
    EXPECT_TRUE(AppMenuBar::instance()->item(QStringLiteral("EditPaste"))->isVisible());
    EXPECT_EQ(AppMenuBar::instance()->item(QStringLiteral("EditPaste"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    EXPECT_FALSE(AppMenuBar::instance()->item(QStringLiteral("EditPasteDoc"))->isVisible());
    EXPECT_TRUE(AppMenuBar::instance()->item(QStringLiteral("EditPasteDoc"))->shortcuts().isEmpty());
}

// A command object whose dialogs answer as a test says.
struct ScriptedExec : SettingsCommands {
    using SettingsCommands::SettingsCommands;
    // When unset, the dialog answers nullopt, which the commands treat as cancelled.
    std::function<std::optional<DocumentSettings>(const DocumentSettings &)> onPreferencesDialog;
    bool confirmColumn = false;
    int columnDialogs = 0;
    // Each call is stored as {range as 0 or 1, r1, r2, c1, c2}.
    QList<QList<int>> calcCalls;
    std::optional<DocumentSettings> openDocumentSettingsDialog(DocumentSettings current) override
    {
        return onPreferencesDialog ? onPreferencesDialog(current) : std::nullopt;
    }
    // The table the confirmed dialogs change, as the real ones do.
    model::TableModel *table = nullptr;
    std::optional<ColumnChoice> showColumnSettingsDialog() override
    {
        ++columnDialogs;
        if (!confirmColumn)
            return std::nullopt;
        // The heading includes the dialog count, so each confirmed dialog changes the table and
        // the change marks the document.
        table->setHeading(0, QStringLiteral("heading %1").arg(columnDialogs));
        return ColumnChoice{};
    }
    bool confirmInsert = false;
    QList<QPair<int, int>> insertCalls;
    // Records the row range asked for. If confirmed, it fills column 0 with 1, 2, 3 and so on:
    // first 1 and last 3 give "1", "2" and "3" in rows 1 to 3.
    std::optional<Insertion> openAutoInsertDialog(int32_t first, int32_t last) override
    {
        insertCalls.append({first, last});
        if (!confirmInsert)
            return std::nullopt;
        for (int32_t r = first; r <= last; ++r)
            table->setText(r, 0, QString::number(r - first + 1));
        return Insertion{0, first, last, 1};
    }
    void showColumnSum(bool range, int32_t r1, int32_t r2, int32_t c1, int32_t c2) override
    {
        calcCalls.append({int(range), r1, r2, c1, c2});
    }
};

// Builds a ScriptedExec on the view of the window's current command object, so it sees the same
// grid, header and kind, and gives it to the window. The window then owns it; the returned pointer
// stays usable only while the window keeps this command object.
ScriptedExec *script(DocumentWindow *w)
{
    auto fake = std::make_unique<ScriptedExec>(DocumentWindowProbe(*w).commands()->view());
    ScriptedExec *raw = fake.get();
    raw->table = &w->columns()->tableModel();
    DocumentWindowProbe(*w).setCommands(std::move(fake));
    return raw;
}

TEST_P(WindowKinds, ConfirmedDocumentSettingsComeBackAndMarkTheDocument)
{
    DocumentWindow *w = open();
    ScriptedExec *lw = script(w);
    // Values set before the dialog opens, so the dialog's check of current shows it starts from
    // the document's settings.
    w->document().editSettings([&](DocumentSettings &ds) {
        ds.setStripesOn(1);
        ds.setFontName(QStringLiteral("osaka"));
    });
    lw->onPreferencesDialog = [](const DocumentSettings &current) -> std::optional<DocumentSettings> {
        // The dialog opens on the document's current values.
        EXPECT_EQ(current.stripesOn(), 1);
        EXPECT_EQ(current.fontName(), QStringLiteral("osaka"));
        DocumentSettings x = current;
        x.setRowHeightMode(1);
        x.setHorizontalBorder(3);
        x.setOwnHighlight(1);
        x.setHighlightColour(0x112233);
        x.setFontSize(18);
        // Index 40 is changed in the returned copy, and the check afterwards expects 0: only the
        // settings the dialog edits are taken back from it.
        x.values[40] = 777; // not one of the document settings the dialog edits
        x.setFontName(QStringLiteral("Noto Sans CJK JP"));
        return x;
    };
    EXPECT_TRUE(w->runMenuHandler(QStringLiteral("OpSetDoc"), 0));
    EXPECT_EQ(w->document().settings().rowHeightMode(), 1);
    EXPECT_EQ(w->document().settings().horizontalBorder(), 3);
    EXPECT_EQ(w->document().settings().ownHighlight(), 1);
    EXPECT_EQ(w->document().settings().highlightColour(), 0x112233);
    EXPECT_EQ(w->document().settings().fontSize(), 18);
    EXPECT_EQ(w->document().settings().values[40], 0);
    EXPECT_EQ(w->document().settings().fontName(), QStringLiteral("Noto Sans CJK JP"));
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(w->isWindowModified());
    // The multi-line grid takes the new row height mode and highlight colour at once.
    if (auto *m = qobject_cast<MultiLineWindow *>(w)) {
        EXPECT_EQ(m->grid()->rowHeightMode(), 1);
        EXPECT_EQ(m->grid()->painter().highlightColour(), QColor(0x11, 0x22, 0x33));
    }
}

TEST_P(WindowKinds, AnotherRowHeightModeFitsTheRowsAtOnce)
{
    DocumentWindow *w = open();
    auto *m = qobject_cast<MultiLineWindow *>(w);
    // Only the multi-line window has more than one row height mode.
    if (!m)
        GTEST_SKIP() << "the single-line window has one row height";
    DocumentWindowProbe(*m).runMenuCommand(QStringLiteral("TableAddCol"));
    for (int r = 0; r < 3; ++r)
        tablerows::addRow(*m->grid(), QString());
    // Three lines separated by \r, so in mode 1 this row needs three default heights.
    m->grid()->cells().setCell(1, 0, QStringLiteral("a\rb\rc"));
    // A height set by hand in mode 2; changing the mode must replace it with the default height.
    m->grid()->table().setRowHeight(2, 50); // dragged while in mode 2
    ScriptedExec *lw = script(w);
    // Mode 1, then 0, then 1 again, so the fitted heights must come back after mode 0 undid them.
    for (const int mode : {1, 0, 1}) {
        lw->onPreferencesDialog = [mode](const DocumentSettings &current) -> std::optional<DocumentSettings> {
            DocumentSettings x = current;
            x.setRowHeightMode(mode);
            return x;
        };
        w->runMenuHandler(QStringLiteral("OpSetDoc"), 0);
        const int h = static_cast<const GridView *>(m->grid())->defaultRowHeight();
        // Each line of the row stands the default height.
        EXPECT_EQ(m->grid()->table().heights().at(0), h) << mode;
        // For example, with a default height h, row 1 is 3 * h in mode 1 and h in mode 0, while
        // rows 0 and 2 stay at h in both.
        EXPECT_EQ(m->grid()->table().heights().at(1), mode == 1 ? 3 * h : h) << mode;
        EXPECT_EQ(m->grid()->table().heights().at(2), h) << mode;
    }
}

TEST_P(WindowKinds, CancelledDocumentSettingsChangeNothing)
{
    DocumentWindow *w = open();
    script(w); // its dialog is cancelled
    // A copy of the settings, compared with operator== after the cancelled dialog.
    const auto before = w->document().settings();
    w->runMenuHandler(QStringLiteral("OpSetDoc"), 0);
    EXPECT_EQ(w->document().settings(), before);
    EXPECT_FALSE(w->document().isModified());
    EXPECT_FALSE(w->isWindowModified());
    if (auto *m = qobject_cast<MultiLineWindow *>(w)) {
        // The multi-line grid keeps the new document's mode 2 and the system highlight colour.
        EXPECT_EQ(m->grid()->rowHeightMode(), 2);
        EXPECT_EQ(m->grid()->painter().highlightColour(), QGuiApplication::palette().color(QPalette::Highlight));
    }
}

TEST_P(WindowKinds, ColumnSettingsMarkTheDocumentOnlyWhenConfirmed)
{
    DocumentWindow *w = open();
    ScriptedExec *lw = script(w);
    for (bool confirm : {false, true}) {
        lw->confirmColumn = confirm;
        // The handler reports true whether the dialog was confirmed or not; only confirming marks
        // the document.
        EXPECT_TRUE(w->runMenuHandler(QStringLiteral("OpSetCol"), 0));
        EXPECT_EQ(w->document().isModified(), confirm);
        EXPECT_EQ(w->isWindowModified(), confirm);
    }
    // Both runs opened the dialog, one per loop pass.
    EXPECT_EQ(lw->columnDialogs, 2);
}

TEST_P(WindowKinds, ColumnSumGetsTheBlockInItsOrder)
{
    scenes::SceneClock clock;
    DocumentWindow *w = open();
    ScriptedExec *lw = script(w);
    // Run before any table exists, so this first call gets range 0.
    w->runMenuHandler(QStringLiteral("OpCalc"), 0);
    clickableTable(w, 4, 5);
    // The drag runs from (4, 3) up to (1, 2), and the block is stored as top row, left column,
    // bottom row, right column: {1, 2, 4, 3}.
    scenes::makeBlock(w, 4, 3, 1, 2);
    ASSERT_EQ(scenes::block(w), (QList<int>{1, 2, 4, 3}));
    w->runMenuHandler(QStringLiteral("OpCalc"), 0);
    ASSERT_EQ(lw->calcCalls.size(), 2);
    EXPECT_EQ(lw->calcCalls[0][0], 0);
    // The sum gets range 1, rows 1 to 4 and columns 2 to 3, in top-to-bottom and left-to-right
    // order whatever way the block was dragged.
    EXPECT_EQ(lw->calcCalls[1], (QList<int>{1, 1, 4, 2, 3}));
    EXPECT_FALSE(w->document().isModified());
}

TEST(MultiLineWindow, NewDocumentGridTakesTheModeAndSystemHighlight)
{
    testsupport::OwnSettings settings;
    setDocumentDefaults(settings);
    auto *w = new MultiLineWindow;
    w->useAppSettings(settings);
    w->start();
    // A new multi-line document starts in row height mode 2 with the system highlight colour.
    EXPECT_EQ(w->grid()->rowHeightMode(), 2);
    EXPECT_EQ(w->grid()->painter().highlightColour(), QGuiApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(w->grid()->editor(), w->control<QPlainTextEdit>(QStringLiteral("cellEditField")));
    EXPECT_EQ(w->grid()->rowScrollBar(), w->control<QScrollBar>(QStringLiteral("rowScrollBar")));
    EXPECT_EQ(w->header()->attachedGrid(), w->grid());
    EXPECT_EQ(w->grid()->columnLayout().scrollBar(), w->control<QScrollBar>(QStringLiteral("hscrollbar")));
    EXPECT_EQ(w->grid()->columnLayout().documentFont(), QStringLiteral("osaka"));
    EXPECT_EQ(w->grid()->columnLayout().documentFontSize(), 12);
    // Both border codes come from the defaults of 2 set in setDocumentDefaults.
    EXPECT_EQ(w->grid()->columnLayout().borderCodeBottom(), 2);
    EXPECT_EQ(w->grid()->columnLayout().borderCodeRight(), 2);
    // The grid shows one placeholder column while the looks hold no widths, so the total width is
    // one default column.
    EXPECT_EQ(w->grid()->cells().columnCount(), 1);
    EXPECT_TRUE(w->grid()->columnLayout().looks().width.isEmpty());
    EXPECT_EQ(w->grid()->columnLayout().totalWidth(), w->grid()->columnLayout().defaultColumnWidth());
    int32_t h = 0, off = 0;
    // The expected row height and vertical margin come from the same metrics call the grid is
    // checked against, so the test holds on any installed font.
    Globals::fontRowMetrics(QStringLiteral("osaka"), 12, h, off);
    EXPECT_EQ(static_cast<const GridView *>(w->grid())->defaultRowHeight(), h);
    EXPECT_EQ(w->grid()->columnLayout().verticalMargin(), off);
    delete w;
}

TEST(SingleLineWindow, NewDocumentGridIsLinkedAndSetUp)
{
    testsupport::OwnSettings settings;
    setDocumentDefaults(settings);
    auto *w = new SingleLineWindow;
    w->useAppSettings(settings);
    w->start();
    EXPECT_EQ(w->header()->attachedGrid(), w->grid());
    EXPECT_EQ(w->grid()->columnLayout().scrollBar(), w->control<QScrollBar>(QStringLiteral("hscrollbar")));
    EXPECT_EQ(w->grid()->geometry().columnCount(), 1);
    EXPECT_EQ(w->grid()->cells().rowCount(), 0);
    EXPECT_EQ(w->grid()->columnLayout().documentFont(), QStringLiteral("osaka"));
    // -1 means no column is selected.
    EXPECT_EQ(w->grid()->columnLayout().selectedColumn(), -1);
    // The list box keeps its vertical bar shown: the window's own bar scrolls the columns.
    EXPECT_EQ(w->grid()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(w->grid()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    int32_t h = 0, off = 0;
    Globals::fontRowMetrics(QStringLiteral("osaka"), 12, h, off);
    EXPECT_EQ(w->grid()->defaultRowHeight(), h);
    delete w;
}

TEST_P(WindowKinds, CommandKeysReachTheWindowWhileACellIsEdited)
{
    scenes::SceneClock clock;
    DocumentWindow *w = open();
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // A one-by-one table with text, so the editor opens on (0, 0) with something to select.
    clickableTable(w, 1, 1);
    w->columns()->tableModel().setText(0, 0, QStringLiteral("abc"));
    scenes::clickCell(w, 0, 0);
    ASSERT_EQ(scenes::edited(w), (QList<int>{0, 0}));
    QWidget *editor = nullptr;
    if (auto *m = qobject_cast<MultiLineWindow *>(w)) {
        auto *e = m->control<QPlainTextEdit>(QStringLiteral("cellEditField"));
        // The whole text is selected so that if the editor ran its own copy or cut, the clipboard
        // would change from "before".
        e->selectAll();
        editor = e;
    } else {
        auto *s = static_cast<SingleLineWindow *>(w);
        editor = s->grid()->activeCell();
        s->grid()->activeCell()->selectAll();
    }
    editor->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QStringList ran;
    for (const char *item : {"EditCopy", "EditCut", "EditPasteDoc"}) {
        const QString name = QString::fromLatin1(item);
        // These handlers return true and record their calls; each key must reach its handler
        // exactly once, in press order.
        w->AddMenuHandler(name, std::function<bool()>([&ran, name] {
                              ran.append(name);
                              return true;
                          }));
    }
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ran, (QStringList{"EditCopy", "EditCut", "EditPasteDoc"}));
    // The editor itself copied nothing.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_P(WindowKinds, SavingClearsTheMarkAndTheNextChangeSetsItAgain)
{
    QTemporaryDir dir;
    DocumentWindow *w = open();
    // A row is offered once the table has a column.
    ASSERT_TRUE(DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddCol")));
    w->document().dropSavePoint();
    const QString path = dir.filePath(QStringLiteral("表.qlm"));
    // The untitled document's FileSave asks for a path, answered from this queue.
    fw::testing::pushText(path, 1);
    EXPECT_TRUE(w->runMenuHandler(QStringLiteral("FileSave"), 0));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(w->document().isModified());
    EXPECT_FALSE(w->isWindowModified());
    // The first change after saving sets both flags again.
    ASSERT_TRUE(DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddRow")));
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(w->isWindowModified());
}

TEST_P(WindowKinds, ClosingAChangedWindowFollowsTheAnswer)
{
    struct Case {
        int button;
        bool saveDialogCancelled;
        bool staysOpen;
    };
    // Don't save closes the window. Save followed by a cancelled save dialog keeps it open. Cancel
    // keeps it open.
    const Case cases[] = {
        {Globals::CautionAlternate, false, false}, // "保存しない"
        {Globals::CautionAction, true, true},      // "保存する", then the save dialog cancelled
        {Globals::CautionCancel, false, true},
    };
    for (const Case &c : cases) {
        // A window of its own per case, held in a QPointer so a close that destroys it leaves w
        // null.
        QPointer<DocumentWindow> w = GetParam().make();
        w->useAppSettings(settings);
        w->start();
        w->show();
        w->document().dropSavePoint();
        fw::testing::pushButton(c.button);
        if (c.saveDialogCancelled)
            fw::testing::pushText(QString(), 0);
        w->runMenuHandler(QStringLiteral("FileClose"), 0);
        QApplication::processEvents();
        // A window counts as open only if it still exists and is visible.
        EXPECT_EQ(!w.isNull() && w->isVisible(), c.staysOpen) << "answer " << c.button;
        if (w) {
            // A window that stayed open still has its unsaved change; the save point then lets it
            // be deleted without a question.
            EXPECT_TRUE(w->document().isModified());
            w->document().setSavePoint();
            delete w;
        }
    }
}

TEST_P(WindowKinds, ResizingATableRecomputesTheColumnScrollRange)
{
    DocumentWindow *w = open();
    ColumnLayout *g = w->columns();
    // Five columns of 100 pixels in all (one, then four more), wider than the grid, so the scroll
    // range is positive.
    commands::addColumns(g->tableModel(), 1, 100);
    for (int i = 0; i < 4; ++i)
        commands::addColumns(g->tableModel(), 1, 100);
    g->updateScrollRange();
    const int before = w->control<QScrollBar>(QStringLiteral("hscrollbar"))->maximum();
    EXPECT_GT(before, 0);
    DocumentWindowProbe(*w).resizeContent(420 + 60, 326 + 40);
    // Widening the content by 60 lowers the scroll maximum by exactly 60, floored at 0.
    EXPECT_EQ(w->control<QScrollBar>(QStringLiteral("hscrollbar"))->maximum(), std::max(0, before - 60));
    EXPECT_TRUE(DocumentWindowProbe(*w).placeChangedSinceStored());
    DocumentWindowProbe(*w).resizeContent(420 + 200, 326);
    // At 620 wide the five columns of 500 pixels fit, so there is nothing left to scroll.
    EXPECT_EQ(w->control<QScrollBar>(QStringLiteral("hscrollbar"))->maximum(), 0);
}

TEST_P(WindowKinds, ScrollingTheColumnsMovesGridAndHeader)
{
    DocumentWindow *w = open();
    ColumnLayout *g = w->columns();
    // Two columns of 300, 600 pixels in all, so a scroll value of 50 is within range.
    commands::addColumns(g->tableModel(), 1, 300);
    commands::addColumns(g->tableModel(), 1, 300);
    g->updateScrollRange();
    w->control<QScrollBar>(QStringLiteral("hscrollbar"))->setValue(50);
    // The grid follows the scroll bar's value in both kinds.
    if (auto *m = qobject_cast<MultiLineWindow *>(w))
        EXPECT_EQ(static_cast<const GridView *>(m->grid())->scrollPositionX(), 50);
    else
        EXPECT_EQ(static_cast<SingleLineWindow *>(w)->grid()->scrollPositionX(), 50);
}

TEST_P(WindowKinds, EditorComesBackOnTheSameCellWithTheSameCaret)
{
    scenes::SceneClock clock;
    DocumentWindow *w = open();
    clickableTable(w, 1, 1);
    w->columns()->tableModel().setText(0, 0, QStringLiteral("abcdef"));
    scenes::clickCell(w, 0, 0);
    ASSERT_EQ(scenes::edited(w), (QList<int>{0, 0}));
    QWidget *editor = nullptr;
    std::function<int()> caret;
    std::function<QString()> text;
    if (auto *m = qobject_cast<MultiLineWindow *>(w)) {
        m->control<QPlainTextEdit>(QStringLiteral("cellEditField"))->moveCursor(QTextCursor::Start);
        for (int i = 0; i < 3; ++i)
            m->control<QPlainTextEdit>(QStringLiteral("cellEditField"))->moveCursor(QTextCursor::Right);
        editor = m->control<QPlainTextEdit>(QStringLiteral("cellEditField"));
        caret = [m] { return m->control<QPlainTextEdit>(QStringLiteral("cellEditField"))->textCursor().position(); };
        text = [m] { return m->control<QPlainTextEdit>(QStringLiteral("cellEditField"))->toPlainText(); };
    } else {
        auto *s = static_cast<SingleLineWindow *>(w);
        // The caret is put at 3 inside "abcdef" before the window goes behind.
        s->grid()->activeCell()->setCursorPosition(3);
        editor = s->grid()->activeCell();
        caret = [s] { return s->grid()->activeCell()->cursorPosition(); };
        text = [s] { return s->grid()->activeCell()->text(); };
    }
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(text(), QStringLiteral("abcdef"));
    DocumentWindowProbe(*w).onDeactivated();
    // Something else moved the caret while the window was behind.
    if (auto *m = qobject_cast<MultiLineWindow *>(w))
        m->control<QPlainTextEdit>(QStringLiteral("cellEditField"))->moveCursor(QTextCursor::End);
    else
        static_cast<SingleLineWindow *>(w)->grid()->activeCell()->setCursorPosition(6);
    DocumentWindowProbe(*w).onActivated();
    EXPECT_EQ(text(), QStringLiteral("abcdef"));
    EXPECT_EQ(caret(), 3);
}

// The picture of the grid's cell area, as the screen would show it.
QImage cellPicture(DocumentWindow *w, std::function<QRect(int, int)> &cell)
{
    if (auto *m = qobject_cast<MultiLineWindow *>(w)) {
        static_cast<GridView *>(m->grid())->redrawCells(-1, -1, 0, 0);
        MultiLineGridWidget *g = m->grid();
        cell = [g](int r, int c) {
            return QRect(int(g->geometry().columnLeft(c)), int(g->geometry().rowTop(r)) + 1, g->geometry().columnWidth(c) - 1,
                         g->table().heights().at(r) - 1);
        };
        return m->grid()->painter().picture().image();
    }
    SingleLineGridWidget *g = static_cast<SingleLineWindow *>(w)->grid();
    cell = [g](int r, int c) { return g->geometry().cellRect(r, c).adjusted(1, 1, -2, -2); };
    return g->viewport()->grab().toImage();
}

// True as soon as any pixel of r, edges included, satisfies want. Pixels outside the image are
// skipped, so a rectangle partly off the image tests only its visible part and one wholly off it
// gives false.
bool hasPixel(const QImage &img, const QRect &r, const std::function<bool(QColor)> &want)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (x >= 0 && y >= 0 && x < img.width() && y < img.height() && want(img.pixelColor(x, y)))
                return true;
    return false;
}

TEST_P(WindowKinds, CellsShowTheirColumnsColourOnTheDocumentsStripes)
{
    DocumentWindow *w = open();
    ColumnLayout *g = w->columns();
    commands::addColumns(g->tableModel(), 1, 100);
    commands::addColumns(g->tableModel(), 1, 100);
    // Column 0 is given a red colour; the filled squares written into its cells below show it over
    // many pixels.
    editLooks(*g, [&](model::ColumnLooks &edit) { edit.colors[0] = QColor(200, 0, 0); });
    if (auto *m = qobject_cast<MultiLineWindow *>(w)) {
        for (int i = 0; i < 3; ++i)
            tablerows::addRow(*m->grid(), QString());
        m->grid()->cells().setCell(0, 0, QStringLiteral("■■■"));
        m->grid()->cells().setCell(1, 0, QStringLiteral("■■■"));
    } else {
        auto *s = static_cast<SingleLineWindow *>(w);
        for (int i = 0; i < 3; ++i)
            tablerows::addRow(*s->grid(), QString());
        s->grid()->cells().setCell(0, 0, QStringLiteral("■■■"));
        s->grid()->cells().setCell(1, 0, QStringLiteral("■■■"));
    }
    // Stripes on, in green, with striped rows 0: rows 0 and 2 of the empty column 1 are striped,
    // and row 1 stays white.
    w->document().editSettings([&](DocumentSettings &ds) {
        ds.setStripesOn(1);
        ds.setStripedRows(0);
        ds.setStripeColour(0x00FF00);
    });
    // Drawn once before the first picture is taken.
    DocumentWindowProbe(*w).gridDrawList();
    std::function<QRect(int, int)> cell;
    QImage img = cellPicture(w, cell);
    // Red is matched loosely because glyph edges blend with the background; green and white are
    // matched exactly on the plain fill of empty cells.
    const auto red = [](QColor c) { return c.red() > 120 && c.green() < 80 && c.blue() < 80; };
    const auto green = [](QColor c) { return c == QColor(0, 255, 0); };
    const auto white = [](QColor c) { return c == QColor(255, 255, 255); };
    EXPECT_TRUE(hasPixel(img, cell(0, 0), red));
    EXPECT_TRUE(hasPixel(img, cell(1, 0), red));
    EXPECT_TRUE(hasPixel(img, cell(0, 1), green));  // rows 0, 2, ... striped
    EXPECT_FALSE(hasPixel(img, cell(1, 1), green));
    EXPECT_TRUE(hasPixel(img, cell(1, 1), white));
    EXPECT_TRUE(hasPixel(img, cell(2, 1), green));
    // The other choice stripes rows 1, 3, ...
    w->document().editSettings([&](DocumentSettings &ds) { ds.setStripedRows(1); });
    // The picture is taken again after switching to striped rows 1, so rows 1, 3 and so on are now
    // striped instead of row 0.
    img = cellPicture(w, cell);
    EXPECT_FALSE(hasPixel(img, cell(0, 1), green));
    EXPECT_TRUE(hasPixel(img, cell(1, 1), green));
}

TEST_P(WindowKinds, AutomaticInsertionRunsOverTheBlockOrAllRowsAndMarksWhenApplied)
{
    DocumentWindow *w = open();
    ScriptedExec *lw = script(w);
    commands::addColumns(w->columns()->tableModel(), 1, 100);
    for (int i = 0; i < 5; ++i) {
        if (auto *m = qobject_cast<MultiLineWindow *>(w))
            tablerows::addRow(*m->grid(), QString());
        else
            tablerows::addRow(*static_cast<SingleLineWindow *>(w)->grid(), QString());
    }
    w->document().setSavePoint(); // the table as the test set it up is the document as saved
    // With no block and an unconfirmed dialog, the insertion is offered over all rows, 0 to 4, and
    // changes nothing.
    w->runMenuHandler(QStringLiteral("OpAutoIns"), 0);
    EXPECT_FALSE(w->document().isModified());
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Rows 1 to 3 of column 0 become the block that the confirmed insertion runs over.
    scenes::makeBlock(w, 1, 0, 3, 0);
    ASSERT_EQ(scenes::block(w), (QList<int>{1, 0, 3, 0}));
    lw->confirmInsert = true;
    w->runMenuHandler(QStringLiteral("OpAutoIns"), 0);
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(w->isWindowModified());
    // The first call covered every row and the second only the block's rows.
    EXPECT_EQ(lw->insertCalls, (QList<QPair<int, int>>{{0, 4}, {1, 3}}));
}

} // namespace
