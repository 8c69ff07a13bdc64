#pragma once
// A number is never shown in part, on screen or on paper: a line of a cell that is a number is
// drawn whole, also where it runs past its cell's edges over cells beside it that show nothing,
// and otherwise as a row of "#" marks across its cell, as spreadsheets show it. A number cut at
// its start or its end reads as another amount ("1234567.891" as "67.891"). Both grids and both
// printed renderers decide here; each measures with its own font and tells which cells beside one
// are empty in its own way.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace fw {

// A number longer than this is shown as marks without being measured: no row of cells is wide
// enough for it, and a cell may hold millions of digits.
constexpr qsizetype kMostShownDigits = 4096;

// The cells beside a cell, asked one at a time: step -1 is the cell to its left, -2 the one
// beyond it, 1 the cell to its right, 2 the next. The answer is the cell's width when nothing is
// drawn in it (an empty text cell; a column of no width shows nothing whatever it holds), or -1
// where a cell shows something or none is there (the table's or the sheet's edge). Asked only
// as far as a number reaches.
using CellBeside = std::function<int64_t(int step)>;
// The width of a text in the drawing's font, as the drawing measures it.
using TextMeasure = std::function<int64_t(QStringView text)>;
// Where the column's alignment starts a line of the given width: the cell's units, its left
// edge at 0; a line wider than the cell may start left of it.
using LinePlace = std::function<int64_t(int64_t width)>;

// The cells beside column `column` of one row, the row's columns running from first to last:
// widthOf(k) is column k's width, showsNothing(k) whether its cell in the row shows nothing.
CellBeside rowBeside(int column, int first, int last, std::function<int64_t(int)> widthOf,
                     std::function<bool(int)> showsNothing);

// The columns of a row whose numbers may show in its columns from first to last: those, and
// beyond them the cells that show nothing on either side, up to the first one that shows
// something (a number there may run over them), within the row's columns 0 to columns - 1.
std::pair<int, int> columnsReaching(int first, int last, int columns, const std::function<bool(int)> &showsNothing);

// Whether a line reads as an amount, as people write one: blanks around it (spaces, tabs, the
// ideographic space), an optional sign, digits with at most one point among them, and at least
// one digit. Digits, signs, the point and the group comma may be typed full width as well as in
// ASCII ("１２３", "－１，２３４．５"), and the digits before the point may be grouped by commas
// in threes ("12,345,678"; not "1,23", "1,2345" or ",123"). Such a line is a number to the eye
// whatever Val makes of it: cut, it reads as another amount.
bool readsAsAmount(QStringView line);

struct ShownNumber {
    QString text;     // the number whole, or its marks
    int64_t left = 0; // where the text starts, in the cell's units
    int64_t from = 0; // what the text may cover: the cell and the empty cells it runs over,
    int64_t to = 0;   // from its left edge to its right, in the cell's units
    bool marks = false;
};

// How a line of a cell width units wide shows when it reads as an amount; nothing when it does
// not. Marks stand margin units inside the cell's edges.
std::optional<ShownNumber> shownNumber(QStringView line, int64_t width, int margin, const TextMeasure &measure,
                                       const LinePlace &place, const CellBeside &beside);

} // namespace fw
