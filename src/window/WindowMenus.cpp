// The document window's menu side: what it gives the host of its commands (window/CommandHost.h),
// the two Paste items traded on activation, and the window's own commands that open its dialogs.
#include "window/DocumentWindow.h"

#include "common/AppMenuBar.h"
#include "dialogs/FindDialog.h"
#include "window/SettingsCommands.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QKeySequence>

// ---- the window's side for its commands --------------------------------------------------------

void DocumentWindow::keysToWindow()
{
    focusSink->setFocus(Qt::OtherFocusReason);
}

void DocumentWindow::showNoColumns()
{
    docState.sizeText = QStringLiteral("0列 x 0行");
    statusLabel->setText(QStringLiteral("[0,0] ") + docState.sizeText);
}

// ---- the Paste items ----------------------------------------------------------------------------

void DocumentWindow::setPasteOwner(bool documentActive)
{
    // Two Paste items share one text: while a document is in front Command-V belongs to the
    // window's own paste command, otherwise to the item that nothing serves.
    fw::MenuBar *bar = AppMenuBar::instance();
    QAction *plain = bar->item(QStringLiteral("EditPaste"));
    QAction *own = bar->item(QStringLiteral("EditPasteDoc"));
    if (!plain || !own)
        return;
    if (documentActive) {
        plain->setVisible(false);
        fw::MenuBar::setCommandKey(plain, QString());
        own->setVisible(true);
        fw::MenuBar::setCommandKey(own, QStringLiteral("V"));
        // Option-V pastes a text as a block; Alt+V is no variant of Ctrl+V here, so it is a key
        // of its own. The desktop's other paste keys (Shift+Insert) paste as Ctrl+V does, not
        // into the editor by its own rules.
        QList<QKeySequence> keys = own->shortcuts();
        keys.append(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V));
        for (const QKeySequence &k : QKeySequence::keyBindings(QKeySequence::Paste))
            if (!keys.contains(k))
                keys.append(k);
        own->setShortcuts(keys);
    } else {
        plain->setVisible(true);
        fw::MenuBar::setCommandKey(plain, QStringLiteral("V"));
        own->setVisible(false);
        fw::MenuBar::setCommandKey(own, QString());
    }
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
    // The editor was closed by the host: the entry says the command needs it.
    if (cursor.blockShown)
        return commands_->openAutoInsertDialog(cursor.blockFirstRow, cursor.blockLastRow).has_value();
    return commands_->openAutoInsertDialog(0, gridRowCount() - 1).has_value();
}

void DocumentWindow::showColumnSum()
{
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
    showEditedCellPlace();
}
