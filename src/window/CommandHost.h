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
class DecimalPlacesFit;
class DocumentWindow;
class EditSession;
class GridView;
class QMenu;
class SettingsCommands;
class WindowCursor;
class WindowDialogs;

// What a document window gives its commands beyond its public surface. The window implements it
// for its host, privately: the host and the commands' context are its only callers.
class CommandWindow {
public:
    // ---- the grid and the cells the commands move ----
    virtual GridView &commandGrid() const = 0;
    // A cell is open in the cell editor (the person sees one).
    virtual bool editorShown() const = 0;
    // The selected column when it names a column of the table, else -1.
    virtual int32_t commandColumn() const = 0;
    // Real columns only: a table without columns has none.
    virtual int32_t realColumns() const = 0;
    // The cell scrolled into view and opened in the cell editor.
    virtual void reopenEditor(int32_t row, int32_t column) = 0;
    // The grid drawn again whole (the block it highlights has changed).
    virtual void redrawGrid() = 0;
    // The keys go to the window's focus sink: no cell stands where they went.
    virtual void keysToWindow() = 0;

    // ---- what the window shows and keeps after a command ----
    virtual void redrawHeader() = 0;
    // The document's changed mark and the table's size on the status line.
    virtual void showTableSizeAfter() = 0;
    // The status of a table without columns.
    virtual void showNoColumns() = 0;
    virtual void fitRowsToDocumentFont() = 0;
    // The command object the settings, insertion and sum commands run on.
    virtual SettingsCommands &settingsCommands() const = 0;

    // ---- the context menus' own commands ----
    // On the cell last clicked: its link opened, its row or its column highlighted as a block.
    virtual void openClickedLink() = 0;
    virtual void selectClickedRow() = 0;
    virtual void selectClickedColumn() = 0;
    // Every box of the selected column checked or cleared.
    virtual void checkSelectedColumn(bool state) = 0;

    // File > Save (saveAs: Save As): the document saved, its place kept with it.
    virtual void saveDocument(bool saveAs) = 0;
    // The Edit menu's Copy, Cut, Clear and Paste.
    virtual ClipboardCommands &commandClipboard() = 0;

    // ---- the window's dialog and printing commands ----
    virtual WindowDialogs &commandDialogs() = 0;

protected:
    ~CommandWindow() = default;
};

class CommandHost {
public:
    // The window whose commands it runs (its menu target, its document), the window's side for
    // them, the edit session (the cursor they move, the edit left across them) and the decimal
    // places that fit when the editor closes.
    CommandHost(DocumentWindow &window, CommandWindow &side, EditSession &session, DecimalPlacesFit &decimalPlaces);
    CommandHost(const CommandHost &) = delete;
    CommandHost &operator=(const CommandHost &) = delete;

    DocumentWindow &window() const { return window_; }
    CommandWindow &side() const { return side_; }
    WindowCursor &cursor() const;
    DecimalPlacesFit &decimalPlaces() const { return decimalPlaces_; }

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
    // keeps the edit on its cell.
    void moveSelectedColumn(int32_t to);

    // The context menu control, made once among the window's controls.
    void createContextMenu();
    // Shows a context menu of these entries of the command table ("" a separator) and runs the
    // one chosen.
    void runContextMenu(std::span<const char *const> names);
    // A command of the table chosen from a context menu (or by a click that stands for one).
    void runFromContextMenu(const menus::Entry &e);

    // A command starts: the cells whose putting back found no memory so far are counted.
    void commandStarting();
    // Cells whose putting back found no memory during the command keep its text: the document
    // holds part of the change, and the message says so.
    bool cellsLeftChangedByCommand() const;

private:
    menus::Result run(uint8_t needs, const char *question, bool gridKind,
                      const std::function<menus::Result(CommandContext &)> &body);

    DocumentWindow &window_;
    CommandWindow &side_;
    EditSession &session_;
    DecimalPlacesFit &decimalPlaces_;
    QMenu *contextMenu_ = nullptr;
    int cellsLeftBeforeCommand_ = 0; // cells left unput-back before the running command
};
