#pragma once
// The tests' reading of the table of menus: the lists and counts they check come from the table,
// so that a new command is checked where it is one entry.

#include "app/AppCommands.h"
#include "common/MenuTable.h"
#include "window/CommandTable.h"

#include <QString>
#include <QStringList>
#include <functional>

// The names of the document window's commands of the bar, in its order; those a filter keeps.
inline QStringList windowCommands(const std::function<bool(const menus::Entry &)> &keep = {})
{
    QStringList out;
    for (const menus::Entry &e : commandtable::entries())
        if (e.isCommand() && e.inBar() && (!keep || keep(e)))
            out.append(QString::fromLatin1(e.item));
    return out;
}

// The names of the application's commands; those a filter keeps.
inline QStringList applicationCommands(const std::function<bool(const menus::Entry &)> &keep = {})
{
    QStringList out;
    for (const menus::Entry &e : appcommands::entries())
        if (e.isApplicationCommand() && (!keep || keep(e)))
            out.append(QString::fromLatin1(e.item));
    return out;
}

// The window's commands offered in one state of the document.
inline QStringList commandsWhen(menus::When when)
{
    return windowCommands([when](const menus::Entry &e) { return e.when == when; });
}

// The rows of one menu (or submenu) of the bar, in their order.
inline QStringList menuRows(const char *menu)
{
    QStringList out;
    for (const menus::Entry &e : commandtable::entries())
        if (QLatin1String(e.parent) == QLatin1String(menu))
            out.append(QString::fromLatin1(e.item));
    return out;
}
