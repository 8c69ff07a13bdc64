// The cell and header context menus of both window kinds: each a list of entries of the command
// table, shown with their texts, keys and enabling, and run by the host as the menu bar runs them.
#include "window/CommandTable.h"
#include "window/DocumentWindow.h"

#include "fw/PopupMenu.h"

#include <vector>

void DocumentWindow::runContextMenu(std::span<const char *const> names)
{
    std::vector<const menus::Entry *> entries;
    QList<fw::PopupItem> items;
    for (const char *name : names) {
        const menus::Entry *e = *name ? commandtable::find(QLatin1String(name)) : nullptr;
        // A context menu names entries of the table (its tests check every one).
        Q_ASSERT(!*name || e);
        entries.push_back(e);
        items.append(e ? fw::PopupItem{QString::fromUtf8(e->text), QString::fromUtf8(e->shortcut), offers(*e)} : fw::PopupItem{});
    }
    const int chosen = fw::PopupMenu(contextMenu, items);
    if (chosen < 0 || !entries[size_t(chosen)])
        return;
    runFromContextMenu(*entries[size_t(chosen)]);
}

void DocumentWindow::runFromContextMenu(const menus::Entry &e)
{
    // As one from the menu bar: the editor's text stored first, and memory running out in it
    // ends it with the message naming it.
    runCommand(
        [&] {
            storeEditor();
            runEntry(e);
        },
        QString::fromUtf8(e.text));
}
