#include "commands/RowCommands.h"

#include "commands/SortKeys.h"
#include "fw/core/Val.h"
#include "model/CellRollback.h"
#include "model/EmptyTexts.h"
#include "model/Transaction.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace commands {

namespace {

// goOn said stop while cells were written: the rollback puts them back as the scope is left.
struct RowCommandStopped {};

// Whether some cell of the table holds a text (a pass that ends at the first one).
bool anyCellHoldsText(const model::TableModel &t)
{
    std::vector<model::CellView> views(size_t(t.columns()));
    for (int r = 0, n = t.rows(); r < n; ++r) {
        t.rowTextViews(r, 0, views.data());
        if (std::any_of(views.begin(), views.end(), [](const model::CellView &v) { return !v.isEmpty(); }))
            return true;
    }
    return false;
}

// Rows at..at+count-1, made by the command, go again: the table is as it was before them.
void takeRowsBack(model::TableModel &t, int at, int count)
{
    count = std::min(count, t.rows() - at);
    if (count > 0)
        t.removeRows(at, count);
}

} // namespace

bool appendRows(model::TableModel &t, int count, int h, const GoOn &goOn)
{
    if (count <= 0)
        return true;
    model::Transaction tx(t);
    const int at = t.rows();
    t.insertRows(at, count, h);
    if (goOn && !goOn(count, count)) {
        takeRowsBack(t, at, count);
        return false;
    }
    tx.commit();
    return true;
}

bool insertRow(model::TableModel &t, int at, int h, const GoOn &goOn)
{
    model::Transaction tx(t);
    at = std::clamp(at, 0, t.rows());
    t.insertRows(at, 1, h);
    if (goOn && !goOn(t.rows(), t.rows())) {
        takeRowsBack(t, at, 1);
        return false;
    }
    tx.commit();
    return true;
}

void removeRow(model::TableModel &t, int r)
{
    if (r < 0 || r >= t.rows())
        return;
    model::Transaction tx(t);
    t.removeRows(r, 1);
    tx.commit();
}

void removeAllRows(model::TableModel &t)
{
    // No rows to delete: nothing changes, and a saved document stays saved.
    if (t.rows() == 0)
        return;
    model::Transaction tx(t);
    t.clearRows();
    tx.commit();
}

bool clearColumn(model::TableModel &t, int c, const GoOn &goOn)
{
    model::Transaction tx(t);
    const int leftBefore = model::CellRollback::cellsLeftChanged();
    try {
        model::CellRollback cells(t);
        for (int r = 0, n = t.rows(); r < n; ++r) {
            if (goOn && !goOn(r, n))
                throw RowCommandStopped();
            cells.setText(r, c, QString());
        }
    } catch (const RowCommandStopped &) {
        // A cell whose text found no room to come back holds the change: it stands.
        if (model::CellRollback::cellsLeftChanged() != leftBefore)
            tx.commit();
        return false;
    } catch (...) {
        if (model::CellRollback::cellsLeftChanged() != leftBefore)
            tx.commit();
        throw;
    }
    tx.commit();
    return true;
}

bool clearAll(model::TableModel &t, const GoOn &goOn)
{
    // Nothing to empty: the document stays as it was, unchanged if it was saved.
    if (!anyCellHoldsText(t))
        return true;
    model::Transaction tx(t);
    const std::unique_ptr<model::EmptyTexts> aside =
        t.emptyTextsAside([&goOn](qint64 done, qint64 total) { return !goOn || goOn(done, total); });
    const int n = t.rows();
    if (!aside->made() || (goOn && !goOn(n, n)))
        return false;
    // Swapped in, the old texts stay until the change stands: memory running out before swaps
    // them back, with nothing to allocate.
    aside->swapIn();
    tx.commit();
    aside->keep();
    return true;
}

bool checkColumn(model::TableModel &t, int c, bool on)
{
    model::Transaction tx(t);
    const int leftBefore = model::CellRollback::cellsLeftChanged();
    bool changed = false;
    try {
        model::CellRollback cells(t);
        for (int r = 0, n = t.rows(); r < n; ++r) {
            if (t.check(r, c) != on) {
                cells.setCheck(r, c, on);
                changed = true;
            }
        }
    } catch (...) {
        if (model::CellRollback::cellsLeftChanged() != leftBefore)
            tx.commit();
        throw;
    }
    tx.commit();
    return changed;
}

SortOutcome sortRows(model::TableModel &t, int column, int direction, SortKey key, const GoOn &goOn)
{
    SortOutcome out;
    const int n = t.rows();
    if (column < 0 || column >= t.columns() || n < 2 || (direction != 1 && direction != -1))
        return out;
    const auto stopped = [&out] {
        out.kind = SortOutcome::Stopped;
        return out;
    };
    // The texts are read where they lie (nothing is written until the order is made): a list of
    // views beside them would cost 16 bytes a row at the sort's fullest moment.
    const auto textAt = [&t, column](size_t r) { return t.textView(int(r), column); };
    std::vector<int> order;
    if (key == SortKey::Number) {
        // Only the numbers' sort keys are held beside the table, not the numbers: a column in
        // that order already is left as it is, at the cost of the one pass that reads them.
        bool inOrder = false;
        order = stableOrderByNumber(
            size_t(n), [&textAt](size_t r) { return fw::Val(model::CellUtf16(textAt(r))); }, direction, goOn, &inOrder);
        if (inOrder)
            return out;
    } else {
        const std::optional<bool> inOrder = textsInOrder(size_t(n), textAt, direction, goOn);
        if (!inOrder)
            return stopped();
        if (*inOrder)
            return out;
        const TextsAt textsAt = [&t, column](const int *rows, size_t count, model::CellView *out) {
            t.textViews(rows, count, column, out);
        };
        order = stableOrderByText(size_t(n), textAt, direction, goOn, textsAt);
    }
    if (order.size() != size_t(n) || (goOn && !goOn(n, n)))
        return stopped();
    // The texts are laid out again in the new order, a step without progress of its own.
    if (goOn && !goOn(-1, n))
        return stopped();
    model::Transaction tx(t);
    t.permuteRows(order);
    // Stopped while the rows moved: they go back to where they were.
    if (goOn && !goOn(-2, n)) {
        std::vector<int> back(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            back[size_t(order[i])] = int(i);
        t.permuteRows(back);
        return stopped();
    }
    tx.commit();
    out.kind = SortOutcome::Sorted;
    out.order = std::move(order);
    return out;
}

} // namespace commands
