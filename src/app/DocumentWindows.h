#pragma once
// The application's registries of document windows, one per kind, behind the Window menu's
// table (Globals::gMenuStat holds the index of each row's window here).

#include <QList>
#include <QPointer>
#include <cstdint>

class ListWin;
class ListWinM;

namespace DocumentWindows {

// Element 0 stays null; windows are appended and never removed. QPointer: a window that has been
// deleted reads as null rather than dangling.
extern QList<QPointer<ListWin>> gIwinS;
extern QList<QPointer<ListWinM>> gIwinM;
extern int32_t gIcntS; // index of the last window appended to gIwinS
extern int32_t gIcntM; // index of the last window appended to gIwinM

// Both registries empty again (the application object starts with them so).
void Reset();

} // namespace DocumentWindows
