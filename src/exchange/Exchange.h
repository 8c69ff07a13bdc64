#pragma once
// The export roads: a document's table to a text file, or to an add-on. They ask nothing and show
// no message: the window chooses the file and the options, and tells what went wrong.

#include "exchange/ExportWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace fw {
class LongTask;
}

namespace exchange {

// The name an export proposes: the document's, its ".qlm" (or an imported text's extension)
// replaced by the extension of what is written: ".csv" for comma-separated text, ".txt" for tab-
// or space-separated text.
QString exportFileName(const QString &title, int32_t sepKind);

// What an export did: whether the file was written, and what the person should learn of it (a
// file that could not be written, characters that stand replaced), for the window to tell.
struct Exported {
    struct Trouble {
        QString message;
        QString explanation;
    };
    bool written = false;
    std::optional<Trouble> trouble;
};

// Writes the table with the options to the file the user named, reporting to the task's progress
// window from the start, which it takes away when the writing ends. Nothing is written when the
// person cancels. The table is written as it stands: a caller with a cell edit in progress stores
// it first.
Exported WriteExportTxt(fw::LongTask &task, const model::TableModel &table, const ExportOptions &options,
                        const QString &path);

// What an export through the add-on of the Addon menu's index-th entry hands it, writing to the
// file output: its arguments (never a command line) and the table as the stream it reads, in the
// add-on's encoding, with what the person should learn of characters that encoding lacks.
struct AddonExport {
    QStringList arguments;
    QByteArray stream;
    std::optional<Exported::Trouble> trouble;
};
AddonExport addonExport(const model::TableModel &table, int index, const QString &output, bool header,
                        const QString &encoding, bool transpose, bool columnAttrs);

} // namespace exchange
