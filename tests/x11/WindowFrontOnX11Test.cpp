// Windows in front of each other on a real X server without a window manager, as a person sees
// them: a click on a document window behind another brings it to the front (its menu bar then
// acts on the document the person sees), and a document's dialogs, and the application's used
// from it, open centred over that document window, whatever corner of the screen it stands in,
// whole on the screen, and a message about a dialog's field leaves
// the field in sight. The pointer is moved and pressed through
// the server's test extension, as a mouse does; what stands in front is read back from the
// server's stacking order, and where a dialog stands from the server's own geometry.
#include "journeys/Journey.h"
#include "support/TestSupport.h"
#include "x11/FakeInput.h"
#include "x11/XServer.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cstdlib>

#if __has_include(<xcb/xcbext.h>)
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#define HAVE_XCB_HEADERS 1
#endif

namespace {

#ifdef HAVE_XCB_HEADERS
using xserver::xConnection;

xcb_window_t rootWindow()
{
    return xcb_setup_roots_iterator(xcb_get_setup(xConnection())).data->root;
}

using xserver::FakeMouse;

// The top-level windows as the server stacks them, the lowest first.
QList<xcb_window_t> stackingOrder()
{
    xcb_connection_t *c = xConnection();
    QList<xcb_window_t> order;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, rootWindow()), nullptr);
    if (!tree)
        return order;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        order << children[i];
    free(tree);
    return order;
}

using xserver::keyboardFocus;

bool standsAbove(QWidget *upper, QWidget *lower)
{
    const QList<xcb_window_t> order = stackingOrder();
    const qsizetype u = order.indexOf(xcb_window_t(upper->winId()));
    const qsizetype l = order.indexOf(xcb_window_t(lower->winId()));
    return u >= 0 && l >= 0 && u > l;
}

// Where the window stands on the screen, as the server has it.
QRect onScreen(QWidget *w)
{
    xcb_connection_t *c = xConnection();
    const xcb_window_t id = xcb_window_t(w->winId());
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    xcb_translate_coordinates_reply_t *t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, rootWindow(), 0, 0), nullptr);
    QRect r;
    if (g && t)
        r = QRect(t->dst_x, t->dst_y, g->width, g->height);
    free(g);
    free(t);
    return r;
}

// What the X server does when a person drags and sizes the window there (with no window
// manager, the window itself stands at that place on the screen).
void placeWindow(QWidget *w, const QRect &to)
{
    xcb_connection_t *c = xConnection();
    const uint32_t values[] = {uint32_t(to.x()), uint32_t(to.y()), uint32_t(to.width()), uint32_t(to.height())};
    xcb_configure_window(c, xcb_window_t(w->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(c);
}

// The window the window manager keeps this one over (WM_TRANSIENT_FOR), or 0.
xcb_window_t transientFor(QWidget *w)
{
    xcb_connection_t *c = xConnection();
    xcb_get_property_reply_t *p = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(w->winId()), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t owner = 0;
    if (p && xcb_get_property_value_length(p) >= int(sizeof owner))
        owner = *static_cast<const xcb_window_t *>(xcb_get_property_value(p));
    free(p);
    return owner;
}
#endif

class WindowFrontOnX11 : public journey::Journey, public ::testing::WithParamInterface<journey::Kind> {};

TEST_P(WindowFrontOnX11, AClickOnADocumentBehindAnotherBringsItToTheFront)
{
    if (!testsupport::onRealX11())
        GTEST_SKIP() << "needs an X server";
#ifndef HAVE_XCB_HEADERS
    GTEST_SKIP() << "needs the xcb headers";
#else
    FakeMouse mouse;
    if (!mouse.usable())
        GTEST_SKIP() << "the X server has no test extension";
    journey::DocShape shape;
    shape.multiLine = GetParam().multiLine;
    const QString first = writeDocument(QStringLiteral("first.qlm"), shape);
    const QString second = writeDocument(QStringLiteral("second.qlm"), shape);
    // The mouse rests away from where the windows will stand.
    mouse.moveTo(QGuiApplication::primaryScreen()->geometry().bottomLeft());
    start({first, second}, GetParam().edition);
    QList<DocumentWindow *> docs;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<DocumentWindow *>(t); d && d->isVisible())
            docs << d;
    ASSERT_EQ(docs.size(), 2);
    for (DocumentWindow *d : docs)
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d, kPatience));
    // On a busy machine the activation of the document opened last may come after both show.
    DocumentWindow *front = nullptr, *behind = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            front = this->front();
            behind = docs[0] == front ? docs[1] : docs[0];
            return front && front->isActiveWindow() && standsAbove(front, behind);
        },
        kPatience))
        << "the document opened last is not in front";
    // A place of the window behind that the one in front leaves uncovered (it stands a step
    // further right and down).
    const QRect back = onScreen(behind), over = onScreen(front);
    ASSERT_GT(over.left(), back.left() + 4);
    const QPoint place((back.left() + over.left()) / 2, back.center().y());

    // The window in front has the keyboard, as the server has it, before the person clicks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyboardFocus() == xcb_window_t(front->winId()); }, kPatience));
    mouse.clickAt(place);
    EXPECT_TRUE(QTest::qWaitFor([&] { return behind->isActiveWindow(); }, kPatience)) << "the click did not activate it";
    EXPECT_TRUE(QTest::qWaitFor([&] { return standsAbove(behind, front); }, kPatience))
        << "the clicked window stays behind the other";
    EXPECT_EQ(this->front(), behind);
#endif
}

// The dialogs of a document's commands, and those of the application's commands used from the
// document (its preferences, the text import, the key assignments, the about box, the page setup,
// the home page's message, the file choosers of 開く and of the text import, the add-ons' list),
// each reached from the document's menu bar, in either kind of window; the dialog in question is
// looked at, the ones on the way to it answered.
struct DialogRoad {
    const char *name;
    const char *menu, *item;
    std::vector<int> before; // the buttons that answer the dialogs on the way
    const char *kind;        // the request kind of the dialog looked at
    bool onColumn = false;   // the command needs a chosen column: column 0's heading is clicked
    bool byHeading = false;  // opened by a double click on column 0's heading, not from the menu
    const char *singleLineItem = nullptr; // the item's text in the single-line edition, where it differs
};

const DialogRoad kRoads[] = {
    {"ExportOptions", "ファイル", "テキスト書き出し...", {}, "dialog:ExportOptionsDialog"},
    {"ExportChooser", "ファイル", "テキスト書き出し...", {QDialog::Accepted}, "save"},
    {"SaveChooser", "ファイル", "別名で保存...", {}, "save"},
    {"ColumnCount", "表", "ｎ列生成...", {}, "dialog:TextInputDialog"},
    {"RowCount", "表", "ｎ行生成...", {}, "dialog:TextInputDialog"},
    {"Print", "ファイル", "プリント...", {}, "dialog:PrintDialog"},
    {"DocumentSettings", "操作", "文書設定...", {}, "dialog:DocumentSettingsDialog"},
    {"ColumnSettings", "操作", "列設定...", {}, "dialog:ColumnSettingsDialog", true},
    {"ColumnSettingsByHeading", "", "", {}, "dialog:ColumnSettingsDialog", true, true},
    {"AutoInsert", "操作", "自動挿入...", {}, "dialog:AutoInsertDialog", true},
    {"ColumnWidths", "操作", "列幅をリセット...", {}, "dialog:ColumnWidthDialog"},
    {"Preferences", "編集", "環境設定...", {}, "dialog:PreferencesDialog"},
    {"ImportOptions", "ファイル", "テキスト読み込み...", {}, "dialog:ImportOptionsDialog"},
    {"KeyAssignments", "編集", "キーアサイン設定...", {}, "dialog:ShortcutDialog"},
    {"AboutBox", "ウィンドウ", "Zudirevivavについて...", {}, "dialog:AboutPanel", false, false, "Quelmoについて..."},
    {"PageSetup", "ファイル", "ページ設定...", {}, "dialog:PageSetupDialog"},
    {"HomePage", "ウィンドウ", "Zudirevivavのホームページに接続...", {}, "message", false, false, "Quelmoのホームページに接続..."},
    {"OpenChooser", "ファイル", "開く...", {}, "open"},
    {"ImportChooser", "ファイル", "テキスト読み込み...", {QDialog::Accepted}, "open"},
    {"AddonInfo", "アドオン", "情報...", {}, "dialog:AddonInfoDialog"},
};

struct DialogCase {
    journey::Kind kind;
    DialogRoad road;
};

std::vector<DialogCase> dialogCases()
{
    std::vector<DialogCase> cases;
    for (const journey::Kind &kind : journey::kBothKinds)
        for (const DialogRoad &road : kRoads)
            cases.push_back({kind, road});
    return cases;
}

std::string dialogCaseName(const DialogCase &c)
{
    return std::string(c.kind.multiLine ? "MultiLine" : "SingleLine") + c.road.name;
}

void PrintTo(const DialogCase &c, std::ostream *os)
{
    *os << dialogCaseName(c);
}

class DialogPlaceOnX11 : public journey::Journey, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogPlaceOnX11, TheDialogOpensCentredOverItsDocumentWindowShowingWhatItOffers)
{
    if (!testsupport::onRealX11())
        GTEST_SKIP() << "needs an X server";
#ifndef HAVE_XCB_HEADERS
    GTEST_SKIP() << "needs the xcb headers";
#else
    const DialogRoad &road = GetParam().road;
    journey::DocShape shape;
    shape.multiLine = GetParam().kind.multiLine;
    const QString path = writeDocument(QStringLiteral("place.qlm"), shape);
    start({path}, GetParam().kind.edition);
    DocumentWindow *doc = front();
    // The person has put the window in the screen's lower right quarter, clear of its centre
    // and its corners, where a dialog placed by the screen alone would stand.
    const QRect screen = doc->screen()->geometry();
    const QRect placed(screen.center() + QPoint(60, 60), QSize(screen.width() / 2 - 100, screen.height() / 2 - 100));
    placeWindow(doc, placed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen(doc) == placed && doc->geometry() == placed; }, kPatience))
        << "the window did not go to " << ::testing::PrintToString(placed);

    auto *head = doc->findChild<QWidget *>(QStringLiteral("head"));
    ASSERT_NE(head, nullptr);
    const QPoint heading(head->mapFrom(doc, gridSurface()->mapTo(doc, cellRect(0, 0).center())).x(), head->height() / 2);
    if (road.onColumn)
        clickAt(head, heading);
    for (const int button : road.before) {
        fw::testing::Answer a;
        a.button = button;
        fw::testing::push(a);
    }
    QRect dialogPlace;
    xcb_window_t dialogOwner = 0;
    QStringList unseen;
    fw::testing::Answer look;
    look.expectKind = QString::fromUtf8(road.kind);
    look.button = 0;
    look.act = [&](QWidget *d) {
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d, kPatience));
        settle();
        dialogPlace = onScreen(d);
        dialogOwner = transientFor(d);
        // The print dialog's options (range, copies) are shown whole, without a fold to open.
        for (QTabWidget *options : d->findChildren<QTabWidget *>())
            if (!options->isVisible() || !d->rect().contains(QRect(options->mapTo(d, QPoint()), options->size())))
                unseen << QStringLiteral("options");
        d->hide();
    };
    fw::testing::push(look);
    if (road.byHeading)
        clickAt(head, heading);
    else
        choose(QString::fromUtf8(road.menu),
               QString::fromUtf8(!GetParam().kind.multiLine && road.singleLineItem ? road.singleLineItem : road.item));
    ASSERT_TRUE(dialogPlace.isValid()) << "the dialog was not shown";
    // Kept over its document window by the window manager, with no place of its own among the
    // desktop's windows.
    EXPECT_EQ(dialogOwner, xcb_window_t(doc->winId())) << "the dialog is not transient for its document window";
    const QRect free = doc->screen()->availableGeometry();
    EXPECT_TRUE(free.contains(dialogPlace)) << ::testing::PrintToString(dialogPlace);
    EXPECT_EQ(unseen, QStringList()) << "the dialog opens at " << dialogPlace.width() << " × " << dialogPlace.height();
    EXPECT_EQ(fw::testing::pending(), 0);
    EXPECT_EQ(fw::testing::unanswered(), 0);
    // The toolkit's own file chooser places itself over the window; its print dialog grows once
    // shown, over the window; a message box is placed by the toolkit too, which guesses the frame
    // a window manager would add (none here), so it stands over the window, a little high.
    const QString kind = QString::fromUtf8(road.kind);
    if (kind == QLatin1String("save") || kind == QLatin1String("open") || kind == QLatin1String("dialog:PrintDialog") ||
        kind == QLatin1String("message")) {
        EXPECT_TRUE(placed.contains(dialogPlace.center()))
            << "the chooser stands at " << ::testing::PrintToString(dialogPlace) << ", the document window at "
            << ::testing::PrintToString(placed);
        return;
    }
    // Centred over the window, moved only as far as it takes to stand whole on the screen.
    QRect centred(QPoint(), dialogPlace.size());
    centred.moveCenter(placed.center());
    centred.moveLeft(std::clamp(centred.left(), free.left(), free.right() + 1 - centred.width()));
    centred.moveTop(std::clamp(centred.top(), free.top(), free.bottom() + 1 - centred.height()));
    EXPECT_LE((dialogPlace.topLeft() - centred.topLeft()).manhattanLength(), 2)
        << "the dialog stands at " << ::testing::PrintToString(dialogPlace) << ", the document window at "
        << ::testing::PrintToString(placed);
#endif
}

// A count out of range typed into the count dialog: the message stands clear of the dialog's
// prompt and field, which the person reads with it and types into again.
TEST_P(WindowFrontOnX11, TheCountMessageLeavesThePromptAndTheFieldInSight)
{
    if (!testsupport::onRealX11())
        GTEST_SKIP() << "needs an X server";
#ifndef HAVE_XCB_HEADERS
    GTEST_SKIP() << "needs the xcb headers";
#else
    journey::DocShape shape;
    shape.multiLine = GetParam().multiLine;
    start({writeDocument(QStringLiteral("count.qlm"), shape)}, GetParam().edition);
    QRect prompt, field, message;
    fw::testing::pushAct([&](QWidget *d) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d, kPatience));
        auto *label = d->findChild<QLabel *>(QStringLiteral("promptLabel"));
        auto *count = d->findChild<QLineEdit *>(QStringLiteral("countField"));
        auto *ok = d->findChild<QPushButton *>(QStringLiteral("okButton"));
        auto *cancel = d->findChild<QPushButton *>(QStringLiteral("cancelButton"));
        ASSERT_TRUE(label && count && ok && cancel);
        settle();
        const QPoint at = onScreen(d).topLeft();
        prompt = QRect(label->mapTo(d, QPoint()) + at, label->size());
        field = QRect(count->mapTo(d, QPoint()) + at, count->size());
        QTest::keyClicks(count, QStringLiteral("100"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    fw::testing::Answer look;
    look.expectKind = QStringLiteral("message");
    look.button = 0;
    look.act = [&](QWidget *m) {
        m->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m, kPatience));
        settle();
        message = onScreen(m);
        m->hide();
    };
    fw::testing::push(look);
    choose(QStringLiteral("表"), QStringLiteral("ｎ列生成..."));
    ASSERT_TRUE(message.isValid()) << "no message came up";
    EXPECT_FALSE(message.intersects(prompt)) << ::testing::PrintToString(message) << " covers the prompt at "
                                             << ::testing::PrintToString(prompt);
    EXPECT_FALSE(message.intersects(field)) << ::testing::PrintToString(message) << " covers the field at "
                                            << ::testing::PrintToString(field);
    EXPECT_EQ(fw::testing::pending(), 0);
    EXPECT_EQ(fw::testing::unanswered(), 0);
#endif
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, WindowFrontOnX11, ::testing::ValuesIn(journey::kBothKinds), journey::kindName);
INSTANTIATE_TEST_SUITE_P(Roads, DialogPlaceOnX11, ::testing::ValuesIn(dialogCases()),
                         [](const ::testing::TestParamInfo<DialogCase> &info) { return dialogCaseName(info.param); });

} // namespace
