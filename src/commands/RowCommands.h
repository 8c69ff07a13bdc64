#pragma once
// The row commands of a table document: adding, generating, inserting and removing rows,
// removing all of them, clearing a column or every cell, checking every box of a column, and
// sorting the rows by a column. Each runs on the table alone, in one model::Transaction: whole or
// none, its listeners (the views, the document) told once when it ends; stopped by goOn or by
// memory running out, the table is as it was, its stamp too, so that its document is as it was,
// changed or not. Memory running out goes on to the caller (std::bad_alloc) after that.
//
// The window that runs one keeps what is its own: the selection, the highlighted block, the
// editor's place, the progress window (goOn) and the messages.

#include <QtGlobal>
#include <functional>
#include <vector>

namespace model {
class TableModel;
}

namespace commands {

// Told how far a command has come (done of total); false stops it, everything as before.
using GoOn = std::function<bool(qint64 done, qint64 total)>;

// count empty rows of height h after the last one. goOn is asked once they are there (count of
// count): false takes them away again. False: stopped.
bool appendRows(model::TableModel &t, int count, int h, const GoOn &goOn = {});
// One empty row of height h before row at (at past the end: after the last one). goOn is asked
// once it is there (rows of rows): false takes it away again. False: stopped.
bool insertRow(model::TableModel &t, int at, int h, const GoOn &goOn = {});
// Row r goes with its cells and height (none outside the table).
void removeRow(model::TableModel &t, int r);
// Every row goes; the columns, headings and looks stay.
void removeAllRows(model::TableModel &t);

// Every cell of column c emptied. goOn is asked before each row (rows done of all): false puts
// back the cells emptied so far. False: stopped.
bool clearColumn(model::TableModel &t, int c, const GoOn &goOn = {});
// Every cell's text emptied, all else as it stands. goOn is asked on the way while the empty
// texts are made aside (a pass over a single-line table's rows) and once they are (rows of
// rows); false leaves the table untouched. False: stopped. A table whose cells are all empty
// already is left as it is (its stamp too).
bool clearAll(model::TableModel &t, const GoOn &goOn = {});
// Every box of column c checked (on) or unchecked. True: a mark changed.
bool checkColumn(model::TableModel &t, int c, bool on);

// ---- sorting the rows by a column ---------------------------------------------------------------
enum class SortKey { Text,     // one collation (Japanese rules)
                     Number }; // each text's leading number (fw::Val)
struct SortOutcome {
    enum Kind { Sorted,    // the rows moved
                InOrder,   // the column was in that order already: nothing moved
                Stopped }; // goOn said stop: nothing moved
    Kind kind = InOrder;
    // Row r of the result is old row order[r] (Sorted only).
    std::vector<int> order;
};
// Stable: rows with equal keys keep their order. direction 1 ascending, -1 descending. goOn is
// asked with done >= 0 while the keys and the order are worked out; with done -1 (of the rows)
// just before the rows move, a step without progress of its own; and with done -2 after it: false
// then puts the rows back where they were.
SortOutcome sortRows(model::TableModel &t, int column, int direction, SortKey key, const GoOn &goOn = {});

} // namespace commands
