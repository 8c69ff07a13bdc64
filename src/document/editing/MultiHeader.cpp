// The multi-line window's column header: the context menu of the selected column, the column
// settings on a double click, dragging a column to another place with the marker following the
// pointer, and a click on the status placard that ends editing and the block.
#include "document/window/ListWinM.h"
#include "fw/PopupMenu.h"

#include "common/Globals.h"
#include "document/settings/ListWinExec.h"
#include "fw/Testing.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>

// Returns the text of the chosen item; the caller treats an empty result as no choice.
QString ListWinM::runContextMenu(const QStringList &items)
{
    return fw::PopupMenu(ContextualMenu1, items);
}

QStringList ListWinM::headerMenuItems() const
{
    // A column of kind 1 gets only the settings and check-all items; a kind missing for the index
    // reads as 0 and gets the full list.
    if (grid()->myCellKind.value(grid()->myHeadingIndex, 0) == 1)
        return {QStringLiteral("列設定..."), QStringLiteral("全てチェックする"),
                QStringLiteral("全てクリアする")};
    return {QStringLiteral("列設定..."), QStringLiteral("自動挿入..."), QStringLiteral("列の値を合計"),
            QString(), QStringLiteral("昇順にソート"), QStringLiteral("昇順にソート（数値）"),
            QStringLiteral("降順にソート"), QStringLiteral("降順にソート（数値）")};
}

bool ListWinM::head_MouseDown(int32_t x, int32_t)
{
    const int32_t selected = grid()->myHeadingIndex;
    const bool valid = selected >= 0 && selected < realColumnCount();
    if (header()->IsContextualClick() && valid) {
        const QString item = runContextMenu(headerMenuItems());
        if (!item.isEmpty())
            ContextualMenu1_Action(item);
        // Set even when no item was chosen, so that the following mouse-up does not take the click
        // as a column move.
        pContext = true;
    }
    // Left edge of the selected column, summed over the widths before it: widths 80 and 100 with
    // column 2 selected give 180, and a press at x = 200 leaves pXdif = 20, the pointer's offset
    // inside the column.
    int32_t left = 0;
    for (int c = 0, n = std::min<int>(selected, int(grid()->ColumnWidth.size())); c < n; ++c)
        left += grid()->ColumnWidth[c];
    pXdif = x - left;
    pXdwn = x;
    pXscr = hscrollbar->value();
    return true;
}

void ListWinM::head_MouseDrag(int32_t x, int32_t)
{
    // Held near either end, the header and the grid scroll on (through the bar's handler).
    if (x > head->width() - 30)
        hscrollbar->setValue(hscrollbar->value() + 10);
    if (x < 30)
        hscrollbar->setValue(hscrollbar->value() - 10);
    const int32_t c = grid()->myHeadingIndex;
    // The marker keeps the pointer at the same offset inside it as at the press: x = 250 with
    // pXdif = 20 and pXscr = 0 puts its left edge at 230.
    if (x != pXdwn && !header()->ResizeMode && c >= 0 && c < realColumnCount()) {
        pColMov = true;
        CanvasHmov->setGeometry(x - pXdif - pXscr, head->y(), grid()->ColumnWidth.value(c, 0),
                                head->height());
        CanvasHmov->raise();
        CanvasHmov->update();
    }
}

void ListWinM::head_MouseUp(int32_t x, int32_t y)
{
    CanvasHeaderM *h = header();
    const int32_t selected = grid()->myHeadingIndex;
    // A double click opens the settings dialog instead of moving; a release that ends a column
    // resize or follows the context menu never moves a column either.
    if (Globals::gDblClick(x, y, h->prevx, h->prevy)) {
        if (selected >= 0 && selected < realColumnCount()) {
            pLw->ShowRowInfoDlg();
            SetChanged(pLw->pDone);
        }
    } else if (!h->ResizeColumn && !pContext) {
        const int32_t to = GetListColNo(x);
        if (to >= 0 && to != selected)
            ListMoveCol(to);
    }
    // A resize redraws every cell and marks the document changed.
    if (h->resized) {
        ListBox1Refresh(-1, -1, 0, 0);
        wChanged(true);
    }
    // Both flags are cleared on every release, so the next press starts fresh.
    pColMov = false;
    pContext = false;
    CanvasHmov->update();
}

void ListWinM::Placard1_MouseUp(int32_t, int32_t)
{
    grid()->myHeadingIndex = -1;
    header()->DrawCanvas();
    // The editor is closed through EditCell only on a valid column not of kind 1; the edit state,
    // current cell, block and check state are cleared whatever the column.
    if (pPosCellCol >= 0 && pPosCellCol < realColumnCount() &&
        grid()->myCellKind.value(pPosCellCol, 0) != 1)
        grid()->EditCell(-1, -1);
    pEditCell = false;
    pPosCellRow = pPosCellCol = -1;
    DmyField->setFocus(Qt::OtherFocusReason);
    if (pHighLight || pCheckBox) {
        pHighLight = false;
        pCheckBox = false;
        grid()->xHighLight = -1;
        ListBox1Refresh(-1, -1, 0, 0);
    }
}
