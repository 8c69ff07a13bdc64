// The document window's menu side: what it gives the host of its commands (window/CommandHost.h).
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
    // No cell stands where the keys go: the line names none.
    statusLine_.showEditedCellPlace();
}

void DocumentWindow::saveDocument(bool saveAs)
{
    storage_->saveCommand(saveAs);
}
