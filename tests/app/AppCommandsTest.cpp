// The application's own commands: their enabling, page setup, the about box, the home page, the
// quit road, and the file types.
#include "app/App.h"
#include "AppFixture.h"
#include "UrlCatcher.h"
#include "support/MenuTable.h"

#include "app/AppHostWindow.h"
#include "common/AppHost.h"
#include "common/FileTypes.h"
#include "dialogs/AboutPanel.h"
#include "printing/PageSetup.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTest>
#include <QUrl>

namespace {

class AppCommandsTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        startWithDefaultsFile();
    }
};

} // namespace

TEST_F(AppCommandsTest, WithNoDocumentOnlyTheApplicationsItemsAreEnabled)
{
    // The enabling is recomputed before anything is checked, so the states read below come from a
    // bar with no document window behind it.
    bar()->EnableMenuItems();
    // The application's own items, and the commands the bar enables itself; the two lists hold
    // nothing yet.
    const QStringList on = applicationCommands([](const menus::Entry &e) { return e.when != menus::When::Listed; }) +
                           commandsWhen(menus::When::ByBar);
    // The Listed entries are the add-on list and the Window-menu list. Both start out empty, so
    // they are left out of the enabled set and compared on their own here.
    EXPECT_EQ(applicationCommands([](const menus::Entry &e) { return e.when == menus::When::Listed; }),
              (QStringList{"AddonName", "WinDoc"}));
    EXPECT_TRUE(on.contains("FileNew") && on.contains("FileQuit") && on.contains("AppleHome"));
    // Every item other than a separator must be enabled exactly when its name is in the on list.
    // The streamed name tells which item broke the rule.
    for (QAction *a : bar()->items()) {
        if (a->isSeparator())
            continue;
        const QString name = bar()->nameOf(a);
        EXPECT_EQ(a->isEnabled(), on.contains(name)) << name.toStdString();
    }
    EXPECT_FALSE(item("EditSepPref")->isVisible());
    // With no add-ons the list still holds one row showing the placeholder text. The bar counts
    // that row, while the add-on count stays at zero.
    EXPECT_EQ(item("AddonName")->text(), QString("＜なし＞"));
    EXPECT_EQ(bar()->count("AddonName"), 1);
    EXPECT_EQ(app->addonCount(), 0);
    // A document's Window-menu entry is offered once it is listed.
    app->addDocumentToWindowMenu("x", 2);
    bar()->EnableMenuItems();
    EXPECT_TRUE(item("WinDoc")->isEnabled());
}

TEST_F(AppCommandsTest, TheApplicationBindsItsEntriesAndNoWindowCommand)
{
    // Every application command must have a handler on App. Every window command, plus EditPaste
    // and EditUndo, must have none there.
    for (const QString &name : applicationCommands())
        EXPECT_TRUE(app->hasMenuHandler(name)) << name.toStdString();
    for (const QString &name : windowCommands() + QStringList{"EditPaste", "EditUndo"})
        EXPECT_FALSE(app->hasMenuHandler(name)) << name.toStdString();
}

TEST_F(AppCommandsTest, ApplicationShortcutsWorkFromTheMenuWindow)
{
    // The menu window has to be active before the key press, or Ctrl+N would reach no window. The
    // new document shows up as one Window-menu row.
    AppHostWindow *w = app->defaultWindow();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(app->windowMenuRows(), 1);
}

TEST_F(AppCommandsTest, PageSetupIsKeptForTheRunOnly)
{
    // Page setup starts each run empty; nothing is carried in from an earlier run.
    EXPECT_TRUE(PageSetup::current().isEmpty());
    // First time: the default format; confirmed in landscape.
    fw::testing::pushAct(
        [](QWidget *w) {
            static_cast<QPageSetupDialog *>(w)->printer()->setPageOrientation(QPageLayout::Landscape);
        },
        QDialog::Accepted);
    EXPECT_TRUE(bar()->choose("FilePageSetup"));
    // The request records the setup string the dialog was opened with. It is empty on the first
    // use and holds the stored string afterwards.
    EXPECT_TRUE(fw::testing::asked().last().message.isEmpty());
    const QString first = PageSetup::current();
    ASSERT_FALSE(first.isEmpty());
    // The next one opens with it; a cancelled one keeps it.
    QPageLayout::Orientation seen = QPageLayout::Portrait;
    fw::testing::pushAct(
        [&](QWidget *w) {
            auto *p = static_cast<QPageSetupDialog *>(w)->printer();
            seen = p->pageLayout().orientation();
            p->setPageOrientation(QPageLayout::Portrait);
        },
        QDialog::Rejected);
    // The dialog is rejected after switching to portrait, so the stored setup must not take that
    // change.
    bar()->choose("FilePageSetup");
    EXPECT_EQ(seen, QPageLayout::Landscape);
    EXPECT_EQ(fw::testing::asked().last().message, first);
    EXPECT_EQ(PageSetup::current(), first);
    // Never in the preferences file.
    app->saveSettingsFiles();
    EXPECT_FALSE(readFile(prefPath()).contains(first.toUtf8()));
}

TEST(PageSetupText, RoundTripsAndRefusesGarbage)
{
    // The layout is A4 landscape with margins 10, 20, 30, 40 in points. It must come back with the
    // same size id, orientation and margins.
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 20, 30, 40), QPageLayout::Point);
    const auto back = PageSetup::fromSetupString(PageSetup::toSetupString(a4));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->pageSize().id(), QPageSize::A4);
    EXPECT_EQ(back->orientation(), QPageLayout::Landscape);
    EXPECT_EQ(back->margins(QPageLayout::Point), QMarginsF(10, 20, 30, 40));
    // A custom 300 by 500 point page has no standard id, so its size is compared in points.
    const QPageLayout custom(QPageSize(QSizeF(300, 500), QPageSize::Point), QPageLayout::Portrait, QMarginsF());
    const auto c = PageSetup::fromSetupString(PageSetup::toSetupString(custom));
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->pageSize().size(QPageSize::Point), QSizeF(300, 500));
    // Each of these malformed strings, the empty one included, must give an empty optional rather
    // than a layout.
    for (const char *bad : {"", "garbage", "size=x", "size=-1;w=0;h=0", "margins=1,2"})
        EXPECT_FALSE(PageSetup::fromSetupString(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST_F(AppCommandsTest, AboutBoxNamesTheEditionAndGoesOnAClick)
{
    const struct {
        Edition edition;
        const char *name;
    } editions[] = {{Edition::MultiLine, "Zudirevivav"}, {Edition::SingleLine, "Quelmo"}};
    for (const auto &edition : editions) {
        SCOPED_TRACE(edition.name);
        app->setEdition(edition.edition);
        QString name, credits, version;
        bool hidden = false;
        // The labels are read inside the act because the panel goes away once it is clicked, and
        // the labels cannot be read after that.
        fw::testing::pushAct([&](QWidget *w) {
            name = w->findChild<QLabel *>(QStringLiteral("editionLabel"))->text();
            credits = w->findChild<QLabel *>(QStringLiteral("creditsLabel"))->text();
            version = w->findChild<QLabel *>(QStringLiteral("versionLabel"))->text();
            w->show();
            // Clicking at (10, 200) inside the panel must hide it; hidden records that.
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(10, 200));
            hidden = !w->isVisible();
        });
        bar()->choose("AppleAbout");
        EXPECT_EQ(name, QString::fromLatin1(edition.name));
        EXPECT_TRUE(hidden);
        // The version text has exactly three lines, and the middle one reads for.
        EXPECT_EQ(version.count('\n'), 2);
        EXPECT_TRUE(version.contains("\nfor\n"));
        // The multi-line edition's credits have nine line breaks. The single-line edition shows
        // the same credits as a freshly made AboutPanel.
        if (edition.edition == Edition::MultiLine)
            EXPECT_EQ(credits.count('\n'), 9);
        else
            EXPECT_EQ(credits, AboutPanel().findChild<QLabel *>(QStringLiteral("creditsLabel"))->text());
    }
}

TEST_F(AppCommandsTest, HomePage)
{
    // The catcher takes the place of the desktop's https handler, so opening the page records the
    // URL instead of starting a browser.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    // No address in this build: the command says so and opens nothing.
    fw::testing::pushButton(1);
    bar()->choose("AppleHome");
    EXPECT_EQ(fw::testing::asked().last().message, QString("ホームページのアドレスが設定されていません。"));
    app->setHomePage("https://example.org/quelmo");
    // Cancelling the confirmation must open nothing. Only the action button hands the address on,
    // exactly once.
    fw::testing::pushButton(Globals::CautionCancel);
    bar()->choose("AppleHome");
    EXPECT_EQ(fw::testing::asked().last().message, QString("Zudirevivavのホームページに接続しますか？"));
    EXPECT_EQ(fw::testing::asked().last().buttons.value(0), QString("接続する"));
    EXPECT_TRUE(catcher.urls.isEmpty());
    fw::testing::pushButton(Globals::CautionAction);
    bar()->choose("AppleHome");
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl("https://example.org/quelmo")});
    // Only web addresses are handed on; anything else counts as no address, asked nothing.
    for (const char *address : {"file:///etc/passwd", "example.org", "https://", "  ", "mailto:a@b.c"}) {
        SCOPED_TRACE(address);
        app->setHomePage(QString::fromLatin1(address));
        fw::testing::pushButton(1);
        bar()->choose("AppleHome");
        EXPECT_EQ(fw::testing::asked().last().message, QString("ホームページのアドレスが設定されていません。"));
        // The catcher still holding a single URL shows that none of these addresses reached the
        // handler.
        EXPECT_EQ(catcher.urls.size(), 1);
    }
    // The handler is removed because the catcher is destroyed when the test ends.
    QDesktopServices::unsetUrlHandler("https");
}

// Asked whether to connect, the user reads the question over the document window the item was
// chosen from, not in the middle of the screen.
TEST_F(AppCommandsTest, TheHomePageQuestionBelongsToTheWindowInUse)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    // A document window is made and activated, so there is a window in use for the question to
    // belong to.
    bar()->choose("FileNew");
    ASSERT_FALSE(app->documentWindows().multiLine.isEmpty());
    QWidget *doc = app->documentWindows().multiLine.last();
    ASSERT_NE(doc, nullptr);
    doc->show();
    doc->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(doc));
    app->setHomePage("https://example.org/quelmo");
    QWidget *owner = nullptr;
    fw::testing::Answer look;
    look.button = Globals::CautionCancel;
    // owner is the top-level window of the dialog's parent, or null when the dialog has no parent.
    look.act = [&](QWidget *d) { owner = d->parentWidget() ? d->parentWidget()->window() : nullptr; };
    fw::testing::push(look);
    bar()->choose("AppleHome");
    EXPECT_EQ(fw::testing::asked().last().message, QString("Zudirevivavのホームページに接続しますか？"));
    EXPECT_EQ(owner, doc);
    EXPECT_TRUE(catcher.urls.isEmpty());
    QDesktopServices::unsetUrlHandler("https");
}

// The window lists keep null slots for closed or unused indexes (slot 0 is one of them), so only
// non-null entries are counted.
static int openDocumentWindows()
{
    int n = 0;
    for (const auto &w : App::instance()->documentWindows().singleLine)
        n += w ? 1 : 0;
    for (const auto &w : App::instance()->documentWindows().multiLine)
        n += w ? 1 : 0;
    return n;
}

TEST_F(AppCommandsTest, DialogCommandsShowTheirDialogAndCancelChangesNothing)
{
    const struct {
        const char *item;
        const char *dialog;
    } cases[] = {
        {"EditPref", "dialog:PreferencesDialog"},
        {"EditKey", "dialog:ShortcutDialog"},
        {"FileImport", "dialog:ImportOptionsDialog"},
        {"AddonInfo", "dialog:AddonInfoDialog"},
    };
    for (const auto &c : cases) {
        // reset clears the queued answers and the recorded requests, so asked()[0] is this case's
        // dialog only.
        fw::testing::reset();
        fw::testing::Answer cancel;
        // Button 0 with expectKind answers only a dialog of that kind. unanswered() being zero
        // afterwards shows the dialog was really asked.
        cancel.button = 0;
        cancel.expectKind = QString::fromLatin1(c.dialog);
        fw::testing::push(cancel);
        const auto before = app->settings().values;
        const auto keysBefore = app->settings().keyCodes;
        const int windowsBefore = openDocumentWindows();
        EXPECT_TRUE(bar()->choose(c.item)) << c.item;
        ASSERT_EQ(fw::testing::asked().size(), 1) << c.item;
        EXPECT_EQ(fw::testing::asked()[0].kind, QString::fromLatin1(c.dialog));
        EXPECT_EQ(fw::testing::unanswered(), 0) << c.item;
        // A cancelled dialog must leave the settings values, the key codes and the number of open
        // windows as they were.
        EXPECT_TRUE(app->settings().values == before) << c.item;
        EXPECT_TRUE(app->settings().keyCodes == keysBefore) << c.item;
        EXPECT_EQ(openDocumentWindows(), windowsBefore) << c.item;
    }
}

TEST_F(AppCommandsTest, QuitWritesThePreferencesEvenWhenADocumentKeepsItOpen)
{
    bar()->choose("FileNew");
    // Slot 0 is always empty, so the first new window sits at index 1.
    MultiLineWindow *w = App::instance()->documentWindows().multiLine[1];
    // Dropping the save point makes the document count as changed, so quitting asks about it.
    // Cancel keeps the window and stops the quit.
    w->document().dropSavePoint();
    // The preferences file is removed first, so its existence afterwards proves the quit attempt
    // wrote it.
    QFile::remove(prefPath());
    fw::testing::pushButton(Globals::CautionCancel);
    bar()->choose("FileQuit");
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(QFileInfo::exists(prefPath()));
    EXPECT_TRUE(QFileInfo::exists(keyPath()));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(app->quitting());
    // Without changes the windows close and the application quits.
    w->document().setSavePoint();
    bar()->choose("FileQuit");
    EXPECT_EQ(quits, 1);
}

TEST(FileTypesTest, SevenKindsByNameWithoutRegardToCase)
{
    FileTypes::registerAll();
    // After registerAll there are exactly seven types, listed in registration order.
    ASSERT_EQ(FileTypes::all().size(), 7);
    QStringList names;
    for (const auto &t : FileTypes::all())
        names << t.name;
    EXPECT_EQ(names, (QStringList{"PrefFile", "List", "anyFile", "Folder", "appl/any", "textFile", "ListM"}));
    // byName ignores case, as the lookups with prefFile and PREFFILE show, and gives null for an
    // unknown name.
    ASSERT_NE(FileTypes::byName("prefFile"), nullptr);
    EXPECT_EQ(FileTypes::byName("prefFile")->macType, QString("pref"));
    EXPECT_EQ(FileTypes::byName("PREFFILE")->macCreator, QString("Wvk5"));
    EXPECT_EQ(FileTypes::byName("ListM")->macCreator, QString("Wvk6"));
    EXPECT_EQ(FileTypes::byName("nothing"), nullptr);
    // dialogFilter builds the label and extension patterns for a type name, again regardless of
    // case. The anyFile type has no filter.
    EXPECT_EQ(FileTypes::dialogFilter("List"), QString("表ドキュメント (*.qlm)"));
    EXPECT_EQ(FileTypes::dialogFilter("textfile"), QString("テキスト (*.asc *.ascii *.text *.txt *.csv)"));
    EXPECT_TRUE(FileTypes::dialogFilter("anyFile").isEmpty());
}

