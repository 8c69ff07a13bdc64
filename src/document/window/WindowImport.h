#pragma once
// Loading imported text into a document window's grid, during the window's start-up.

#include "exchange/ImportLoad.h"

#include <memory>

class ListWinBase;

namespace WindowImport {

// The text the next start-up of this window loads (the import read it before it made the
// window, so that the load cannot fail on the file); null forgets it.
void setPendingImport(const ListWinBase *window, std::shared_ptr<exchange::ImportText> text);

// Fills the window's grid from its import: headings, rows, widths, font, status line; marks the
// document changed. Uses the pending text, else reads pIdxPath in pEnc. False (and the window's
// "loadFailed" property set) when the text could not be read or the person cancelled.
bool LoadFileText(ListWinBase &window);

} // namespace WindowImport
