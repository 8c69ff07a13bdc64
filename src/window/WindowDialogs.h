#pragma once
// The window's commands that open its dialogs, one body for both kinds: the document and column
// settings, the automatic insertion and the column sum (run on the settings command object this
// part keeps), print, export, and the find window with the match it shows in the window. The
// window hands in its grid, its cursor and the steps it takes after a dialog; the dialogs and
// messages belong to the window. Printing and export ask nothing themselves: this part asks for
// them (the options, the printer, the file) and tells what stopped them.

#include "dialogs/FindDialog.h"
#include "model/DocumentSettings.h"

#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <memory>

struct AppSettings;
class DocumentWindow;
class EditSession;
class GridView;
class SettingsCommands;
class WindowCursor;
namespace printing {
struct PrintMetrics;
}

class WindowDialogs {
public:
    // What the dialogs need of their window beyond what it offers everyone (its document, title,
    // columns, header, kind and the storing of its editor).
    struct Window {
        DocumentWindow &window;
        // The cursor, and the editor a find's match opens in.
        EditSession &session;
        std::function<GridView &()> grid;
        std::function<const AppSettings &()> appSettings;
        // The header drawn again, after a dialog that changed the columns.
        std::function<void()> headerChanged;
        // What only one kind's grid applies of the document settings itself.
        std::function<void()> applyKindSettings;
        // The grid drawn again whole, for the stripes and highlight colour it cannot follow.
        std::function<void()> repaintGrid;
        // The status line names the cell being edited.
        std::function<void()> showEditedCellPlace;
    };

    explicit WindowDialogs(Window window);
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
    Window w_;
    std::unique_ptr<SettingsCommands> commands_;
    FindTarget findTarget_; // what the find window searches and asks of this document
};
