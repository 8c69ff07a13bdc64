#include "grid/ListBoxExM.h"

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
    setCellType(row, column, 0);
    CellAlignment(row, column) = align;
    CellAlignmentOffset(row, column) = offset;
    setCellBold(row, column, bold);
    setCellItalic(row, column, italic);
    setCellUnderline(row, column, underline);
}

void ListBoxExM::cmAfterResetScroll()
{
    // The vertical part needs the window's bar; before the window has given it there is
    // nothing to set.
    if (ScrollbarV)
        xResetScrollV();
}
