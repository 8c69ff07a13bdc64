#pragma once
// The column commands of a table document, without a window: add, insert, remove, move and
// reorder columns, delete everything, the widths and one column's settings. Each runs in one
// model::Transaction: the views hear it once, and a command stopped by the person (goOn answering
// false) or by memory running out leaves the table as it was, its document changed or not as
// before. Memory running out is passed on (std::bad_alloc) for the window to report.
//
// A table without real columns shows one placeholder column (columns() is 1) while its looks
// describe none (looks().hasColumns() false); the first column added takes the placeholder's place.
// The views follow the table's notifications: the column count, the widths and the looks.

#include "model/ColumnLooks.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

namespace model {
class TableModel;
} // namespace model

namespace commands {

// Asked now and then during a long command with the work done and the whole; false stops it,
// everything as before.
using GoOn = std::function<bool(qint64 done, qint64 total)>;

// The width a new column gets when none is given.
inline constexpr int32_t kDefaultColumnWidth = 100;

// count default columns of width w at the end (the placeholder becomes the first of them). goOn
// is asked after each column; false takes them all away again and the answer is false.
bool addColumns(model::TableModel &t, int count, int32_t width, const GoOn &goOn = {});

// An empty column of width w (below 1: the default) before column at (0..columns()), its
// heading the number of its place, text (when given) in its first row. False when stopped through
// goOn (asked during the pass and once at its end), or when at is outside the table or the table
// has no real columns: nothing changed.
bool insertColumn(model::TableModel &t, int at, const QString &text, int32_t width, const GoOn &goOn = {});

// Column at goes with its cells, heading and looks. The only column takes the rows with it:
// the table is left without columns (deleteAll).
void removeColumn(model::TableModel &t, int at);

// Column from moves to index to with its cells, heading and looks; the ones between shift by one.
void moveColumn(model::TableModel &t, int from, int to);

// Column c takes what column order[c] held (cells, heading, looks); order is a permutation of
// every column, else nothing happens. goOn is asked once the columns moved; false puts them back
// and the answer is false.
bool permuteColumns(model::TableModel &t, const std::vector<int> &order, const GoOn &goOn = {});

// No rows and no real columns: the placeholder alone, empty, its heading "0".
void deleteAll(model::TableModel &t);

// Every real column gets this width.
void setAllWidths(model::TableModel &t, int32_t width);

// One column's settings as the column settings dialog gives them.
struct ColumnSettings {
    QString heading;
    model::ColumnLook look;
    // What of the column's content goes with the new kind (a check-box column shows no text, a
    // text column no check marks).
    enum class Clear { Nothing,
                       Texts,
                       Marks };
    Clear clear = Clear::Nothing;
};
// Column c takes these settings, its content cleared as asked, all in one change.
void applyColumnSettings(model::TableModel &t, int c, const ColumnSettings &s);

// A decimal-point column whose fractions are too long to line up turns left-aligned without
// decimal places.
void leftAlignColumn(model::TableModel &t, int c);
// An automatic column's decimal places become what its numbers need. The places are saved with
// the column (and printed, and shown in its settings): a change of the document like any other,
// none when they are so already.
void fitColumnDecimals(model::TableModel &t, int c, int32_t decimals);

// Column c's width alone.
void setColumnWidth(model::TableModel &t, int c, int32_t width);

} // namespace commands
