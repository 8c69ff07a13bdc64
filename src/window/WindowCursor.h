#pragma once
// The window's cursor: the current cell, the cell the editor stands on (or last stood on) and the
// highlighted block. They are positions that the table's notifications move, as a persistent
// index follows a Qt model: rows inserted above, a sort, a column moved, whichever view or
// command made the change, leave each on its record. No command moves them by hand.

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

    // The current cell (-1: none).
    int32_t currentRow = -1;
    int32_t currentColumn = -1;
    // The cell the editor stands on, or last stood on (-1: none): the cell keys move on from it
    // and a paste goes there.
    int32_t editRow = -1;
    int32_t editColumn = -1;
    // The highlighted block, from its first to its last row and column, while it is shown.
    bool blockShown = false;
    int32_t blockFirstRow = 0;
    int32_t blockFirstColumn = 0;
    int32_t blockLastRow = 0;
    int32_t blockLastColumn = 0;
    // The column of check boxes the block lies in, whose boxes one click sets together (-1: the
    // block is not one such column).
    int32_t blockCheckColumn = -1;

    // No current cell and no editor's cell.
    void forgetCells() { currentRow = currentColumn = editRow = editColumn = -1; }
    // The block is no longer shown.
    void hideBlock()
    {
        blockShown = false;
        blockCheckColumn = -1;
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
};
