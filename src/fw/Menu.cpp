#include "fw/Menu.h"

#include "fw/KeyMap.h"
#include "fw/Memory.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <utility>

namespace fw {

// ---- MenuTarget ------------------------------------------------------------------------------

MenuTarget::~MenuTarget()
{
    if (MenuBar *bar = MenuBar::shared(); bar && bar->applicationTarget() == this)
        bar->setApplicationTarget(nullptr);
}

void MenuTarget::AddMenuHandler(const QString &item, Handler handler)
{
    handlers_[item] = std::move(handler);
}

void MenuTarget::AddMenuHandler(const QString &item, std::function<bool()> handler)
{
    handlers_[item] = [h = std::move(handler)](int) { return h(); };
}

bool MenuTarget::hasMenuHandler(const QString &item) const
{
    return handlers_.count(item) != 0;
}

bool MenuTarget::runMenuHandler(const QString &item, int index, bool *handled)
{
    const auto it = handlers_.find(item);
    if (handled)
        *handled = it != handlers_.end();
    if (it == handlers_.end())
        return false;
    // Copy: the handler may rebind or destroy its owner's table.
    const Handler h = it->second;
    bool result = false;
    // The command is named as its item shows it on the menu bar.
    const QAction *const shown = MenuBar::shared() ? MenuBar::shared()->item(item, index) : nullptr;
    runCommand([&] { result = h(index); }, shown ? MenuBar::shownText(shown) : QString());
    return result;
}

QString commandNotDoneText(const QString &command)
{
    if (command.isEmpty())
        return QString();
    QString name = command;
    // "別名で保存..." is the command 別名で保存.
    for (const QString &dots : {QStringLiteral("..."), QStringLiteral("…")})
        if (name.endsWith(dots))
            name.chop(dots.size());
    return QStringLiteral("「%1」を実行できませんでした。").arg(name.trimmed());
}

bool MenuTarget::runCommand(const std::function<void()> &work, const QString &command)
{
    // Every command ends here when memory runs out in it, whatever it was doing: the program and
    // its other documents go on. A command that would leave part of a change behind builds
    // aside or undoes by itself.
    QWidget *const widget = dynamic_cast<QWidget *>(this);
    const QPointer<QWidget> alive(widget);
    Event_CommandStarting();
    if (!runsOutOfMemory([&] {
            const CommandWork own;
            work();
            throwKeptShortage();
        })) {
        // The room held back for a shortage, given back at the last one, is taken again once
        // there is plenty.
        holdMemoryReserve();
        return true;
    }
    returnFreedMemory();
    const bool live = !widget || alive;
    // Which command was not done, then what the target adds about it; where even these few
    // words find no memory, the message goes without them.
    QString explanation;
    runsOutOfMemory([&] {
        QStringList lines{commandNotDoneText(command)};
        if (live)
            lines << Event_ShortageExplanation();
        lines.removeAll(QString());
        explanation = lines.join(u'\n');
    });
    reportMemoryShortage(alive ? widget : nullptr, explanation);
    if (live)
        Event_CommandStoppedByShortage();
    return false;
}

// ---- MenuBar ----------------------------------------------------------------------------------

struct MenuBar::Node {
    QString name;
    QAction *action = nullptr; // the shared item; for menus only the title holder
    bool autoEnable = false;
    bool isMenu = false;
    Node *parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
};

struct MenuBar::Installed {
    QPointer<QMainWindow> window;
    QPointer<QMenuBar> bar;
    std::map<const Node *, QPointer<QMenu>> menus;
};

namespace {
MenuBar *g_shared = nullptr;
} // namespace

MenuBar::MenuBar(QObject *parent) : QObject(parent), root_(std::make_unique<Node>())
{
    root_->isMenu = true;
    g_shared = this;
    // Shortcuts are matched after the focused widget has had its ShortcutOverride; the enabling
    // pass must have run by then.
    qApp->installEventFilter(this);
}

MenuBar::~MenuBar()
{
    if (g_shared == this)
        g_shared = nullptr;
    for (auto &inst : installed_)
        if (inst->bar)
            delete inst->bar.data();
}

MenuBar *MenuBar::shared()
{
    return g_shared;
}

MenuBar::Node *MenuBar::addNode(Node *parent, const QString &name, QAction *a, bool autoEnable,
                                bool isMenu, int at)
{
    auto node = std::make_unique<Node>();
    node->name = name;
    node->action = a;
    node->autoEnable = autoEnable;
    node->isMenu = isMenu;
    node->parent = parent;
    a->setObjectName(name);
    Node *raw = node.get();
    if (at < 0 || at > static_cast<int>(parent->children.size()))
        parent->children.push_back(std::move(node));
    else
        parent->children.insert(parent->children.begin() + at, std::move(node));
    if (!isMenu && !a->isSeparator())
        connect(a, &QAction::triggered, this, [this, a] { onTriggered(a); });
    return raw;
}

QAction *MenuBar::AppendMenu(const QString &name, const QString &text)
{
    auto *a = new QAction(text, this);
    addNode(root_.get(), name, a, false, true);
    return a;
}

QAction *MenuBar::AppendItem(const QString &parent, const QString &name, const QString &text,
                             const QString &shortcut, bool autoEnable)
{
    Node *p = findNode(parent);
    if (!p || !p->isMenu)
        return nullptr;
    auto *a = new QAction(this);
    if (text == QLatin1String("-")) {
        a->setSeparator(true);
    } else {
        a->setText(text);
        setKeyboardShortcut(a, shortcut);
    }
    // Items start enabled; the enabling pass sets each before it can be chosen.
    addNode(p, name, a, autoEnable, false);
    rebuildMenu(p);
    return a;
}

QAction *MenuBar::AppendSubmenu(const QString &parent, const QString &name, const QString &text,
                                bool autoEnable)
{
    Node *p = findNode(parent);
    if (!p || !p->isMenu)
        return nullptr;
    auto *a = new QAction(text, this);
    addNode(p, name, a, autoEnable, true);
    rebuildMenu(p);
    return a;
}

QAction *MenuBar::AppendClone(const QString &name)
{
    const QList<Node *> list = entries(name);
    if (list.isEmpty())
        return nullptr;
    const Node *first = list.first();
    Node *last = list.last();
    Node *p = last->parent;
    int pos = 0;
    for (size_t i = 0; i < p->children.size(); ++i)
        if (p->children[i].get() == last)
            pos = static_cast<int>(i) + 1;
    auto *a = new QAction(first->action->text(), this);
    a->setShortcut(first->action->shortcut());
    addNode(p, name, a, first->autoEnable, false, pos);
    rebuildMenu(p);
    return a;
}

void MenuBar::RemoveEntry(const QString &name, int index)
{
    if (index <= 0)
        return;
    const QList<Node *> list = entries(name);
    if (index >= list.size())
        return;
    Node *node = list[index];
    Node *p = node->parent;
    QAction *a = node->action;
    for (auto it = p->children.begin(); it != p->children.end(); ++it) {
        if (it->get() == node) {
            p->children.erase(it);
            break;
        }
    }
    rebuildMenu(p);
    // The action may be the one whose signal is being delivered right now.
    a->setObjectName(QString());
    a->disconnect(this);
    a->deleteLater();
}

void MenuBar::forEachNode(const std::function<void(Node *)> &f) const
{
    std::function<void(Node *)> walk = [&](Node *n) {
        for (auto &c : n->children) {
            f(c.get());
            walk(c.get());
        }
    };
    walk(root_.get());
}

QList<MenuBar::Node *> MenuBar::entries(const QString &name) const
{
    QList<Node *> out;
    forEachNode([&](Node *n) {
        if (n->name == name)
            out.append(n);
    });
    return out;
}

MenuBar::Node *MenuBar::findNode(const QString &name, int index) const
{
    if (index < 0)
        return nullptr;
    const QList<Node *> list = entries(name);
    return index < list.size() ? list[index] : nullptr;
}

MenuBar::Node *MenuBar::findNode(const QAction *a) const
{
    Node *found = nullptr;
    if (!a)
        return nullptr;
    forEachNode([&](Node *n) {
        if (!found && n->action == a)
            found = n;
    });
    return found;
}

QAction *MenuBar::item(const QString &name, int index) const
{
    const Node *n = findNode(name, index);
    return n ? n->action : nullptr;
}

int MenuBar::count(const QString &name) const
{
    return static_cast<int>(entries(name).size());
}

QString MenuBar::nameOf(const QAction *a) const
{
    const Node *n = findNode(a);
    return n ? n->name : QString();
}

int MenuBar::indexOf(const QAction *a) const
{
    const Node *n = findNode(a);
    if (!n)
        return -1;
    return static_cast<int>(entries(n->name).indexOf(const_cast<Node *>(n)));
}

bool MenuBar::autoEnable(const QAction *a) const
{
    const Node *n = findNode(a);
    return n && n->autoEnable;
}

QList<QAction *> MenuBar::items() const
{
    QList<QAction *> out;
    forEachNode([&](Node *n) {
        if (!n->isMenu)
            out.append(n->action);
    });
    return out;
}

QAction *MenuBar::itemForKeyCombo(int combo) const
{
    QAction *found = nullptr;
    forEachNode([&](Node *n) {
        if (found || n->isMenu || !n->action->isVisible() || n->action->shortcut().isEmpty())
            return;
        const QKeyCombination k = n->action->shortcut()[0];
        const int key = macKeyFromQtKey(k.key(), k.keyboardModifiers());
        if (key >= 0 && key + comboModifiers(k.keyboardModifiers()) == combo)
            found = n->action;
    });
    return found;
}

QString MenuBar::itemPath(const QAction *a) const
{
    QStringList parts;
    for (const Node *n = findNode(a); n && n != root_.get(); n = n->parent)
        parts.prepend(shownText(n->action));
    return parts.join(QStringLiteral(" > "));
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
QStringList MenuBar::childNames(const QString &menu) const
{
    QStringList out;
    if (const Node *m = findNode(menu); m && m->isMenu)
        for (const auto &c : m->children)
            out.append(c->name);
    return out;
}

QStringList MenuBar::menuNames() const
{
    QStringList out;
    for (const auto &c : root_->children)
        out.append(c->name);
    return out;
}
#endif

void MenuBar::setKeyboardShortcut(QAction *a, const QString &shortcut)
{
    a->setShortcut(QKeySequence());
    if (shortcut.isEmpty())
        return;
    QString s = shortcut;
    s.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"));
    a->setShortcut(QKeySequence::fromString(s, QKeySequence::PortableText));
}

void MenuBar::setCommandKey(QAction *a, const QString &key)
{
    setKeyboardShortcut(a, key.isEmpty() ? QString() : QStringLiteral("Cmd+") + key);
}

void MenuBar::setChecked(QAction *a, bool checked)
{
    if (checked) {
        a->setCheckable(true);
        a->setChecked(true);
    } else {
        a->setChecked(false);
        a->setCheckable(false);
    }
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
void MenuBar::setTag(QAction *a, const QString &tag)
{
    a->setData(tag);
}
#endif

QString MenuBar::literalText(const QString &name)
{
    QString t = name;
    return t.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString MenuBar::shownText(const QAction *a)
{
    QString t = a->text();
    return t.replace(QLatin1String("&&"), QLatin1String("&"));
}

QString MenuBar::tag(const QAction *a)
{
    return a->data().toString();
}

// ---- windows ----------------------------------------------------------------------------------

QMenu *MenuBar::buildMenu(const Node *menu, QWidget *parent, Installed &inst)
{
    auto *m = new QMenu(menu->action->text(), parent);
    m->setObjectName(menu->name);
    connect(m, &QMenu::aboutToShow, this, [this, window = inst.window] { menuOpening(window); });
    connect(m, &QMenu::aboutToHide, this, &MenuBar::menuClosing);
    inst.menus[menu] = m;
    for (const auto &c : menu->children) {
        if (c->isMenu)
            m->addMenu(buildMenu(c.get(), m, inst));
        else
            m->addAction(c->action);
    }
    return m;
}

void MenuBar::rebuildMenu(const Node *menu)
{
    for (auto &inst : installed_) {
        const auto it = inst->menus.find(menu);
        if (it == inst->menus.end() || !it->second)
            continue;
        QMenu *m = it->second;
        m->clear(); // the shared items belong to the bar, so clearing deletes none of them
        for (const auto &c : menu->children) {
            if (c->isMenu) {
                const auto sub = inst->menus.find(c.get());
                if (sub != inst->menus.end() && sub->second)
                    m->addAction(sub->second->menuAction());
                else
                    m->addMenu(buildMenu(c.get(), m, *inst));
            } else {
                m->addAction(c->action);
            }
        }
    }
}

QMenuBar *MenuBar::install(QMainWindow *window)
{
    installed_.erase(std::remove_if(installed_.begin(), installed_.end(),
                                    [](const auto &i) { return !i->window || !i->bar; }),
                     installed_.end());
    for (auto &inst : installed_)
        if (inst->window == window)
            return inst->bar;
    auto inst = std::make_unique<Installed>();
    inst->window = window;
    auto *bar = new QMenuBar(window);
    bar->setNativeMenuBar(false); // every window shows its own bar
    for (const auto &c : root_->children)
        bar->addMenu(buildMenu(c.get(), bar, *inst));
    inst->bar = bar;
    window->setMenuBar(bar);
    installed_.push_back(std::move(inst));
    return bar;
}

// ---- commands and enabling ----------------------------------------------------------------------

void MenuBar::setApplicationTarget(MenuTarget *target)
{
    app_ = target;
}

void MenuBar::setFallbackAction(const QString &name, std::function<void()> action)
{
    fallbacks_[name] = std::move(action);
}

QWidget *MenuBar::frontmostWindow() const
{
    if (frontOverride_)
        return frontOverride_;
    return QApplication::activeWindow();
}

MenuTarget *MenuBar::frontmostTarget() const
{
    return dynamic_cast<MenuTarget *>(frontmostWindow());
}

QWidget *MenuBar::commandWindow() const
{
    if (running_)
        return running_;
    if (menuOwner_)
        return menuOwner_;
    return frontmostWindow();
}

void MenuBar::menuOpening(QMainWindow *window)
{
    // The bar a person opened a menu of may belong to a window behind the active one (the
    // toolkit hears of the click's activation late, or never while the menu holds the pointer):
    // the menu is enabled for that window, and what is chosen in it runs there.
    menuOwner_ = window;
    keyTriggered_ = nullptr;
    EnableMenuItems();
}

void MenuBar::menuClosing()
{
    // The choice, if any, is triggered right after the menu closes, in the same turn of the
    // event loop; after it the window is forgotten, unless another of its menus is open.
    QTimer::singleShot(0, this, [this] {
        for (const auto &inst : installed_)
            for (const auto &[node, menu] : inst->menus)
                if (menu && menu->isVisible())
                    return;
        menuOwner_ = nullptr;
    });
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
void MenuBar::setFrontmostOverride(QWidget *window)
{
    frontOverride_ = window;
}
#endif

bool MenuBar::dispatch(const QString &name, int index)
{
    return dispatchIn(frontmostWindow(), name, index);
}

bool MenuBar::dispatchIn(QWidget *window, const QString &name, int index)
{
    bool result = false;
    // The command's window, for what the application's handlers ask of it, until it returns.
    struct Running {
        QPointer<QWidget> &now;
        QPointer<QWidget> before;
        ~Running() { now = before; }
    } running{running_, std::exchange(running_, QPointer<QWidget>(window))};
    MenuTarget *target = dynamic_cast<MenuTarget *>(window);
    if (target)
        target->Event_BeforeMenuCommand();
    if (target && target->hasMenuHandler(name))
        result = target->runMenuHandler(name, index);
    else if (app_ && app_->hasMenuHandler(name))
        result = app_->runMenuHandler(name, index);
    if (!result) {
        const auto it = fallbacks_.find(name);
        if (it != fallbacks_.end() && it->second) {
            const auto action = it->second;
            action();
        }
    }
    return result;
}

bool MenuBar::choose(const QString &name, int index)
{
    EnableMenuItems();
    QAction *a = item(name, index);
    if (!a || !a->isEnabled() || !a->isVisible() || a->isSeparator())
        return false;
    dispatch(name, index);
    return true;
}

void MenuBar::onTriggered(QAction *a)
{
    const Node *n = findNode(a);
    const bool byKey = std::exchange(keyTriggered_, nullptr) == a;
    if (!n)
        return;
    // A shortcut key acts on the active window; an item chosen in a menu, on the window whose
    // bar holds that menu.
    dispatchIn(byKey || !menuOwner_ ? frontmostWindow() : menuOwner_.data(), n->name, indexOf(a));
}

void MenuBar::EnableMenuItems()
{
    if (inPass_)
        return;
    inPass_ = true;
    ++passes_;
    forEachNode([](Node *n) {
        if (!n->isMenu)
            n->action->setEnabled(n->autoEnable);
    });
    if (app_)
        app_->Event_EnableMenuItems();
    if (auto *front = dynamic_cast<MenuTarget *>(commandWindow()); front && front != app_)
        front->Event_EnableMenuItems();
    inPass_ = false;
}

bool MenuBar::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Shortcut) {
        // The item's key: it triggers the item right after this, for the active window.
        if (auto *a = qobject_cast<QAction *>(watched); a && findNode(a))
            keyTriggered_ = a;
    }
    if (e->type() == QEvent::ShortcutOverride && watched->isWidgetType()) {
        // A key typed while none of the bars' menus is open is the active window's: a menu that
        // closed without a choice leaves nothing behind for it.
        if (!qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            menuOwner_ = nullptr;
        // Only a key that some item answers to needs the items brought up to date; ordinary
        // typing does not run the pass.
        const auto *k = static_cast<QKeyEvent *>(e);
        const QKeyCombination combo(k->modifiers() & ~Qt::KeypadModifier, Qt::Key(k->key()));
        bool ours = false;
        forEachNode([&](Node *n) {
            if (ours || n->isMenu)
                return;
            for (const QKeySequence &keys : n->action->shortcuts())
                if (!keys.isEmpty() && keys[0] == combo)
                    ours = true;
        });
        if (ours)
            EnableMenuItems();
    }
    const auto *key = e->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(e) : nullptr;
    if (key && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        // Escape in a menu of a bar would close it and leave the bar holding the keyboard (the
        // toolkit's walk through the menus by arrow keys, started by no one here): what is typed
        // next would go to the bar, not to the cell being edited, until a click. Escape closes
        // the menu, and the keys go where they went before it opened. (A submenu's Escape
        // closes only the submenu, as before.)
        auto *menu = qobject_cast<QMenu *>(watched);
        if (menu && qobject_cast<QMenuBar *>(menu->parentWidget()) && menu->isVisible()) {
            menu->hide();
            return true;
        }
    }
    return QObject::eventFilter(watched, e);
}

} // namespace fw
