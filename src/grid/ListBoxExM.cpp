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
    // Storing a text cell's looks leaves an open editor on its cell: DrawList comes here for
    // every cell whenever the columns' looks or widths change, and the editor follows its cell
    // at the next drawing. A parked editor keeps the DrawMode that closing it leaves.
    xCellType(row, column) = 0;
    if (editorParked())
        xDrawMode = xHighLight == 0 ? 1 : 2; // as EditCell(-1, -1) leaves it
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
    // cell-by-cell writers would leave. Where the tables are not the column's length, they run.
    // A column of check boxes has no text to edit: an editor on it closes.
    if (checkbox && column == xEditCol && xEditRow >= 0)
        EditCell(-1, -1);
    const bool whole = rows > 0 && column >= 0 && column < xCellType.cols() && rows == xCellType.rows() &&
                       rows == CellAlignment.rows() && rows == CellBorderRight.rows();
    if (!whole) {
        ColumnModel::cmSetColumnLooks(column, rows, checkbox, align, offset, bold, italic, underline,
                                      right, bottom);
        return;
    }
    if (checkbox) {
        xCellType.fillColumn(column, 2);
    } else {
        xCellType.fillColumn(column, 0);
        if (editorParked())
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
    // The texts are copied column by column into a fresh table (each column's texts live in
    // their own block, so a moved column's texts must change blocks); the rest row by row.
    const int n = int(src.size());
    grid::TextTable texts(Cell.rows(), Cell.cols());
    for (int c = 0; c < Cell.cols(); ++c)
        for (int r = 0; r < Cell.rows(); ++r) {
            const int from = r < ListCount && c < n ? src[size_t(c)] : c;
            texts.set(r, c, Cell.view(r, from)); // an index outside gives empty text
        }
    Cell = std::move(texts);
    std::vector<char> checks(static_cast<size_t>(n));
    for (int r = 0; r < ListCount; ++r) {
        for (int c = 0; c < n; ++c) {
            const int s = src[size_t(c)];
            checks[size_t(c)] = s >= 0 && CellCheck.contains(r, s) && CellCheck(r, s);
        }
        for (int c = 0; c < n; ++c)
            CellCheck(r, c) = checks[size_t(c)] != 0;
        if (clearBorders >= 0) {
            CellBorderRight(r, clearBorders) = 0;
            CellBorderBottom(r, clearBorders) = 0;
        }
    }
}
