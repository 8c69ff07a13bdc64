#pragma once
// The application's registries of document windows, one per kind, and the Window menu's table
// (gMenuStat holds the index of each row's window here).

#include <QList>
#include <QPointer>
#include <array>
#include <cstdint>

class SingleLineWindow;
class MultiLineWindow;

namespace DocumentWindows {

// Element 0 stays null; windows are appended and never removed. QPointer: a window that has been
// deleted reads as null rather than dangling.
extern QList<QPointer<SingleLineWindow>> gIwinS;
extern QList<QPointer<MultiLineWindow>> gIwinM;
extern int32_t gIcntS; // index of the last window appended to gIwinS
extern int32_t gIcntM; // index of the last window appended to gIwinM

// Window-menu table: per Window-menu row, [0] the window index, [1] the WindowKind.
// Starts with kMenuStatRows rows of zeros; code that registers a window grows it as needed.
inline constexpr int kMenuStatRows = 101;
extern QList<std::array<int32_t, 2>> gMenuStat;

// Both registries and the Window menu's table empty again (the application object starts with
// them so).
void Reset();

} // namespace DocumentWindows
