#pragma once
// The document window's side of the table of menus (common/MenuTable.h): the table itself, and
// the context a command runs in: the window's document, its cursor (the selected row and column,
// the highlighted block, the cell open in the editor) and the progress window and questions the
// window shows for it.
//
// A new command is one function in src/commands with its test, and one entry in the table
// (window/CommandTable.cpp), whose run hands it the context's document and progress. The entry
// says what the command needs (the editor closed, a selected column, a question answered) and the
// host (window/CommandHost.h) provides it; a context menu names the entries it offers. A command
// of the window's own (a dialog, the clipboard) is an entry that calls the part that has it.

#include "commands/ColumnCommands.h"
#include "commands/RowCommands.h"
#include "common/MenuTable.h"
#include "window/CommandHost.h"
#include "window/DocumentWindow.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class ColumnLayout;
namespace fw {
class LongTask;
}

namespace commandtable {
// Every row of the menu bar, in its order.
std::span<const menus::Entry> entries();
// The entry of a document window's command by its item name (null for none).
const menus::Entry *find(const QString &item);
// The context menus, as the names of the entries they offer in their order ("" a separator): the
// column header's (a column of check boxes has its own), and the cells' (with the item that opens
// a link, or without it).
std::span<const char *const> headerMenu(bool checkBoxes);
std::span<const char *const> cellMenu(bool link);
} // namespace commandtable

class CommandContext {
public:
    // gridKind: the command reads its window's grid kind (its entry says so).
    CommandContext(CommandHost &host, bool gridKind);

    // ---- the window and its parts ----
    DocumentWindow &window() const { return host_.window(); }
    model::TableDocument &document() const { return host_.window().document(); }
    model::TableModel &table() const { return host_.window().document().table(); }
    // The window itself, as the owner of what the command shows.
    QWidget *owner() const;
    // The cursor the command moves (the edit the host left for it, the block, the clicks).
    EditSession &session() const { return parts_.session; }
    // The grid, the header, the key holder; the selected column and the real columns.
    const WindowControls &controls() const { return parts_.controls; }
    ColumnLayout &columns() const;
    // The questions and messages over the window.
    const WindowAsker &asker() const { return parts_.asker; }
    StatusLine &statusLine() const { return parts_.statusLine; }
    // The window's own commands: the clipboard's, saving, and those that open its dialogs (the
    // settings, the automatic insertion and the sum run on the dialogs' command object).
    ClipboardCommands &clipboard() const { return parts_.clipboard; }
    WindowStorage &storage() const { return parts_.storage; }
    WindowDialogs &dialogs() const { return parts_.dialogs; }

    // ---- the grid kind (entries marked gridKind only) ----
    // The single-line grid keeps each row's cells in a block of their own: a step through every
    // row's block takes long in a long table, where the multi-line grid's column blocks take a
    // moment. Such a step shows its progress window ahead of it.
    bool rowBlocks() const;
    // The height a new row takes: the multi-line grid's default; the single-line rows are all one.
    int newRowHeight() const;

    // A command's progress through the task's window: its last step sees whether キャンセル was
    // pressed meanwhile.
    static commands::GoOn progressOf(fw::LongTask &task);

    // ---- the cursor ----
    // The grid's selected row (-1 none), the one "一行削除" removes and "一行挿入" inserts before.
    int32_t selectedRow() const;
    void selectRow(int32_t row) const;

    // ---- the cursor around the command ----
    // (The host leaves the edit before the command and goes back to it after, as its entry
    // says; the cursor follows the rows and columns by itself.)
    // The block is no longer shown.
    void dropBlock() const;
    // Drops what names columns a table without real columns no longer has, and a selected column
    // past the table. (The cursor itself follows the rows and columns as they change.)
    void dropStaleSelection() const;
    // Nothing selected any more: no cell, no block, no editor.
    void dropCursor() const;
    // "一列挿入" and the column move need a selected column and rows to carry (-1 after the
    // message); before the columns shift the focus, the row selection and the block go (the host
    // has left the edit).
    int32_t shiftableColumn(const QString &noRows) const;
    void leaveCellsForShift() const;

    // ---- what the window shows after ----
    // The last column went: nothing is selected.
    void columnsGone() const;
    // The document's changed mark after the command (document/: the changed state), and the
    // table's size on the status line.
    void done() const;
    // The end of a command that changed the columns: the header drawn again, the table's size on
    // the status line.
    void columnsChanged() const;
    // The grid paints nothing while a pass leaves rows half-way; then as it did before.
    bool holdPainting() const;
    void resumePainting(bool updates) const;

private:
    CommandHost &host_;
    const CommandParts &parts_;
    bool gridKind_;
};

// The commands of the table that are more than a call into src/commands: the window's
// questions, progress and cursor around it (window/SharedTable.cpp, window/SharedColumns.cpp).
namespace tablerun {
menus::Result addRow(CommandContext &c);
menus::Result generateRows(CommandContext &c);
menus::Result insertRow(CommandContext &c);
menus::Result removeRow(CommandContext &c);
menus::Result removeAllRows(CommandContext &c);
menus::Result sortRows(CommandContext &c, int direction, bool text);
menus::Result sortColumns(CommandContext &c, bool ascending, bool numeric);
menus::Result clearColumn(CommandContext &c);
menus::Result clearAll(CommandContext &c);
menus::Result addColumn(CommandContext &c);
menus::Result generateColumns(CommandContext &c);
menus::Result insertColumn(CommandContext &c);
menus::Result removeColumn(CommandContext &c);
menus::Result deleteAll(CommandContext &c);
menus::Result resetColumnWidths(CommandContext &c);
// Not a menu command: the header's drag reaches it through the host.
void moveColumn(CommandContext &c, int32_t to);
} // namespace tablerun
