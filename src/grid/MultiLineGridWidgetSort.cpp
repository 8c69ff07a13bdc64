// The canvas grid: sorting rows by the column whose heading was chosen, as text (one collation)
// or as numbers (the leading number of each text), by the document's row sort.
#include "grid/MultiLineGridWidget.h"

#include "commands/RowCommands.h"
#include "fw/Memory.h"
#include "model/ColumnTable.h"

namespace {

// From this many rows on, the memory the order took goes back to the system before the rows move.
constexpr int kGiveBackRows = 1 << 16;

} // namespace

void MultiLineGridWidget::setHeadingIndex(int column)
{
    xHeadingIndex = column;
    // An edit still open would otherwise be committed into whatever row moves under it.
    if (xEditRow >= 0 && xEditCol >= 0)
        EditCell(-1, -1);
    int result = 0;
    const bool numeric = CompareRows ? CompareRows(0, 0, 0, result) : false;
    xSort(numeric);
}

void MultiLineGridWidget::xSort(bool numeric)
{
    const int col = xHeadingIndex;
    if (col < 0 || col >= table_.cellTexts().cols() || size_t(col) >= sortDirections_.size())
        return;
    const int d = sortDirections_[size_t(col)];
    if (table_.rows() < 2 || (d != 1 && d != -1))
        return;
    // The rows move by the document's sort command, which this grid hears of as any view does.
    const commands::SortOutcome sorted = commands::sortRows(
        table_, col, d, numeric ? commands::SortKey::Number : commands::SortKey::Text,
        [this](qint64 done, qint64 total) {
            // What working out the order took is freed, but inside the allocator's heap; given
            // back, it is not resident beside the room the rows' move takes next.
            if (done == -1 && total >= kGiveBackRows)
                fw::returnFreedMemory();
            return !SortProgress || SortProgress(done, total);
        });
    if (sorted.kind != commands::SortOutcome::Sorted)
        return;
    if (RowsOrdered)
        RowsOrdered(sorted.order);
}

int MultiLineGridWidget::ColumnSortDirection(int column) const
{
    return column >= 0 && size_t(column) < sortDirections_.size() ? sortDirections_[size_t(column)] : 0;
}

void MultiLineGridWidget::setColumnSortDirection(int column, int direction)
{
    if (column >= 0 && size_t(column) < sortDirections_.size())
        sortDirections_[size_t(column)] = direction;
}
