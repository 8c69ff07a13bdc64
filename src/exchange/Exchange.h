#pragma once
// The import and export roads that the application object and the document windows share.

#include "exchange/ExportWriter.h"
#include "exchange/ImportRules.h"

#include <QString>

class ColumnModel;
class ListWin;
class QWidget;

namespace exchange {

// Opens a text file as a new single-line document titled title: reads it (a regular file only, of
// at most fw::fileReadLimit() bytes) and decodes it whole with its progress window from the
// start, refuses a text without fields, keeps at most kMaxImportColumns columns (saying so), then
// makes, loads, titles and lists the window. Null when nothing was opened (the user has been told
// why, or cancelled); what a cancelled import had taken goes back to the system.
ListWin *openTextImport(const ImportOptions &options, const QString &path, const QString &title);

// The text import command after its dialog: asks for the file and opens it.
void ShowImportDlgTxt(const ImportOptions &options);

// Writes the table of the document titled title with the options to a file the user names (the
// title proposes its name); owner is the window the dialogs belong to. False when nothing was
// written (cancelled, or a failure the user has been told of).
bool ShowExportDlgTxt(QWidget *owner, const QString &title, const ColumnModel &columns,
                      const ExportOptions &options);
// The export once its file is chosen: writes the table there and tells the user of any trouble.
bool WriteExportTxt(QWidget *owner, const ColumnModel &columns, const ExportOptions &options,
                    const QString &path);

// The add-on roads.
void PluginsImport(int index);
void PluginsImportExec(int index, const ImportOptions &options);
// Opens what the add-on wrote into outputFile, read in the add-on's own encoding and titled after
// the input file.
void PluginsImportOut(int index, const QString &outputFile, const ImportOptions &options,
                      const QString &inputName);
// The export through the add-on of the Addon menu's index-th entry: its dialog, then the run.
void PluginsExport(QWidget *owner, const ColumnModel &columns, int index);
void PluginsExportExec(QWidget *owner, const ColumnModel &columns, int index, bool header,
                       const QString &encoding, bool transpose, bool columnAttrs);

} // namespace exchange
