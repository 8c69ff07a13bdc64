// The multi-line grid's cells: their texts, and the looks kept per column.
#include "grid/MultiLineCells.h"

#include "model/CellView.h"
#include "model/ColumnTable.h"

QString MultiLineCells::cellText(int row, int column) const { return table_.cellTexts().text(row, column); }

model::CellView MultiLineCells::cellView(int row, int column) const { return table_.cellTexts().view(row, column); }

void MultiLineCells::setCell(int row, int column, QStringView text) { table_.setText(row, column, text); }

void MultiLineCells::setCell(int row, int column, const QString &text) { table_.setText(row, column, text); }

int MultiLineCells::columnCount() const { return table_.columns(); }

const MultiLineCells::ColumnStyle &MultiLineCells::columnStyle(int column) const
{
    // One default style is shared by every out-of-range read, so the returned reference stays
    // valid after the call.
    static const ColumnStyle plain;
    return column >= 0 && size_t(column) < columnStyles_.size() ? columnStyles_[size_t(column)] : plain;
}

void MultiLineCells::setColumnStyle(int column, const ColumnStyle &style)
{
    // A column beyond those kept is dropped, not added: resizeColumns or coverColumns must make
    // room first.
    if (column >= 0 && size_t(column) < columnStyles_.size())
        columnStyles_[size_t(column)] = style;
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
// The row plays no part: the kind is stored for the whole column, so setting one cell sets every
// row of it.
void MultiLineCells::setCellType(int, int column, model::ColumnKind kind)
{
    if (column >= 0 && size_t(column) < columnStyles_.size())
        columnStyles_[size_t(column)].kind = kind;
}
#endif

namespace {

// Out-of-range columns are ignored, so the flag vectors change size only through resizeColumns.
void setKeptColumnFlag(std::vector<bool> &flags, int column, bool value)
{
    if (column >= 0 && size_t(column) < flags.size())
        flags[size_t(column)] = value;
}

// A column never kept reads as not set.
bool keptColumnFlag(const std::vector<bool> &flags, int column)
{
    return column >= 0 && size_t(column) < flags.size() && flags[size_t(column)];
}

} // namespace

// As with the style, the row is ignored: the flag belongs to the column.
void MultiLineCells::setCellBold(int, int column, bool value) { setKeptColumnFlag(bold_, column, value); }

void MultiLineCells::setCellItalic(int, int column, bool value) { setKeptColumnFlag(italic_, column, value); }

void MultiLineCells::setCellUnderline(int, int column, bool value) { setKeptColumnFlag(underline_, column, value); }

bool MultiLineCells::columnBold(int column) const { return keptColumnFlag(bold_, column); }

bool MultiLineCells::columnItalic(int column) const { return keptColumnFlag(italic_, column); }

bool MultiLineCells::columnUnderline(int column) const { return keptColumnFlag(underline_, column); }

// All four per-column lists take the same length; new entries are plain and off, and shrinking
// drops the columns from n on.
void MultiLineCells::resizeColumns(size_t n)
{
    bold_.resize(n, false);
    italic_.resize(n, false);
    underline_.resize(n, false);
    columnStyles_.resize(n);
}

// Only grows: with 3 kept, coverColumns(2) leaves 3 while coverColumns(5) makes 5.
void MultiLineCells::coverColumns(size_t n)
{
    if (columnsKept() < n)
        resizeColumns(n);
}
