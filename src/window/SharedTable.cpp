// The table commands of both window kinds: adding, generating, inserting and deleting rows,
// ordering rows, clearing cells, checking every box of a column, and the highlighted block that a Shift-click or "行を選択" / "列を選択" makes. Each kind says how its grid
// holds the selected row (gridListIndex, gridSetListIndex) and whether "行を選択" chooses a row.
#include "window/GridWindow.h"
#include "window/TableCommandSupport.h"

#include "commands/RowCommands.h"
#include "common/CautionDialog.h"
#include "dialogs/TextInputDialog.h"
#include "docfile/DocumentFile.h"
#include "window/SettingsCommands.h"
#include "fw/LongTask.h"
#include "fw/Memory.h"
#include "fw/Val.h"
#include "grid/SingleLineHeader.h"
#include "grid/MultiLineHeader.h"
#include "grid/MultiLineGridWidgetText.h"
#include "grid/SingleLineGrid.h"
#include "grid/MultiLineGrid.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>
#include <type_traits>

using namespace tablecommands;

namespace {

// The span first..last of a block after `count` lines were inserted (count > 0) or one removed
// (count -1) at `at`; false where the block no longer covers only its own cells (a line inserted
// inside it) or none is left.
bool spanFollows(int32_t &first, int32_t &last, int32_t at, int32_t count)
{
    if (at > last)
        return true;
    if (count > 0) {
        if (at > first)
            return false;
        first += count;
        last += count;
        return true;
    }
    if (at < first)
        --first;
    --last;
    return first <= last;
}

// The height a new row takes: the multi-line grid's default; the single-line rows are all one.
template <class Grid>
int newRowHeight(Grid *g)
{
    if constexpr (kRowBlocks<Grid>)
        return 0;
    else
        return g->DefaultRowHeight();
}

// New rows take their columns' looks, as part of the command that makes them.
template <class Grid>
commands::DressRows dressNewRows(Grid *g)
{
    return [g](int from, int to) { g->columnLayout().applyRowLooks(from, to); };
}

// From this many rows on, the memory a sort's order took goes back to the system before the rows
// move.
constexpr int kSortGiveBackRows = 1 << 16;
} // namespace

// ---- helpers ----------------------------------------------------------------------------------

template <class Grid, class Header>
void GridWindow<Grid, Header>::caution(const QString &message)
{
    Globals::gShowCaution(this, message, QString());
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::endEdit()
{
    // The editor's text is stored before the cells it may stand on go, move or change under it.
    grid()->commitEdit();
}

template <class Grid, class Header>
typename GridWindow<Grid, Header>::EditPlace GridWindow<Grid, Header>::leaveEditForRows()
{
    EditPlace place;
    Grid *g = grid();
    place.open = cellEditor.pEditCell && g->editRow() >= 0 && g->editRow() == cellEditor.pPosCellRow
                 && g->editColumn() == cellEditor.pPosCellCol;
    if (place.open && !editorSelStart(place.caret))
        place.caret = 0;
    endEdit();
    return place;
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::backToEdit(const EditPlace &place)
{
    const int32_t row = cellEditor.pPosCellRow, column = cellEditor.pPosCellCol;
    if (!place.open || row < 0 || column < 0 || row >= grid()->columnLayout().tableModel().rows() || column >= tableColumns())
        return;
    gridRevealCell(row, column);
    gridEditCell(row, column);
    setEditorSelStart(place.caret);
}

template <class Grid, class Header>
commands::GoOn GridWindow<Grid, Header>::progressOf(fw::LongTask &task)
{
    // The last step is the end of the work: a press of キャンセル meanwhile is seen then.
    return [&task](qint64 done, qint64 total) { return done >= total ? task.stillWanted() : task.step(done, total); };
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::columnsMade()
{
    if (!headerHasColumns() && grid()->columnLayout().hasColumns())
        header()->setShowsColumns(true); // the placeholder became the first real column
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::dropStaleSelection()
{
    // Rows or columns went away: a block, a current cell, an editor position or a selected column
    // past the table must not be used to reach cells that no longer exist.
    Grid *g = grid();
    const int rows = g->columnLayout().tableModel().rows(), cols = tableColumns();
    if (selection.pHighLight && (selection.pHighEdRow >= rows || selection.pHighEdCol >= cols)) {
        selection.pHighLight = false;
        selection.pMultiCheck = -1;
        g->setHighlightFrame(-1);
    }
    if (selection.pPosRow >= rows || selection.pPosCol >= cols)
        selection.pPosRow = selection.pPosCol = -1;
    if (cellEditor.pPosCellRow >= rows || cellEditor.pPosCellCol >= cols)
        cellEditor.pPosCellRow = cellEditor.pPosCellCol = -1;
    if (g->columnLayout().selectedColumn() >= cols)
        g->columnLayout().setSelectedColumn(-1);
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::dropBlock()
{
    if (!selection.pHighLight)
        return;
    selection.pHighLight = false;
    selection.pMultiCheck = -1;
    grid()->setHighlightFrame(-1);
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::blockFollowsRows(int32_t at, int32_t count)
{
    if (selection.pHighLight && !spanFollows(selection.pHighStRow, selection.pHighEdRow, at, count))
        dropBlock();
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::blockFollowsColumns(int32_t at, int32_t count)
{
    if (selection.pHighLight && !spanFollows(selection.pHighStCol, selection.pHighEdCol, at, count))
        dropBlock();
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::showNoColumns()
{
    docState.pRCinfo = QStringLiteral("0列 x 0行");
    statusLabel->setText(QStringLiteral("[0,0] ") + docState.pRCinfo);
}

// ---- rows -------------------------------------------------------------------------------------

template <class Grid, class Header>
void GridWindow<Grid, Header>::ListAddRow()
{
    // The new row takes its columns' looks (the others have theirs), heard as one insert.
    commands::appendRows(grid()->columnLayout().tableModel(), 1, newRowHeight(grid()), dressNewRows(grid()));
    SetDone();
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::ListGenRow()
{
    if (const auto typed = TextInputDialog::Ask(QString(), 999, QString(), this)) {
        const int64_t n = typedCount(*typed);
        if (n >= 1 && n <= 999) {
            Grid *g = grid();
            fw::LongTask task(QStringLiteral("行を生成しています…"), this);
            // Running out of memory part way, or キャンセル, takes the rows made so far away
            // again. The new rows alone take their columns' looks.
            bool made = false;
            const auto goOn = [&task](qint64 done, qint64 total) {
                return task.report(done, total) && task.stillWanted();
            };
            if (fw::runsOutOfMemory([&] {
                    made = commands::appendRows(g->columnLayout().tableModel(), int(n), newRowHeight(g), dressNewRows(g), goOn);
                })) {
                dropStaleSelection();
                fw::returnFreedMemory();
                task.finish(); // gone before the message
                fw::reportMemoryShortage(this, QStringLiteral("行は生成されませんでした。"));
                return;
            }
            if (!made) {
                dropStaleSelection();
                return;
            }
        }
    }
    SetDone();
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::ListInsRow()
{
    Grid *g = grid();
    const int32_t row = gridListIndex();
    const EditPlace place = leaveEditForRows();
    // A selection left behind by removed rows counts as none.
    if (row >= 0 && row < g->columnLayout().tableModel().rows()) {
        // Every row after the new one moves down, a step without progress of its own that a
        // busy machine stretches past the half second in a long table: the window stands before
        // it, and キャンセル pressed during it takes the row out again.
        fw::LongTask task(QStringLiteral("行を挿入しています…"), this);
        // The multi-line grid moves every column's cells below it; the single-line one an
        // entry a row.
        const model::TableModel &t = g->columnLayout().tableModel();
        if (!task.passAhead(kRowBlocks<Grid> ? t.rows() : cellsOf(t))) {
            backToEdit(place);
            return;
        }
        // The new row takes its columns' looks, heard as one insert.
        if (!commands::insertRow(g->columnLayout().tableModel(), row, newRowHeight(g), dressNewRows(g),
                                 [&task](qint64, qint64) { return task.stillWanted(); })) {
            backToEdit(place);
            return;
        }
        blockFollowsRows(row, 1);
        // The new row takes the chosen place, where the selection stays.
        gridSetListIndex(row);
        // The current cell and the editor's cell stay on their records.
        if (cellEditor.pPosCellRow >= row)
            ++cellEditor.pPosCellRow;
        if (selection.pPosRow >= row)
            ++selection.pPosRow;
    } else {
        commands::appendRows(g->columnLayout().tableModel(), 1, newRowHeight(g), dressNewRows(g));
    }
    SetDone();
    backToEdit(place);
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::ListRemoveRow()
{
    Grid *g = grid();
    const int32_t row = gridListIndex();
    if (row < 0 || row >= g->columnLayout().tableModel().rows()) {
        caution(QStringLiteral("削除したい行を選択して下さい。"));
        return;
    }
    EditPlace place = leaveEditForRows();
    {
        // In the multi-line grid every row after it moves up (each column's cells and the rows'
        // heights), a step without progress of its own that a busy machine stretches past the
        // half second in a long table: the window stands before it. The row goes past taking
        // back, so キャンセル counts only until it starts going. The single-line grid drops one
        // entry of its row list, done in a moment however long the table.
        fw::LongTask task(QStringLiteral("行を削除しています…"), this);
        if constexpr (!kRowBlocks<Grid>)
            if (!task.passAheadFinal(cellsOf(g->columnLayout().tableModel()))) {
                backToEdit(place);
                return;
            }
        commands::removeRow(g->columnLayout().tableModel(), row);
        task.stillWanted(); // a press meanwhile went to the greyed キャンセル
    }
    blockFollowsRows(row, -1);
    // The cell being edited goes on at its new place, unless it went with its row.
    if (cellEditor.pPosCellRow == row)
        place.open = false;
    else if (cellEditor.pPosCellRow > row)
        --cellEditor.pPosCellRow;
    if (selection.pPosRow > row)
        --selection.pPosRow;
    // The row that moves up into the removed one's place is selected now; after the last row
    // nothing is, so that another "一行削除" asks for a row.
    gridSetListIndex(row < g->columnLayout().tableModel().rows() ? row : -1);
    dropStaleSelection();
    SetDone();
    backToEdit(place);
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::ListDelAllRow()
{
    if (!confirmed(this, QStringLiteral("本当に全ての行を削除しますか？")))
        return;
    endEdit();
    fw::LongTask task(QStringLiteral("行を削除しています…"), this);
    // The rows go past taking back: キャンセル counts only until they start going.
    if constexpr (kRowBlocks<Grid>)
        if (!task.passAheadFinal(cellsOf(grid()->columnLayout().tableModel())))
            return;
    commands::removeAllRows(grid()->columnLayout().tableModel());
    task.stillWanted(); // a press meanwhile went to the greyed キャンセル
    gridSetListIndex(-1);
    dropStaleSelection();
    // The rows' memory goes back to the system, not only to the allocator.
    fw::returnFreedMemory();
    SetDone();
}

// ---- sorting rows -----------------------------------------------------------------------------

template <class Grid, class Header>
void GridWindow<Grid, Header>::sortRows(int direction, bool text)
{
    const int32_t c = selectedColumn();
    if (c < 0) {
        caution(QStringLiteral("列を指定して下さい。"));
        return;
    }
    docState.pSort = text;
    // What is typed in the editor counts: it goes into its cell, and the edit ends, before the
    // rows move; it goes on on the same record after.
    const EditPlace place = leaveEditForRows();
    // The rows move: a block would stand on other cells.
    dropBlock();
    Grid *g = grid();
    commands::SortOutcome sorted;
    sorted.kind = commands::SortOutcome::Stopped;
    {
        // A long table sorts with the progress window up, from the start (every row's text is
        // reached); キャンセル leaves the rows as they were.
        fw::LongTask task(QStringLiteral("並べ替えています…"), this);
        // The keys are one column's; the move takes every cell of every row.
        const qint64 columns = g->columnLayout().tableModel().columns();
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
        if (task.passAhead(cellsOf(g->columnLayout().tableModel())))
            sorted = commands::sortRows(g->columnLayout().tableModel(), c, direction,
                                        text ? commands::SortKey::Text : commands::SortKey::Number, goOn);
    }
    // The keys, the order and the texts' old layout are freed, sorted or cancelled: the memory
    // goes back to the system, not only to the allocator.
    fw::returnFreedMemory();
    if (sorted.kind != commands::SortOutcome::Stopped) {
        // The current cell (the highlighted check box among them) stays on its record.
        const int32_t current = cellEditor.pPosCellRow;
        if (sorted.kind == commands::SortOutcome::Sorted && current >= 0 && size_t(current) < sorted.order.size()) {
            const auto at = std::find(sorted.order.begin(), sorted.order.end(), current);
            const int32_t moved = int32_t(at - sorted.order.begin());
            if (selection.pPosRow == current)
                selection.pPosRow = moved;
            cellEditor.pPosCellRow = moved;
        }
        // The single-line grid's selected row stood for a record that may have moved.
        if constexpr (kRowBlocks<Grid>)
            if (g->columnLayout().tableModel().rows() >= 2)
                gridSetListIndex(-1);
    }
    backToEdit(place);
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::SortA(bool text)
{
    sortRows(1, text);
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::SortD(bool text)
{
    sortRows(-1, text);
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::SortCol(bool ascending, bool numeric)
{
    Grid *g = grid();
    const int n = tableColumns();
    if (n < 2)
        return;
    std::vector<int> order;
    const int dir = ascending ? 1 : -1;
    std::vector<QString> headings(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        headings[size_t(i)] = g->columnLayout().tableModel().heading(i);
    if (numeric) {
        std::vector<double> keys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            keys[size_t(i)] = fw::Val(headings[size_t(i)]);
        order = grid::stableOrderByNumber(keys, dir);
    } else {
        std::vector<const QString *> ptrs(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            ptrs[size_t(i)] = &headings[size_t(i)];
        order = grid::stableOrderByText(grid::TextSortKeys(ptrs), dir);
    }
    bool moved = false;
    for (int i = 0; i < n && !moved; ++i)
        moved = order[size_t(i)] != i;
    if (!moved)
        return;
    // As with the row sorts, what is typed goes into its cell and the edit goes on in that cell
    // at its new place.
    const EditPlace place = leaveEditForRows();
    dropBlock();
    fw::LongTask task(QStringLiteral("列を並べ替えています…"), this);
    if constexpr (kRowBlocks<Grid>)
        if (!task.passAhead(cellsOf(g->columnLayout().tableModel()))) {
            backToEdit(place);
            return;
        }
    // キャンセル pressed while the cells moved puts every column back in its place.
    if (!commands::permuteColumns(document().table(), order, [&task](qint64, qint64) { return task.stillWanted(); })) {
        backToEdit(place);
        return;
    }
    // Column c now holds the one that was order[c]: the current cell and the editor's cell
    // follow their columns.
    auto follow = [&order](int32_t &c) {
        const auto at = std::find(order.begin(), order.end(), c);
        if (c >= 0 && at != order.end())
            c = int32_t(at - order.begin());
    };
    follow(selection.pPosCol);
    follow(cellEditor.pPosCellCol);
    headerDrawCanvas();
    SetDone();
    backToEdit(place);
}

// ---- clearing and checking ------------------------------------------------------------------

template <class Grid, class Header>
void GridWindow<Grid, Header>::ClearCol()
{
    const int32_t c = selectedColumn();
    if (c < 0)
        return;
    if (!confirmed(this, QStringLiteral("本当に列の全ての内容をクリアしますか？")))
        return;
    Grid *g = grid();
    // An edit in progress would put its text back into the emptied cell when it ends.
    endEdit();
    // A long column clears with the progress window up; キャンセル leaves the cells as they were.
    fw::LongTask task(QStringLiteral("列をクリアしています…"), this);
    // Every row of a long column is written (in the single-line grid, each row's block made again
    // whole): the window stands from the start.
    const model::TableModel &t = g->columnLayout().tableModel();
    if (!task.passAhead(kRowBlocks<Grid> ? cellsOf(t) : t.rows()))
        return;
    commands::clearColumn(g->columnLayout().tableModel(), c, [&task](qint64 done, qint64 total) { return task.step(done, total); });
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::ClearAll()
{
    if (!confirmed(this, QStringLiteral("本当に行列の全ての内容をクリアしますか？")))
        return;
    Grid *g = grid();
    endEdit();
    // The empty texts are made aside (the single-line rows with their looks and marks, a pass
    // over the rows; the multi-line columns in no time), and キャンセル until then leaves the
    // table untouched. Swapped in, the old texts stay until the command is done: memory running
    // out on the way swaps them back, with nothing to allocate.
    fw::LongTask task(QStringLiteral("クリアしています…"), this);
    // A long table's window stands from the start: the pass over the rows, and handing the old
    // texts back after, take long enough on a busy machine that a window waiting for the clock
    // could come late.
    if (!task.passAhead(cellsOf(g->columnLayout().tableModel())))
        return;
    const auto goOn = [&task](qint64 done, qint64 total) {
        return done < total ? task.step(done, total) : task.report(done, total);
    };
    commands::clearAll(g->columnLayout().tableModel(), goOn);
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::setAllCheckBoxes(bool state)
{
    Grid *g = grid();
    const int32_t c = selectedColumn();
    if (c < 0)
        return;
    // The marks are stored with the document: new ones are offered for saving.
    commands::checkColumn(g->columnLayout().tableModel(), c, state);
}

// ---- the highlighted block --------------------------------------------------------------------

template <class Grid, class Header>
void GridWindow<Grid, Header>::setHighlightedBlock(int32_t row1, int32_t col1, int32_t row2, int32_t col2)
{
    selection.pHighStRow = std::min(row1, row2);
    selection.pHighEdRow = std::max(row1, row2);
    selection.pHighStCol = std::min(col1, col2);
    selection.pHighEdCol = std::max(col1, col2);
    repaintGridView();
    DmyField->setFocus(Qt::OtherFocusReason);
    editorLeft();
    if (selection.pHighStCol >= 0 && selection.pHighStCol == selection.pHighEdCol && grid()->columnLayout().looks().kind.value(selection.pHighStCol, 0) == 1)
        selection.pMultiCheck = selection.pHighStCol;
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::selectRowOrColumn(const QString &kind)
{
    Grid *g = grid();
    DmyField->setFocus(Qt::OtherFocusReason);
    editorLeft();
    const bool row = kind == QStringLiteral("row");
    if (row) {
        selection.pHighStRow = selection.pHighEdRow = selection.pRow;
        selection.pHighStCol = 0;
        selection.pHighEdCol = g->ColumnCount() - 1;
    } else {
        selection.pHighStRow = 0;
        selection.pHighEdRow = g->columnLayout().tableModel().rows() - 1;
        selection.pHighStCol = selection.pHighEdCol = selection.pColumn;
    }
    selection.pHighLight = true;
    g->setHighlightFrame(1);
    repaintGridView();
    gridSetListIndex(row && menuChoosesRow() ? selection.pRow : -1);
    selection.pRCsel = true;
}

// ---- decimal places of automatic columns --------------------------------------------------------

template <class Grid, class Header>
void GridWindow<Grid, Header>::fitDecimalPlaces(int32_t column)
{
    model::TableModel &table = grid()->columnLayout().tableModel();
    const model::ColumnLooks &looks = table.looks();
    if (column < 0 || column >= table.columns() || looks.align.value(column, 0) != 3 ||
        column >= looks.decimals.size())
        return;
    if (!decimalFit_)
        decimalFit_ = std::make_unique<model::DecimalFit>(table);
    const int longest = decimalFit_->widest(column);
    if (longest > 63) {
        caution(QStringLiteral("小数点以下が63桁を超えたので、左揃えに変更します。"));
        commands::leftAlignColumn(table, column);
    } else if (looks.autoDecimals.value(column, false)) {
        // Worked out from the cells, which are saved already: the document stays as it is.
        table.showDecimals(column, longest);
    }
}

#define QUELMO_TABLE_COMMANDS(G, H)                                                          \
    template void GridWindow<G, H>::caution(const QString &);                                \
    template void GridWindow<G, H>::endEdit();                                               \
    template commands::GoOn GridWindow<G, H>::progressOf(fw::LongTask &);                    \
    template void GridWindow<G, H>::columnsMade();                                           \
    template void GridWindow<G, H>::dropStaleSelection();                                    \
    template void GridWindow<G, H>::dropBlock();                                             \
    template void GridWindow<G, H>::blockFollowsRows(int32_t, int32_t);                      \
    template void GridWindow<G, H>::blockFollowsColumns(int32_t, int32_t);                   \
    template void GridWindow<G, H>::showNoColumns();                                         \
    template void GridWindow<G, H>::ListAddRow();                                            \
    template void GridWindow<G, H>::ListGenRow();                                            \
    template void GridWindow<G, H>::ListInsRow();                                            \
    template void GridWindow<G, H>::ListRemoveRow();                                         \
    template void GridWindow<G, H>::ListDelAllRow();                                         \
    template void GridWindow<G, H>::sortRows(int, bool);                                     \
    template void GridWindow<G, H>::SortA(bool);                                             \
    template void GridWindow<G, H>::SortD(bool);                                             \
    template void GridWindow<G, H>::SortCol(bool, bool);                                     \
    template void GridWindow<G, H>::ClearCol();                                              \
    template void GridWindow<G, H>::ClearAll();                                              \
    template void GridWindow<G, H>::setAllCheckBoxes(bool);                                  \
    template void GridWindow<G, H>::setHighlightedBlock(int32_t, int32_t, int32_t, int32_t); \
    template void GridWindow<G, H>::selectRowOrColumn(const QString &);                      \
    template void GridWindow<G, H>::fitDecimalPlaces(int32_t);

QUELMO_TABLE_COMMANDS(SingleLineGrid, SingleLineHeader)
QUELMO_TABLE_COMMANDS(MultiLineGrid, MultiLineHeader)
