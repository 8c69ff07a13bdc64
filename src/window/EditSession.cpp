#include "window/EditSession.h"

#include "commands/RowCommands.h"
#include "grid/ColumnLayout.h"
#include "grid/GridView.h"
#include "model/CellView.h"
#include "model/TableModel.h"
#include "window/DecimalPlacesFit.h"
#include "window/WindowControls.h"

#include <QScrollBar>
#include <algorithm>

EditSession::EditSession(model::TableModel &table, DecimalPlacesFit &decimalPlaces, const WindowControls &controls,
                         std::function<void(bool open)> editorShown)
    : table_(table), decimalPlaces_(decimalPlaces), controls_(controls), editorShown_(std::move(editorShown)),
      cursor_(table)
{
    // A change of the table that leaves the block on other cells takes its frame away too.
    QObject::connect(&cursor_, &WindowCursor::blockDropped, &cursor_, [this] { grid().setHighlightFrame(HighlightFrame::Erasing); });
}

GridView &EditSession::grid() const
{
    return controls_.grid();
}

// ---- the positions ----------------------------------------------------------------------------

std::optional<EditSession::Cell> EditSession::editedCell() const
{
    if (!editorOpen_ || cursor_.editRow < 0 || cursor_.editColumn < 0)
        return std::nullopt;
    return Cell{cursor_.editRow, cursor_.editColumn};
}

std::optional<EditSession::CellBlock> EditSession::highlightedBlock() const
{
    if (!cursor_.blockShown)
        return std::nullopt;
    return CellBlock{cursor_.blockFirstRow, cursor_.blockFirstColumn, cursor_.blockLastRow, cursor_.blockLastColumn};
}

std::optional<EditSession::Cell> EditSession::editorCell() const
{
    if (cursor_.editRow < 0 || cursor_.editColumn < 0)
        return std::nullopt;
    return Cell{cursor_.editRow, cursor_.editColumn};
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
std::optional<EditSession::Cell> EditSession::currentCell() const
{
    if (cursor_.currentRow < 0 || cursor_.currentColumn < 0)
        return std::nullopt;
    return Cell{cursor_.currentRow, cursor_.currentColumn};
}

std::optional<EditSession::Cell> EditSession::currentCheckBox() const
{
    if (!selection_.onCheckBox)
        return std::nullopt;
    return editorCell();
}
#endif

// ---- the highlighted block ----------------------------------------------------------------------

void EditSession::setHighlightedBlock(int32_t row1, int32_t col1, int32_t row2, int32_t col2)
{
    // A block of one column of check boxes sets them all with one click.
    cursor_.spanBlock(row1, col1, row2, col2, col1 == col2 && grid().columnLayout().looks().isCheckBoxColumn(col1));
    // The grid drawn again whole for the block it shows beside its table.
    grid().redrawCells(-1, -1, 0, 0);
    controls_.holdKeys();
    grid().editorLeft();
}

void EditSession::selectRowOrColumn(RowOrColumn which)
{
    controls_.holdKeys();
    grid().editorLeft();
    const bool row = which == RowOrColumn::Row;
    if (row)
        cursor_.spanBlock(selection_.clickedRow, 0, selection_.clickedRow,
                          grid().columnLayout().tableModel().columns() - 1, false);
    else
        cursor_.spanBlock(0, selection_.clickedColumn, table_.rows() - 1, selection_.clickedColumn, false);
    cursor_.showBlock();
    grid().setHighlightFrame(HighlightFrame::Shown);
    grid().redrawCells(-1, -1, 0, 0);
    grid().chooseRow(row && grid().menuChoosesRow() ? selection_.clickedRow : -1);
    selection_.rowOrColumnChosen = true;
}

void EditSession::setAllCheckBoxes(bool state)
{
    const int32_t c = controls_.selectedColumn();
    if (c < 0)
        return;
    // The marks are stored with the document: new ones are offered for saving.
    commands::checkColumn(table_, c, state);
}

// ---- the cell editor ----------------------------------------------------------------------------

void EditSession::gridEditorOpened(bool open)
{
    editorOpen_ = open;
    editorShown_(open);
}

void EditSession::gridEditCell(int32_t row, int32_t column)
{
    grid().editCell(row, column);
    decimalPlaces_.fitNoted(); // the cell it left
}

std::optional<EditSession::Cell> EditSession::gridEditorCell() const
{
    if (!edit_.isOpen() || edit_.column() < 0)
        return std::nullopt;
    return Cell{edit_.row(), edit_.column()};
}

void EditSession::gridRevealCell(int32_t row, int32_t column)
{
    // The window's bar drives the columns' position: it takes the one that shows the cell (as
    // far as its range reaches), and the grid and the header follow it.
    QScrollBar &bar = controls_.columnBar();
    bar.setValue(grid().revealCell(row, column));
    if (grid().scrollPositionX() != bar.value()) {
        grid().setScrollPositionX(bar.value());
        controls_.drawHeader();
    }
}

void EditSession::storeEditor()
{
    // A text stored is a change the table tells the document of; the file saved next holds
    // the places that text gives its column.
    grid().columnLayout().grid().storeEdit();
    decimalPlaces_.fitNoted();
}

void EditSession::endEditBeforeCommand()
{
    storeEditor();
    grid().columnLayout().grid().commitEdit();
    decimalPlaces_.fitNoted();
}

// ---- the edit left for a command -------------------------------------------------------------

void EditSession::leaveEditForCommand()
{
    // The caret and selection are read before the editor closes, and kept where the window's
    // return to the front reads them: a dialog of the command takes the front, and its close
    // gives it back after the editor opened again.
    leftForCommand_ = editorOpen_ && gridEditorOn(cursor_.editRow, cursor_.editColumn);
    if (leftForCommand_)
        keepCaret();
    cursor_.watchEditedCell();
    // The editor's text is stored before the cells it may stand on go, move or change under it.
    grid().columnLayout().grid().commitEdit();
    // Before the columns the command may move take another place.
    decimalPlaces_.fitNoted();
}

bool EditSession::backToEditAfterCommand(bool endsForGood)
{
    if (!leftForCommand_)
        return true;
    leftForCommand_ = false;
    const int32_t row = cursor_.editRow, column = cursor_.editColumn;
    const bool cellStands = row >= 0 && column >= 0 && row < table_.rows() && column < table_.columns() &&
                            !cursor_.editedRowWent() && !grid().columnLayout().looks().isCheckBoxColumn(column);
    if (endsForGood || !cellStands)
        return false;
    gridRevealCell(row, column);
    gridEditCell(row, column);
    if (!gridEditorOn(row, column))
        return false;
    if (cursor_.editedColumnWent()) {
        // Another cell's text: the edit goes on after it.
        const qsizetype end = std::min<qsizetype>(table_.textView(row, column).size(), INT32_MAX - 1);
        keepSelection(end, end);
    }
    edit_.select(anchorWhenInactive_ < 0 ? caretWhenInactive_ : anchorWhenInactive_, caretWhenInactive_);
    return true;
}

bool EditSession::openWithSelection(int32_t row, int32_t column, qsizetype anchor, qsizetype caret)
{
    // The editor now stands there: the cell keys, and the reopening of the editor when the
    // window comes back to the front, start from there.
    cursor_.moveEditor(row, column);
    gridRevealCell(row, column);
    gridEditCell(row, column);
    if (!gridEditorOn(row, column))
        return false;
    edit_.select(anchor, caret);
    keepSelection(anchor, caret);
    return true;
}

// ---- the caret kept while the window is behind ---------------------------------------------------

void EditSession::keepCaret()
{
    if (cursor_.editRow >= 0 && cursor_.editColumn >= 0) {
        // No editor open: the caret kept from before still holds.
        if (edit_.isOpen()) {
            caretWhenInactive_ = int32_t(edit_.caret());
            anchorWhenInactive_ = edit_.anchor();
        }
    }
}

void EditSession::restoreCaret()
{
    // An editor still open on its cell is not opened anew: that would read its cell again for
    // nothing.
    if (editorOpen_ && cursor_.editRow >= 0 && cursor_.editColumn >= 0) {
        if (!gridEditorOn(cursor_.editRow, cursor_.editColumn))
            gridEditCell(cursor_.editRow, cursor_.editColumn);
        edit_.select(anchorWhenInactive_ < 0 ? caretWhenInactive_ : anchorWhenInactive_, caretWhenInactive_);
    }
}

void EditSession::keepSelection(qsizetype anchor, qsizetype caret)
{
    anchorWhenInactive_ = anchor;
    caretWhenInactive_ = int32_t(caret);
}
