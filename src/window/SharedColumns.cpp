// The column commands of both window kinds: adding, generating, inserting, deleting and moving
// columns, deleting everything, and resetting the column widths. The table work is the commands
// library's; the command's context keeps the editor, the selection and the progress window
// around it.
#include "window/CommandTable.h"
#include "window/TableCommandSupport.h"

#include "commands/ColumnCommands.h"
#include "dialogs/TextInputDialog.h"
#include "window/SettingsCommands.h"
#include "fw/LongTask.h"
#include "fw/Memory.h"
#include "grid/ColumnLayout.h"

#include <algorithm>

using namespace tablecommands;
using menus::Result;

menus::Result tablerun::addColumn(CommandContext &c)
{
    if (c.controls().tableColumns() >= kMaxColumns) {
        c.asker().caution(tooManyColumnsText());
        return Result::Refused;
    }
    const int32_t present = c.controls().tableColumns();
    // The single-line grid closes its editor when its columns change: the edit goes on in its
    // cell afterwards (the entry says so), so that what is typed next is not lost.
    fw::LongTask task(QStringLiteral("列を生成しています…"), c.owner());
    if (c.rowBlocks())
        if (!task.passAhead(cellsOf(c.table())))
            return Result::Done;
    // キャンセル pressed while the column was made takes it away again (the first column of a
    // table without columns stays).
    commands::addColumns(c.table(), 1, c.columns().defaultColumnWidth(),
                         present >= 1 ? CommandContext::progressOf(task) : commands::GoOn());
    c.controls().drawHeader();
    if (c.controls().tableColumns() > present)
        c.done();
    return Result::Done;
}

menus::Result tablerun::generateColumns(CommandContext &c)
{
    const int64_t present = c.controls().tableColumns();
    if (const auto typed = TextInputDialog::Ask(QStringLiteral("列数を入力して下さい。(総計64迄)"),
                                                int32_t(kMaxColumns - present), tooManyColumnsText(), c.owner())) {
        const int64_t n = typedCount(*typed);
        if (n >= 1 && present + n <= kMaxColumns) {
            // The edit goes on in its cell afterwards, as after "一列生成" (the entry says so).
            // Each column is a step through every row, without progress of its own: in the
            // single-line grid each row's block is made again whole, every time.
            fw::LongTask task(QStringLiteral("列を生成しています…"), c.owner());
            const qint64 rows = c.table().rows();
            bool made = task.passAhead(c.rowBlocks() ? fw::LongTask::cellsOf(rows, present + n) * n : rows * n);
            // Running out of memory part way, or キャンセル between the columns or while the
            // last one was made, takes the columns made so far away again: the table is as it
            // was.
            const bool outOfMemory = made && fw::runsOutOfMemory([&] {
                                         made = commands::addColumns(c.table(), int(n), c.columns().defaultColumnWidth(),
                                                                     [&task](qint64 done, qint64 total) {
                                                                         return task.report(done, total) && (done < total || task.stillWanted());
                                                                     });
                                     });
            c.controls().drawHeader();
            if (!made || outOfMemory) {
                fw::returnFreedMemory();
                task.finish(); // gone before the message
                if (outOfMemory)
                    fw::reportMemoryShortage(c.owner(), QStringLiteral("列は生成されませんでした。"));
                return Result::Done;
            }
            task.finish();
        } else {
            c.asker().caution(tooManyColumnsText());
        }
    }
    c.done();
    return Result::Done;
}

menus::Result tablerun::insertColumn(CommandContext &c)
{
    const int32_t column = c.shiftableColumn(QStringLiteral("行がないと、挿入はできません。"));
    if (column < 0)
        return Result::Refused;
    // The cell being edited moves right with its column, and the edit goes on there (the entry
    // says so): what is typed next goes into it, as before the command.
    c.leaveCellsForShift();
    {
        // A long table inserts with the progress window up; キャンセル leaves the table as it was.
        fw::LongTask task(QStringLiteral("列を挿入しています…"), c.owner());
        // The multi-line grid moves its columns in a step without progress of its own; the
        // single-line one goes through every row's block, which in a long table takes long
        // enough that a window waiting for the clock could come late on a busy machine: the
        // window stands from the start in either.
        const model::TableModel &t = c.table();
        if (!task.passAhead(c.rowBlocks() ? cellsOf(t) : t.rows()))
            return Result::Done;
        // Rows half-way through the pass read wrong until it ends: a pause for the progress
        // window must not paint them. キャンセル pressed while the cells moved takes the new
        // column out again.
        const bool updates = c.holdPainting();
        bool inserted = false;
        try {
            inserted = commands::insertColumn(c.table(), column, QString(), c.columns().defaultColumnWidth(),
                                              CommandContext::progressOf(task));
        } catch (...) {
            c.resumePainting(updates);
            throw;
        }
        c.resumePainting(updates);
        if (!inserted)
            return Result::Done;
    }
    // The current and the editor's cells moved right with their columns.
    c.columnsChanged();
    return Result::Done;
}

menus::Result tablerun::removeColumn(CommandContext &c)
{
    const int32_t column = c.controls().selectedColumn();
    if (column < 0) {
        c.asker().caution(QStringLiteral("削除したい列を選択して下さい。"));
        return Result::Refused;
    }
    // The edit goes on afterwards (the entry says so), so that what is typed next is not lost:
    // in its cell, moved left when a column before it went; in the cell that came into its place
    // (the new last one after the last), the caret at the end, when its own column went.
    fw::LongTask task(QStringLiteral("列を削除しています…"), c.owner());
    // The column's cells go past taking back: キャンセル counts only until they start going.
    if (c.rowBlocks())
        if (!task.passAheadFinal(cellsOf(c.table())))
            return Result::Done;
    const bool last = c.table().columns() == 1;
    // The selected column stays selected: the one that moves into the removed one's place.
    // Removing the only column empties the table (the rows go with it).
    const int32_t selected = c.columns().selectedColumn();
    commands::removeColumn(c.table(), column);
    if (!last)
        c.columns().setSelectedColumn(selected);
    task.stillWanted(); // a press meanwhile went to the greyed キャンセル
    if (last)
        c.columnsGone();
    c.dropStaleSelection();
    c.controls().drawHeader();
    c.done();
    if (last)
        c.statusLine().showNoColumns();
    return Result::Done;
}

menus::Result tablerun::deleteAll(CommandContext &c)
{
    // Asked, and the editor closed, by the host (the entry says so).
    fw::LongTask task(QStringLiteral("削除しています…"), c.owner());
    // Everything goes past taking back: キャンセル counts only until it starts going. The
    // multi-line grid's column stores go in one step too, and handing a long table's memory back
    // to the system takes a while on a busy machine: the window stands ahead of it in either grid.
    if (!task.passAheadFinal(cellsOf(c.table())))
        return Result::Done;
    // The rows go with the columns, in one step that has what it needs before anything goes.
    commands::deleteAll(c.table());
    task.stillWanted(); // a press meanwhile went to the greyed キャンセル
    c.columnsGone();
    c.controls().drawHeader();
    // The views took the looks of a table without columns with the command.
    c.controls().fitToDocumentFont();
    c.columns().updateScrollRange();
    c.dropCursor();
    c.statusLine().showNoColumns();
    // The rows' memory goes back to the system, not only to the allocator.
    fw::returnFreedMemory();
    return Result::Done;
}

void tablerun::moveColumn(CommandContext &c, int32_t to)
{
    const int32_t from = c.shiftableColumn(QStringLiteral("行がないと、入れ替えはできません。"));
    if (from < 0 || to < 0 || to >= c.controls().tableColumns())
        return;
    // The cell being edited moves with its column, and the edit goes on there (the host keeps it):
    // what is typed next goes into it, as before the column was dragged.
    c.leaveCellsForShift();
    commands::moveColumn(c.table(), from, to);
    c.columns().setSelectedColumn(-1);
    c.columnsChanged();
}

menus::Result tablerun::resetColumnWidths(CommandContext &c)
{
    if (!c.document().hasColumns())
        return Result::Refused;
    if (c.dialogs().commands()->resetColumnWidths()) {
        c.controls().drawHeader();
        c.done();
    }
    return Result::Done;
}

int32_t DocumentWindow::selectedColumn() const
{
    return controls_.selectedColumn();
}
