// The menu bar: its menus and items, the run-time lists, command routing and enabling (also
// for keyboard shortcuts).
#include "common/AppMenuBar.h"
#include "support/MenuTable.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShortcutEvent>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class MenuBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppMenuBar::release();
        bar = AppMenuBar::instance();
    }
    void TearDown() override { AppMenuBar::release(); }
    AppMenuBar *bar = nullptr;
};

struct Target : fw::MenuTarget {
    QStringList calls;
    QStringList enables;
    void bind(const QString &item, bool result = false)
    {
        AddMenuHandler(item, [this, item, result](int index) {
            calls << item + QLatin1Char(':') + QString::number(index);
            return result;
        });
    }
    void Event_EnableMenuItems() override
    {
        for (const QString &name : enables)
            if (QAction *a = AppMenuBar::instance()->item(name))
                a->setEnabled(true);
    }
};

struct Window : QMainWindow, Target {};

} // namespace

TEST_F(MenuBarTest, MenusAndItemsInOrder)
{
    // The bar holds the table's rows in the table's order: its menus, and in each its items.
    QStringList menusOfTable;
    for (const menus::Entry &e : commandtable::entries())
        if (e.row == menus::Row::Menu)
            menusOfTable.append(QString::fromLatin1(e.item));
    EXPECT_EQ(menusOfTable, (QStringList{"File", "Edit", "Table", "Op", "Addon", "Win"}));
    EXPECT_EQ(bar->menuNames(), menusOfTable);
    int rows = 0;
    for (const QString &m : menusOfTable + QStringList{"OpSortCol"}) {
        EXPECT_EQ(bar->childNames(m), menuRows(m.toLatin1().constData())) << m.toStdString();
        rows += int(menuRows(m.toLatin1().constData()).size());
    }
    EXPECT_EQ(bar->childNames("OpSortCol"),
              (QStringList{"OpSortColA", "OpSortColAn", "OpSortColD", "OpSortColDn"}));
    EXPECT_TRUE(bar->item("WinSepApp")->isSeparator()) << "the window list stands apart from the program's items";
    // Every item but the menus and the submenu.
    EXPECT_EQ(bar->items().size(), rows - 1);
}

TEST_F(MenuBarTest, TextsShortcutsAndAutoEnable)
{
    // Every item of the bar as its entry says, in the table's order.
    QStringList names;
    for (QAction *a : bar->items())
        names << bar->nameOf(a);
    QStringList expected;
    int separators = 0;
    for (const menus::Entry &row : commandtable::entries()) {
        if (row.row == menus::Row::Menu || row.row == menus::Row::Submenu || !row.inBar())
            continue;
        // Where the row stands for one of the application's items, that item's entry says.
        const menus::Entry &e = AppMenuBar::described(row);
        expected << QString::fromLatin1(e.item);
        SCOPED_TRACE(e.item);
        QAction *a = bar->item(e.item);
        ASSERT_NE(a, nullptr);
        const bool separator = e.row == menus::Row::Separator;
        separators += separator ? 1 : 0;
        EXPECT_EQ(a->isSeparator(), separator);
        EXPECT_EQ(a->text(), separator ? QString() : QString::fromUtf8(e.text));
        EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText),
                  QString::fromUtf8(e.shortcut).replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+")));
        EXPECT_EQ(bar->autoEnable(a), e.autoEnable);
        // The document's own Paste shows only while a document window is in front.
        const bool shown = QByteArray(e.item) != "EditPasteDoc";
        EXPECT_EQ(a->isVisible(), shown);
        EXPECT_EQ(a->isEnabled(), shown); // nothing shown is created disabled; the enabling pass decides
        EXPECT_FALSE(a->isChecked());
    }
    EXPECT_EQ(names, expected);
    // What a person knows the bar by, whatever the table says.
    const struct {
        const char *name, *text, *keys;
        bool autoEnable;
    } known[] = {
        {"FileSave", "保存", "Ctrl+S", false},
        {"FileSaveAs", "別名で保存...", "Ctrl+Shift+S", false},
        {"FileNew", "新規", "Ctrl+N", false},
        {"FileQuit", "終了", "Ctrl+Q", true},
        {"EditPref", "環境設定...", "", false},
        {"EditPaste", "ペースト", "Ctrl+V", false},
        {"TableAddCol", "一列生成", "Ctrl+J", false},
        {"TableAddRow", "一行生成", "Ctrl+H", false},
        {"OpClrCol", "列クリア", "", false},
        {"OpSortColAn", "昇順にソート（数値）", "", true},
        {"OpFindNext", "次を検索...", "Ctrl+G", false},
        {"AddonSepList", "", "", true},
    };
    for (const auto &k : known) {
        SCOPED_TRACE(k.name);
        ASSERT_NE(bar->item(k.name), nullptr);
        EXPECT_EQ(bar->item(k.name)->text(), QString::fromUtf8(k.text));
        EXPECT_EQ(bar->item(k.name)->shortcut().toString(QKeySequence::PortableText), QString::fromUtf8(k.keys));
        EXPECT_EQ(bar->autoEnable(bar->item(k.name)), k.autoEnable);
    }
    const std::pair<const char *, const char *> menus[] = {
        {"File", "ファイル"}, {"Edit", "編集"},       {"Table", "表"},          {"Op", "操作"},
        {"Addon", "アドオン"}, {"Win", "ウィンドウ"}, {"OpSortCol", "列の並べ替え"},
    };
    for (const auto &[name, text] : menus) {
        SCOPED_TRACE(name);
        ASSERT_NE(bar->item(name), nullptr);
        EXPECT_EQ(bar->item(name)->text(), QString::fromUtf8(text));
        EXPECT_TRUE(bar->item(name)->shortcut().isEmpty());
        // Only the sort submenu is marked to enable itself; the six menus are not.
        EXPECT_EQ(bar->autoEnable(bar->item(name)), QByteArray(name) == "OpSortCol");
    }
    // A name the bar does not hold finds nothing, however close it is to one it holds.
    EXPECT_EQ(bar->item("FileSep"), nullptr);
    EXPECT_EQ(bar->item("OpSepNone"), nullptr);
    int shownSeparators = 0;
    for (QAction *a : bar->items())
        shownSeparators += a->isSeparator() ? 1 : 0;
    EXPECT_EQ(shownSeparators, separators);
}

TEST_F(MenuBarTest, EachApplicationItemStandsOnceAndIsDescribedOnce)
{
    // The bar's table only places the application's items; the application's table describes
    // each, and describes nothing the bar has no place for.
    QStringList placed;
    for (const menus::Entry &row : commandtable::entries()) {
        SCOPED_TRACE(row.item);
        EXPECT_FALSE(row.isApplicationCommand());
        if (!row.standsForApplication())
            continue;
        placed << QString::fromLatin1(row.item);
        const menus::Entry *entry = appcommands::find(QString::fromLatin1(row.item));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(&AppMenuBar::described(row), entry);
        EXPECT_NE(QByteArray(entry->text), QByteArray());
    }
    QStringList described = applicationCommands();
    EXPECT_EQ(described.size(), 12);
    std::sort(placed.begin(), placed.end());
    std::sort(described.begin(), described.end());
    EXPECT_EQ(placed, described);
    for (const menus::Entry &e : appcommands::entries()) {
        EXPECT_EQ(e.row, menus::Row::Item) << e.item;
        EXPECT_FALSE(e.isCommand()) << e.item << " is run by a window";
    }
}

TEST_F(MenuBarTest, IndexedListsGrowAfterTheirLastEntryAndShrink)
{
    QMainWindow w;
    bar->install(&w);
    QAction *one = bar->AppendClone("WinDoc");
    QAction *two = bar->AppendClone("WinDoc");
    one->setText("A");
    two->setText("B");
    EXPECT_EQ(bar->count("WinDoc"), 3);
    EXPECT_EQ(bar->item("WinDoc", 1), one);
    EXPECT_EQ(bar->indexOf(two), 2);
    EXPECT_EQ(bar->childNames("Win"),
              (QStringList{"WinDoc", "WinDoc", "WinDoc", "WinSepApp", "AppleAbout", "AppleHome"}));
    QMenu *win = w.menuBar()->findChild<QMenu *>("Win");
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(win->actions().size(), 6);
    EXPECT_EQ(win->actions()[2], two);
    bar->RemoveEntry("WinDoc", 2);
    bar->RemoveEntry("WinDoc", 1);
    bar->RemoveEntry("WinDoc", 0); // the first entry always stays
    EXPECT_EQ(bar->count("WinDoc"), 1);
    EXPECT_EQ(win->actions().size(), 4);
    EXPECT_EQ(bar->item("WinDoc", 1), nullptr);
}

TEST_F(MenuBarTest, EveryWindowShowsTheSameItems)
{
    QMainWindow a, b;
    bar->install(&a);
    bar->install(&b);
    const QMenu *fa = a.menuBar()->findChild<QMenu *>("File");
    const QMenu *fb = b.menuBar()->findChild<QMenu *>("File");
    ASSERT_TRUE(fa && fb);
    EXPECT_EQ(fa->actions(), fb->actions());
    EXPECT_EQ(fa->title(), QString("ファイル"));
    QStringList titles;
    for (QAction *m : a.menuBar()->actions())
        titles << m->text();
    EXPECT_EQ(titles, (QStringList{"ファイル", "編集", "表", "操作", "アドオン", "ウィンドウ"}));
    bar->AppendClone("AddonName")->setText("x");
    EXPECT_EQ(b.menuBar()->findChild<QMenu *>("Addon")->actions().size(), 4);
}

TEST_F(MenuBarTest, CommandsGoToTheFrontWindowElseTheApplication)
{
    Target app;
    app.bind("FileNew");
    app.bind("WinDoc");
    app.bind("FileClose"); // the window's binding wins
    bar->setApplicationTarget(&app);
    Window w;
    w.bind("FileClose");
    bar->install(&w);

    bar->dispatch("FileClose");
    EXPECT_EQ(app.calls, (QStringList{"FileClose:0"}));
    bar->setFrontmostOverride(&w);
    bar->dispatch("FileClose");
    bar->dispatch("FileNew");
    bar->AppendClone("WinDoc");
    bar->item("WinDoc", 1)->trigger();
    EXPECT_EQ(w.calls, (QStringList{"FileClose:0"}));
    EXPECT_EQ(app.calls, (QStringList{"FileClose:0", "FileNew:0", "WinDoc:1"}));
    bar->setFrontmostOverride(nullptr);
}

TEST_F(MenuBarTest, AMenuActsOnTheWindowOfItsBarAndAKeyOnTheActiveWindow)
{
    // A person may open a menu in the bar of a window behind the active one: that menu is
    // enabled for its own window, and what is chosen there runs there. A shortcut key, even right
    // after, acts on the active window.
    Target app;
    bar->setApplicationTarget(&app);
    Window active, behind;
    for (Window *w : {&active, &behind}) {
        w->bind("FileSave");
        bar->install(w);
    }
    behind.enables = {"FileSave"};
    bar->setFrontmostOverride(&active);
    QMenu *file = behind.menuBar()->findChild<QMenu *>("File");
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    QAction *save = bar->item("FileSave");
    EXPECT_TRUE(save->isEnabled()); // the enabling of the window behind
    emit file->aboutToHide();
    save->trigger();
    EXPECT_EQ(behind.calls, (QStringList{"FileSave:0"}));
    EXPECT_TRUE(active.calls.isEmpty());
    emit file->aboutToShow();
    emit file->aboutToHide();
    QShortcutEvent key(save->shortcut(), 0);
    QApplication::sendEvent(save, &key);
    EXPECT_EQ(active.calls, (QStringList{"FileSave:0"}));
    EXPECT_EQ(behind.calls.size(), 1);
    bar->setFrontmostOverride(nullptr);
}

TEST_F(MenuBarTest, TheFrontWindowHearsOfEveryCommandBeforeItRuns)
{
    // A window finishes what is in progress (an edit) before any command, also before one that
    // the application handles for it.
    struct Front : Window {
        QStringList *log = nullptr;
        void Event_BeforeMenuCommand() override { *log << QStringLiteral("before"); }
    };
    QStringList log;
    Target app;
    app.AddMenuHandler("AddonName", [&log](int index) {
        log << QStringLiteral("AddonName:%1").arg(index);
        return false;
    });
    bar->setApplicationTarget(&app);
    Front w;
    w.log = &log;
    w.AddMenuHandler("FileSave", [&log] {
        log << QStringLiteral("FileSave");
        return false;
    });
    bar->install(&w);
    bar->setFrontmostOverride(&w);
    bar->dispatch("FileSave");
    bar->dispatch("AddonName", 2);
    EXPECT_EQ(log, (QStringList{"before", "FileSave", "before", "AddonName:2"}));
    bar->setFrontmostOverride(nullptr);
}

TEST_F(MenuBarTest, FallbackRunsOnlyWhenNotHandled)
{
    Target app;
    app.bind("FileQuit", false);
    app.bind("FileNew", true);
    bar->setApplicationTarget(&app);
    int quits = 0, news = 0;
    bar->setFallbackAction("FileQuit", [&] { ++quits; });
    bar->setFallbackAction("FileNew", [&] { ++news; });
    bar->dispatch("FileQuit");
    bar->dispatch("FileNew");
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(news, 0);
}

TEST_F(MenuBarTest, EnablingPassSetsAutoEnableThenHandlers)
{
    Target app;
    app.enables = {"FileNew"};
    bar->setApplicationTarget(&app);
    Window w;
    w.enables = {"FileSave"};
    bar->install(&w);
    bar->item("FileOpen")->setEnabled(true); // stale state from before is reset
    bar->setFrontmostOverride(&w);
    bar->EnableMenuItems();
    EXPECT_TRUE(bar->item("FileNew")->isEnabled());
    EXPECT_TRUE(bar->item("FileSave")->isEnabled());
    EXPECT_FALSE(bar->item("FileOpen")->isEnabled());
    EXPECT_TRUE(bar->item("FileQuit")->isEnabled());
    EXPECT_TRUE(bar->item("OpSortColA")->isEnabled());
    EXPECT_FALSE(bar->item("TableAddCol")->isEnabled());
    bar->setFrontmostOverride(nullptr);
    bar->EnableMenuItems();
    EXPECT_FALSE(bar->item("FileSave")->isEnabled());
    // choose() honours the enabling: a disabled item does nothing.
    w.bind("FileSave");
    EXPECT_FALSE(bar->choose("FileSave"));
    EXPECT_TRUE(w.calls.isEmpty());
}

TEST_F(MenuBarTest, ShortcutFiresOnlyWhenEnabledAtThatMoment)
{
    Target app;
    app.bind("FileNew");
    app.bind("FileOpen");
    app.enables = {"FileNew"};
    bar->setApplicationTarget(&app);
    QMainWindow w;
    auto *edit = new QPlainTextEdit(&w);
    w.setCentralWidget(edit);
    bar->install(&w);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    edit->setFocus();
    bar->item("FileNew")->setEnabled(false); // whatever the state before, the key brings it up to date
    QTest::keyClick(edit, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(app.calls, (QStringList{"FileNew:0"}));
    // Nobody enables FileOpen: Ctrl+O does nothing and the key reaches the editor.
    const int passes = bar->enablingPasses();
    QTest::keyClick(edit, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(app.calls.size(), 1);
    EXPECT_GT(bar->enablingPasses(), passes);
    // An item's second key counts as well.
    bar->item("FileOpen")->setShortcuts({QKeySequence("Ctrl+O"), QKeySequence("Ctrl+Alt+O")});
    app.enables << "FileOpen";
    QTest::keyClick(edit, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(app.calls.size(), 2);
    // Plain typing does not run the pass.
    const int before = bar->enablingPasses();
    QTest::keyClicks(edit, "abc");
    EXPECT_EQ(bar->enablingPasses(), before);
}

TEST_F(MenuBarTest, OnePasteShowsBeforeAnyDocument)
{
    QMainWindow w;
    bar->install(&w);
    QStringList shown;
    for (QAction *a : w.menuBar()->findChild<QMenu *>("Edit")->actions())
        if (a->isVisible() && a->text() == QStringLiteral("ペースト"))
            shown << a->shortcut().toString();
    EXPECT_EQ(shown, QStringList{"Ctrl+V"});
}

TEST_F(MenuBarTest, CommandKeySwapKeepsOneOwnerOfTheKey)
{
    QAction *p1 = bar->item("EditPaste");
    QAction *p2 = bar->item("EditPasteDoc");
    fw::MenuBar::setCommandKey(p1, "");
    p1->setVisible(false);
    p2->setVisible(true);
    fw::MenuBar::setCommandKey(p2, "V");
    EXPECT_TRUE(p1->shortcut().isEmpty());
    EXPECT_EQ(p2->shortcut(), QKeySequence("Ctrl+V"));
}

TEST_F(MenuBarTest, CheckMarksAndTags)
{
    QAction *a = bar->item("WinDoc");
    fw::MenuBar::setChecked(a, true);
    EXPECT_TRUE(a->isChecked());
    fw::MenuBar::setChecked(a, false);
    EXPECT_FALSE(a->isChecked());
    EXPECT_FALSE(a->isCheckable());
    fw::MenuBar::setTag(bar->item("AddonName"), "conv,1.0,import,Shift-JIS");
    EXPECT_EQ(fw::MenuBar::tag(bar->item("AddonName")), QString("conv,1.0,import,Shift-JIS"));
}
