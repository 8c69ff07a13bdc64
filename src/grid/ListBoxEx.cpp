#include "grid/ListBoxEx.h"

ListBoxEx::ListBoxEx(QWidget *parent) : ListBoxC(parent) {}

void ListBoxEx::cmApplyFont()
{
    setTextFont(FontDefault);
    setTextSize(FontSizeDefault);
}
