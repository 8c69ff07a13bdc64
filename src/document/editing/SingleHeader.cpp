// The single-line window's column header (selecting, moving and resizing columns, the column
// settings on a double click), its horizontal scrolling, and the two context menus.
#include "document/window/ListWin.h"
#include "fw/PopupMenu.h"

#include "common/Globals.h"
#include "document/settings/ListWinExec.h"
#include "fw/Testing.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>

// ---- context menus --------------------------------------------------------------------------

QString ListWin::runContextMenu(const QStringList &items)
{
    return fw::PopupMenu(ContextualMenu1, items);
}

QStringList ListWin::headerMenuItems() const
{
    if (cellKind(grid()->myHeadingIndex) == 1)
        return {QStringLiteral("列設定..."), QStringLiteral("全てチェックする"), QStringLiteral("全てクリアする")};
    return {QStringLiteral("列設定..."), QStringLiteral("自動挿入..."), QStringLiteral("列の値を合計"), QString(),
            QStringLiteral("昇順にソート"), QStringLiteral("昇順にソート（数値）"),
            QStringLiteral("降順にソート"), QStringLiteral("降順にソート（数値）")};
}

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

// ---- header mouse ---------------------------------------------------------------------------

bool ListWin::head_MouseDown(int32_t x, int32_t)
{
    ListBoxEx *g = grid();
    if (header()->IsContextualClick() && selectedColumn() >= 0) {
        const QString item = runContextMenu(headerMenuItems());
        if (!item.isEmpty())
            ContextualMenu1_Action(item);
        pContext = true;
    }
    int32_t left = 0;
    for (int c = 0, n = std::min<int>(selectedColumn(), int(g->ColumnWidth.size())); c < n; ++c)
        left += g->ColumnWidth[c];
    pXdif = x - left;
    pXdwn = x;
    pXscr = hscrollbar->value();
    return true;
}

void ListWin::head_MouseDrag(int32_t x, int32_t)
{
    if (x > head->width() - 30)
        hscrollbar->setValue(hscrollbar->value() + 10);
    if (x < 30)
        hscrollbar->setValue(hscrollbar->value() - 10);
    const int32_t c = selectedColumn();
    if (x != pXdwn && !header()->ResizeMode && c >= 0) {
        pColMov = true;
        CanvasHmov->setGeometry(x - pXdif - pXscr, head->y(), grid()->ColumnWidth.value(c, 0), head->height());
        CanvasHmov->raise();
        CanvasHmov->update();
    }
}

void ListWin::head_MouseUp(int32_t x, int32_t y)
{
    CanvasHeader *h = header();
    if (Globals::gDblClick(x, y, h->prevx, h->prevy)) {
        if (selectedColumn() >= 0) {
            pLw->ShowRowInfoDlg();
            SetChanged(pLw->pDone);
        }
    } else if (!h->ResizeColumn && !pContext) {
        const int32_t to = GetListColNo(x);
        if (to >= 0 && to != grid()->myHeadingIndex)
            ListMoveCol(to);
    }
    if (h->resized) {
        ListBox1Refresh(-1, -1, 0, 0);
        wChanged(true);
    }
    pColMov = false;
    pContext = false;
    CanvasHmov->update();
}

void ListWin::CanvasHmov_Paint(QPainter &g)
{
    if (!pColMov)
        return;
    const int w = CanvasHmov->width(), h = CanvasHmov->height();
    g.setPen(QColor(64, 64, 64));
    for (int x = 0; x <= w; x += 3) {
        g.drawLine(x, 0, x + 1, 0);
        g.drawLine(x, h - 1, x + 1, h - 1);
    }
    for (int y = 0; y <= h; y += 3) {
        g.drawLine(0, y, 0, y + 1);
        g.drawLine(w - 1, y, w - 1, y + 1);
    }
}

int32_t ListWin::GetListColNo(int32_t x) const
{
    const ListBoxEx *g = grid();
    if (!headerHasColumns())
        return -1;
    int32_t left = -(hscrollbar ? hscrollbar->value() : 0);
    for (int c = 0, n = std::min<int>(g->ColumnCount(), int(g->ColumnWidth.size())); c < n; ++c) {
        if (left <= x && x <= left + g->ColumnWidth[c])
            return c;
        left += g->ColumnWidth[c];
    }
    return -1;
}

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

bool ListWin::contextItemAllowed(const QString &item) const
{
    // Column settings and automatic insertion need a selected column.
    if (item == QStringLiteral("列設定...") || item == QStringLiteral("自動挿入..."))
        return selectedColumn() >= 0;
    return true;
}
