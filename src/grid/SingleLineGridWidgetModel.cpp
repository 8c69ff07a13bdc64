// The list box and its table: an edit in progress read as its cell's text, and what follows the
// table's notifications (the editor and the selected row on their rows, the columns, the scroll
// range).
#include "grid/SingleLineGridWidget.h"

#include "fw/PendingInput.h"
#include "model/RowTable.h"
#include "model/TableMoves.h"

#include <QLineEdit>
#include <algorithm>

QString SingleLineGridWidget::shownCellText(int row, int column) const
{
    if (row == editRow_ && column == editColumn_ && editor_ && editorChanged_)
        return editorText(); // the edit in progress is the cell's text
    return cells_->cellText(row, column);
}

void SingleLineGridWidget::showCellInEditor()
{
    if (editRow_ < 0 || !editor_ || !cells_->inside(editRow_, editColumn_))
        return;
    fw::dropPendingInput(editor_); // it was typed over the text replaced here
    // A programmatic change is not the user's edit; the caret goes to the end, as the edit field
    // puts it.
    const QString text = table_.text(editRow_, editColumn_);
    edit_.show(text, text.size());
    editorChanged_ = false;
}

void SingleLineGridWidget::beforeTableReplaced()
{
    closeEditor(false);
    listIndex_ = -1;
}

void SingleLineGridWidget::cellsChanged(int, int, int, int)
{
    repaintCells();
}

void SingleLineGridWidget::rowsInserted(int at, int count)
{
    // The editor and the selected row stay on their rows, which moved down.
    if (editRow_ >= at)
        editRow_ += count;
    if (listIndex_ >= at)
        listIndex_ += count;
    followTable();
    placeEditor();
}

void SingleLineGridWidget::rowsRemoved(int at, int count)
{
    // An editor on a row that went closes without storing (its cell is gone); a selected row
    // that went leaves none selected. Below them, both follow their rows up.
    if (editRow_ >= at + count)
        editRow_ -= count;
    else if (editRow_ >= at)
        closeEditor(false);
    if (listIndex_ >= at + count)
        listIndex_ -= count;
    else if (listIndex_ >= at)
        listIndex_ = -1;
    followTable();
    placeEditor();
}

void SingleLineGridWidget::rowsPermuted(const model::RowOrder &order)
{
    // An open editor goes with its record to the row it took: what is typed next goes on there.
    if (editRow_ >= 0)
        editRow_ = order.newRow(editRow_);
    repaintCells();
    placeEditor();
}

void SingleLineGridWidget::columnsChanged(const model::ColumnMoves &moves)
{
    // An open editor goes with its cell's column; on a column that went it stays in its place.
    if (const int moved = moves.newColumn(editColumn_); editRow_ >= 0 && moved >= 0)
        editColumn_ = moved;
    followTable();
    placeEditor();
}

void SingleLineGridWidget::reset()
{
    // Every row gone (or a table of other rows): what stood past the rows has no row left.
    if (listIndex_ >= cells_->rowCount())
        listIndex_ = -1;
    followTable();
    placeEditor();
}

void SingleLineGridWidget::followTable()
{
    const int columns = std::max(1, table_.columns());
    if (geometry_->columnCount() != columns) {
        // The edited cell's column went with the cells it held: nothing is left to store into.
        if (editColumn_ >= columns)
            closeEditor(false);
        columnsReshaped(columns);
    }
    geometry_->updateVerticalRange();
    repaintCells();
}

void SingleLineGridWidget::showColumnLooks(const std::vector<ColumnCellLook> &looks)
{
    cells_->showColumnLooks(looks);
}

void SingleLineGridWidget::closeEditorOn(int row, int column)
{
    if (cells_->inside(row, column) && row == editRow_ && column == editColumn_)
        closeEditor(true);
}
