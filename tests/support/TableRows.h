#pragma once
// Rows for a test's table, made through the table's own operations as the document's commands
// make them: the grids showing the table follow by themselves, as listeners. A new row takes the
// height a grid gives new rows (the multi-line grid's default; the single-line rows are all one).

#include "grid/SingleLineGridWidget.h"
#include "grid/MultiLineGridWidget.h"
#include "model/ColumnTable.h"
#include "model/RowTable.h"
#include "model/TableModel.h"

#include <QString>
#include <QStringView>
#include <algorithm>

namespace tablerows {

inline model::TableModel &tableOf(MultiLineGridWidget &g) { return g.table(); }
inline int newRowHeight(const MultiLineGridWidget &g)
{
    const GridView &view = g;
    return view.defaultRowHeight();
}
inline model::TableModel &tableOf(SingleLineGridWidget &b) { return b.cells().table(); }
inline int newRowHeight(const SingleLineGridWidget &) { return 0; }

// A row after the last, its first cell holding text (where the table has a column): one insert.
template <class Grid>
void addRow(Grid &g, const QString &text = QString())
{
    const QStringView first(text);
    tableOf(g).appendRows(&first, 1, 1, newRowHeight(g));
}

// n empty rows after the last, heard as one insert.
template <class Grid>
void appendRows(Grid &g, int n)
{
    model::TableModel &t = tableOf(g);
    t.insertRows(t.rows(), n, newRowHeight(g));
}

// A row before row at (clamped to the table), its first cell holding text: one change.
template <class Grid>
void insertRow(Grid &g, int at, const QString &text = QString())
{
    model::TableModel &t = tableOf(g);
    at = std::clamp(at, 0, t.rows());
    const model::TableModel::Batch batch(t);
    t.insertRows(at, 1, newRowHeight(g));
    if (!text.isEmpty())
        t.setText(at, 0, text);
}

template <class Grid>
void removeRow(Grid &g, int at)
{
    tableOf(g).removeRows(at, 1);
}

template <class Grid>
void removeAllRows(Grid &g)
{
    tableOf(g).clearRows();
}

} // namespace tablerows
