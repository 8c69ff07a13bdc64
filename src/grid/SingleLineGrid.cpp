#include "grid/SingleLineGrid.h"

#include "model/RowTable.h"
#include "model/TableDocument.h"

SingleLineGrid::SingleLineGrid(model::TableDocument &document, QWidget *parent)
    : SingleLineGridBase(static_cast<model::RowTable &>(document.table()), parent), layout_(document, *this)
{
}

void SingleLineGrid::applyDocumentFont()
{
    setTextFont(layout_.documentFont());
    setTextSize(layout_.documentFontSize());
}
