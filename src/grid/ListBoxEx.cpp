#include "grid/ListBoxEx.h"

ListBoxEx::ListBoxEx(QWidget *parent, model::RowTable *table)
    : ListBoxC(parent, table), ColumnModel(this->table())
{
}

void ListBoxEx::cmApplyFont()
{
    setTextFont(FontDefault);
    setTextSize(FontSizeDefault);
}
