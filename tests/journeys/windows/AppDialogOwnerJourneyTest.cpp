// The application's own dialogs (the key assignments, the about box, the page setup, the home
// page's message, the file choosers of 開く and of the text import, the add-ons' list) belong to
// the window whose menu bar they were chosen from, as that window's other dialogs do: they open
// centred over it and the window manager keeps them over it (they are transient for it, with no
// entry of their own among the desktop's windows). With no document open, that is the small
// window that carries the menu bar, as for the preferences.
#include "journeys/Journey.h"

#include <QDialog>
#include <QScreen>
#include <QWindow>

using namespace journey;

namespace {

struct AppDialogRoad {
    const char *name;
    const char *menu;
    const char *multiLineItem, *singleLineItem; // the item's text in each edition
    const char *kind;                           // the request kind of the dialog
    std::vector<int> before = {};               // the buttons that answer the dialogs on the way
};

const AppDialogRoad kAppDialogRoads[] = {
    {"KeyAssignments", "編集", "キーアサイン設定...", "キーアサイン設定...", "dialog:ShortcutDialog"},
    {"AboutBox", "ウィンドウ", "Zudirevivavについて...", "Quelmoについて...", "dialog:AboutPanel"},
    {"PageSetup", "ファイル", "ページ設定...", "ページ設定...", "dialog:PageSetupDialog"},
    // This build has no home page address: the item tells so in a message.
    {"HomePage", "ウィンドウ", "Zudirevivavのホームページに接続...", "Quelmoのホームページに接続...", "message"},
    {"OpenChooser", "ファイル", "開く...", "開く...", "open"},
    {"ImportChooser", "ファイル", "テキスト読み込み...", "テキスト読み込み...", "open", {QDialog::Accepted}},
    {"AddonInfo", "アドオン", "情報...", "情報...", "dialog:AddonInfoDialog"},
};

struct AppDialogCase {
    Kind kind;
    AppDialogRoad road;
};

std::vector<AppDialogCase> appDialogCases()
{
    std::vector<AppDialogCase> cases;
    for (const Kind &kind : kBothKinds)
        for (const AppDialogRoad &road : kAppDialogRoads)
            cases.push_back({kind, road});
    return cases;
}

std::string appDialogCaseName(const AppDialogCase &c)
{
    return std::string(c.kind.multiLine ? "MultiLine" : "SingleLine") + c.road.name;
}

void PrintTo(const AppDialogCase &c, std::ostream *os)
{
    *os << appDialogCaseName(c);
}

class AppDialogOwnerJourney : public Journey, public ::testing::WithParamInterface<AppDialogCase> {
protected:
    struct Seen {
        QRect place;              // the dialog's frame on the screen
        QWindow *owner = nullptr; // the window it is transient for, as the window manager reads it
        bool shown = false;
    };
    // The dialog the road's menu item brings up, looked at on the screen, then closed.
    Seen openDialog()
    {
        const AppDialogRoad &road = GetParam().road;
        Seen seen;
        for (const int button : road.before)
            fw::testing::pushButton(button);
        fw::testing::Answer look;
        look.expectKind = QString::fromUtf8(road.kind);
        look.button = 0;
        look.act = [&](QWidget *d) {
            d->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(d, kPatience));
            settle();
            seen.shown = true;
            seen.place = d->frameGeometry();
            seen.owner = d->windowHandle() ? d->windowHandle()->transientParent() : nullptr;
            d->hide();
        };
        fw::testing::push(look);
        choose(QString::fromUtf8(road.menu),
               QString::fromUtf8(GetParam().kind.multiLine ? road.multiLineItem : road.singleLineItem));
        EXPECT_EQ(fw::testing::pending(), 0);
        EXPECT_EQ(fw::testing::unanswered(), 0);
        return seen;
    }
};

// Whether a window of place's size, centred over (or, where it does not fit, moved as little as
// it takes to stand whole inside area) stands at place, to a pixel or two of rounding.
bool centredOver(const QRect &place, const QRect &over, const QRect &area)
{
    QRect centred(QPoint(), place.size());
    centred.moveCenter(over.center());
    centred.moveLeft(std::clamp(centred.left(), area.left(), area.right() + 1 - centred.width()));
    centred.moveTop(std::clamp(centred.top(), area.top(), area.bottom() + 1 - centred.height()));
    return (place.topLeft() - centred.topLeft()).manhattanLength() <= 2;
}

} // namespace

TEST_P(AppDialogOwnerJourney, OpensOverTheDocumentWindowItWasChosenFrom)
{
    DocShape shape;
    shape.multiLine = GetParam().kind.multiLine;
    start({writeDocument(QStringLiteral("owner.qlm"), shape)}, GetParam().kind.edition);
    DocumentWindow *doc = front();
    ASSERT_NE(doc, nullptr);
    const QRect window = doc->frameGeometry(), screen = doc->screen()->availableGeometry();
    // The window stands where the screen's centre is not its own, so that the two places differ.
    ASSERT_NE(window.center(), screen.center());

    const Seen seen = openDialog();
    ASSERT_TRUE(seen.shown) << "the dialog did not come up";
    EXPECT_TRUE(centredOver(seen.place, window, screen))
        << "the dialog stands at " << ::testing::PrintToString(seen.place) << ", its document window at "
        << ::testing::PrintToString(window);
    EXPECT_EQ(seen.owner, doc->windowHandle()) << "the dialog is not kept over its document window";
}

TEST_P(AppDialogOwnerJourney, WithNoDocumentOpenOpensOverTheMenuWindow)
{
    start({}, GetParam().kind.edition);
    ASSERT_EQ(front(), nullptr);
    QMainWindow *menus = menuWindow();
    const QRect window = menus->frameGeometry(), screen = menus->screen()->availableGeometry();
    const Seen seen = openDialog();
    ASSERT_TRUE(seen.shown) << "the dialog did not come up";
    EXPECT_TRUE(centredOver(seen.place, window, screen))
        << "the dialog stands at " << ::testing::PrintToString(seen.place) << ", the menu window at "
        << ::testing::PrintToString(window);
    EXPECT_EQ(seen.owner, menus->windowHandle());
}

INSTANTIATE_TEST_SUITE_P(Roads, AppDialogOwnerJourney, ::testing::ValuesIn(appDialogCases()),
                         [](const ::testing::TestParamInfo<AppDialogCase> &info) { return appDialogCaseName(info.param); });
