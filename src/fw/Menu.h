#pragma once
// The menu layer. There is one set of menu items for the whole program, each a QAction named by
// its item name (objectName, e.g. "FileSave"). Every top-level window shows them in a QMenuBar of
// its own (install()); changes to an item (text, enabled, visible, checked, shortcut) show in
// every window at once, and items added to or removed from a menu later appear in every bar.
//
// Commands: an item chosen in a window's menu bar goes to that window, whether or not it is the
// active one (a person may click the bar of a window behind another); a shortcut key goes to the
// active window. The window takes the command when it binds a handler under the item's name,
// otherwise the application's handlers do (setApplicationTarget).
//
// Enabling: before a menu opens and before a key is matched against the shortcuts, every item is
// set to its AutoEnable value, then the application's Event_EnableMenuItems runs, then that of
// the window the menu or the key belongs to. Handlers only switch items on (or hide what they must); nothing else needs
// to disable an item. A disabled item's shortcut does not fire: the key goes to the focused
// widget as usual.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

namespace fw {

// The line of a shortage's message that names the command that was not done, from the text of
// the item it was chosen with ("「一行生成」を実行できませんでした。"); empty without a name.
QString commandNotDoneText(const QString &command);

// Something that takes menu commands and enables its items: the application object and every
// window class with menu commands derive from it. Handlers are bound by item name; an indexed
// item (a run-time list such as the Window menu's documents) passes the chosen entry's index,
// other items pass 0.
class MenuTarget {
public:
    using Handler = std::function<bool(int index)>;

    virtual ~MenuTarget();

    void AddMenuHandler(const QString &item, Handler handler);
    // For handlers that take no index.
    void AddMenuHandler(const QString &item, std::function<bool()> handler);
    bool hasMenuHandler(const QString &item) const;
    // Runs the handler bound under item; false (and *handled false) when none is bound.
    bool runMenuHandler(const QString &item, int index, bool *handled = nullptr);
    // Runs a command of this target chosen elsewhere (a context menu, a drag) as a menu command
    // runs: memory running out in it ends it there, the user is told (naming the command by the
    // text of the item it was chosen with, when given), and the hooks below run. False when it
    // ran out.
    bool runCommand(const std::function<void()> &work, const QString &command = QString());

    // The enabling pass's hook: switch on (setEnabled(true)) the items that fit the state.
    virtual void Event_EnableMenuItems() {}
    // Runs on the frontmost target before any command chosen from the menu bar, whichever
    // target handles the command.
    virtual void Event_BeforeMenuCommand() {}
    // Around every handler this target runs: before it, and when memory ran out in it (after the
    // user was told). A target whose commands put back what they had not finished shows there
    // whether anything of the command stands (a change it finished before memory ran out does).
    virtual void Event_CommandStarting() {}
    virtual void Event_CommandStoppedByShortage() {}
    // What the shortage's message adds about the command that stopped (empty: nothing).
    virtual QString Event_ShortageExplanation() { return {}; }

private:
    std::map<QString, Handler> handlers_;
};

class MenuBar : public QObject {
    Q_OBJECT

public:
    explicit MenuBar(QObject *parent = nullptr);
    ~MenuBar() override;

    // The program's one menu bar: the most recently constructed instance still alive (or null).
    static MenuBar *shared();

    // ---- building ---------------------------------------------------------------------------
    // A menu at the end of the bar. Returns the menu's title action (its text is the title).
    QAction *AppendMenu(const QString &name, const QString &text);
    // An item at the end of the menu or submenu named parent. text "-" makes a separator.
    // shortcut is written as "Cmd+Shift+S" (Command becomes Ctrl) or "" for none.
    QAction *AppendItem(const QString &parent, const QString &name, const QString &text,
                        const QString &shortcut, bool autoEnable);
    // A submenu item at the end of parent; items are appended to it by its name.
    QAction *AppendSubmenu(const QString &parent, const QString &name, const QString &text,
                           bool autoEnable);
    // The next entry of an indexed list: a copy of entry 0 (text, shortcut, AutoEnable) placed
    // after the last entry of that name. Returns null when no item of that name exists.
    QAction *AppendClone(const QString &name);
    // Removes entry index (> 0) of an indexed list; entry 0 stays. Later entries move up.
    void RemoveEntry(const QString &name, int index);

    // ---- lookup -----------------------------------------------------------------------------
    // The item with that name (and index, counted from 0 in creation order), or null.
    QAction *item(const QString &name, int index = 0) const;
    int count(const QString &name) const;
    QString nameOf(const QAction *a) const;
    int indexOf(const QAction *a) const;
    bool autoEnable(const QAction *a) const;
    // Every item in menu order (menus and submenus excluded).
    QList<QAction *> items() const;
    // The visible item whose keyboard shortcut is the key combination code (a Mac key code plus
    // the modifier weights of fw/KeyMap), or null.
    QAction *itemForKeyCombo(int combo) const;
    // Where the user finds an item: its menus and its text, "編集 > コピー".
    QString itemPath(const QAction *a) const;
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // The item names of a menu in order, separators included ("" for an unknown menu).
    QStringList childNames(const QString &menu) const;
    QStringList menuNames() const;
#endif

    // ---- item properties ----------------------------------------------------------------------
    // "Cmd+N" → Ctrl+N; "" clears. Clears first, so two items may trade a key without Qt ever
    // seeing the key twice.
    static void setKeyboardShortcut(QAction *a, const QString &shortcut);
    // The command key alone: "V" is Command-V (Ctrl+V here); "" clears.
    static void setCommandKey(QAction *a, const QString &key);
    // A check mark; the item only becomes checkable while it is checked, so unchecked items
    // draw no empty box.
    static void setChecked(QAction *a, bool checked);
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    static void setTag(QAction *a, const QString &tag);
#endif
    static QString tag(const QAction *a);
    // Menu texts take "&" as the mark of the underlined key. A name shown as an item (a file, a
    // window title) has each "&" doubled so that it shows as it is; shownText gives the name back.
    static QString literalText(const QString &name);
    static QString shownText(const QAction *a);

    // ---- windows ------------------------------------------------------------------------------
    // Gives the window a QMenuBar of its own showing the shared items; it follows every later
    // change of the menus.
    QMenuBar *install(QMainWindow *window);

    // ---- commands and enabling ----------------------------------------------------------------
    void setApplicationTarget(MenuTarget *target);
    MenuTarget *applicationTarget() const { return app_; }
    // What to do after the handlers when none of them reported the command as handled (true):
    // the quit item's own action, for instance.
    void setFallbackAction(const QString &name, std::function<void()> action);
    // The active window, or a window set for tests: where shortcut keys and commands run from
    // code go.
    QWidget *frontmostWindow() const;
    MenuTarget *frontmostTarget() const;
    // The window a command is for: while a command chosen in a window's menu bar runs (or the
    // menu is open), that window; otherwise the frontmost one. An application command that acts
    // on a document (an add-on's export, a dialog placed over its document) asks here.
    QWidget *commandWindow() const;
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // Tests have no window manager to make a window active; this stands in (null = the active).
    void setFrontmostOverride(QWidget *window);
#endif

    // Runs the command of an item as if chosen: the frontmost window's handler, else the
    // application's, then the fallback action when no handler returned true. Returns the
    // handler's result.
    bool dispatch(const QString &name, int index = 0);
    // Like choosing the item: the enabling pass runs first, and a disabled or hidden item does
    // nothing. True when the command was dispatched.
    bool choose(const QString &name, int index = 0);

    // The enabling pass.
    void EnableMenuItems();
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // How many enabling passes have run (tests read it).
    int enablingPasses() const { return passes_; }
#endif

private:
    struct Node;
    struct Installed;
    Node *findNode(const QString &name, int index = 0) const;
    Node *findNode(const QAction *a) const;
    QList<Node *> entries(const QString &name) const;
    Node *addNode(Node *parent, const QString &name, QAction *a, bool autoEnable, bool isMenu,
                  int at = -1);
    void onTriggered(QAction *a);
    // Runs the command in the window (its handler, else the application's, then the fallback).
    bool dispatchIn(QWidget *window, const QString &name, int index);
    // A menu of the window's bar opens, or closes (its choice, if any, is triggered right after).
    void menuOpening(QMainWindow *window);
    void menuClosing();
    void rebuildMenu(const Node *menu);
    QMenu *buildMenu(const Node *menu, QWidget *parent, Installed &inst);
    void forEachNode(const std::function<void(Node *)> &f) const;
    bool eventFilter(QObject *watched, QEvent *e) override;

    std::unique_ptr<Node> root_;
    std::vector<std::unique_ptr<Installed>> installed_;
    MenuTarget *app_ = nullptr;
    std::map<QString, std::function<void()>> fallbacks_;
    QPointer<QWidget> frontOverride_;
    // The window whose menu bar's menu is open or has just closed on a choice, and the window of
    // the command running now.
    QPointer<QMainWindow> menuOwner_;
    QPointer<QWidget> running_;
    // The action a shortcut key is triggering right now: it acts on the active window.
    QAction *keyTriggered_ = nullptr;
    int passes_ = 0;
    bool inPass_ = false;
};

} // namespace fw
