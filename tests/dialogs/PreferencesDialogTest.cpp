// The preferences dialog and the application's driver of it: presetting and reading back every
// preference, the Option-only box, the path popups and choosers, the enabling rules, the checks
// of "保存", and the editor of the defaults of new documents.
#include "app/App.h"
#include "common/ColourSwatch.h"
#include "common/Globals.h"
#include "common/AppMenuBar.h"
#include "dialogs/PreferencesDialog.h"
#include "document/settings/DocumentSettingsDialog.h"
#include "fw/Fonts.h"
#include "fw/KeyMap.h"
#include "fw/Testing.h"
#include "support/DialogHands.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>
#include <sys/xattr.h>

namespace {

// The message the save check shows when a path it needs is missing. SaveChecks expects it for a
// chosen start-up document with no document set, and for the folder box ticked with no folder.
const QString kNoFile = QStringLiteral("ファイルが指定されていません。");
// The message the save check shows for a creator it refuses. In SaveChecks that covers three ASCII
// letters, an empty field, full-width letters, a kana and accented letters, while four ASCII
// characters with a trailing space pass.
const QString kBadCreator = QStringLiteral("テキストファイルのクリエータが正しくありません。");

// ---- a person's hands on the preferences dialog -----------------------------------------------

QTabWidget *tabsOf(QWidget *d)
{
    // Every helper below finds controls by object name, so the names used here must match the
    // dialog's own.
    return hands::control<QTabWidget>(d, "tabs");
}

// Brings the page holding the control to the front by a click on its tab; a control outside the
// pages (the buttons that end the dialog) needs none.
void showPageOf(QWidget *d, const char *name)
{
    // The tab widget and the control are found separately; the loop below relates them by walking
    // up from the control.
    QTabWidget *tabs = tabsOf(d);
    QWidget *c = hands::control(d, name);
    // With no tab widget or no such control there is nothing to bring forward, and the following
    // click or tick meets the control as it is.
    if (!tabs || !c)
        return;
    // A control sits below its page inside layouts and group widgets, so its parents are tried in
    // turn up to the dialog. The first one the tab widget knows as a page gives the index. A
    // control whose chain meets no page falls out of the loop without a click.
    for (QWidget *w = c; w && w != d; w = w->parentWidget()) {
        const int index = tabs->indexOf(w);
        if (index >= 0) {
            // The tab is clicked at the centre of its rectangle, as a user would, so the tab bar's
            // own handling changes the page rather than a direct setCurrentIndex.
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
            // Names the control if the click left another page in front.
            EXPECT_EQ(tabs->currentIndex(), index) << name;
            return;
        }
    }
}

// A click as a user must make it: the control's page is brought to the front first, so the click
// meets a shown control.
void pressOn(QWidget *d, const char *name)
{
    showPageOf(d, name);
    hands::click(d, name);
}

// The same for check boxes; on is the state wanted, not a toggle.
void tickOn(QWidget *d, const char *name, bool on)
{
    showPageOf(d, name);
    hands::tick(d, name, on);
}

// Replaces the creator field's text: typed on the keyboard when it is ASCII, else committed by
// the input method.
void typeCreator(QWidget *d, const QString &text)
{
    // The creator field is on one of the pages, so its page is shown first.
    showPageOf(d, "creatorField");
    // Any code unit from 0x80 up sends the text through the input method. An empty text counts as
    // ASCII and goes through typeInto.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        hands::typeInto(d, "creatorField", text);
        return;
    }
    // Characters the keyboard simulation cannot type go in as an input-method commit. Ctrl+A first
    // selects the field's text so the committed string takes its place instead of adding to it.
    auto *field = hands::control<QLineEdit>(d, "creatorField");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
}

// Picks the next row of a path popup with the keyboard.
void pickNextRow(QWidget *d, const char *name)
{
    // The popup takes focus so the Down key goes to it. One press moves the current row by one,
    // and PathRows uses that to check that the popup returns to its first row.
    showPageOf(d, name);
    auto *popup = hands::control<QComboBox>(d, name);
    popup->setFocus();
    QTest::keyClick(popup, Qt::Key_Down);
}

// A name that finds no button reads as unchecked, the same as a button that is off.
bool shownChecked(QWidget *d, const char *name)
{
    auto *b = hands::control<QAbstractButton>(d, name);
    return b && b->isChecked();
}

// A name that finds no widget reads as disabled.
bool shownEnabled(QWidget *d, const char *name)
{
    QWidget *w = hands::control(d, name);
    return w && w->isEnabled();
}

// Rows in popup order, first row first. A missing popup and an empty one both give an empty list,
// which is what PathRows compares against after the clear button.
QStringList popupRows(QWidget *d, const char *name)
{
    QStringList out;
    if (auto *c = hands::control<QComboBox>(d, name))
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
    return out;
}

// An empty string when no creator field is found.
QString creatorText(QWidget *d)
{
    auto *field = hands::control<QLineEdit>(d, "creatorField");
    return field ? field->text() : QString();
}

// The dialog asked directly; act plays the user.
std::optional<Preferences> askPreferences(const Preferences &given, std::function<void(QWidget *)> act)
{
    // The act is queued before Ask, because Ask does not return until the dialog ends and the act
    // is what plays the user in it. Ask answers nullopt when the dialog ends without "保存".
    fw::testing::pushAct(std::move(act));
    return PreferencesDialog::Ask(given);
}

// A documents folder in use, as most paths tests start.
Preferences withFolder(const QString &folder = QStringLiteral("/home/u/Docs/"))
{
    // Every other preference keeps its default; only the folder box and the folder path are set.
    Preferences p;
    p.documentFolderOn = true;
    p.documentFolder = folder;
    return p;
}

class Pref : public testing::Test {
protected:
    void SetUp() override
    {
        // The menu bar is released on both sides of each test, so no test's App meets one left by
        // an earlier test.
        AppMenuBar::release();
        app = std::make_unique<App>();
        // Preferences start from their defaults, and the key state is cleared so an Option press
        // in one test does not show the Option-only box in the next.
        app->initPalette();
        app->resetPreferences();
        fw::KeyState::instance().clear();
    }
    void TearDown() override
    {
        // Cleared before the App goes, for the same reason as in SetUp.
        fw::KeyState::instance().clear();
        app.reset();
        AppMenuBar::release();
    }
    // Runs the application's driver; act plays the user.
    void run(std::function<void(QWidget *)> act)
    {
        // Unlike askPreferences, this goes through the application's driver. Results are read from
        // app->settings() afterwards, not from a returned Preferences.
        fw::testing::pushAct(std::move(act));
        app->showPreferencesDialog();
    }
    static QStringList messages()
    {
        // Only records of kind "message" count. Choosers leave records of other kinds, such as the
        // "open" that ChoosingFolderAndStartupDocument checks.
        QStringList out;
        for (const auto &r : fw::testing::asked())
            if (r.kind == "message")
                out << r.message;
        return out;
    }
    std::unique_ptr<App> app;
};

} // namespace

TEST_F(Pref, LayoutState)
{
    Preferences given = withFolder();
    // A stored action outside the four choices opens with none of the four radio buttons checked,
    // as the loop at the end of this act checks.
    given.startupAction = Preferences::StartupAction(7); // none of the four
    const auto answer = askPreferences(given, [](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), "環境設定");
        EXPECT_EQ(d->size(), QSize(450, 300));
        QTabWidget *tabs = tabsOf(d);
        ASSERT_EQ(tabs->count(), 5);
        const QStringList titles = {"起動時", "書類フォルダ", "書類", "印刷", "その他"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(tabs->tabText(i), titles[i]);
        EXPECT_EQ(tabs->currentIndex(), 0);
        // A default Preferences shows "ttxt" as the creator.
        EXPECT_EQ(creatorText(d), "ttxt");
        // The folder is in use but the given-document choice is not selected, so its popup and
        // both its buttons open disabled while the choice itself is enabled.
        EXPECT_FALSE(shownEnabled(d, "startupDocumentPopup"));
        EXPECT_FALSE(shownEnabled(d, "chooseDocumentButton"));
        EXPECT_FALSE(shownEnabled(d, "clearDocumentButton"));
        EXPECT_TRUE(shownEnabled(d, "startDocumentButton"));
        // Without Option held, the small-windows box is both hidden and disabled.
        EXPECT_TRUE(hands::control(d, "smallWindowsCheck")->isHidden());
        EXPECT_FALSE(shownEnabled(d, "smallWindowsCheck"));
        auto *save = hands::control<QPushButton>(d, "saveButton");
        auto *cancel = hands::control<QPushButton>(d, "cancelButton");
        EXPECT_TRUE(save->isDefault());
        // Exact pixel geometry of the two buttons that end the dialog, with "保存" the default
        // button.
        EXPECT_EQ(save->geometry(), QRect(356, 260, 70, 20));
        EXPECT_EQ(cancel->geometry(), QRect(262, 260, 82, 20));
        for (const char *name : {"startNewButton", "startDocumentButton", "startOpenDialogButton", "startNothingButton"})
            EXPECT_FALSE(shownChecked(d, name)) << name;
    });
    // The act presses neither button, and the dialog answers nothing.
    EXPECT_EQ(answer, std::nullopt) << "closed without a button";
}

TEST_F(Pref, PresetAndReadBack)
{
    // Each case writes one raw value into one slot of settings().values. It then opens the dialog
    // through the application, checks what is shown, makes the user's change, saves, and reads the
    // same slot back.
    struct Case {
        const char *name;
        int slot;
        int32_t stored;
        std::function<void(QWidget *)> check;  // what the dialog shows
        std::function<void(QWidget *)> change; // what the user does
        int32_t expected;
    };
    // Worked cases: in "header date only", 111 is stored and the name and page boxes are unticked,
    // and the slot reads back 10. In "start-up 7" and "print mode 5", a value outside the dialog's
    // choices comes back as what the dialog showed, 0 and 1.
    const Case cases[] = {
        {"header 101", 27, 101,
         [](QWidget *d) {
             EXPECT_TRUE(shownChecked(d, "printNameCheck"));
             EXPECT_FALSE(shownChecked(d, "printDateCheck"));
             EXPECT_TRUE(shownChecked(d, "printPageCheck"));
         },
         nullptr, 101},
        {"header digit 2", 27, 2, [](QWidget *d) { EXPECT_TRUE(shownChecked(d, "printNameCheck")); }, nullptr, 1},
        {"header date only", 27, 111, nullptr,
         [](QWidget *d) {
             tickOn(d, "printNameCheck", false);
             tickOn(d, "printPageCheck", false);
         },
         10},
        {"start-up 7", 26, 7,
         [](QWidget *d) {
             for (const char *name : {"startNewButton", "startDocumentButton", "startOpenDialogButton", "startNothingButton"})
                 EXPECT_FALSE(shownChecked(d, name)) << name;
         },
         nullptr, 0},
        {"start-up 3", 26, 3, [](QWidget *d) { EXPECT_TRUE(shownChecked(d, "startOpenDialogButton")); }, nullptr, 3},
        {"start-up 1 to nothing", 26, 1, nullptr, [](QWidget *d) { pressOn(d, "startNothingButton"); }, 0},
        {"window carry-over", 22, 0, [](QWidget *d) { EXPECT_TRUE(shownChecked(d, "windowPositionCheck")); },
         [](QWidget *d) { pressOn(d, "windowPositionCheck"); }, 1},
        {"print mode 5", 29, 5, [](QWidget *d) { EXPECT_TRUE(shownChecked(d, "qualityFirstButton")); }, nullptr, 1},
        {"print mode to layout", 29, 1, nullptr, [](QWidget *d) { pressOn(d, "layoutFirstButton"); }, 0},
        {"scroll where it was", 21, 3, [](QWidget *d) { EXPECT_TRUE(shownChecked(d, "scrollLastButton")); }, nullptr, 1},
        {"frames", 28, 4, [](QWidget *d) { EXPECT_TRUE(shownChecked(d, "printGridLinesCheck")); }, nullptr, 1},
        {"print dialog off", 30, 1, nullptr, [](QWidget *d) { pressOn(d, "printDialogCheck"); }, 0},
        {"beep", 10, 1, [](QWidget *d) { EXPECT_TRUE(shownChecked(d, "beepCheck")); },
         [](QWidget *d) { pressOn(d, "beepCheck"); }, 0},
    };
    for (const Case &c : cases) {
        // Reset for each case, so one case's saved change does not carry into the next.
        app->resetPreferences();
        app->settings().values[size_t(c.slot)] = c.stored;
        run([&c](QWidget *d) {
            if (c.check)
                c.check(d);
            if (c.change)
                c.change(d);
            pressOn(d, "saveButton");
            // With default paths the save checks pass, so "保存" closes the dialog.
            EXPECT_FALSE(d->isVisible()) << c.name;
        });
        EXPECT_EQ(app->settings().values[size_t(c.slot)], c.expected) << c.name;
    }
}

TEST_F(Pref, SmallerMinimumHeightOnlyWithOption)
{
    // The box is not offered without Option, so saving must leave a stored 1 as it was.
    app->settings().setSmallWindows(1);
    run([](QWidget *d) {
        EXPECT_TRUE(hands::control(d, "smallWindowsCheck")->isHidden());
        pressOn(d, "saveButton");
    });
    EXPECT_EQ(app->settings().smallWindows(), 1) << "not offered, so not touched";

    // Option is held before the dialog opens. The box then shows, enabled and checked from the
    // stored 1, and one press unticks it, so 0 is saved.
    fw::KeyState::instance().press(fw::mackey::Option);
    run([](QWidget *d) {
        EXPECT_FALSE(hands::control(d, "smallWindowsCheck")->isHidden());
        EXPECT_TRUE(shownEnabled(d, "smallWindowsCheck"));
        EXPECT_TRUE(shownChecked(d, "smallWindowsCheck"));
        pressOn(d, "smallWindowsCheck");
        pressOn(d, "saveButton");
    });
    EXPECT_EQ(app->settings().smallWindows(), 0);
}

TEST_F(Pref, CancelChangesNothingEvenAfterTheDocumentDefaults)
{
    // Both the numeric slots and the strings are snapshotted, so cancelling is checked against
    // every stored value.
    const auto pref = app->settings().values;
    const auto prefS = app->settings().strings;
    run([](QWidget *d) {
        pressOn(d, "startNewButton");
        pressOn(d, "beepCheck");
        typeCreator(d, "abcd");
        bool confirmed = false;
        // The defaults editor opens from the button press below, so its act is queued before the
        // press. confirmed proves that act ran and ended with OK.
        fw::testing::pushAct([&confirmed](QWidget *w) {
            hands::openTab(w, "tabs", 2);
            hands::chooseRow(w, "horizontalBorderPopup", 4);
            hands::click(w, "okButton");
            confirmed = true;
        });
        pressOn(d, "documentDefaultsButton");
        EXPECT_TRUE(confirmed);
        // Cancel comes after the defaults were confirmed, and even that confirmation must not
        // reach the settings.
        pressOn(d, "cancelButton");
    });
    EXPECT_EQ(app->settings().values, pref);
    EXPECT_EQ(app->settings().strings, prefS);
}

TEST_F(Pref, SaveChecks)
{
    struct Case {
        const char *name;
        bool folder; // a documents folder in use as the dialog opens
        std::function<void(QWidget *)> setup;
        // An empty message means the save is accepted and the dialog closes.
        QString message; // "" = accepted
    };
    const Case cases[] = {
        {"defaults pass", false, [](QWidget *) {}, ""},
        {"given document without one", true, [](QWidget *d) { pressOn(d, "startDocumentButton"); }, kNoFile},
        {"folder box without folder", false, [](QWidget *d) { pressOn(d, "documentFolderCheck"); }, kNoFile},
        {"folder box with folder", false,
         [](QWidget *d) {
             pressOn(d, "documentFolderCheck");
             fw::testing::pushText("/tmp/");
             pressOn(d, "chooseFolderButton");
         },
         ""},
        {"three letters", false, [](QWidget *d) { typeCreator(d, "ttx"); }, kBadCreator},
        {"empty creator", false, [](QWidget *d) { typeCreator(d, ""); }, kBadCreator},
        {"spaces count", false, [](QWidget *d) { typeCreator(d, "ttx "); }, ""},
        {"four letters of two bytes", false, [](QWidget *d) { typeCreator(d, "ｔｔ"); }, kBadCreator},
        {"a kana is one letter, not three", false, [](QWidget *d) { typeCreator(d, "aあ"); }, kBadCreator},
        {"two accented letters", false, [](QWidget *d) { typeCreator(d, "éé"); }, kBadCreator},
        {"printable ASCII", false, [](QWidget *d) { typeCreator(d, "R*~!"); }, ""},
        {"paths checked first", true,
         [](QWidget *d) {
             // Both a missing document and a bad creator are set, and only the missing file is
             // reported, so the paths are checked before the creator.
             pressOn(d, "startDocumentButton");
             typeCreator(d, "x");
         },
         kNoFile},
    };
    for (const Case &c : cases) {
        // Harness records are reset per case, so messages() sees only this case's messages.
        fw::testing::reset();
        const auto answer = askPreferences(c.folder ? withFolder() : Preferences{}, [&c](QWidget *d) {
            c.setup(d);
            // A refused save brings up a message box. A button is queued to answer it, after which
            // the dialog stays open.
            if (!c.message.isEmpty())
                fw::testing::pushButton(1);
            pressOn(d, "saveButton");
            // The dialog is still shown after "保存" exactly when the save was refused, and cancel
            // then ends it, so Ask answers nothing.
            EXPECT_EQ(d->isVisible(), !c.message.isEmpty()) << c.name;
            if (d->isVisible())
                pressOn(d, "cancelButton");
        });
        EXPECT_EQ(answer.has_value(), c.message.isEmpty()) << c.name;
        // A refused save shows exactly one message, and an accepted one shows none.
        EXPECT_EQ(messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.name;
        if (!c.message.isEmpty()) {
            // The explanation line shown under the message.
            EXPECT_EQ(fw::testing::asked().last().explanation, "再設定して下さい。");
        }
    }
}

TEST_F(Pref, PathRows)
{
    // Folder rows are the path's names, last first, ending with "/". An empty path gives no rows.
    EXPECT_EQ(PreferencesDialog::FolderRows("/home/u/Docs/"), QStringList({"Docs", "u", "home", "/"}));
    EXPECT_EQ(PreferencesDialog::FolderRows(""), QStringList{});
    // A document's relative name is split on ":", last name first.
    EXPECT_EQ(PreferencesDialog::DocumentRows("Sub:List1"), QStringList({"List1", "Sub"}));
    EXPECT_EQ(PreferencesDialog::DocumentRows("List1"), QStringList({"List1"}));
    EXPECT_EQ(PreferencesDialog::RelativeNames("/d/Users/Docs/", "/d/Users/Docs/Sub/List1.qlm"), "Sub:List1.qlm");
    EXPECT_EQ(PreferencesDialog::RelativeNames("/d/Users/Docs/", "/d/Users/Docs/List1"), "List1");
    // A name of its own holding ":" keeps it, written "/" among the names and shown as it is.
    EXPECT_EQ(PreferencesDialog::RelativeNames("/d/Docs/", "/d/Docs/a:b/10:30.qlm"), "a/b:10/30.qlm");
    EXPECT_EQ(PreferencesDialog::DocumentRows("a/b:10/30.qlm"), QStringList({"10:30.qlm", "a:b"}));
    // A document outside the folder has no relative name, whether it is beside the folder or above
    // it.
    EXPECT_EQ(PreferencesDialog::RelativeNames("/d/Users/Docs/", "/d/A/B/C/List1"), "") << "outside the folder";
    EXPECT_EQ(PreferencesDialog::RelativeNames("/d/Users/Docs/", "/d/List1"), "");

    Preferences given = withFolder("/home/u/Docs/");
    given.startupAction = Preferences::StartupAction::StartupDocument;
    given.startupDocument = "Sub:List1";
    const auto answer = askPreferences(given, [](QWidget *d) {
        EXPECT_EQ(popupRows(d, "folderPopup"), QStringList({"Docs", "u", "home", "/"}));
        EXPECT_EQ(popupRows(d, "startupDocumentPopup"), QStringList({"List1", "Sub"}));
        // The popups only show the path: another row picked, the first comes back.
        for (const char *name : {"folderPopup", "startupDocumentPopup"}) {
            // Picking another row with the keyboard does not stick; the current row goes back to
            // 0.
            pickNextRow(d, name);
            EXPECT_EQ(hands::control<QComboBox>(d, name)->currentIndex(), 0) << name;
        }
        pressOn(d, "clearDocumentButton");
        EXPECT_EQ(popupRows(d, "startupDocumentPopup"), QStringList{});
        // With the given-document choice left on and its document cleared, the save would be
        // refused for a missing file, so the start-up choice is moved to nothing first.
        pressOn(d, "startNothingButton");
        pressOn(d, "saveButton");
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->documentFolder, "/home/u/Docs/");
    EXPECT_EQ(answer->startupDocument, "");
}

TEST_F(Pref, ChoosingFolderAndStartupDocument)
{
    // A temporary folder holds Docs with Sub inside it, and outside Docs a plain file with no
    // Finder information.
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Docs";
    QDir().mkpath(folder + "/Sub");
    QFile plain(dir.path() + "/plain.txt");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The folder box is on but its path is empty, which is the case the first chooser press must
    // refuse.
    Preferences given = withFolder("");
    given.startupAction = Preferences::StartupAction::StartupDocument;
    const auto answer = askPreferences(given, [&](QWidget *d) {
        // No folder yet: refused without a file dialog.
        fw::testing::pushButton(1);
        pressOn(d, "chooseDocumentButton");
        EXPECT_EQ(messages(), QStringList{"書類フォルダが指定されていなので、設定できません。"});

        // The queued text is what the chooser answers.
        fw::testing::pushText(folder);
        pressOn(d, "chooseFolderButton");
        EXPECT_EQ(popupRows(d, "folderPopup").value(0), "Docs");

        // The document inside the folder is stored relative to it, and its popup rows come last
        // name first.
        fw::testing::pushText(folder + "/Sub/List1.qlm");
        pressOn(d, "chooseDocumentButton");
        EXPECT_EQ(popupRows(d, "startupDocumentPopup"), QStringList({"List1.qlm", "Sub"}));
        EXPECT_EQ(fw::testing::asked().last().kind, "open");

        // A document outside the folder would never be found at start-up: refused.
        fw::testing::pushText(dir.path() + "/Other.qlm");
        fw::testing::pushButton(1);
        pressOn(d, "chooseDocumentButton");
        EXPECT_EQ(popupRows(d, "startupDocumentPopup"), QStringList({"List1.qlm", "Sub"}));
        EXPECT_EQ(fw::testing::asked().last().kind, "message");

        // Cancelled choosers change nothing.
        fw::testing::pushText("");
        pressOn(d, "chooseDocumentButton");
        fw::testing::pushText("");
        pressOn(d, "chooseFolderButton");
        fw::testing::pushText("");
        pressOn(d, "findEditorButton");
        EXPECT_EQ(popupRows(d, "startupDocumentPopup"), QStringList({"List1.qlm", "Sub"}));
        EXPECT_EQ(popupRows(d, "folderPopup").value(0), "Docs");
        EXPECT_EQ(creatorText(d), "ttxt");

        // A file without Finder information leaves the creator as it is.
        fw::testing::pushText(plain.fileName());
        pressOn(d, "findEditorButton");
        EXPECT_EQ(creatorText(d), "ttxt");
        pressOn(d, "saveButton");
    });
    ASSERT_TRUE(answer);
    // The stored folder gains a trailing "/".
    EXPECT_EQ(answer->documentFolder, folder + "/");
    EXPECT_EQ(answer->startupDocument, "Sub:List1.qlm");
    EXPECT_EQ(answer->exportCreator, "ttxt");
}

TEST_F(Pref, EnablingRules)
{
    // The folder is in use and a document is given, but the start-up action is left at its
    // default.
    Preferences given = withFolder("/x/Docs/");
    given.startupDocument = "List1";
    const auto answer = askPreferences(given, [](QWidget *d) {
        // Choosing the given document enables its popup and both buttons, and choosing the open
        // dialog disables the popup and chooser again.
        pressOn(d, "startDocumentButton");
        EXPECT_TRUE(shownEnabled(d, "startupDocumentPopup"));
        EXPECT_TRUE(shownEnabled(d, "chooseDocumentButton"));
        EXPECT_TRUE(shownEnabled(d, "clearDocumentButton"));
        pressOn(d, "startOpenDialogButton");
        EXPECT_FALSE(shownEnabled(d, "startupDocumentPopup"));
        EXPECT_FALSE(shownEnabled(d, "chooseDocumentButton"));
        pressOn(d, "startDocumentButton");

        EXPECT_TRUE(shownEnabled(d, "folderPopup"));
        EXPECT_TRUE(shownEnabled(d, "chooseFolderButton"));
        // Turning the folder box off moves the start-up choice to nothing, and disables the
        // given-document choice and every path control, while both popups keep their rows.
        pressOn(d, "documentFolderCheck"); // off
        EXPECT_TRUE(shownChecked(d, "startNothingButton"));
        EXPECT_FALSE(shownEnabled(d, "startDocumentButton"));
        EXPECT_FALSE(shownEnabled(d, "chooseDocumentButton"));
        EXPECT_FALSE(shownEnabled(d, "clearDocumentButton"));
        EXPECT_FALSE(shownEnabled(d, "folderPopup"));
        EXPECT_FALSE(shownEnabled(d, "chooseFolderButton"));
        EXPECT_EQ(popupRows(d, "folderPopup").value(0), "Docs") << "paths stay";
        EXPECT_EQ(popupRows(d, "startupDocumentPopup"), QStringList{"List1"});
        // Turning the box back on re-enables the choice, but the start-up choice stays on nothing,
        // so the save meets no missing document.
        pressOn(d, "documentFolderCheck");
        EXPECT_TRUE(shownEnabled(d, "startDocumentButton"));
        pressOn(d, "saveButton");
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->documentFolder, "/x/Docs/") << "paths stay";
    EXPECT_EQ(answer->startupDocument, "List1");
}

TEST_F(Pref, EnablingRulesHoldAsTheDialogOpens)
{
    const struct {
        const char *name;
        int32_t folder, action;
        bool folderControls, documentChoice, documentControls;
        const char *checked;
    } cases[] = {
        {"no folder, a given document", 0, 2, false, false, false, "startNothingButton"},
        {"no folder, new document", 0, 1, false, false, false, "startNewButton"},
        {"folder, a given document", 1, 2, true, true, true, "startDocumentButton"},
        {"folder, open dialog", 1, 3, true, true, false, "startOpenDialogButton"},
    };
    for (const auto &c : cases) {
        // The settings are not reset between cases; each case sets the same four values anew.
        app->settings().setDocumentFolderOn(c.folder);
        app->settings().setStartupAction(c.action);
        app->settings().setDocumentFolder("/home/u/Docs/");
        app->settings().setStartupDocument("List1");
        run([&](QWidget *d) {
            EXPECT_EQ(shownEnabled(d, "folderPopup"), c.folderControls) << c.name;
            EXPECT_EQ(shownEnabled(d, "chooseFolderButton"), c.folderControls) << c.name;
            EXPECT_EQ(shownEnabled(d, "startDocumentButton"), c.documentChoice) << c.name;
            EXPECT_EQ(shownEnabled(d, "startupDocumentPopup"), c.documentControls) << c.name;
            EXPECT_EQ(shownEnabled(d, "chooseDocumentButton"), c.documentControls) << c.name;
            EXPECT_EQ(shownEnabled(d, "clearDocumentButton"), c.documentControls) << c.name;
            EXPECT_TRUE(shownChecked(d, c.checked)) << c.name;
            // Cancel keeps the stored values as the case set them.
            pressOn(d, "cancelButton");
        });
    }
}

TEST_F(Pref, DocumentDefaultsOfferOnlyWhatNewDocumentsTake)
{
    // A document's settings dialog has its fourth tab enabled; the editor of defaults opened below
    // must have it disabled.
    EXPECT_TRUE(hands::control<QTabWidget>(DocumentSettingsDialog::Instance(), "tabs")->isTabEnabled(3))
        << "a document's own settings have it";
    DocumentSettingsDialog::Instance()->Close();
    run([](QWidget *d) {
        fw::testing::pushAct([](QWidget *w) {
            auto *tabs = hands::control<QTabWidget>(w, "tabs");
            EXPECT_EQ(tabs->tabText(3), "拡張機能");
            EXPECT_FALSE(tabs->isTabEnabled(3)) << "row height and highlight are not defaults";
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(tabs->isTabEnabled(i)) << i;
            hands::click(w, "okButton");
        });
        pressOn(d, "documentDefaultsButton");
        pressOn(d, "cancelButton");
    });
}

// With the folder box turned off, the start-up action is saved as 0 while both paths and the
// creator stay as stored.
TEST_F(Pref, PathsAndFolderFlagRoundTrip)
{
    app->settings().setDocumentFolderOn(1);
    app->settings().setStartupAction(2);
    app->settings().setDocumentFolder("/home/u/Docs/");
    app->settings().setStartupDocument("Sub:List1");
    app->settings().setExportCreator("abcd");
    run([](QWidget *d) {
        EXPECT_TRUE(shownChecked(d, "documentFolderCheck"));
        EXPECT_TRUE(shownChecked(d, "startDocumentButton"));
        EXPECT_EQ(popupRows(d, "folderPopup"), QStringList({"Docs", "u", "home", "/"}));
        EXPECT_EQ(popupRows(d, "startupDocumentPopup"), QStringList({"List1", "Sub"}));
        EXPECT_EQ(creatorText(d), "abcd");
        pressOn(d, "documentFolderCheck"); // off: "何もしない", the paths stay
        pressOn(d, "saveButton");
    });
    EXPECT_EQ(app->settings().documentFolderOn(), 0);
    EXPECT_EQ(app->settings().startupAction(), 0);
    EXPECT_EQ(app->settings().documentFolder(), "/home/u/Docs/");
    EXPECT_EQ(app->settings().startupDocument(), "Sub:List1");
    EXPECT_EQ(app->settings().exportCreator(), "abcd");
}

TEST_F(Pref, DocumentDefaultsPresetAndCommit)
{
    const QStringList families = fw::installedFamilies();
    ASSERT_FALSE(families.isEmpty());
    // The first installed family, written in another case in the first case, must be shown in its
    // installed spelling.
    const QString installed = families.first();
    struct Case {
        const char *name;
        std::function<void()> store;
        std::function<void(QWidget *)> check;
    };
    const Case cases[] = {
        {"installed font, other case",
         [&] { app->settings().setDefaultFontName(installed.toUpper()); },
         [&](QWidget *l) { EXPECT_EQ(hands::control<QComboBox>(l, "fontNamePopup")->currentText(), installed); }},
        {"unknown font kept as an extra entry",
         [this] { app->settings().setDefaultFontName("nosuchfont-xyz"); },
         [](QWidget *l) { EXPECT_EQ(hands::control<QComboBox>(l, "fontNamePopup")->currentText(), "nosuchfont-xyz"); }},
        {"size not listed kept", [this] { app->settings().setDefaultFontSize(11); },
         [](QWidget *l) { EXPECT_EQ(hands::control<QComboBox>(l, "fontSizePopup")->currentText(), "11"); }},
        {"damaged border codes", [this] {
             app->settings().setDefaultHorizontalBorder(0);
             app->settings().setDefaultVerticalBorder(9); },
         [](QWidget *l) {
             EXPECT_EQ(hands::control<QComboBox>(l, "horizontalBorderPopup")->currentIndex(), 1);
             EXPECT_EQ(hands::control<QComboBox>(l, "verticalBorderPopup")->currentIndex(), 1);
         }},
        {"any other value is the second choice", [this] {
             app->settings().setDefaultHeaderLook(2);
             app->settings().setDefaultStripedRows(2);
             app->settings().setDefaultStripesOn(5); },
         [](QWidget *l) {
             EXPECT_TRUE(hands::control<QAbstractButton>(l, "aquaHeaderButton")->isChecked());
             EXPECT_TRUE(hands::control<QAbstractButton>(l, "evenRowsButton")->isChecked());
             EXPECT_TRUE(hands::control<QAbstractButton>(l, "stripesCheck")->isChecked());
         }},
    };
    for (const Case &c : cases) {
        app->resetPreferences();
        // A stripe colour is stored in every case, so the swatch and the saved value both show
        // that preset and commit keep it.
        app->settings().setDefaultStripeColour(0x123456);
        c.store();
        const QString storedFont = app->settings().defaultFontName();
        run([&](QWidget *d) {
            bool confirmed = false;
            fw::testing::pushAct([&](QWidget *w) {
                EXPECT_EQ(hands::control<ColourSwatch>(w, "stripeColourSwatch")->colour(), 0x123456) << c.name;
                c.check(w);
                hands::click(w, "okButton");
                confirmed = true;
            });
            pressOn(d, "documentDefaultsButton");
            EXPECT_TRUE(confirmed) << c.name;
            pressOn(d, "saveButton");
        });
        EXPECT_EQ(app->settings().defaultStripeColour(), 0x123456) << c.name;
        // Whatever border code was stored, a confirmed editor saves one from 1 to 5.
        EXPECT_GE(app->settings().defaultHorizontalBorder(), 1) << c.name;
        EXPECT_LE(app->settings().defaultHorizontalBorder(), 5) << c.name;
        EXPECT_FALSE(app->settings().defaultFontName().isEmpty()) << c.name;
    }
    // The last case's normalisation: 2 and 5 come back as 1.
    EXPECT_EQ(app->settings().defaultHeaderLook(), 1);
    EXPECT_EQ(app->settings().defaultStripedRows(), 1);
    EXPECT_EQ(app->settings().defaultStripesOn(), 1);
}

TEST_F(Pref, DocumentDefaultsChangedThenCancelledKeepsEarlierConfirmation)
{
    run([](QWidget *d) {
        fw::testing::pushAct([](QWidget *w) {
            // Row 3 of the border popup is saved below as 4, and aqua header as header look 1.
            hands::choose(w, "fontSizePopup", QStringLiteral("18"));
            hands::openTab(w, "tabs", 1);
            hands::click(w, "aquaHeaderButton");
            hands::openTab(w, "tabs", 2);
            hands::chooseRow(w, "horizontalBorderPopup", 3);
            hands::click(w, "okButton");
        });
        pressOn(d, "documentDefaultsButton");
        fw::testing::pushAct([](QWidget *w) {
            // Preset from the stored values again, not from the confirmation above.
            EXPECT_EQ(hands::control<QComboBox>(w, "horizontalBorderPopup")->currentIndex(), 1);
            EXPECT_EQ(hands::control<QComboBox>(w, "fontSizePopup")->currentText(), "12");
            // Row 0 is chosen and then cancelled, so the earlier confirmation's 4 stays.
            hands::chooseRow(w, "horizontalBorderPopup", 0);
            hands::click(w, "cancelButton");
        });
        pressOn(d, "documentDefaultsButton");
        pressOn(d, "saveButton");
    });
    EXPECT_EQ(app->settings().defaultHorizontalBorder(), 4);
    EXPECT_EQ(app->settings().defaultFontSize(), 18);
    EXPECT_EQ(app->settings().defaultHeaderLook(), 1);
}

TEST_F(Pref, SaveWithoutTheDefaultsButtonKeepsTheDefaults)
{
    // Without the defaults button the defaults are not touched, even a font name such as "abc"
    // that the editor would have to keep as an extra entry.
    app->settings().setDefaultHorizontalBorder(3);
    app->settings().setDefaultFontName("abc");
    run([](QWidget *d) { pressOn(d, "saveButton"); });
    EXPECT_EQ(app->settings().defaultHorizontalBorder(), 3);
    EXPECT_EQ(app->settings().defaultFontName(), "abc");
}

TEST_F(Pref, CreatorFromFinderInformation)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/Editor";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Finder information is 32 bytes; its first four hold the file type and the next four the
    // creator, so CreatorOf reads "EDIT" here.
    QByteArray info(32, '\0');
    info.replace(0, 8, "APPLEDIT");
    // Skipped where the file system refuses the extended attribute.
    if (setxattr(QFile::encodeName(file).constData(), "user.com.apple.FinderInfo", info.constData(),
                 size_t(info.size()), 0) != 0)
        GTEST_SKIP() << "this file system keeps no extended attributes";
    EXPECT_EQ(PreferencesDialog::CreatorOf(file), "EDIT");
    const auto answer = askPreferences(Preferences{}, [&file](QWidget *d) {
        fw::testing::pushText(file);
        pressOn(d, "findEditorButton");
        EXPECT_EQ(creatorText(d), "EDIT");
        pressOn(d, "saveButton");
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->exportCreator, "EDIT");
}

TEST_F(Pref, RealModalLoopEndsOnSaveAndEscape)
{
    // Scripted mode is off, so Ask runs a real modal loop. The zero-delay timer fires inside that
    // loop, once the dialog is shown.
    fw::testing::setScripted(false);
    for (bool save : {true, false}) {
        QPointer<QWidget> shown;
        QTimer::singleShot(0, [&shown, save] {
            // The dialog is found among top-level widgets by its object name.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == "PreferencesDialog" && w->isVisible())
                    shown = w;
            ASSERT_FALSE(shown.isNull());
            if (save)
                QTest::mouseClick(hands::control(shown, "saveButton"), Qt::LeftButton);
            else
                QTest::keyClick(shown, Qt::Key_Escape);
        });
        const auto answer = PreferencesDialog::Ask(Preferences{});
        // A click on "保存" gives an answer, and Escape ends the dialog with none; either way the
        // dialog is no longer shown.
        EXPECT_EQ(answer.has_value(), save);
        EXPECT_TRUE(!shown || !shown->isVisible());
    }
    // Scripted mode is restored for the tests that follow.
    fw::testing::setScripted(true);
}

// "保存" without a change gives every slot back as it was: no value lands in another's slot.
TEST_F(Pref, SaveWithoutChangesKeepsEverySlot)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int, int32_t>> stored;
        bool option;
    };
    // Raw values are written straight into the slots, some outside the dialog's plain choices,
    // such as 110 and 100 in slot 27. The dialog must still hand each one back unchanged when
    // nothing is touched.
    const Case cases[] = {
        {"mostly on", {{10, 1}, {20, 1}, {21, 1}, {22, 1}, {26, 2}, {27, 110}, {28, 1}, {29, 1}, {30, 1}, {41, 1}}, false},
        {"mostly off", {{10, 0}, {20, 0}, {21, 0}, {22, 0}, {26, 3}, {27, 1}, {28, 0}, {29, 0}, {30, 0}, {41, 0}}, false},
        {"with Option", {{10, 1}, {20, 1}, {21, 0}, {22, 1}, {26, 0}, {27, 100}, {28, 0}, {29, 1}, {30, 0}, {41, 1}}, true},
    };
    for (const Case &c : cases) {
        app->resetPreferences();
        // The key state is cleared per case, so only the case marked option shows the
        // small-windows box.
        fw::KeyState::instance().clear();
        if (c.option)
            fw::KeyState::instance().press(fw::mackey::Option);
        for (const auto &[slot, value] : c.stored)
            app->settings().values[size_t(slot)] = value;
        // The strings are set as well, so the path popups and the creator field round-trip too.
        app->settings().setExportCreator("abcd");
        app->settings().setStartupDocument("Sub:List1");
        app->settings().setDocumentFolder("/home/u/Docs/");
        const auto pref = app->settings().values;
        const auto prefS = app->settings().strings;
        run([&c](QWidget *d) {
            EXPECT_EQ(hands::control(d, "smallWindowsCheck")->isHidden(), !c.option) << c.name;
            pressOn(d, "saveButton");
            EXPECT_FALSE(d->isVisible()) << c.name;
        });
        // The whole slot vector and string list are compared, so a value saved into the wrong slot
        // fails here.
        EXPECT_EQ(app->settings().values, pref) << c.name;
        EXPECT_EQ(app->settings().strings, prefS) << c.name;
    }
}
