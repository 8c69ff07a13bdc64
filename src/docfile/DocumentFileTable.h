#pragma once
// A read document into a table model: what a window shows of a file is put together in a table
// of its own before the window takes it.

#include "docfile/DocumentFile.h"

#include <functional>

namespace model {
struct ColumnLooks;
class TableModel;
} // namespace model

namespace docfile {

// The column block of doc (read by docfile::read, its cells still in the bytes or not) into t,
// a table without rows: the column count, headings, cells, check marks and row heights. A
// document without columns leaves the table a new document's: its one placeholder column (whose
// looks fillLooks leaves undescribed) and no rows, whatever row count the file names. doc's
// cells are let go on the way, and its row heights before the cells come in (its rows are then
// counted by the table's heights, which t must keep while doc is read). progress is told now
// and then how many rows are in (done of total); false from it stops the filling, and false
// comes back (the half-filled table is to be thrown away).
bool fillTable(Document &&doc, model::TableModel &t,
               const std::function<bool(qint64 done, qint64 total)> &progress = {});

// The column looks of one column word each (and the text colours, 0x00RRGGBB, of as many
// columns as there are words) as a grid takes them: ColumnInfo::forGrid with defaultWidth. No
// words, no columns described.
void fillLooks(const QList<int32_t> &rinfo, const QList<int32_t> &colours, model::ColumnLooks &l,
               int32_t defaultWidth);

} // namespace docfile
