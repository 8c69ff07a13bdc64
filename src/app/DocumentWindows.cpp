/*
 * Sets up the window registries: each list starts holding one null element 0, the menu table
 * starts zeroed, and each append records its window's index.
 */
#include "app/DocumentWindows.h"

#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"

DocumentWindows::DocumentWindows() : singleLine{nullptr}, multiLine{nullptr}
{
    clearMenuRows();
}

void DocumentWindows::append(SingleLineWindow *w)
{
    singleLine.append(w);
    // The list holds at least element 0 and the new window, so the index is 1 or more.
    lastSingleLine = static_cast<int32_t>(singleLine.size()) - 1;
}

void DocumentWindows::append(MultiLineWindow *w)
{
    multiLine.append(w);
    lastMultiLine = static_cast<int32_t>(multiLine.size()) - 1;
}

void DocumentWindows::clearMenuRows()
{
    menuRows = QList<std::array<int32_t, 2>>(kMenuRows, std::array<int32_t, 2>{0, 0});
}
