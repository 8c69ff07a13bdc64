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
    // Every command of the bar is bound under its item's name and run by the host. A command
    // that leaves the item to the bar's own action reports it as not handled.
    for (const menus::Entry &e : commandtable::entries()) {
        if (!e.isCommand() || !e.inBar())
            continue;
        AddMenuHandler(QString::fromLatin1(e.item),
                       std::function<bool()>([this, &e] { return runEntry(e) != menus::Result::NotHandled; }));
    }
}

menus::Result DocumentWindow::runEntry(const menus::Entry &e)
{
    // The host provides what the entry says its command needs, in this order: the selected
    // column, the person's answer to its question, then the editor's text stored and the editor
    // closed. What it runs reaches the grid kind only where its entry says so. After it, rows
    // whose heights follow their lines fit what it wrote.
    const QPointer<DocumentWindow> alive(this);
    CommandContext context(*this, e.gridKind);
    const auto run = [&] {
        if ((e.needs & menus::NeedsSelectedColumn) && selectedColumn() < 0)
            return menus::Result::Refused;
        if (*e.question && !context.confirmed(QString::fromUtf8(e.question)))
            return menus::Result::Refused;
        if (e.needs & menus::NeedsEditorClosed)
            context.endEdit();
        return e.run(context);
    };
    const menus::Result result = run();
    if (alive)
        view().followLines();
    return result;
}

bool DocumentWindow::runMenuCommand(const QString &item, bool *handled)
{
    Event_BeforeMenuCommand();
    return runMenuHandler(item, 0, handled);
}

bool DocumentWindow::offers(const menus::Entry &e) const
{
    switch (e.when) {
    // The application's items are its own; the bar enables the others itself.
    case menus::When::Application:
    case menus::When::Listed:
    case menus::When::ByBar: return false;
    case menus::When::Always: return true;
    case menus::When::HasColumns: return documentHasColumns();
    // A change is always worth saving, also one that took the last column away.
    case menus::When::Savable: return documentHasColumns() || document().isModified();
    case menus::When::EditOrBlock: return editSession().editorOpen() || editSession().cursor().blockShown;
    case menus::When::ColumnSelected: {
        const int32_t heading = gridHeadingIndex();
        return heading >= 0 && heading <= gridColumnCount() - 1;
    }
    case menus::When::FoundMatch: return FindDialog::foundMatch();
    }
    return false;
}

QStringList DocumentWindow::enabledMenuItems() const
{
    QStringList out;
    for (const menus::Entry &e : commandtable::entries())
        if (e.inBar() && offers(e))
            out.append(QLatin1String(e.item));
    return out;
}

void DocumentWindow::Event_EnableMenuItems()
{
    fw::MenuBar *bar = AppMenuBar::instance();
    for (const QString &name : enabledMenuItems())
        if (QAction *a = bar->item(name))
            a->setEnabled(true);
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
