// The canvas grid: presses, releases, pointer movement and row-edge dragging.
//
// Our own double-press rule: a press on a row within xDblclickTime ticks of the last accepted
// press and less than 6 pixels from it is swallowed (no event, no drag, no release), so a double
// click acts once; a quick press anywhere else is a click of its own.
#include "grid/MultiLineGridWidget.h"

#include "fw/Ticks.h"
#include "grid/GridPictures.h"
#include "model/ColumnTable.h"

#include <QScrollBar>
#include <cstdlib>

int MultiLineGridWidget::hitRow(int y) const
{
    const int64_t top = (xVscroll && rowScrollBar_) ? -int64_t(rowScrollBar_->value()) : 0;
    const int64_t cy = int64_t(y) - top;
    const int rows = std::min(table_.rows(), table_.heights().size());
    if (cy < 0 || rows == 0)
        return -1;
    // Both bounds count: the boundary line between two rows belongs to the upper one.
    const int r = cy == 0 ? 0 : table_.heights().rowAt(cy - 1);
    return r < rows ? r : -1;
}

int MultiLineGridWidget::hitColumn(int x) const
{
    int64_t left = -int64_t(xScrollPositionX);
    for (int c = 0; c < ColumnCount(); ++c) {
        const int w = columnWidth(c);
        if (left <= x && x <= left + w)
            return c;
        left += w;
    }
    return -1;
}

bool MultiLineGridWidget::Event_MouseDown(int x, int y)
{
    xMousDownX = x;
    xMousDownY = y;
    if (xResizeMode) {
        xLastX = x;
        xLastY = y;
        return true;
    }
    const int64_t t = fw::Ticks();
    const int row = hitRow(y);
    const int column = hitColumn(x);
    if (xPrevFlg) {
        xRow_prev = xRow;
        xCol_prev = xCol;
    }
    xPrevFlg = true;
    xRow = row;
    xCol = column;
    // A second press counts as a double click only on the cell of the first and less than 6
    // pixels from it: a quick click elsewhere is a click of its own, which must not be lost.
    if (t - xLastClicked < xDblclickTime && row >= 0 && row == xRow_prev && column == xCol_prev
        && std::abs(x - lastClickX_) < 6 && std::abs(y - lastClickY_) < 6)
        return false;
    xLastClicked = t;
    lastClickX_ = x;
    lastClickY_ = y;
    listIndex_ = row;
    if (MouseDown)
        MouseDown(x, y);
    if (row >= 0 && column >= 0 && (xRow_prev != xRow || xCol_prev != xCol) && CellLostFocus)
        CellLostFocus(xRow, xCol);
    return true;
}

void MultiLineGridWidget::Event_MouseUp(int x, int y)
{
    if (xResizeRow) {
        // The rows changed height: show the new table even while a frame is pending.
        if (highlightFrame_ == 0)
            InvalidateCell(-1, -1, 0, 0);
        else
            forceRepaintShowingFrame();
    } else if (std::abs(xMousDownX - x) < 6 && std::abs(xMousDownY - y) < 6 && xRow >= 0
               && xCol >= 0) {
        bool toggled = false;
        if (!(lastModifiers() & Qt::ShiftModifier)) {
            if (highlightFrame_ == 1)
                highlightFrame_ = -1;
            if (CellType(xRow, xCol) == 2) {
                // Through the table, which has the grid draw the mark.
                table_.setCheck(xRow, xCol, !table_.check(xRow, xCol));
                toggled = true;
            }
        } else {
            highlightFrame_ = 1;
            EditCell(-1, -1);
        }
        const int row = xRow, column = xCol;
        if (CellClick)
            CellClick(row, column, x, y);
        // A toggle is a change of the document: tell the owner, after its click handler.
        if (toggled && CellAction)
            CellAction(row, column);
    }
    xMousDownX = -1;
    xMousDownY = -1;
    if (MouseUp)
        MouseUp(xRow, xCol);
}

void MultiLineGridWidget::Event_MouseMove(int x, int y)
{
    if (MouseMove)
        MouseMove(x, y);
    if (!xAllowResize)
        return;
    xResizeMode = false;
    xResizeRow = false;
    if (rowHeightMode_ == 2) {
        const int64_t top = (xVscroll && rowScrollBar_) ? -int64_t(rowScrollBar_->value()) : 0;
        const int64_t cy = int64_t(y) - top;
        // The first row whose bottom edge lies above cy - buffer is the only candidate: the
        // edges only grow downwards.
        const int64_t from = cy - xResizeBuffer;
        const int r = from < 0 ? 0 : table_.heights().rowAt(from);
        const int rows = std::min(table_.rows(), table_.heights().size());
        if (r >= 0 && r < rows) {
            const int64_t edge = table_.heights().top(r + 1);
            if (edge - xResizeBuffer < cy && cy < edge + xResizeBuffer) {
                xResizeMode = xAllowResizeRows;
                xResizeRow = xAllowResizeRows;
                xResizeRowNum = r;
            }
        }
    }
    if (xResizeRow) {
        setCursor(grid::rowResizeCursor());
        edgeCursorShown_ = true;
    } else if (edgeCursorShown_) {
        // Off the edge the pointer is an arrow again (an owner may have chosen another shape
        // in its MouseMove handler, which ran first).
        if (cursor().shape() == grid::rowResizeCursor().shape())
            setCursor(Qt::ArrowCursor);
        edgeCursorShown_ = false;
    }
}

void MultiLineGridWidget::Event_MouseDrag(int x, int y)
{
    if (!xResizeRow || rowHeightMode_ != 2)
        return;
    const int old = table_.heights().at(xResizeRowNum);
    const int next = std::max(xResizeBuffer + 5, old + y - xLastY);
    table_.setRowHeight(xResizeRowNum, next);
    xVscroll = totalHeight() - height() >= 1;
    if (rowScrollBar_)
        rowScrollBar_->setMaximum(int(std::max<int64_t>(0, totalHeight() - height())));
    xLastX = x;
    xLastY = y;
}
