#pragma once
// The program's menu bar: six menus, File, Edit, Table, Op, Addon and Win, built once. Windows
// show it with AppMenuBar::instance()->install(window); code finds an item by its name with
// item("FileSave") or, for the two run-time lists, item("WinDoc", n) / item("AddonName", n).

#include "fw/Menu.h"

class AppMenuBar : public fw::MenuBar {
    Q_OBJECT

public:
    // The one menu bar, made on first use.
    static AppMenuBar *instance();
    // Drops the instance (tests start over with a fresh bar).
    static void release();

    // The placeholder text of the two run-time lists.
    static QString noneText() { return QStringLiteral("＜なし＞"); }

private:
    AppMenuBar();
    // One function per menu, in the bar's order.
    void buildFileMenu();
    void buildEditMenu();
    void buildTableMenu();
    void buildOpMenu();
    void buildAddonMenu();
    void buildWinMenu();
};
