// The canvas grid: the four row operations. Each is one operation of the table, which keeps
// every per-cell array at ListCount rows and RowHeight at one entry per row and tells its
// listeners (this grid, the document) once.
#include "grid/ListBoxCanvas.h"

#include <QPlainTextEdit>
#include <QScrollBar>

void ListBoxCanvas::AddRow(const QString &text)
{
    const QStringView first(text);
    table_.appendRows(&first, 1, 1, xDefaultRowHeight);
    // What the grid keeps per column follows the stores' width, as after any row operation.
    xRedimArrays(ListCount - 1, ColumnCount() - 1);
    xDrawList(QStringLiteral("AddRow"), true, 0, 0, ListCount - 1, ColumnCount() - 1);
    xResetScrollV();
}

void ListBoxCanvas::appendRows(int n)
{
    if (n <= 0)
        return;
    table_.insertRows(ListCount, n, xDefaultRowHeight);
    xRedimArrays(ListCount - 1, ColumnCount() - 1);
    xDrawList(QStringLiteral("AddRow"), true, 0, 0, ListCount - 1, ColumnCount() - 1);
    xResetScrollV();
}

void ListBoxCanvas::RemoveRow(int row)
{
    // A row that does not exist (the owner's ListIndex may point one past the end after the
    // last row went) removes nothing.
    if (row < 0 || row >= ListCount)
        return;
    EditCell(-1, -1);
    // The stores stay as wide as they are: narrowing them would copy a whole store, and memory
    // running out there would end the command with the row already gone.
    table_.removeRows(row, 1);
    xRedimArrays(ListCount - 1, std::max(ColumnCount(), Cell.cols()) - 1);
    xDrawList(QStringLiteral("RemoveRow"), true, 0, 0, ListCount - 1, ColumnCount() - 1);
    xResetScrollV();
}

void ListBoxCanvas::InsertRow(int row, const QString &text)
{
    if (row < 0)
        row = 0;
    EditCell(-1, -1);
    {
        const model::TableModel::Batch batch(table_); // one change, whatever the text
        table_.insertRows(std::min(row, ListCount), 1, xDefaultRowHeight);
        // The only caller passes an empty text; a text given here goes into column 0, as AddRow does.
        if (!text.isEmpty() && ColumnCount() > 0)
            SetCell(std::min(row, ListCount - 1), 0, text);
    }
    xRedimArrays(ListCount - 1, ColumnCount() - 1);
    xDrawList(QStringLiteral("InsertRow"), true, 0, 0, ListCount - 1, ColumnCount() - 1);
    xResetScrollV();
}

void ListBoxCanvas::parkEditor()
{
    if (xEditRow >= 0 || xEditCol >= 0) {
        if (ActiveCell) {
            ActiveCell->move(ActiveCell->x(), -500);
            ActiveCell->resize(1, 1);
        }
        xEditRow = -1;
        xEditCol = -1;
        dropEditorWindow();
        if (EditorOpenChanged)
            EditorOpenChanged(false);
    }
}

void ListBoxCanvas::cellsChanged(int, int, int, int)
{
    stale_ = true;
    update();
}

void ListBoxCanvas::rowsInserted(int, int)
{
    followTable();
}

void ListBoxCanvas::rowsRemoved(int, int)
{
    followTable();
}

void ListBoxCanvas::rowsPermuted()
{
    // The new order must show whatever the DrawMode: a blit alone would show the old rows
    // while clicks already hit the new ones.
    xRowHeightRefresh();
    forceRepaintShowingFrame();
}

void ListBoxCanvas::columnsChanged()
{
    // A column command changed the table's count: the grid's own per-column arrays cover it.
    const size_t n = size_t(std::max(ColumnCount(), Cell.cols()));
    if (xBold.size() < n) {
        ColumnSortDirection.resize(n, 0);
        xBold.resize(n, false);
        xItalic.resize(n, false);
        xUnderline.resize(n, false);
    }
    followTable();
}

void ListBoxCanvas::reset()
{
    fitted_ = false;
    // A table taken whole may bring another column count: what the grid keeps per column is
    // made anew.
    if (int(xColumnWidth.size()) != table_.columns())
        layOutColumns(table_.columns());
    followTable();
}

void ListBoxCanvas::looksChanged()
{
    DrawList();
}

void ListBoxCanvas::followTable()
{
    xRowHeightRefresh();
    xResetScrollV();
    stale_ = true;
    update();
}

void ListBoxCanvas::DeleteAllRows()
{
    // The cell under the editor is gone with its row. Its text has nowhere to go, and keeping
    // the position would commit it into whatever row is added there next; so the editor is
    // parked and forgets its cell, without a commit.
    parkEditor();
    table_.clearRows();
    xRedimArrays(-1, ColumnCount() - 1);
    if (ScrollbarV)
        ScrollbarV->setMaximum(0);
    xVscroll = false;
    xDrawList(QStringLiteral("DeleteAllrows"), true, 0, 0, ListCount - 1, ColumnCount() - 1);
}
