#pragma once
// The program's menu bar: six menus, File, Edit, Table, Op, Addon and Win, built once from the
// table of menus (common/MenuTable.h). Windows show it with AppMenuBar::instance()->install(window);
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

    // The table the bar is made from: the document window's, handed over as its library starts.
    static void useTable(std::span<const menus::Entry> table);
    static std::span<const menus::Entry> table();

    // The placeholder text of the two run-time lists.
    static QString noneText() { return QStringLiteral("＜なし＞"); }

private:
    AppMenuBar();
};
