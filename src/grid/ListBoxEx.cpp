#include "grid/ListBoxEx.h"

ListBoxEx::ListBoxEx(model::TableDocument &document, QWidget *parent)
    : ListBoxC(static_cast<model::RowTable &>(document.table()), parent), layout_(document, *this)
{
    // A view made on a table that has columns already (a second view of a document) shows them.
    if (ColumnCount() != document.table().columns())
        setColumnCount(document.table().columns());
}

void ListBoxEx::cmApplyFont()
{
    setTextFont(layout_.documentFont());
    setTextSize(layout_.documentFontSize());
}
