#include "grid/ListBoxExM.h"

#include <QPlainTextEdit>

ListBoxExM::ListBoxExM(QWidget *parent) : ListBoxCanvas(parent) {}

void ListBoxExM::cmSetHeading(int column, const QString &text)
{
    if (column < 0)
        return;
    while (Heading.size() <= column)
        Heading.append(QString::number(Heading.size()));
    Heading[column] = text;
}

void ListBoxExM::cmApplyFont()
{
    TextFont = FontDefault;
    setTextSize(FontSizeDefault);
}

void ListBoxExM::cmSetTextCell(int row, int column, int align, int offset, bool bold, bool italic,
                               bool underline)
{
    // A text cell closes the editor. When it is closed and parked already, closing it again
    // changes nothing but the DrawMode, and DrawList comes here for every cell of the table:
    // two widget calls a cell would cost more than the rest of a whole document's load.
    if (editorParked()) {
        xCellType(row, column) = 0;
        xDrawMode = xHighLight == 0 ? 1 : 2; // as EditCell(-1, -1) leaves it
    } else {
        setCellType(row, column, 0);
    }
    CellAlignment(row, column) = align;
    CellAlignmentOffset(row, column) = offset;
    setCellBold(row, column, bold);
    setCellItalic(row, column, italic);
    setCellUnderline(row, column, underline);
}

void ListBoxExM::cmSetColumnLooks(int column, int rows, bool checkbox, int align, int offset,
                                  bool bold, bool italic, bool underline, int right, int bottom)
{
    // The canvas keeps looks by column, so a whole column is set in one step, leaving what the
    // cell-by-cell writers would leave. Where they would do more than store looks (a text cell
    // that closes an open editor) or the tables are not the column's length, they run.
    const bool whole = rows > 0 && column >= 0 && column < xCellType.cols() && rows == xCellType.rows() &&
                       rows == CellAlignment.rows() && rows == CellBorderRight.rows();
    // An editor still open closes at the column's first text cell and stays closed for the
    // rest: closing it here first leaves the same, and the column is then set in one step
    // instead of a cell at a time (which a million rows would feel at every command).
    if (whole && !checkbox && !editorParked())
        EditCell(-1, -1);
    if (!whole || (!checkbox && !editorParked())) {
        ColumnModel::cmSetColumnLooks(column, rows, checkbox, align, offset, bold, italic, underline,
                                      right, bottom);
        return;
    }
    if (checkbox) {
        xCellType.fillColumn(column, 2);
    } else {
        xCellType.fillColumn(column, 0);
        xDrawMode = xHighLight == 0 ? 1 : 2; // as EditCell(-1, -1) leaves it
        CellAlignment.fillColumn(column, align);
        CellAlignmentOffset.fillColumn(column, offset);
        setCellBold(0, column, bold);
        setCellItalic(0, column, italic);
        setCellUnderline(0, column, underline);
    }
    CellBorderRight.fillColumn(column, right);
    CellBorderBottom.fillColumn(column, bottom);
}

bool ListBoxExM::editorParked() const
{
    return xEditRow < 0 && xEditCol < 0 &&
           (!ActiveCell || (ActiveCell->y() == -500 && ActiveCell->size() == QSize(1, 1)));
}

void ListBoxExM::cmCommitEdit()
{
    // The canvas commits a changed text into the cell it remembers when its editor closes.
    if (editRow() >= 0 && editColumn() >= 0)
        EditCell(-1, -1);
}

void ListBoxExM::cmAfterResetScroll()
{
    // Also without the window's vertical bar: the canvas still notes whether its rows overflow.
    xResetScrollV();
}

void ListBoxExM::cmPermuteCells(const std::vector<int> &src, int clearBorders)
{
    // Each column's texts and looks are a unit of their own: whole columns change places, and
    // a column that goes takes its storage with it. Columns past src stay where they are.
    std::vector<int> from(static_cast<size_t>(Cell.cols()));
    for (size_t c = 0; c < from.size(); ++c)
        from[c] = c < src.size() ? src[c] : int(c);
    Cell.permuteColumns(from);
    CellCheck.permuteColumns(from);
    if (clearBorders >= 0) {
        CellBorderRight.fillColumn(clearBorders, 0);
        CellBorderBottom.fillColumn(clearBorders, 0);
    }
}
