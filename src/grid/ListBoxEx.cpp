#include "grid/ListBoxEx.h"

ListBoxEx::ListBoxEx(model::TableDocument &document, QWidget *parent)
    : ListBoxC(static_cast<model::RowTable &>(document.table()), parent), ColumnModel(document)
{
}

void ListBoxEx::cmApplyFont()
{
    setTextFont(documentFont());
    setTextSize(documentFontSize());
}
