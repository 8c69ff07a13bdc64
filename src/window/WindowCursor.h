#pragma once
// The window's cursor: the current cell, the cell the editor stands on (or last stood on) and the
// highlighted block. They are positions that the table's notifications move, as a persistent
// index follows a Qt model: rows inserted above, a sort, a column moved, whichever view or
// command made the change, leave each on its record. No command moves them by hand. A change the
// table tells as one of everything (a load, a clear, a sort with no room to tell the order) says
// nothing of where a record went: the cells and the block are forgotten.

#include "model/TableListener.h"

#include <QObject>
#include <cstdint>

namespace model {
class TableModel;
}

class WindowCursor : public QObject, private model::TableListener {
    Q_OBJECT

public:
    explicit WindowCursor(model::TableModel &table);
    ~WindowCursor() override;
    WindowCursor(const WindowCursor &) = delete;
    WindowCursor &operator=(const WindowCursor &) = delete;

    // Everyone reads the positions; they change only through the steps below, each named for
    // what a click, a key or a command does, and by the table's notifications.
    // The current cell (-1: none).
    const int32_t &currentRow = currentRow_;
    const int32_t &currentColumn = currentColumn_;
    // The cell the editor stands on, or last stood on (-1: none): the cell keys move on from it
    // and a paste goes there.
    const int32_t &editRow = editRow_;
    const int32_t &editColumn = editColumn_;
    // The highlighted block, from its first to its last row and column, while it is shown.
    const bool &blockShown = blockShown_;
    const int32_t &blockFirstRow = blockFirstRow_;
    const int32_t &blockFirstColumn = blockFirstColumn_;
    const int32_t &blockLastRow = blockLastRow_;
    const int32_t &blockLastColumn = blockLastColumn_;
    // The column of check boxes the block lies in, whose boxes one click sets together (-1: the
    // block is not one such column).
    const int32_t &blockCheckColumn = blockCheckColumn_;

    // A click on a cell: it is the current cell, and the editor's.
    void clickCell(int32_t row, int32_t column)
    {
        currentRow_ = editRow_ = row;
        currentColumn_ = editColumn_ = column;
    }
    // A cell key, or a find showing its match, takes the editor to another cell.
    void moveEditor(int32_t row, int32_t column)
    {
        editRow_ = row;
        editColumn_ = column;
    }
    // Whether the editor's cell went with its row or its column since the last watch began: the
    // table's notifications say so, whatever command or view changed it.
    void watchEditedCell() { editedRowWent_ = editedColumnWent_ = false; }
    bool editedRowWent() const { return editedRowWent_; }
    bool editedColumnWent() const { return editedColumnWent_; }
    // No current cell and no editor's cell.
    void forgetCells() { currentRow_ = currentColumn_ = editRow_ = editColumn_ = -1; }
    // A Shift-click, or a row or column chosen, shows the block.
    void showBlock() { blockShown_ = true; }
    // The block spans the cells between two corners; one column of check boxes is its check
    // column (any other block leaves the check column as it was).
    void spanBlock(int32_t row1, int32_t column1, int32_t row2, int32_t column2, bool checkBoxes);
    // A plain click hides the block; a click on a box of its check column still sets them all.
    void clickHidesBlock() { blockShown_ = false; }
    // The next click on a box sets that box alone.
    void dropCheckColumn() { blockCheckColumn_ = -1; }
    // The block is no longer shown.
    void hideBlock()
    {
        blockShown_ = false;
        blockCheckColumn_ = -1;
    }

signals:
    // The table changed under the shown block so that it would now cover other cells (rows
    // inserted inside it, the rows sorted) or none: it is no longer shown.
    void blockDropped();

private:
    void rowsInserted(int at, int count) override;
    void rowsRemoved(int at, int count) override;
    void rowsPermuted(const model::RowOrder &order) override;
    void columnsChanged(const model::ColumnMoves &moves) override;
    void reset() override;
    // What names rows or columns past the table names nothing.
    void dropPastTable();
    void dropBlock();

    model::TableModel &table_;
    int32_t currentRow_ = -1;
    int32_t currentColumn_ = -1;
    int32_t editRow_ = -1;
    int32_t editColumn_ = -1;
    bool blockShown_ = false;
    int32_t blockFirstRow_ = 0;
    int32_t blockFirstColumn_ = 0;
    int32_t blockLastRow_ = 0;
    int32_t blockLastColumn_ = 0;
    int32_t blockCheckColumn_ = -1;
    bool editedRowWent_ = false;
    bool editedColumnWent_ = false;
};
