#include "common/AppMenuBar.h"

#include <QAction>
#include <QByteArray>

namespace {
AppMenuBar *g_instance = nullptr;
std::span<const menus::Entry> g_table;
std::span<const menus::Entry> g_applicationTable;
} // namespace

AppMenuBar *AppMenuBar::instance()
{
    if (!g_instance)
        g_instance = new AppMenuBar();
    return g_instance;
}

void AppMenuBar::release()
{
    delete g_instance;
    g_instance = nullptr;
}

void AppMenuBar::useTables(std::span<const menus::Entry> bar, std::span<const menus::Entry> application)
{
    g_table = bar;
    g_applicationTable = application;
}

std::span<const menus::Entry> AppMenuBar::table()
{
    return g_table;
}

std::span<const menus::Entry> AppMenuBar::applicationTable()
{
    return g_applicationTable;
}

const menus::Entry &AppMenuBar::described(const menus::Entry &row)
{
    if (!row.standsForApplication())
        return row;
    for (const menus::Entry &e : g_applicationTable)
        if (qstrcmp(e.item, row.item) == 0)
            return e;
    return row;
}

AppMenuBar::AppMenuBar()
{
    for (const menus::Entry &row : g_table) {
        const menus::Entry &e = described(row);
        const QString parent = QString::fromUtf8(row.parent), name = QString::fromUtf8(e.item);
        const QString text = QString::fromUtf8(e.text);
        switch (e.row) {
        case menus::Row::ContextOnly: break; // no place in the bar
        case menus::Row::Menu: AppendMenu(name, text); break;
        case menus::Row::Submenu: AppendSubmenu(parent, name, text, e.autoEnable); break;
        case menus::Row::Item:
        case menus::Row::Separator:
            AppendItem(parent, name, text, QString::fromUtf8(e.shortcut), e.autoEnable);
            break;
        }
    }
    // The quit, preferences and about items stay in their menus: no other platform menu takes them
    // here.
    for (const char *name : {"FileQuit", "EditPref", "AppleAbout", "AppleHome"})
        if (QAction *a = item(QString::fromLatin1(name)))
            a->setMenuRole(QAction::NoRole);
    // The two Paste items take turns; until a document window comes to the front the plain one,
    // which carries the shortcut, is the one shown.
    if (QAction *a = item(QStringLiteral("EditPasteDoc")))
        a->setVisible(false);
}
