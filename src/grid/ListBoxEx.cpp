#include "grid/ListBoxEx.h"

ListBoxEx::ListBoxEx(model::RowTable &table, QWidget *parent)
    : ListBoxC(table, parent), ColumnModel(this->table())
{
}

void ListBoxEx::cmApplyFont()
{
    setTextFont(FontDefault);
    setTextSize(FontSizeDefault);
}
