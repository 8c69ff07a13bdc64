#include "grid/SingleLineGrid.h"

SingleLineGrid::SingleLineGrid(model::TableDocument &document, QWidget *parent)
    : SingleLineGridBase(static_cast<model::RowTable &>(document.table()), parent), layout_(document, *this)
{
    // A view made on a table that has columns already (a second view of a document) shows them.
    if (ColumnCount() != document.table().columns())
        setColumnCount(document.table().columns());
}

void SingleLineGrid::applyDocumentFont()
{
    setTextFont(layout_.documentFont());
    setTextSize(layout_.documentFontSize());
}
