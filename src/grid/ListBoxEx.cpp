#include "grid/ListBoxEx.h"

ListBoxEx::ListBoxEx(QWidget *parent) : ListBoxC(parent), ColumnModel(table()) {}

void ListBoxEx::cmApplyFont()
{
    setTextFont(FontDefault);
    setTextSize(FontSizeDefault);
}
