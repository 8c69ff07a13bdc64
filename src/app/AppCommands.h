#pragma once
// The application's own commands as entries of the table of menus (common/MenuTable.h): the ones
// that need no document (new, open, import, page setup, quit, preferences, key assignment, add-on
// information, about, home page) and the two run-time lists (the add-ons and the Window menu's
// documents). The bar's table says where each stands; the application binds and enables them
// from here.

#include "common/MenuTable.h"

#include <QString>
#include <span>

namespace appcommands {
// The application's commands, in no particular order.
std::span<const menus::Entry> entries();
// The application's entry for that item (null for none).
const menus::Entry *find(const QString &item);
} // namespace appcommands
