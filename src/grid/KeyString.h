#pragma once
// The key text of a key event as the grids' owners take keys: control characters for Return,
// Enter, Tab, Backspace, Escape, the arrows, Delete, Home, End and the page keys, the typed text
// otherwise.

#include <QString>

class QKeyEvent;

namespace grid {

QString keyString(const QKeyEvent *e);

} // namespace grid
