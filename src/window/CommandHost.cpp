// The host of the table's commands in a document window: the commands bound to the menu bar by
// item name and enabled by the window's state, the context menus, and each command run as its
// entry says.
#include "window/CommandHost.h"

#include "common/AppMenuBar.h"
#include "dialogs/FindState.h"
#include "fw/PopupMenu.h"
#include "grid/ColumnLayout.h"
#include "model/CellRollback.h"
#include "window/CommandTable.h"
#include "window/DocumentWindow.h"
#include "window/EditSession.h"
#include "window/StatusLine.h"
#include "window/WindowControls.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <vector>

WindowCursor &CommandHost::cursor() const
{
    return parts_.session.cursor();
}

void CommandHost::keysToWindow()
{
    parts_.controls.holdKeys();
    parts_.statusLine.showEditedCellPlace();
}

// ---- the menu bar -------------------------------------------------------------------------------

void CommandHost::bindMenuCommands()
{
    // Every command of the bar is bound under its item's name and run by the host. A command
    // that leaves the item to the bar's own action reports it as not handled.
    for (const menus::Entry &e : commandtable::entries()) {
        if (!e.isCommand() || !e.inBar())
            continue;
        window_.AddMenuHandler(QString::fromLatin1(e.item),
                               std::function<bool()>([this, &e] { return runEntry(e) != menus::Result::NotHandled; }));
    }
}

menus::Result CommandHost::runEntry(const menus::Entry &e)
{
    return run(e.needs, e.question, e.gridKind, [&e](CommandContext &c) { return e.run(c); });
}

void CommandHost::dragSelectedColumnTo(int32_t to)
{
    window_.runCommand([this, to] { moveSelectedColumn(to); });
}

void CommandHost::moveSelectedColumn(int32_t to)
{
    run(menus::NeedsEditKept, "", false, [to](CommandContext &c) {
        tablerun::moveColumn(c, to);
        return menus::Result::Done;
    });
}

menus::Result CommandHost::run(uint8_t needs, const char *question, bool gridKind,
                               const std::function<menus::Result(CommandContext &)> &body)
{
    // The host provides what the entry says its command needs, in this order: the selected
    // column, the person's answer to its question, then the edit left (the editor's text stored,
    // the editor closed, its cell, caret and selection kept in the session), then the block
    // dropped. What it runs reaches the grid kind only where its entry says so. After it, the
    // edit goes on on its cell at its new place, the caret where it was, unless it ended for
    // good (its row went, or the entry ends it and the command changed the table): then the keys
    // go to the window's key holder, in both kinds, and the status line names no cell. Else they
    // would stay with the editor out of sight or fall to the grid. Rows whose heights follow
    // their lines fit what it wrote.
    const QPointer<DocumentWindow> alive(&window_);
    CommandContext context(*this, gridKind);
    const bool leavesEdit = needs & (menus::NeedsEditorClosed | menus::NeedsEditKept);
    const uint64_t stampBefore = window_.document().table().stamp();
    bool left = false;
    const auto provideAndRun = [&] {
        if ((needs & menus::NeedsSelectedColumn) && parts_.controls.selectedColumn() < 0)
            return menus::Result::Refused;
        if (*question && !parts_.asker.confirmed(QString::fromUtf8(question)))
            return menus::Result::Refused;
        if (leavesEdit) {
            parts_.session.leaveEditForCommand();
            left = true;
        }
        if (needs & menus::NeedsBlockDropped)
            context.dropBlock();
        return body(context);
    };
    const menus::Result result = provideAndRun();
    if (!alive)
        return result;
    if (left) {
        const bool endsForGood = (needs & menus::NeedsEditorClosed) && window_.document().table().stamp() != stampBefore;
        if (!parts_.session.backToEditAfterCommand(endsForGood))
            keysToWindow();
    }
    parts_.controls.grid().followLines();
    return result;
}

bool CommandHost::runMenuCommand(const QString &item, bool *handled)
{
    fw::MenuTarget &target = window_;
    target.Event_BeforeMenuCommand();
    return window_.runMenuHandler(item, 0, handled);
}

bool CommandHost::offers(const menus::Entry &e) const
{
    switch (e.when) {
    // The application's items are its own; the bar enables the others itself.
    case menus::When::Application:
    case menus::When::Listed:
    case menus::When::ByBar: return false;
    case menus::When::Always: return true;
    case menus::When::HasColumns: return window_.document().hasColumns();
    // A change is always worth saving, also one that took the last column away.
    case menus::When::Savable: return window_.document().hasColumns() || window_.document().isModified();
    case menus::When::EditOrBlock: return parts_.session.editorOpen() || cursor().blockShown;
    case menus::When::ColumnSelected: {
        const ColumnLayout &columns = *window_.columns();
        const int32_t heading = columns.selectedColumn();
        return heading >= 0 && heading <= columns.tableModel().columns() - 1;
    }
    case menus::When::FoundMatch: return FindState::lastStepOfRunFoundMatch();
    }
    return false;
}

QStringList CommandHost::enabledMenuItems() const
{
    QStringList out;
    for (const menus::Entry &e : commandtable::entries())
        if (e.inBar() && offers(e))
            out.append(QLatin1String(e.item));
    return out;
}

void CommandHost::enableMenuItems() const
{
    fw::MenuBar *bar = AppMenuBar::instance();
    for (const QString &name : enabledMenuItems())
        if (QAction *a = bar->item(name))
            a->setEnabled(true);
}

// ---- the context menus --------------------------------------------------------------------------

void CommandHost::createContextMenu()
{
    contextMenu_ = new QMenu(&window_);
    contextMenu_->setObjectName(QStringLiteral("contextMenu"));
}

void CommandHost::runContextMenu(std::span<const char *const> names)
{
    std::vector<const menus::Entry *> entries;
    QList<fw::PopupItem> items;
    for (const char *name : names) {
        const menus::Entry *e = *name ? commandtable::find(QLatin1String(name)) : nullptr;
        // A context menu names entries of the table (its tests check every one).
        Q_ASSERT(!*name || e);
        entries.push_back(e);
        items.append(e ? fw::PopupItem{QString::fromUtf8(e->text), QString::fromUtf8(e->shortcut), offers(*e)} : fw::PopupItem{});
    }
    const int chosen = fw::PopupMenu(contextMenu_, items);
    if (chosen < 0 || !entries[size_t(chosen)])
        return;
    runFromContextMenu(*entries[size_t(chosen)]);
}

void CommandHost::runFromContextMenu(const menus::Entry &e)
{
    // As one from the menu bar: the editor's text stored first, and memory running out in it
    // ends it with the message naming it.
    window_.runCommand(
        [&] {
            window_.storeEditor();
            runEntry(e);
        },
        QString::fromUtf8(e.text));
}

// ---- a command stopped by a shortage -------------------------------------------------------------

void CommandHost::commandStarting()
{
    cellsLeftBeforeCommand_ = model::CellRollback::cellsLeftChanged();
}

bool CommandHost::cellsLeftChangedByCommand() const
{
    return model::CellRollback::cellsLeftChanged() != cellsLeftBeforeCommand_;
}
