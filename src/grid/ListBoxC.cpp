/*
 * Builds the single-line grid's list box over the given row table.
 */
#include "grid/ListBoxC.h"

ListBoxC::ListBoxC(model::RowTable &table, QWidget *parent) : fw::ListBox(table, parent) {}
