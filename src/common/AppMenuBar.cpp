#include "common/AppMenuBar.h"

#include <QAction>

namespace {
AppMenuBar *g_instance = nullptr;
std::span<const menus::Entry> g_table;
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

void AppMenuBar::useTable(std::span<const menus::Entry> table)
{
    g_table = table;
}

std::span<const menus::Entry> AppMenuBar::table()
{
    return g_table;
}

AppMenuBar::AppMenuBar()
{
    for (const menus::Entry &e : g_table) {
        const QString parent = QString::fromUtf8(e.parent), name = QString::fromUtf8(e.item);
        const QString text = QString::fromUtf8(e.text);
        switch (e.row) {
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
