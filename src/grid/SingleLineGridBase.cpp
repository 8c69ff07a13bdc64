/*
 * Hands the row table and parent straight to the list-box widget.
 */
#include "grid/SingleLineGridBase.h"

SingleLineGridBase::SingleLineGridBase(model::RowTable &table, QWidget *parent) : fw::SingleLineGridWidget(table, parent) {}
