#pragma once
// The import roads: each opens what it reads as a new document window, listed in the Window menu;
// and the export through an add-on, which the application's Add-on menu starts.

#include "exchange/ImportRules.h"

#include <QString>

class QWidget;
class SingleLineWindow;
namespace model {
class TableModel;
}
struct AppSettings;

namespace exchange {

// Opens a text file as a new single-line document titled title: reads it (a regular file only, of
// at most fw::fileReadLimit() bytes) and decodes it a piece at a time with its progress window
// from the start, refuses a text without fields, keeps at most kMaxImportColumns columns (saying so), then
// makes, loads, titles and lists the window. Null when nothing was opened (the user has been told
// why, or cancelled); what a cancelled import had taken goes back to the system.
SingleLineWindow *openTextImport(const ImportOptions &options, const QString &path, const QString &title);

// The text import command after its dialog: asks for the file (in a chooser over owner) and
// opens it.
void importChosenTextFile(const ImportOptions &options, const AppSettings &settings, QWidget *owner);

// The import through an add-on: its dialog, the run, and the opening of what it wrote.
// Its options dialog opens over owner.
void importThroughAddon(int index, const AppSettings &settings, QWidget *owner);
void runImportAddon(int index, const ImportOptions &options, const AppSettings &settings);
// Opens what the add-on wrote into outputFile, read in the add-on's own encoding and titled after
// the input file.
void openAddonOutput(int index, const QString &outputFile, const ImportOptions &options,
                     const QString &inputName);

// The export of a document's table through the add-on of the Addon menu's index-th entry: its
// options dialog, the program, the file it writes (the chooser opens in folder), then the run,
// with the messages over owner, the document's window.
void exportThroughAddon(QWidget *owner, const model::TableModel &table, int index, const QString &folder);

} // namespace exchange
