#pragma once
// Loading imported text into a document window's grid, during the window's start-up.

#include <QString>
#include <memory>

class ListWinBase;

namespace fw {
class LongTask;
}

namespace exchange {

// A text read for import before its window exists: decoded whole, its lines counted.
struct ImportText {
    QString text;
    qsizetype lines = 0;
    // The work's progress window, shared by the reading and the loading.
    fw::LongTask *task = nullptr;
};

// The text the next start-up of this window loads (the import read it before it made the
// window, so that the load cannot fail on the file).
void setPendingImport(const ListWinBase *window, std::shared_ptr<ImportText> text);

// Fills the window's grid from its import: headings, rows, widths, font, status line; marks the
// document changed. Uses the pending text, else reads pIdxPath in pEnc. False (and the window's
// "loadFailed" property set) when the text could not be read or the person cancelled.
bool LoadFileText(ListWinBase &window);

} // namespace exchange

// The entry the window's start-up calls for a text import.
bool exchangeLoadFileText(ListWinBase &window);
