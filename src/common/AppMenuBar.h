#pragma once
// The program's menu bar: six menus, File, Edit, Table, Op, Addon and Win, built once from the
// tables of menus (common/MenuTable.h). Windows show it with AppMenuBar::instance()->install(window);
// code finds an item by its name with item("FileSave") or, for the two run-time lists,
// item("WinDoc", n) / item("AddonName", n).

#include "common/MenuTable.h"
#include "fw/Menu.h"

#include <span>

class AppMenuBar : public fw::MenuBar {
    Q_OBJECT

public:
    // The one menu bar, made on first use from the table.
    static AppMenuBar *instance();
    // Drops the instance (tests start over with a fresh bar).
    static void release();

    // The tables the bar is made from, handed over at start-up before the bar is first asked for:
    // the bar's own (the document window's, with every row of the bar in its order) and the
    // application's commands, each placed by a row of the bar's.
    static void useTables(std::span<const menus::Entry> bar, std::span<const menus::Entry> application);
    static std::span<const menus::Entry> table();
    static std::span<const menus::Entry> applicationTable();
    // What a row of the bar's table shows: the row itself, or where it stands for one of the
    // application's items, that item's entry (the row itself while the application gave none).
    static const menus::Entry &described(const menus::Entry &row);

    // The placeholder text of the two run-time lists.
    static QString noneText() { return QStringLiteral("＜なし＞"); }

private:
    AppMenuBar();
};
