// The single-line grid's cells: reading and writing texts, check marks, looks and headings.
#include "grid/SingleLineCells.h"

#include "grid/SingleLineGridWidget.h"
#include "grid/SingleLineGridWidgetPrivate.h"
#include "model/CellView.h"
#include "model/RowTable.h"

using namespace singleline;

// Both are held by reference, so the grid and the table must outlive these cells.
SingleLineCells::SingleLineCells(SingleLineGridWidget &grid, model::RowTable &table) : grid_(grid), table_(table) {}

int SingleLineCells::rowCount() const { return table_.rows(); }

// Rows are counted by the table, but columns by the grid's geometry.
bool SingleLineCells::inside(int row, int column) const
{
    return row >= 0 && row < rowCount() && column >= 0 && column < grid_.geometry().columnCount();
}

void SingleLineCells::reserveRows(int n) { table_.reserveRows(n); }

// This only schedules a viewport update and paints nothing here.
void SingleLineCells::repaint() { grid_.viewport()->update(); }

// Looks are kept per column: the row serves only the bounds check, and a change applies to every
// row of the column.
template <typename F>
bool SingleLineCells::editLook(int row, int column, F change)
{
    if (!inside(row, column))
        return false;
    // Missing looks are added as default-constructed ones: a change to column 5 when two looks
    // exist grows the list to six.
    if (columnLooks_.size() <= size_t(column))
        columnLooks_.resize(size_t(column) + 1);
    DrawnLook &l = columnLooks_[size_t(column)];
    // The look is compared with a copy of itself so that the caller can skip repainting when
    // nothing changed.
    const DrawnLook before = l;
    change(l);
    return !(l == before);
}

const DrawnLook &SingleLineCells::look(int column) const
{
    // Columns without a look of their own share this one default look.
    static const DrawnLook plain;
    return column >= 0 && size_t(column) < columnLooks_.size() ? columnLooks_[size_t(column)] : plain;
}

QString SingleLineCells::cellText(int row, int column) const
{
    return inside(row, column) ? table_.text(row, column) : QString();
}

model::CellView SingleLineCells::cellView(int row, int column) const
{
    return inside(row, column) ? table_.textView(row, column) : model::CellView();
}

void SingleLineCells::setCell(int row, int column, const QString &text)
{
    if (!inside(row, column))
        return;
    table_.setText(row, column, text);
    static_cast<GridView &>(grid_).editorShowsCell(row, column);
    repaint();
}

void SingleLineCells::showColumnLooks(const std::vector<ColumnLayoutGrid::ColumnCellLook> &looks)
{
    // The list only grows here, so columns past the given looks keep what they had.
    if (columnLooks_.size() < looks.size())
        columnLooks_.resize(looks.size());
    for (size_t c = 0; c < looks.size(); ++c) {
        const ColumnLayoutGrid::ColumnCellLook &k = looks[c];
        DrawnLook &l = columnLooks_[c];
        // A check-box column keeps its previous alignment and styles; only its type changes.
        if (k.checkbox) {
            l.type = int8_t(SingleLineGridWidget::TypeCheckbox);
        } else {
            uint8_t f = 0;
            if (k.bold)
                f |= kBold;
            if (k.italic)
                f |= kItalic;
            if (k.underline)
                f |= kUnderline;
            l.type = int8_t(SingleLineGridWidget::TypeText);
            l.align = int8_t(SingleLineGridWidget::AlignLeft + int(k.align)); // the list box's codes run from left at 1
            l.alignOffset = k.offset;
            l.styles = f;
        }
        // The borders are set for both kinds of column.
        l.borderR = int8_t(k.right);
        l.borderB = int8_t(k.bottom);
    }
}

bool SingleLineCells::cellCheck(int row, int column) const
{
    return inside(row, column) && table_.check(row, column);
}

void SingleLineCells::setCellCheck(int row, int column, bool on)
{
    setFlag(row, column, kCheck, on);
}

void SingleLineCells::setFlag(int row, int column, uint8_t bit, bool on)
{
    if (!inside(row, column))
        return;
    bool changed;
    // A check mark is stored per cell in the table. Every other bit goes into the column's look
    // and so changes the whole column.
    if (bit == kCheck) {
        changed = table_.check(row, column) != on;
        if (changed)
            table_.setCheck(row, column, on);
    } else {
        changed = editLook(row, column, [&](DrawnLook &l) {
            l.styles = on ? uint8_t(l.styles | bit) : uint8_t(l.styles & ~bit);
        });
    }
    if (changed)
        repaint();
}

// The getters below give 0 or false for a cell outside the grid.
int SingleLineCells::cellType(int row, int column) const
{
    return inside(row, column) ? look(column).type : 0;
}

int SingleLineCells::cellAlignment(int row, int column) const
{
    return inside(row, column) ? look(column).align : 0;
}

int SingleLineCells::cellAlignmentOffset(int row, int column) const
{
    return inside(row, column) ? look(column).alignOffset : 0;
}

bool SingleLineCells::cellBold(int row, int column) const
{
    return inside(row, column) && (look(column).styles & kBold);
}

bool SingleLineCells::cellItalic(int row, int column) const
{
    return inside(row, column) && (look(column).styles & kItalic);
}

bool SingleLineCells::cellUnderline(int row, int column) const
{
    return inside(row, column) && (look(column).styles & kUnderline);
}

int SingleLineCells::cellBorderRight(int row, int column) const
{
    return inside(row, column) ? look(column).borderR : 0;
}

int SingleLineCells::cellBorderBottom(int row, int column) const
{
    return inside(row, column) ? look(column).borderB : 0;
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
void SingleLineCells::setCellType(int row, int column, int type)
{
    if (!inside(row, column))
        return;
    // The compare before editLook avoids a repaint when the type is already set.
    if (look(column).type != type) {
        editLook(row, column, [type](DrawnLook &l) { l.type = int8_t(type); });
        repaint();
    }
}

void SingleLineCells::setCellAlignment(int row, int column, int align)
{
    if (inside(row, column) && look(column).align != align) {
        editLook(row, column, [align](DrawnLook &l) { l.align = int8_t(align); });
        repaint();
    }
}

void SingleLineCells::setCellAlignmentOffset(int row, int column, int offset)
{
    // Here editLook's result alone decides the repaint.
    if (editLook(row, column, [offset](DrawnLook &l) { l.alignOffset = offset; }))
        repaint();
}

void SingleLineCells::setCellBold(int row, int column, bool on) { setFlag(row, column, kBold, on); }
void SingleLineCells::setCellItalic(int row, int column, bool on) { setFlag(row, column, kItalic, on); }
void SingleLineCells::setCellUnderline(int row, int column, bool on) { setFlag(row, column, kUnderline, on); }
#endif

QString SingleLineCells::heading(int column) const
{
    const QStringList &headings = table_.headings();
    // Columns without a heading read as an empty string.
    return column >= 0 && column < headings.size() ? headings[column] : QString();
}

void SingleLineCells::setHeading(int column, const QString &text)
{
    // A heading can only replace an existing one: out-of-range columns are ignored, and nothing is
    // repainted.
    if (column >= 0 && column < table_.headings().size())
        table_.setHeading(column, text);
}
