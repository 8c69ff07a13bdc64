#include "model/EmptyTexts.h"

#include "model/ColumnTable.h"
#include "model/RowTable.h"

#include <vector>

namespace model {

EmptyTexts::EmptyTexts(ColumnTable &t) : t_(t), columns_(&t)
{
    // As wide and long as the stores, each column without a text: no pass over the rows.
    texts_ = std::make_unique<TextTable>(t.cells.rows(), t.cells.cols());
    made_ = true;
}

EmptyTexts::EmptyTexts(RowTable &t, const std::function<bool(qint64, qint64)> &goOn) : t_(t), rows_(&t)
{
    // Each row keeps its cells' looks and marks; a row whose cells look as their columns do and
    // are unchecked holds nothing. The columns' looks come along (after the rows, which are then
    // made holding nothing): without them every row under a styled column would keep the look
    // of its own, tens of megabytes at a million rows.
    const ListBoxCells &from = t.cells;
    cells_ = std::make_unique<ListBoxCells>();
    ListBoxCells &to = *cells_;
    const int n = from.rows(), cols = from.columns();
    to.setColumns(cols);
    to.appendEmptyRows(n);
    std::vector<CellLook> columnLooks;
    std::vector<std::function<void(CellLook &)>> toColumnLooks;
    for (int c = 0; c < cols; ++c) {
        columnLooks.push_back(from.columnLook(c));
        toColumnLooks.push_back([l = columnLooks.back()](CellLook &look) { look = l; });
    }
    to.changeColumnLooks(toColumnLooks);
    for (int r = 0; r < n; ++r) {
        if (goOn && !goOn(r, n))
            return;
        for (int c = 0; c < cols; ++c) {
            const CellLook &look = from.look(r, c);
            if (!(look == columnLooks[size_t(c)]))
                to.setLook(r, c, look);
            if (from.check(r, c))
                to.setCheck(r, c, true);
        }
    }
    made_ = true;
}

EmptyTexts::~EmptyTexts()
{
    if (!in_)
        return;
    // The change did not stand: the texts held before are back, and so is the stamp.
    swapTexts();
    if (columns_) {
        try {
            columns_->cells.changedRows.markAll();
        } catch (...) {
        }
    }
    try {
        t_.putBackTo(stamp_);
    } catch (...) {
    }
}

void EmptyTexts::swapTexts() noexcept
{
    if (columns_)
        columns_->cells.swapTexts(*texts_);
    else
        rows_->cells.swap(*cells_);
}

void EmptyTexts::swapIn()
{
    if (!made_ || in_)
        return;
    stamp_ = t_.stamp();
    // Row heights that follow the texts are measured again.
    if (columns_)
        columns_->cells.changedRows.markAll();
    swapTexts();
    in_ = true;
    t_.notifyCellsChanged();
}

void EmptyTexts::keep()
{
    in_ = false;
    texts_.reset();
    cells_.reset();
}

} // namespace model
