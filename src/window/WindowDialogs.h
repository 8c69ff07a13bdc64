#pragma once
// The window's commands that open its dialogs, one body for both kinds: the document and column
// settings, the automatic insertion and the column sum (run on the settings command object this
// part keeps), print, export, and the find window with the match it shows in the window. The
// window hands in its parts: the edit session, its controls and its status line; the dialogs and
// messages belong to the window. Printing and export ask nothing themselves: this part asks for
// them (the options, the printer, the file) and tells what stopped them.

#include "dialogs/FindDialog.h"
#include "model/DocumentSettings.h"

#include <QtGlobal>
#include <cstdint>
#include <memory>

class DocumentWindow;
class EditSession;
class SettingsCommands;
class StatusLine;
class WindowControls;
namespace printing {
struct PrintMetrics;
}

class WindowDialogs {
public:
    // The dialogs stand over the window (its document, title, settings, kind, and what only one
    // kind's grid applies of the document settings itself), act on the session's cursor (and open
    // a find's match in its editor), on the window's controls (the grid, the header drawn again
    // after a dialog that changed the columns), and name the cell being edited on the status line.
    WindowDialogs(DocumentWindow &window, EditSession &session, const WindowControls &controls, StatusLine &statusLine);
    ~WindowDialogs();
    WindowDialogs(const WindowDialogs &) = delete;
    WindowDialogs &operator=(const WindowDialogs &) = delete;

    // The command object the settings, insertion and sum commands run on, made as the window
    // starts (none before); a test hands in one whose dialogs answer as it says.
    SettingsCommands *commands() const { return commands_.get(); }
    void setCommands(std::unique_ptr<SettingsCommands> commands);

    // The commands that open the window's dialogs: the document and column settings, the
    // automatic insertion, and the sum of the selected column (or the block's part of it).
    void openDocumentSettings();
    void openColumnSettings();
    void openAutoInsert();
    // Automatic insertion over the highlighted rows, or over all rows; true when it filled any.
    bool openAutoInsertDialog();
    void showColumnSum();
    // After the document settings dialog: the confirmed settings become the document's, with the
    // grid's font, row height, border codes and the header's look; then what only one kind's
    // grid applies itself. False when its person gave it up as the rows' fit came up: nothing
    // changed.
    bool applyChosenSettings(const DocumentSettings &chosen);

    // The print and export commands.
    void printDocument();
    void openExportDialog();
    // What a print reads besides the model: the measures the grid keeps of its own.
    printing::PrintMetrics printMetrics();

    // The find window on this document, and its next match.
    void openFindDialog();
    void findNext();
    // Opens a match of the find window (`length` characters at `from` in the cell's text) in the
    // cell editor, scrolled into view, with the match selected; the cell keys then move on from
    // it.
    void showFoundCell(int32_t row, int32_t column, qsizetype from, qsizetype length);

private:
    DocumentWindow &window_;
    EditSession &session_;
    const WindowControls &controls_;
    StatusLine &statusLine_;
    std::unique_ptr<SettingsCommands> commands_;
    FindTarget findTarget_; // what the find window searches and asks of this document
};
