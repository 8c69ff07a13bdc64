#include "grid/ListBoxC.h"

#include <algorithm>

ListBoxC::ListBoxC(model::RowTable &table, QWidget *parent) : fw::ListBox(table, parent) {}

void ListBoxC::AddRow(const QString &text)
{
    // The new row's entry is the one at its index (0 while rows stay below the minimum).
    fw::ListBox::AddRow(text);
    RowHeight.ensureRows(ListCount());
}

void ListBoxC::InsertRow(int row, const QString &text, int indent)
{
    const int at = std::clamp(row, 0, ListCount());
    fw::ListBox::InsertRow(row, text, indent);
    RowHeight.insert(at, 0);
    RowHeight.ensureRows(ListCount());
    RowHeight.fit(ListCount());
}

void ListBoxC::RemoveRow(int row)
{
    if (row < 0 || row >= ListCount())
        return;
    fw::ListBox::RemoveRow(row);
    RowHeight.remove(row);
}

void ListBoxC::DeleteAllRows()
{
    fw::ListBox::DeleteAllRows();
    RowHeight.clear();
}
