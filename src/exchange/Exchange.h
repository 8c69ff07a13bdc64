#pragma once
// The export roads: a document's table to a text file, or to an add-on.

#include "exchange/ExportWriter.h"

#include <QString>
#include <optional>

struct AppSettings;

class QWidget;

namespace exchange {

// The folder the import and export file choosers open in: where the user last chose a file this
// session, else the documents folder of the preferences, else home (each only while it exists).
QString exchangeFolder(const AppSettings &settings);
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

// Writes the table of the document titled title with the options to a file the user names (the
// title proposes its name); owner is the window the file chooser and the progress belong to.
// Nothing is written when the person cancels. The table is written as it stands: a caller with
// a cell edit in progress stores it first.
Exported ShowExportDlgTxt(QWidget *owner, const QString &title, const model::TableModel &table,
                          const ExportOptions &options, const AppSettings &settings);
// The export once its file is chosen: writes the table there.
Exported WriteExportTxt(QWidget *owner, const model::TableModel &table, const ExportOptions &options,
                        const QString &path);

// The export through the add-on of the Addon menu's index-th entry: its dialog, then the run.
// The settings give the documents folder the file chooser may open in.
void PluginsExport(QWidget *owner, const model::TableModel &table, int index, const AppSettings &settings);
void PluginsExportExec(QWidget *owner, const model::TableModel &table, int index, bool header,
                       const QString &encoding, bool transpose, bool columnAttrs, const AppSettings &settings);

} // namespace exchange
