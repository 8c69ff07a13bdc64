// A click on the status placard, the same in both window kinds: it ends editing and drops every
// selection (the header's column, the current and the clicked cell, the selected row, the block).
#include "window/DocumentWindow.h"

#include "grid/ColumnLayout.h"
#include "model/TableModel.h"

#include <QPlainTextEdit>

void DocumentWindow::onStatusPlacardClick(int32_t, int32_t)
{
    WindowCursor &cursor = editSession().cursor();
    EditSession::Selection &selection = editSession().selection();
    GridView *g = view_;
    g->columnLayout().setSelectedColumn(-1);
    headerDrawCanvas();
    if (cursor.editRow >= 0 && cursor.editColumn >= 0) {
        if (!g->columnLayout().looks().isCheckBoxColumn(cursor.editColumn))
            g->closeEditorOn(cursor.editRow, cursor.editColumn);
        cursor.forgetCells();
        editSession().caretToStart();
    }
    focusSink->setFocus(Qt::OtherFocusReason);
    // The focus may not move in a window that is not active; the edit ends all the same.
    g->commitEdit();
    decimalPlaces().fitNoted();
    g->chooseRow(-1);
    if (cursor.blockShown || selection.onCheckBox) {
        cursor.clickHidesBlock();
        selection.onCheckBox = false;
        g->setHighlightFrame(HighlightFrame::Erasing);
        repaintGridView();
    }
}
