/*
 * Fills the menu from the items and takes the choice either from the scripted test queue or from
 * the menu shown at the pointer. The chosen action is then mapped back to its item's index.
 */
#include "fw/PopupMenu.h"

#include "fw/Menu.h"
#include "fw/Testing.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

namespace fw {

namespace {
// Whether the last PopupMenu call showed a real menu; PopupMenuTookRelease reads it.
bool lastMenuOnScreen = false;
}

int PopupMenu(QMenu *menu, const QList<PopupItem> &items)
{
    lastMenuOnScreen = !testing::scripted();
    menu->clear();
    QList<QAction *> actions;
    for (const PopupItem &item : items) {
        if (item.text.isEmpty()) {
            // Separators get an action as well, so each item's index in items is its action's
            // index in actions.
            actions.append(menu->addSeparator());
            continue;
        }
        QAction *a = menu->addAction(item.text);
        // The key is shown as the menu bar shows it; the bar's item is the one it runs.
        MenuBar::setKeyboardShortcut(a, item.shortcut);
        // The key then acts only inside this menu, not across its window.
        a->setShortcutContext(Qt::WidgetShortcut);
        a->setEnabled(item.enabled);
        actions.append(a);
    }
    QAction *chosen = nullptr;
    if (!lastMenuOnScreen) {
        testing::Request r;
        r.kind = QStringLiteral("menu");
        for (const PopupItem &item : items)
            r.buttons.append(item.text);
        r.widget = menu;
        const auto answer = testing::take(r);
        if (answer && answer->act) {
            // The act may trigger an item; the connection records which one and is cut right
            // after, so no later trigger writes to this local.
            const QMetaObject::Connection c = QObject::connect(menu, &QMenu::triggered, [&chosen](QAction *a) { chosen = a; });
            answer->act(menu);
            QObject::disconnect(c);
        } else if (answer) {
            // Matching is by text, first match wins, and a disabled match is still turned into -1
            // below.
            for (QAction *a : actions)
                if (!a->isSeparator() && a->text() == answer->text) {
                    chosen = a;
                    break;
                }
        }
    } else {
        chosen = menu->exec(QCursor::pos());
    }
    if (!chosen || !chosen->isEnabled())
        return -1;
    return int(actions.indexOf(chosen));
}

bool PopupMenuTookRelease()
{
    // The exec above ran until the menu closed; if no button is held now, the release came during
    // it.
    return lastMenuOnScreen && QGuiApplication::mouseButtons() == Qt::NoButton;
}

} // namespace fw
