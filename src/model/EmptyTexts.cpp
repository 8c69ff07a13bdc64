#include "model/EmptyTexts.h"

#include "model/ColumnTable.h"
#include "model/RowStore.h"
#include "model/RowTable.h"

namespace model {

EmptyTexts::EmptyTexts(ColumnTable &t) : t_(t), columns_(&t)
{
    // As wide and long as the stores, each column without a text: no pass over the rows.
    texts_ = std::make_unique<ColumnStore>(t.cells_.rows(), t.cells_.cols());
    made_ = true;
}

EmptyTexts::EmptyTexts(RowTable &t, const std::function<bool(qint64, qint64)> &goOn) : t_(t), rows_(&t)
{
    // Each row keeps its cells' marks; a row whose cells are unchecked holds nothing.
    const RowStore &from = *t.cells_;
    cells_ = std::make_unique<RowStore>();
    RowStore &to = *cells_;
    const int n = from.rows(), cols = from.columns();
    to.setColumns(cols);
    to.appendEmptyRows(n);
    for (int r = 0; r < n; ++r) {
        if (goOn && !goOn(r, n))
            return;
        for (int c = 0; c < cols; ++c)
            if (from.check(r, c))
                to.setCheck(r, c, true);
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
            columns_->cells_.changedRows.markAll();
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
        columns_->cells_.swapTexts(*texts_);
    else
        rows_->cells_->swap(*cells_);
}

void EmptyTexts::swapIn()
{
    if (!made_ || in_)
        return;
    stamp_ = t_.stamp();
    // Row heights that follow the texts are measured again.
    if (columns_)
        columns_->cells_.changedRows.markAll();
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

std::unique_ptr<EmptyTexts> ColumnTable::emptyTextsAside(const std::function<bool(qint64, qint64)> &)
{
    // Columns that hold no text: made in no time, nothing to stop.
    return std::make_unique<EmptyTexts>(*this);
}

std::unique_ptr<EmptyTexts> RowTable::emptyTextsAside(const std::function<bool(qint64, qint64)> &goOn)
{
    return std::make_unique<EmptyTexts>(*this, goOn);
}

} // namespace model
