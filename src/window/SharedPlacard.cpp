// A click on the status placard, the same in both window kinds: it ends editing and drops every
// selection (the header's column, the current and the clicked cell, the selected row, the block).
#include "window/GridWindow.h"

#include "grid/SingleLineHeader.h"
#include "grid/MultiLineHeader.h"
#include "grid/SingleLineGrid.h"
#include "grid/MultiLineGrid.h"
#include "model/TableModel.h"

#include <QPlainTextEdit>

template <class Grid, class Header>
void GridWindow<Grid, Header>::onStatusPlacardClick(int32_t, int32_t)
{
    Grid *g = grid();
    g->columnLayout().setSelectedColumn(-1);
    headerDrawCanvas();
    if (cursor.editRow >= 0 && cursor.editColumn >= 0) {
        if (g->columnLayout().looks().kind.value(cursor.editColumn, 0) != 1)
            g->closeEditorOn(cursor.editRow, cursor.editColumn);
        cursor.forgetCells();
        cellEditor.caretWhenInactive = 0;
    }
    focusSink->setFocus(Qt::OtherFocusReason);
    // The focus may not move in a window that is not active; the edit ends all the same.
    g->commitEdit();
    fitEditedColumns();
    gridSetListIndex(-1);
    if (cursor.blockShown || selection.onCheckBox) {
        cursor.clickHidesBlock();
        selection.onCheckBox = false;
        g->setHighlightFrame(-1);
        repaintGridView();
    }
}

template class GridWindow<SingleLineGrid, SingleLineHeader>;
template class GridWindow<MultiLineGrid, MultiLineHeader>;
