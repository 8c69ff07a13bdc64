#pragma once
// The host of the table's commands (window/CommandTable.h) in a document window: it binds them to
// the menu bar by item name, enables them by the window's state, shows the context menus, and runs
// a command as its entry says: it provides what the entry says the command needs, runs it in its
// context, and tells the menu bar what became of it.

#include "common/MenuTable.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <span>

class ClipboardCommands;
class CommandContext;
class DocumentWindow;
class EditSession;
class QMenu;
class StatusLine;
class WindowAsker;
class WindowControls;
class WindowCursor;
class WindowDialogs;
class WindowStorage;

// The window's parts its commands reach, made before the host, in the window's order.
struct CommandParts {
    EditSession &session;           // the cursor the commands move, the edit left across them
    const WindowControls &controls; // the grid, the header, the key holder, the selected column
    const WindowAsker &asker;       // the questions and messages over the window
    StatusLine &statusLine;         // the cell being edited and the table's size
    ClipboardCommands &clipboard;   // the Edit menu's Copy, Cut, Clear and Paste
    WindowStorage &storage;         // saving
    WindowDialogs &dialogs;         // the settings, print, export and find
};

class CommandHost {
public:
    // The window whose commands it runs (its menu target, its document) and the parts they reach.
    CommandHost(DocumentWindow &window, const CommandParts &parts) : window_(window), parts_(parts) {}
    CommandHost(const CommandHost &) = delete;
    CommandHost &operator=(const CommandHost &) = delete;

    DocumentWindow &window() const { return window_; }
    const CommandParts &parts() const { return parts_; }
    WindowCursor &cursor() const;

    // Binds every command of the table of menus under its item's name.
    void bindMenuCommands();
    // Runs the handler bound under the item name as the menu would; false (and *handled false)
    // when the window binds none.
    bool runMenuCommand(const QString &item, bool *handled = nullptr);
    // The items the enabling pass switches on for the current state, and switching them on.
    QStringList enabledMenuItems() const;
    void enableMenuItems() const;
    // Whether the window offers a command of the table now (its entry's When).
    bool offers(const menus::Entry &e) const;
    // Provides what the entry says its command needs, runs it, and says what became of it.
    menus::Result runEntry(const menus::Entry &e);
    // The selected column dragged along the header to another place: it runs as a command that
    // keeps the edit on its cell (dragSelectedColumnTo: as the menu bar runs one, memory running
    // out in it ending it with a message).
    void moveSelectedColumn(int32_t to);
    void dragSelectedColumnTo(int32_t to);

    // The context menu control, made once among the window's controls.
    void createContextMenu();
    // Shows a context menu of these entries of the command table ("" a separator) and runs the
    // one chosen.
    void runContextMenu(std::span<const char *const> names);
    // A command of the table chosen from a context menu (or by a click that stands for one).
    void runFromContextMenu(const menus::Entry &e);

    // The keys go to the window's key holder: no cell stands where they went, and the status
    // line names none.
    void keysToWindow();

    // A command starts: the cells whose putting back found no memory so far are counted.
    void commandStarting();
    // Cells whose putting back found no memory during the command keep its text: the document
    // holds part of the change, and the message says so.
    bool cellsLeftChangedByCommand() const;

private:
    menus::Result run(uint8_t needs, const char *question, bool gridKind,
                      const std::function<menus::Result(CommandContext &)> &body);
    DocumentWindow &window_;
    const CommandParts parts_;
    QMenu *contextMenu_ = nullptr;
    int cellsLeftBeforeCommand_ = 0; // cells left unput-back before the running command
};
