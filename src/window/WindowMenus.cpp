// The document window's menu side: the table's commands bound by item name, the item
// enabling of the window's items by the document's state, and the two Paste items
// traded on activation.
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
    case menus::When::EditOrBlock: return cellEditor.open || cursor.blockShown;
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
