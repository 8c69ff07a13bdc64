// The document window's menu side: what it gives the host of its commands (window/CommandHost.h),
// and the window's own commands that open its dialogs.
#include "window/DocumentWindow.h"

#include "common/AppMenuBar.h"
#include "dialogs/FindDialog.h"
#include "window/SettingsCommands.h"
#include "window/WindowStorage.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QKeySequence>

// ---- the window's side for its commands --------------------------------------------------------

void DocumentWindow::keysToWindow()
{
    focusSink->setFocus(Qt::OtherFocusReason);
}

void DocumentWindow::saveDocument(bool saveAs)
{
    storage_->saveCommand(saveAs);
}

// ---- the window's own commands ------------------------------------------------------------------

void DocumentWindow::openColumnSettings()
{
    // The editor was closed by the host: the entry says the command needs it.
    if (commands_->showColumnSettingsDialog())
        headerDrawCanvas();
}

void DocumentWindow::openAutoInsert()
{
    if (openAutoInsertDialog())
        headerDrawCanvas();
}

bool DocumentWindow::openAutoInsertDialog()
{
    const WindowCursor &cursor = editSession().cursor();
    // The editor was closed by the host: the entry says the command needs it.
    if (cursor.blockShown)
        return commands_->openAutoInsertDialog(cursor.blockFirstRow, cursor.blockLastRow).has_value();
    return commands_->openAutoInsertDialog(0, gridRowCount() - 1).has_value();
}

void DocumentWindow::showColumnSum()
{
    const WindowCursor &cursor = editSession().cursor();
    commands_->showColumnSum(cursor.blockShown, cursor.blockFirstRow, cursor.blockLastRow, cursor.blockFirstColumn, cursor.blockLastColumn);
}

void DocumentWindow::openDocumentSettings()
{
    const std::optional<DocumentSettings> chosen = commands_->openDocumentSettingsDialog(document().settings());
    if (chosen)
        applyChosenSettings(*chosen);
    applyDocumentSettings();
    // The stripes and the highlight colour are the window's, not the table's.
    if (chosen) {
        repaintGridView();
        headerDrawCanvas();
    }
    // The dialog took the pointer off the grid: the status line names the cell being edited.
    statusLine().showEditedCellPlace();
}
