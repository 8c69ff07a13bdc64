#pragma once
// Tests give columns their looks the way the program does: the looks are copied, changed, and
// taken back by the table's one operation (TableModel::setColumnLooks), which its views and its
// document hear. Takes a table, anything that shows one (tableModel()), or a grid (through its
// column layout).

#include "model/ColumnLooks.h"
#include "model/TableModel.h"

#include <utility>

template <typename Shows, typename Edit>
void editLooks(Shows &&view, Edit edit)
{
    model::TableModel *t = nullptr;
    if constexpr (requires { view.tableModel(); })
        t = &view.tableModel();
    else if constexpr (requires { view.columnLayout(); })
        t = &view.columnLayout().tableModel();
    else
        t = &view;
    model::ColumnLooks looks = t->looks();
    edit(looks);
    t->setColumnLooks(std::move(looks));
}
