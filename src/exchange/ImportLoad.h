#pragma once
// Loading imported text into a document window's grid, during the window's start-up.

#include <QStringList>

class ListWinBase;

namespace exchange {

// The decoded lines the next start-up of this window loads (the import read them before it made
// the window, so that the load cannot fail on the file).
void setPendingImport(const ListWinBase *window, const QStringList &lines);

// Fills the window's grid from its import: headings, rows, widths, font, status line; marks the
// document changed. Uses the pending lines, else reads pIdxPath in pEnc. False (and the window's
// "loadFailed" property set) when the text could not be read.
bool LoadFileText(ListWinBase &window);

} // namespace exchange

// The entry the window's start-up calls for a text import.
bool exchangeLoadFileText(ListWinBase &window);
