// The column commands of both window kinds: adding, generating, inserting, deleting and moving
// columns, deleting everything, and resetting the column widths. The table work is the commands
// library's; the window keeps the editor, the selection and the progress window around it.
#include "window/GridWindow.h"
#include "window/TableCommandSupport.h"

#include "commands/ColumnCommands.h"
#include "dialogs/TextInputDialog.h"
#include "window/SettingsCommands.h"
#include "fw/LongTask.h"
#include "fw/Memory.h"
#include "grid/SingleLineHeader.h"
#include "grid/MultiLineHeader.h"
#include "grid/MultiLineGrid.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <algorithm>

using namespace tablecommands;

template <class Grid, class Header>
void GridWindow<Grid, Header>::ListAddCol()
{
    if (tableColumns() >= kMaxColumns) {
        caution(tooManyColumnsText());
        return;
    }
    const int32_t present = tableColumns();
    // The single-line grid closes its editor when its columns change: the edit goes on in its
    // cell afterwards, so that what is typed next is not lost.
    const EditPlace place = leaveEditForRows();
    fw::LongTask task(QStringLiteral("列を生成しています…"), this);
    if constexpr (kRowBlocks<Grid>)
        if (!task.passAhead(cellsOf(grid()->columnLayout().tableModel()))) {
            backToEdit(place);
            return;
        }
    // キャンセル pressed while the column was made takes it away again (the first column of a
    // table without columns stays).
    commands::addColumns(document().table(), 1, grid()->columnLayout().defaultColumnWidth(),
                         present >= 1 ? progressOf(task) : commands::GoOn());
    columnsMade();
    headerDrawCanvas();
    if (tableColumns() > present)
        SetDone();
    backToEdit(place);
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::ListGenCol()
{
    const int64_t present = tableColumns();
    if (const auto typed = TextInputDialog::Ask(QStringLiteral("列数を入力して下さい。(総計64迄)"),
                                                int32_t(kMaxColumns - present), tooManyColumnsText(), this)) {
        const int64_t n = typedCount(*typed);
        if (n >= 1 && present + n <= kMaxColumns) {
            // The edit goes on in its cell afterwards, as after "一列生成".
            const EditPlace place = leaveEditForRows();
            // Each column is a step through every row, without progress of its own: in the
            // single-line grid each row's block is made again whole, every time.
            fw::LongTask task(QStringLiteral("列を生成しています…"), this);
            const qint64 rows = grid()->columnLayout().tableModel().rows();
            bool made = task.passAhead(kRowBlocks<Grid> ? fw::LongTask::cellsOf(rows, present + n) * n : rows * n);
            // Running out of memory part way, or キャンセル between the columns or while the
            // last one was made, takes the columns made so far away again: the table is as it
            // was.
            const bool outOfMemory = made && fw::runsOutOfMemory([&] {
                                         made = commands::addColumns(document().table(), int(n), grid()->columnLayout().defaultColumnWidth(),
                                                                     [&task](qint64 done, qint64 total) {
                                                                         return task.report(done, total) && (done < total || task.stillWanted());
                                                                     });
                                     });
            columnsMade();
            headerDrawCanvas();
            if (!made || outOfMemory) {
                fw::returnFreedMemory();
                task.finish(); // gone before the message
                if (outOfMemory)
                    fw::reportMemoryShortage(this, QStringLiteral("列は生成されませんでした。"));
                backToEdit(place);
                return;
            }
            task.finish();
            backToEdit(place);
        } else {
            caution(tooManyColumnsText());
        }
    }
    SetDone();
}

template <class Grid, class Header>
int32_t GridWindow<Grid, Header>::shiftableColumn(const QString &noRows)
{
    const int32_t c = selectedColumn();
    if (c < 0) {
        caution(QStringLiteral("列を指定して下さい。"));
        return -1;
    }
    if (grid()->columnLayout().tableModel().rows() < 1) {
        caution(noRows);
        return -1;
    }
    return c;
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::leaveCellsForShift()
{
    DmyField->setFocus(Qt::OtherFocusReason);
    gridSetListIndex(-1);
    if (selection.pHighLight) {
        selection.pHighLight = false;
        repaintGridView();
    }
    endEdit();
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::ListInsCol()
{
    const int32_t c = shiftableColumn(QStringLiteral("行がないと、挿入はできません。"));
    if (c < 0)
        return;
    // The cell being edited moves right with its column, and the edit goes on there: what is
    // typed next goes into it, as before the command.
    const EditPlace place = leaveEditForRows();
    leaveCellsForShift();
    {
        // A long table inserts with the progress window up; キャンセル leaves the table as it was.
        fw::LongTask task(QStringLiteral("列を挿入しています…"), this);
        // The multi-line grid moves its columns in a step without progress of its own; the
        // single-line one goes through every row's block, which in a long table takes long
        // enough that a window waiting for the clock could come late on a busy machine: the
        // window stands from the start in either.
        const model::TableModel &t = grid()->columnLayout().tableModel();
        if (!task.passAhead(kRowBlocks<Grid> ? cellsOf(t) : t.rows())) {
            backToEdit(place);
            return;
        }
        // Rows half-way through the pass read wrong until it ends: a pause for the progress
        // window must not paint them. キャンセル pressed while the cells moved takes the new
        // column out again.
        const bool updates = grid()->updatesEnabled();
        grid()->setUpdatesEnabled(false);
        bool inserted = false;
        try {
            inserted = commands::insertColumn(document().table(), c, QString(), grid()->columnLayout().defaultColumnWidth(),
                                              progressOf(task));
        } catch (...) {
            grid()->setUpdatesEnabled(updates);
            throw;
        }
        grid()->setUpdatesEnabled(updates);
        if (!inserted) {
            backToEdit(place);
            return;
        }
    }
    // The current and the anchor's cells moved right with their columns; the positions would
    // now name the new empty column.
    if (selection.pPosCol >= c)
        ++selection.pPosCol;
    if (cellEditor.pPosCellCol >= c)
        ++cellEditor.pPosCellCol;
    headerDrawCanvas();
    SetDone();
    backToEdit(place);
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::ListRemoveCol()
{
    Grid *g = grid();
    const int32_t c = selectedColumn();
    if (c < 0) {
        caution(QStringLiteral("削除したい列を選択して下さい。"));
        return;
    }
    endEdit();
    fw::LongTask task(QStringLiteral("列を削除しています…"), this);
    // The column's cells go past taking back: キャンセル counts only until they start going.
    if constexpr (kRowBlocks<Grid>)
        if (!task.passAheadFinal(cellsOf(g->columnLayout().tableModel())))
            return;
    const bool last = g->ColumnCount() == 1;
    // The selected column stays selected: the one that moves into the removed one's place.
    // Removing the only column empties the table (the rows go with it).
    const int32_t selected = g->columnLayout().selectedColumn();
    commands::removeColumn(document().table(), c);
    if (!last)
        g->columnLayout().setSelectedColumn(selected);
    task.stillWanted(); // a press meanwhile went to the greyed キャンセル
    blockFollowsColumns(c, -1);
    if (last) {
        header()->setShowsColumns(false);
        g->columnLayout().setSelectedColumn(-1);
        gridSetListIndex(-1);
    }
    dropStaleSelection();
    headerDrawCanvas();
    SetDone();
    if (last)
        showNoColumns();
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::ListDelAll()
{
    if (!confirmed(this, QStringLiteral("本当に全ての行列を削除しますか？")))
        return;
    endEdit();
    Grid *g = grid();
    fw::LongTask task(QStringLiteral("削除しています…"), this);
    // Everything goes past taking back: キャンセル counts only until it starts going. The
    // multi-line grid's column stores go in one step too, and handing a long table's memory back
    // to the system takes a while on a busy machine: the window stands ahead of it in either grid.
    if (!task.passAheadFinal(cellsOf(g->columnLayout().tableModel())))
        return;
    // The rows go with the columns, in one step that has what it needs before anything goes.
    commands::deleteAll(document().table());
    task.stillWanted(); // a press meanwhile went to the greyed キャンセル
    header()->setShowsColumns(false);
    headerDrawCanvas();
    // The views took the looks of a table without columns with the command.
    fitToDocumentFont();
    g->columnLayout().setSelectedColumn(-1);
    gridSetListIndex(-1);
    g->columnLayout().updateScrollRange();
    if (selection.pHighLight) {
        selection.pHighLight = false;
        g->setHighlightFrame(-1);
    }
    selection.pMultiCheck = -1;
    selection.pPosRow = selection.pPosCol = cellEditor.pPosCellRow = cellEditor.pPosCellCol = -1;
    showNoColumns();
    // The rows' memory goes back to the system, not only to the allocator.
    fw::returnFreedMemory();
    // Changed flag and modified mark together, so that closing asks to save.
    wChanged(true);
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::moveSelectedColumn(int32_t to)
{
    Grid *g = grid();
    const int32_t from = shiftableColumn(QStringLiteral("行がないと、入れ替えはできません。"));
    if (from < 0 || to < 0 || to >= tableColumns())
        return;
    // The cell being edited moves with its column, and the edit goes on there: what is typed
    // next goes into it, as before the column was dragged.
    const EditPlace place = leaveEditForRows();
    leaveCellsForShift();
    commands::moveColumn(document().table(), from, to);
    // The current cell and the editor's cell moved with their columns.
    auto follow = [from, to](int32_t &c) {
        if (c == from)
            c = to;
        else if (from < to && c > from && c <= to)
            --c;
        else if (to < from && c >= to && c < from)
            ++c;
    };
    follow(selection.pPosCol);
    follow(cellEditor.pPosCellCol);
    g->columnLayout().setSelectedColumn(-1);
    headerDrawCanvas();
    SetDone();
    backToEdit(place);
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::ResetColWidth()
{
    if (!headerHasColumns())
        return;
    if (pLw->resetColumnWidths()) {
        headerDrawCanvas();
        SetDone();
    }
}

#define QUELMO_COLUMN_COMMANDS(G, H)                                     \
    template void GridWindow<G, H>::ListAddCol();                        \
    template void GridWindow<G, H>::ListGenCol();                        \
    template void GridWindow<G, H>::ListInsCol();                        \
    template void GridWindow<G, H>::ListRemoveCol();                     \
    template void GridWindow<G, H>::ListDelAll();                        \
    template void GridWindow<G, H>::moveSelectedColumn(int32_t);         \
    template int32_t GridWindow<G, H>::shiftableColumn(const QString &); \
    template void GridWindow<G, H>::leaveCellsForShift();                \
    template void GridWindow<G, H>::ResetColWidth();

QUELMO_COLUMN_COMMANDS(SingleLineGrid, SingleLineHeader)
QUELMO_COLUMN_COMMANDS(MultiLineGrid, MultiLineHeader)
