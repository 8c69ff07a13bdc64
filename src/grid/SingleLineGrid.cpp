#include "grid/SingleLineGrid.h"

#include "model/RowTable.h"
#include "model/TableDocument.h"

// The list box draws from the stores of a table kept by rows: a document of the other kind stops
// the making of the grid (std::bad_cast) rather than be read as the wrong stores.
SingleLineGrid::SingleLineGrid(model::TableDocument &document, QWidget *parent)
    : SingleLineGridBase(dynamic_cast<model::RowTable &>(document.table()), parent), layout_(document, *this)
{
}

void SingleLineGrid::applyDocumentFont()
{
    setTextFont(layout_.documentFont());
    setTextSize(layout_.documentFontSize());
}
