#include "grid/ListBoxC.h"

ListBoxC::ListBoxC(QWidget *parent, model::RowTable *table) : fw::ListBox(parent, table) {}
