// The list box's cells: reading and writing texts, check marks, looks and headings.
#include "grid/SingleLineGridWidget.h"
#include "grid/SingleLineGridWidgetPrivate.h"
#include "fw/PendingInput.h"
#include "model/CellView.h"
#include "model/RowTable.h"
#include "model/TableMoves.h"

#include <QLineEdit>
#include <algorithm>

namespace fw {

using namespace singleline;

template <typename F>
bool SingleLineGridWidget::editLook(int row, int column, F change)
{
    if (!inside(row, column))
        return false;
    if (columnLooks_.size() <= size_t(column))
        columnLooks_.resize(size_t(column) + 1);
    DrawnLook &l = columnLooks_[size_t(column)];
    const DrawnLook before = l;
    change(l);
    return !(l == before);
}

QString SingleLineGridWidget::cellText(int row, int column) const
{
    if (row == editRow_ && column == editColumn_ && editor_ && editorChanged_)
        return editorText(); // the edit in progress is the cell's text
    return inside(row, column) ? table_.text(row, column) : QString();
}

model::CellView SingleLineGridWidget::cellView(int row, int column) const
{
    if (row == editRow_ && column == editColumn_ && editor_ && editorChanged_) {
        editText_ = editorText();
        return model::CellView(editText_);
    }
    return inside(row, column) ? table_.textView(row, column) : model::CellView();
}

void SingleLineGridWidget::rowViews(int row, model::CellView *out, int count) const
{
    const bool in = row >= 0 && row < listCount();
    const int n = in ? std::min(count, columns_) : 0;
    if (n > 0)
        table_.rowTextViews(row, 0, n, out);
    for (int c = n; c < count; ++c)
        out[c] = model::CellView();
    // The edited cell reads as cellView reads it: the editor's text once it was typed in.
    if (row == editRow_ && editColumn_ >= 0 && editColumn_ < count)
        out[editColumn_] = cellView(row, editColumn_);
}

void SingleLineGridWidget::setCell(int row, int column, const QString &text)
{
    if (!inside(row, column))
        return;
    table_.setText(row, column, text);
    if (row == editRow_ && column == editColumn_)
        showCellInEditor();
    repaintCells();
}

void SingleLineGridWidget::showCellInEditor()
{
    if (editRow_ < 0 || !editor_ || !inside(editRow_, editColumn_))
        return;
    dropPendingInput(editor_); // it was typed over the text replaced here
    // A programmatic change is not the user's edit; the caret goes to the end, as the edit field
    // puts it.
    const QString text = table_.text(editRow_, editColumn_);
    edit_.show(text, text.size());
    editorChanged_ = false;
}

void SingleLineGridWidget::beforeTableReplaced()
{
    closeEditor(false);
    listIndex_ = -1;
}

void SingleLineGridWidget::cellsChanged(int, int, int, int)
{
    repaintCells();
}

void SingleLineGridWidget::rowsInserted(int at, int count)
{
    // The editor and the selected row stay on their rows, which moved down.
    if (editRow_ >= at)
        editRow_ += count;
    if (listIndex_ >= at)
        listIndex_ += count;
    followTable();
    placeEditor();
}

void SingleLineGridWidget::rowsRemoved(int at, int count)
{
    // An editor on a row that went closes without storing (its cell is gone); a selected row
    // that went leaves none selected. Below them, both follow their rows up.
    if (editRow_ >= at + count)
        editRow_ -= count;
    else if (editRow_ >= at)
        closeEditor(false);
    if (listIndex_ >= at + count)
        listIndex_ -= count;
    else if (listIndex_ >= at)
        listIndex_ = -1;
    followTable();
    placeEditor();
}

void SingleLineGridWidget::rowsPermuted(const model::RowOrder &order)
{
    // An open editor goes with its record to the row it took: what is typed next goes on there.
    if (editRow_ >= 0)
        editRow_ = order.newRow(editRow_);
    repaintCells();
    placeEditor();
}

void SingleLineGridWidget::columnsChanged(const model::ColumnMoves &moves)
{
    // An open editor goes with its cell's column; on a column that went it stays in its place.
    if (const int moved = moves.newColumn(editColumn_); editRow_ >= 0 && moved >= 0)
        editColumn_ = moved;
    followTable();
    placeEditor();
}

void SingleLineGridWidget::reset()
{
    // Every row gone (or a table of other rows): what stood past the rows has no row left.
    if (listIndex_ >= listCount())
        listIndex_ = -1;
    followTable();
    placeEditor();
}

void SingleLineGridWidget::followTable()
{
    const int columns = std::max(1, table_.columns());
    if (columns_ != columns) {
        // The edited cell's column went with the cells it held: nothing is left to store into.
        if (editColumn_ >= columns)
            closeEditor(false);
        columnsReshaped(columns);
    }
    updateVerticalRange();
    repaintCells();
}

void SingleLineGridWidget::showColumnLooks(const std::vector<ColumnCellLook> &looks)
{
    if (columnLooks_.size() < looks.size())
        columnLooks_.resize(looks.size());
    for (size_t c = 0; c < looks.size(); ++c) {
        const ColumnCellLook &k = looks[c];
        DrawnLook &l = columnLooks_[c];
        if (k.checkbox) {
            l.type = int8_t(TypeCheckbox);
        } else {
            uint8_t f = 0;
            if (k.bold)
                f |= kBold;
            if (k.italic)
                f |= kItalic;
            if (k.underline)
                f |= kUnderline;
            l.type = int8_t(TypeText);
            l.align = int8_t(AlignLeft + int(k.align)); // the list box's codes run from left at 1
            l.alignOffset = k.offset;
            l.styles = f;
        }
        l.borderR = int8_t(k.right);
        l.borderB = int8_t(k.bottom);
    }
}

bool SingleLineGridWidget::cellCheck(int row, int column) const
{
    return inside(row, column) && table_.check(row, column);
}

void SingleLineGridWidget::setCellCheck(int row, int column, bool on)
{
    setFlag(row, column, kCheck, on);
}

void SingleLineGridWidget::setFlag(int row, int column, uint8_t bit, bool on)
{
    if (!inside(row, column))
        return;
    bool changed;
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
        repaintCells();
}

int SingleLineGridWidget::cellType(int row, int column) const
{
    return inside(row, column) ? look(column).type : 0;
}

void SingleLineGridWidget::setCellType(int row, int column, int type)
{
    if (!inside(row, column))
        return;
    if (look(column).type != type) {
        editLook(row, column, [type](DrawnLook &l) { l.type = int8_t(type); });
        repaintCells();
    }
}

void SingleLineGridWidget::closeEditorOn(int row, int column)
{
    if (inside(row, column) && row == editRow_ && column == editColumn_)
        closeEditor(true);
}

int SingleLineGridWidget::cellAlignment(int row, int column) const
{
    return inside(row, column) ? look(column).align : 0;
}

void SingleLineGridWidget::setCellAlignment(int row, int column, int align)
{
    if (inside(row, column) && look(column).align != align) {
        editLook(row, column, [align](DrawnLook &l) { l.align = int8_t(align); });
        repaintCells();
    }
}

int SingleLineGridWidget::cellAlignmentOffset(int row, int column) const
{
    return inside(row, column) ? look(column).alignOffset : 0;
}

void SingleLineGridWidget::setCellAlignmentOffset(int row, int column, int offset)
{
    if (editLook(row, column, [offset](DrawnLook &l) { l.alignOffset = offset; }))
        repaintCells();
}

bool SingleLineGridWidget::cellBold(int row, int column) const
{
    return inside(row, column) && (look(column).styles & kBold);
}
void SingleLineGridWidget::setCellBold(int row, int column, bool on) { setFlag(row, column, kBold, on); }

bool SingleLineGridWidget::cellItalic(int row, int column) const
{
    return inside(row, column) && (look(column).styles & kItalic);
}
void SingleLineGridWidget::setCellItalic(int row, int column, bool on) { setFlag(row, column, kItalic, on); }

bool SingleLineGridWidget::cellUnderline(int row, int column) const
{
    return inside(row, column) && (look(column).styles & kUnderline);
}
void SingleLineGridWidget::setCellUnderline(int row, int column, bool on) { setFlag(row, column, kUnderline, on); }

int SingleLineGridWidget::cellBorderRight(int row, int column) const
{
    return inside(row, column) ? look(column).borderR : 0;
}

int SingleLineGridWidget::cellBorderBottom(int row, int column) const
{
    return inside(row, column) ? look(column).borderB : 0;
}

QString SingleLineGridWidget::heading(int column) const
{
    return column >= 0 && column < headings_.size() ? headings_[column] : QString();
}

void SingleLineGridWidget::setHeading(int column, const QString &text)
{
    if (column >= 0 && column < headings_.size())
        table_.setHeading(column, text);
}
} // namespace fw
