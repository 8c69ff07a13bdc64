#pragma once
// What a table tells those who follow it (its views, its document, a decimal fit): a header of its
// own, so that a view that only listens to a table does not rebuild with every change of the
// table's operations.

namespace model {

class TableListener {
public:
    virtual ~TableListener() = default;
    // The cells of rows r1..r2 and columns c1..c2 (inclusive) changed.
    virtual void cellsChanged(int /*r1*/, int /*c1*/, int /*r2*/, int /*c2*/) {}
    // count rows were inserted before row at (or appended, at == the old row count).
    virtual void rowsInserted(int /*at*/, int /*count*/) {}
    virtual void rowsRemoved(int /*at*/, int /*count*/) {}
    // The rows took a new order.
    virtual void rowsPermuted() {}
    // Columns were added, removed or moved, or their looks or headings changed.
    virtual void columnsChanged() {}
    // Everything may have changed (a load, a clear).
    virtual void reset() {}
    // The column looks, or the document's font or border codes, changed: a view gives the
    // cells their columns' looks again and draws them.
    virtual void looksChanged() {}
};

} // namespace model
