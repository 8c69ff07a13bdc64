#pragma once
// The application's registries of document windows, one per kind, and the Window menu's table of
// which window each of its rows shows. The application object owns one.

#include <QList>
#include <QPointer>
#include <array>
#include <cstdint>

class SingleLineWindow;
class MultiLineWindow;

class DocumentWindows {
public:
    DocumentWindows();

    // Element 0 stays null; windows are appended and never removed. QPointer: a window that has
    // been deleted reads as null rather than dangling.
    QList<QPointer<SingleLineWindow>> singleLine;
    QList<QPointer<MultiLineWindow>> multiLine;
    // The index of the window last appended to each list.
    int32_t lastSingleLine = 0;
    int32_t lastMultiLine = 0;

    // Per Window-menu row: [0] the window's index in its list, [1] its kind (1 single-line,
    // 2 multi-line, 0 none). Starts with kMenuRows rows of zeros; a window registered beyond them
    // grows it.
    static constexpr int kMenuRows = 101;
    QList<std::array<int32_t, 2>> menuRows;

    // A new window goes at the end of its list.
    void append(SingleLineWindow *w);
    void append(MultiLineWindow *w);
    // Every Window-menu row free again (the last document has closed).
    void clearMenuRows();
};
