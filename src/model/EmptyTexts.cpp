#include "model/EmptyTexts.h"

#include "model/ColumnTable.h"
#include "model/RowTable.h"

#include <algorithm>
#include <vector>

namespace model {

EmptyTexts::EmptyTexts(ColumnTable &t) : t_(t), columns_(&t)
{
    // As wide and long as the stores, each column without a text: no pass over the rows.
    texts_ = std::make_unique<ColumnStore>(t.cells_.rows(), t.cells_.cols());
    made_ = true;
}

EmptyTexts::EmptyTexts(RowTable &t, const std::function<bool(qint64, qint64)> &goOn) : t_(t), rows_(&t)
{
    // Each row keeps its cells' looks and marks; a row whose cells look as their columns do and
    // are unchecked holds nothing. A styled column keeps its look as the column's when most of
    // its rows show it (after the rows, which are then made holding nothing): else every such
    // row would keep a look of its own, tens of megabytes at a million rows. Where most rows
    // are plain under it, the column stays plain and those rows hold nothing either.
    const RowStore &from = t.cells_;
    cells_ = std::make_unique<RowStore>();
    RowStore &to = *cells_;
    const int n = from.rows(), cols = from.columns();
    to.setColumns(cols);
    to.appendEmptyRows(n);
    std::vector<CellLook> columnLooks(static_cast<size_t>(cols));
    std::vector<CellLook> styled(static_cast<size_t>(cols));
    for (int c = 0; c < cols; ++c)
        styled[size_t(c)] = from.columnLook(c);
    if (std::any_of(styled.begin(), styled.end(), [](const CellLook &l) { return !(l == CellLook{}); })) {
        std::vector<qint64> showing(static_cast<size_t>(cols), 0);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < cols; ++c)
                showing[size_t(c)] += from.look(r, c) == styled[size_t(c)];
        std::vector<std::function<void(CellLook &)>> toColumnLooks;
        for (int c = 0; c < cols; ++c) {
            if (2 * showing[size_t(c)] > n)
                columnLooks[size_t(c)] = styled[size_t(c)];
            toColumnLooks.push_back([l = columnLooks[size_t(c)]](CellLook &look) { look = l; });
        }
        to.changeColumnLooks(toColumnLooks);
    }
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
        rows_->cells_.swap(*cells_);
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

} // namespace model
