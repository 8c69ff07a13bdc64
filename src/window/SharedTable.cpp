// The row commands of both window kinds: adding, generating, inserting and deleting rows,
// ordering rows and columns, clearing cells; and the highlighted block that a Shift-click or
// "行を選択" / "列を選択" makes, and checking every box of a column. The table work is the commands
// library's; around it the command's context keeps the editor, the selection and the progress
// window.
#include "window/CommandTable.h"
#include "window/TableCommandSupport.h"

#include "commands/RowCommands.h"
#include "dialogs/TextInputDialog.h"
#include "fw/LongTask.h"
#include "fw/Memory.h"
#include "fw/core/Val.h"
#include "grid/ColumnLayout.h"
#include "commands/SortKeys.h"

#include <QPlainTextEdit>
#include <algorithm>

using namespace tablecommands;
using menus::Result;

namespace {
// From this many rows on, the memory a sort's order took goes back to the system before the rows
// move.
constexpr int kSortGiveBackRows = 1 << 16;

// One new row at `at` (at the end: the row count), under a progress window of that label. The
// rows after it move down, and even a row at the end may make the table's lists of rows grow,
// every entry copied: a step without progress of its own that a busy machine stretches past the
// half second in a long table. The window stands before it, and キャンセル pressed during it
// takes the row out again. False when it was cancelled.
bool insertOneRow(CommandContext &c, int at, const QString &label)
{
    fw::LongTask task(label, c.owner());
    // The multi-line grid moves every column's cells below it; the single-line one an entry a
    // row.
    const model::TableModel &t = c.table();
    if (!task.passAhead(c.rowBlocks() ? t.rows() : cellsOf(t)))
        return false;
    return commands::insertRow(c.table(), at, c.newRowHeight(), [&task](qint64, qint64) { return task.stillWanted(); });
}

} // namespace

// ---- rows -------------------------------------------------------------------------------------

menus::Result tablerun::addRow(CommandContext &c)
{
    if (!insertOneRow(c, c.table().rows(), QStringLiteral("行を生成しています…")))
        return Result::Done;
    c.done();
    return Result::Done;
}

menus::Result tablerun::generateRows(CommandContext &c)
{
    if (const auto typed = TextInputDialog::Ask(QString(), 999, QString(), c.owner())) {
        const int64_t n = typedCount(*typed);
        if (n >= 1 && n <= 999) {
            fw::LongTask task(QStringLiteral("行を生成しています…"), c.owner());
            // Running out of memory part way, or キャンセル, takes the rows made so far away
            // again.
            bool made = false;
            const auto goOn = [&task](qint64 done, qint64 total) {
                return task.report(done, total) && task.stillWanted();
            };
            if (fw::runsOutOfMemory([&] {
                    made = commands::appendRows(c.table(), int(n), c.newRowHeight(), goOn);
                })) {
                c.dropStaleSelection();
                fw::returnFreedMemory();
                task.finish(); // gone before the message
                fw::reportMemoryShortage(c.owner(), QStringLiteral("行は生成されませんでした。"));
                return Result::Done;
            }
            if (!made) {
                c.dropStaleSelection();
                return Result::Done;
            }
        }
    }
    c.done();
    return Result::Done;
}

menus::Result tablerun::insertRow(CommandContext &c)
{
    // The edit goes on in its cell afterwards (the entry says so), moved down when the new row
    // goes in above it.
    const int32_t row = c.selectedRow();
    // A selection left behind by removed rows counts as none: the new row goes at the end.
    const bool onRow = row >= 0 && row < c.table().rows();
    if (!insertOneRow(c, onRow ? row : c.table().rows(), QStringLiteral("行を挿入しています…")))
        return Result::Done;
    // The new row takes the chosen place, where the selection stays.
    if (onRow)
        c.selectRow(row);
    c.done();
    return Result::Done;
}

menus::Result tablerun::removeRow(CommandContext &c)
{
    const int32_t row = c.selectedRow();
    if (row < 0 || row >= c.table().rows()) {
        c.asker().caution(QStringLiteral("削除したい行を選択して下さい。"));
        return Result::Refused;
    }
    // The cell being edited goes on at its new place (the entry says so), unless it goes with its
    // row: the cursor hears which.
    {
        // In the multi-line grid every row after it moves up (each column's cells and the rows'
        // heights), a step without progress of its own that a busy machine stretches past the
        // half second in a long table: the window stands before it. The row goes past taking
        // back, so キャンセル counts only until it starts going. The single-line grid drops one
        // entry of its row list, done in a moment however long the table.
        fw::LongTask task(QStringLiteral("行を削除しています…"), c.owner());
        if (!c.rowBlocks())
            if (!task.passAheadFinal(cellsOf(c.table())))
                return Result::Done;
        commands::removeRow(c.table(), row);
        task.stillWanted(); // a press meanwhile went to the greyed キャンセル
    }
    // The row that moves up into the removed one's place is selected now; after the last row
    // nothing is, so that another "一行削除" asks for a row.
    c.selectRow(row < c.table().rows() ? row : -1);
    c.dropStaleSelection();
    c.done();
    return Result::Done;
}

menus::Result tablerun::removeAllRows(CommandContext &c)
{
    // Asked, and the editor closed, by the host (the entry says so).
    fw::LongTask task(QStringLiteral("行を削除しています…"), c.owner());
    // The rows go past taking back: キャンセル counts only until they start going.
    if (c.rowBlocks())
        if (!task.passAheadFinal(cellsOf(c.table())))
            return Result::Done;
    commands::removeAllRows(c.table());
    task.stillWanted(); // a press meanwhile went to the greyed キャンセル
    c.selectRow(-1);
    c.dropStaleSelection();
    // The rows' memory goes back to the system, not only to the allocator.
    fw::returnFreedMemory();
    c.done();
    return Result::Done;
}

// ---- sorting rows -----------------------------------------------------------------------------

menus::Result tablerun::sortRows(CommandContext &c, int direction, bool text)
{
    const int32_t column = c.controls().selectedColumn();
    if (column < 0) {
        c.asker().caution(QStringLiteral("列を指定して下さい。"));
        return Result::Refused;
    }
    // What is typed in the editor went into its cell, and the edit ended, before the rows move;
    // it goes on on the same record after. The block is gone. (The entry says so.)
    commands::SortOutcome sorted;
    sorted.kind = commands::SortOutcome::Stopped;
    {
        // A long table sorts with the progress window up, from the start (every row's text is
        // reached); キャンセル leaves the rows as they were.
        fw::LongTask task(QStringLiteral("並べ替えています…"), c.owner());
        // The keys are one column's; the move takes every cell of every row.
        const qint64 columns = c.table().columns();
        const auto goOn = [&task, columns](qint64 done, qint64 total) {
            if (done >= 0)
                return task.report(done, total);
            if (done == -2)
                return task.stillWanted(); // pressed while the rows moved: they go back
            // What working out the order took is freed, but inside the allocator's heap; given
            // back, it is not resident beside the room the rows' move takes next. The move looks
            // at no window on its way: the window stands before it.
            if (total >= kSortGiveBackRows)
                fw::returnFreedMemory();
            return task.passAhead(fw::LongTask::cellsOf(total, columns));
        };
        if (task.passAhead(cellsOf(c.table())))
            sorted = commands::sortRows(c.table(), column, direction,
                                        text ? commands::SortKey::Text : commands::SortKey::Number, goOn);
    }
    // The keys, the order and the texts' old layout are freed, sorted or cancelled: the memory
    // goes back to the system, not only to the allocator.
    fw::returnFreedMemory();
    // The current cell (the highlighted check box among them) stayed on its record.
    if (sorted.kind != commands::SortOutcome::Stopped) {
        // The single-line grid's selected row stood for a record that may have moved.
        if (c.rowBlocks() && c.table().rows() >= 2)
            c.selectRow(-1);
    }
    return Result::Done;
}

menus::Result tablerun::sortColumns(CommandContext &c, bool ascending, bool numeric)
{
    const int n = c.controls().tableColumns();
    if (n < 2)
        return Result::Refused;
    std::vector<int> order;
    const int dir = ascending ? 1 : -1;
    std::vector<QString> headings(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        headings[size_t(i)] = c.table().heading(i);
    if (numeric) {
        std::vector<double> keys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            keys[size_t(i)] = fw::Val(headings[size_t(i)]);
        order = commands::stableOrderByNumber(keys, dir);
    } else {
        std::vector<const QString *> ptrs(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            ptrs[size_t(i)] = &headings[size_t(i)];
        order = commands::stableOrderByText(commands::TextSortKeys(ptrs), dir);
    }
    bool moved = false;
    for (int i = 0; i < n && !moved; ++i)
        moved = order[size_t(i)] != i;
    if (!moved)
        return Result::Done;
    // As with the row sorts, what is typed went into its cell and the edit goes on in that cell
    // at its new place (the entry says so).
    fw::LongTask task(QStringLiteral("列を並べ替えています…"), c.owner());
    if (c.rowBlocks())
        if (!task.passAhead(cellsOf(c.table())))
            return Result::Done;
    // キャンセル pressed while the cells moved puts every column back in its place.
    if (!commands::permuteColumns(c.table(), order, [&task](qint64, qint64) { return task.stillWanted(); }))
        return Result::Done;
    c.columnsChanged();
    return Result::Done;
}

// ---- clearing and checking ------------------------------------------------------------------

menus::Result tablerun::clearColumn(CommandContext &c)
{
    // A column selected, asked, and the editor closed by the host (the entry says so): an edit
    // in progress would put its text back into the emptied cell when it ends.
    const int32_t column = c.controls().selectedColumn();
    // A long column clears with the progress window up; キャンセル leaves the cells as they were.
    fw::LongTask task(QStringLiteral("列をクリアしています…"), c.owner());
    // Every row of a long column is written (in the single-line grid, each row's block made again
    // whole): the window stands from the start.
    const model::TableModel &t = c.table();
    if (!task.passAhead(c.rowBlocks() ? cellsOf(t) : t.rows()))
        return Result::Done;
    commands::clearColumn(c.table(), column, [&task](qint64 done, qint64 total) { return task.step(done, total); });
    return Result::Done;
}

menus::Result tablerun::clearAll(CommandContext &c)
{
    // Asked, and the editor closed, by the host (the entry says so).
    // The empty texts are made aside (the single-line rows with their looks and marks, a pass
    // over the rows; the multi-line columns in no time), and キャンセル until then leaves the
    // table untouched. Swapped in, the old texts stay until the command is done: memory running
    // out on the way swaps them back, with nothing to allocate.
    fw::LongTask task(QStringLiteral("クリアしています…"), c.owner());
    // A long table's window stands from the start: the pass over the rows, and handing the old
    // texts back after, take long enough on a busy machine that a window waiting for the clock
    // could come late.
    if (!task.passAhead(cellsOf(c.table())))
        return Result::Done;
    const auto goOn = [&task](qint64 done, qint64 total) {
        return done < total ? task.step(done, total) : task.report(done, total);
    };
    commands::clearAll(c.table(), goOn);
    return Result::Done;
}
