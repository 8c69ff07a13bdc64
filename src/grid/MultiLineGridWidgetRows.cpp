// The canvas grid following its table's rows: the rows come and go through the table's
// operations (the document's commands), which keep every per-cell array at the row count and
// the row heights at one entry per row; the grid hears of each change once and follows it here,
// its vertical scroll range with it.
#include "grid/MultiLineGridWidget.h"
#include "model/ColumnTable.h"
#include "model/TableMoves.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <algorithm>
#include <climits>

void MultiLineGridWidget::parkEditor()
{
    if (editRow_ >= 0 || editColumn_ >= 0) {
        if (editor_) {
            editor_->move(editor_->x(), -500);
            editor_->resize(1, 1);
        }
        editRow_ = -1;
        editColumn_ = -1;
        dropEditorWindow();
        Q_EMIT editorOpenChanged(false);
    }
}

void MultiLineGridWidget::cellsChanged(int, int, int, int)
{
    stale_ = true;
    update();
}

void MultiLineGridWidget::rowsInserted(int at, int count)
{
    // The open editor stays on its cell, which moved down with its row.
    if (editRow_ >= at)
        editRow_ += count;
    followStoreWidth();
    followTable();
}

void MultiLineGridWidget::rowsRemoved(int at, int count)
{
    // An editor on a row that went is parked without storing: its text has nowhere to go, and
    // keeping the position would store it into whatever row comes there next. Below them, it
    // follows its cell up.
    if (editRow_ >= at + count)
        editRow_ -= count;
    else if (editRow_ >= at)
        parkEditor();
    followStoreWidth();
    followTable();
}

void MultiLineGridWidget::rowsPermuted(const model::RowOrder &order)
{
    // An open editor goes with its record to the row it took: what is typed next goes on there.
    if (editRow_ >= 0)
        editRow_ = order.newRow(editRow_);
    followEditor();
    // The new order must show whatever the DrawMode: a blit alone would show the old rows
    // while clicks already hit the new ones.
    forceRepaintShowingFrame();
}

void MultiLineGridWidget::columnsChanged(const model::ColumnMoves &moves)
{
    // An open editor goes with its cell's column; on a column that went it stays in its place.
    if (const int moved = moves.newColumn(editColumn_); editColumn_ >= 0 && moved >= 0)
        editColumn_ = moved;
    // A column command changed the table's count: the grid's own per-column arrays cover it,
    // and it lays the columns out at the default width until the looks give theirs.
    if (int(geometry_->laidOutWidths().size()) != table_.columns())
        layOutColumns(table_.columns());
    coverColumns(size_t(std::max(cells_->columnCount(), table_.cellTexts().cols())));
    followTable();
}

void MultiLineGridWidget::reset()
{
    // Every row gone (or a table of other rows): an editor past the rows has no cell left.
    if (editRow_ >= table_.rows() || editColumn_ >= table_.columns())
        parkEditor();
    // A table taken whole may bring another column count: what the grid keeps per column is
    // made anew.
    if (int(geometry_->laidOutWidths().size()) != table_.columns())
        layOutColumns(table_.columns());
    followStoreWidth();
    followTable();
}

void MultiLineGridWidget::looksChanged()
{
    layout_.followLooks();
}

void MultiLineGridWidget::followStoreWidth()
{
    // What the grid keeps per column follows the stores' width, which a row operation may have
    // narrowed to the column count (columns lowered before it do not come back after it).
    resizeColumnArrays(table_.rows() - 1, std::max(cells_->columnCount(), table_.cellTexts().cols()) - 1);
}

void MultiLineGridWidget::followTable()
{
    updateVerticalScroll();
    stale_ = true;
    update();
}

void MultiLineGridWidget::updateVerticalScroll()
{
    const int64_t tot = geometry_->totalHeight();
    const int64_t max = std::max<int64_t>(0, tot - height());
    if (rowScrollBar_) {
        rowScrollBar_->setMaximum(int(std::min<int64_t>(max, INT32_MAX)));
        // A page is what the grid shows and a step one row, as in any desktop table; the thumb
        // then stays proportional (page / (range + page)) whatever the table's size.
        rowScrollBar_->setPageStep(std::max(1, height()));
        rowScrollBar_->setSingleStep(std::max(1, defaultRowHeight()));
        geometry_->setRowsOverflow(rowScrollBar_->maximum() > 0);
    } else {
        geometry_->setRowsOverflow(max > 0);
    }
}
