// The single-line window's part of the column header (where a point falls, moving a column)
// and of the two context menus.
#include "document/window/ListWin.h"

#include <QPlainTextEdit>

// ---- context menus --------------------------------------------------------------------------

void ListWin::SelRowCol(const QString &kind)
{
    ListBoxEx *g = grid();
    DmyField->setFocus(Qt::OtherFocusReason);
    g->cmCommitEdit();
    if (kind == QStringLiteral("row")) {
        pHighStRow = pHighEdRow = pRow;
        pHighStCol = 0;
        pHighEdCol = g->ColumnCount() - 1;
    } else {
        pHighStRow = 0;
        pHighEdRow = g->ListCount() - 1;
        pHighStCol = pHighEdCol = pColumn;
    }
    pHighLight = true;
    g->xHighLight = 1;
    ListBox1Refresh(-1, -1, 0, 0);
    // The chosen row is the one the row commands take; choosing a column chooses no row.
    if (kind == QStringLiteral("row"))
        chooseRow(pRow);
    else
        g->setListIndex(-1);
    pRCsel = true;
}

bool ListWin::ListBox1_MouseDown(int32_t, int32_t)
{
    // The cell menu belongs to the cell being edited, and acts on the cell last clicked.
    if (grid()->IsContextualClick() && pEditCell) {
        const QString item = runContextMenu(
            {QStringLiteral("アクセス"), QStringLiteral("行を選択"), QStringLiteral("列を選択")});
        if (!item.isEmpty())
            ContextualMenu1_Action(item);
    }
    return false;
}

// ---- header ---------------------------------------------------------------------------------

void ListWin::ListMoveCol(int32_t to)
{
    ListBoxEx *g = grid();
    const int32_t from = selectedColumn();
    if (from < 0) {
        caution(QStringLiteral("列を指定して下さい。"));
        return;
    }
    if (g->ListCount() < 1) {
        caution(QStringLiteral("行がないと、入れ替えはできません。"));
        return;
    }
    if (to < 0 || to >= g->ColumnCount())
        return;
    DmyField->setFocus(Qt::OtherFocusReason);
    g->setListIndex(-1);
    if (pHighLight) {
        pHighLight = false;
        ListBox1Refresh(-1, -1, 0, 0);
    }
    g->MoveColumn(from, to);
    // The editor's and the anchor's cells moved with their columns.
    auto follow = [from, to](int32_t &c) {
        if (c == from)
            c = to;
        else if (from < to && c > from && c <= to)
            --c;
        else if (to < from && c >= to && c < from)
            ++c;
    };
    follow(pPosCol);
    follow(pPosCellCol);
    g->myHeadingIndex = -1;
    headerDrawCanvas();
    SetDone();
}
