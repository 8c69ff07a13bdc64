#pragma once
// Loading imported text into a document window's grid, during the window's start-up.

#include "exchange/ImportRules.h"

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
    int widest = 0;    // the fields of the line with the most (all of them, kept or not)
    bool whole = true; // false when some bytes were no text of the encoding
    // The work's progress window, shared by the reading and the loading.
    fw::LongTask *task = nullptr;
};

// Reads the file at path for import, piece by piece with the task's progress window from the
// start: only a regular file, at most fw::fileReadLimit() bytes; decodes it, counts its lines and
// finds its widest line. A file that cannot be read is reported ("ファイルを開けませんでした。"
// with the path and the reason); false then, and false without a word when the person cancelled.
bool readImport(const QString &path, const ImportOptions &options, fw::LongTask &task, ImportText &out);

// The text the next start-up of this window loads (the import read it before it made the
// window, so that the load cannot fail on the file); null forgets it.
void setPendingImport(const ListWinBase *window, std::shared_ptr<ImportText> text);

// Fills the window's grid from its import: headings, rows, widths, font, status line; marks the
// document changed. Uses the pending text, else reads pIdxPath in pEnc. False (and the window's
// "loadFailed" property set) when the text could not be read or the person cancelled.
bool LoadFileText(ListWinBase &window);

} // namespace exchange
