// The document window's menu side: the table's commands bound by item name, the item
// enabling of the window's items by the document's state, the two Paste items
// traded on activation, and the window's own commands that open its dialogs.
#include "window/DocumentWindow.h"

#include "common/AppMenuBar.h"
#include "dialogs/FindDialog.h"
#include "window/SettingsCommands.h"
#include "window/CommandTable.h"

#include <QAction>
#include <QPointer>
#include <QKeySequence>

// ---- menus -------------------------------------------------------------------------------------

void DocumentWindow::bindMenuCommands()
{
    // Every command of the table is bound under its item's name; what it runs reaches the grid
    // kind only where its entry says so. After each, rows whose heights follow their lines fit
    // what it wrote.
    for (const menus::Entry &e : commandtable::entries()) {
        if (!e.isCommand())
            continue;
        const menus::Run run = e.run;
        const bool gridKind = e.gridKind;
        AddMenuHandler(QString::fromLatin1(e.item), std::function<bool()>([this, run, gridKind] {
                           const QPointer<DocumentWindow> alive(this);
                           CommandContext context(*this, gridKind);
                           const bool result = run(context);
                           if (alive)
                               view().followLines();
                           return result;
                       }));
    }
}

bool DocumentWindow::runMenuCommand(const QString &item, bool *handled)
{
    Event_BeforeMenuCommand();
    return runMenuHandler(item, 0, handled);
}

QStringList DocumentWindow::enabledMenuItems() const
{
    const bool columns = documentHasColumns();
    const bool editOrBlock = cellEditor.open || cursor.blockShown;
    const int32_t heading = gridHeadingIndex();
    const bool selected = heading >= 0 && heading <= gridColumnCount() - 1;
    QStringList out;
    for (const menus::Entry &e : commandtable::entries()) {
        bool on = false;
        switch (e.when) {
        // The application's items are its own; the bar enables the others itself.
        case menus::When::Application:
        case menus::When::Listed:
        case menus::When::ByBar: break;
        case menus::When::Always: on = true; break;
        case menus::When::HasColumns: on = columns; break;
        // A change is always worth saving, also one that took the last column away.
        case menus::When::Savable: on = columns || document().isModified(); break;
        case menus::When::EditOrBlock: on = editOrBlock; break;
        case menus::When::ColumnSelected: on = selected; break;
        case menus::When::FoundMatch: on = FindDialog::foundMatch(); break;
        }
        if (on)
            out.append(QLatin1String(e.item));
    }
    return out;
}

void DocumentWindow::Event_EnableMenuItems()
{
    fw::MenuBar *bar = AppMenuBar::instance();
    for (const QString &name : enabledMenuItems())
        if (QAction *a = bar->item(name))
            a->setEnabled(true);
}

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
    endEditBeforeCommand();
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
    endEditBeforeCommand();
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
