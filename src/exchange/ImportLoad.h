#pragma once
// Reading a text for import and cutting it into the rows a document window's grid takes.

#include "exchange/ImportRules.h"
#include "fw/LongTask.h"

#include <QString>
#include <algorithm>
#include <vector>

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

// The progress window's shares, in thousandths: the reading ends at kImportScanEnd, the load of
// the rows takes the rest.
inline constexpr qint64 kImportScanEnd = 500, kImportAll = 1000;

// Cuts the text into lines of at most `columns` fields, as the options say: the first line goes
// to heading(fields) when the options take it as the headings, every other one to row(fields),
// while the task's progress moves over the load's share. The views hold until the next call.
// False when the person cancelled.
template <class Heading, class Row>
bool forEachImportRow(const ImportText &in, const ImportOptions &options, int columns, fw::LongTask &task,
                      Heading &&heading, Row &&row)
{
    FieldSplitter split(options);
    qsizetype line = 0;
    return forEachLine(in.text, [&](QStringView text) {
        if (line++ == 0 && options.header) {
            heading(split.split(text, columns));
            return true;
        }
        row(split.split(text, columns));
        return task.step(kImportScanEnd + (kImportAll - kImportScanEnd) * line / std::max<qsizetype>(in.lines, 1),
                         kImportAll);
    });
}

} // namespace exchange
