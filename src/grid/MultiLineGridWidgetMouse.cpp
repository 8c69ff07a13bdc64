// The canvas grid: presses, releases, pointer movement and row-edge dragging.
//
// Our own double-press rule: a press on a row within doubleClickTicks_ ticks of the last accepted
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
    const int64_t top = (geometry_->rowsOverflow() && rowScrollBar_) ? -int64_t(rowScrollBar_->value()) : 0;
    return geometry_->rowAt(int64_t(y) - top);
}

int MultiLineGridWidget::hitColumn(int x) const { return geometry_->columnAt(x); }

bool MultiLineGridWidget::Event_MouseDown(int x, int y)
{
    pressX_ = x;
    pressY_ = y;
    if (resizeMode_) {
        lastX_ = x;
        lastY_ = y;
        return true;
    }
    const int64_t t = fw::Ticks();
    const int row = hitRow(y);
    const int column = hitColumn(x);
    // A press on another cell leaves the one being edited, or else the one pressed before.
    int leftRow = previousFlag_ ? pressRow_ : -1;
    int leftColumn = previousFlag_ ? pressColumn_ : -1;
    if (editRow_ >= 0 && editColumn_ >= 0) {
        leftRow = editRow_;
        leftColumn = editColumn_;
    }
    if (previousFlag_) {
        previousRow_ = pressRow_;
        previousColumn_ = pressColumn_;
    }
    previousFlag_ = true;
    pressRow_ = row;
    pressColumn_ = column;
    // A second press counts as a double click only on the cell of the first and less than 6
    // pixels from it: a quick click elsewhere is a click of its own, which must not be lost.
    if (t - lastClicked_ < doubleClickTicks_ && row >= 0 && row == previousRow_ && column == previousColumn_ && std::abs(x - lastClickX_) < 6 && std::abs(y - lastClickY_) < 6)
        return false;
    lastClicked_ = t;
    lastClickX_ = x;
    lastClickY_ = y;
    listIndex_ = row;
    Q_EMIT mousePressed(x, y);
    if (row >= 0 && column >= 0 && leftRow >= 0 && leftColumn >= 0 && (leftRow != row || leftColumn != column))
        Q_EMIT cellLostFocus(leftRow, leftColumn);
    return true;
}

void MultiLineGridWidget::Event_MouseUp(int x, int y)
{
    if (resizingRow_) {
        // The rows changed height: show the new table even while a frame is pending.
        if (highlightFrame_ == HighlightFrame::None)
            redrawCells(-1, -1, 0, 0);
        else
            forceRepaintShowingFrame();
    } else if (std::abs(pressX_ - x) < 6 && std::abs(pressY_ - y) < 6 && pressRow_ >= 0 && pressColumn_ >= 0) {
        bool toggled = false;
        if (!(lastModifiers() & Qt::ShiftModifier)) {
            if (highlightFrame_ == HighlightFrame::Shown)
                highlightFrame_ = HighlightFrame::Erasing;
            if (cells_->cellType(pressRow_, pressColumn_) == model::ColumnKind::CheckBox) {
                // Through the table, which has the grid draw the mark.
                table_.setCheck(pressRow_, pressColumn_, !table_.check(pressRow_, pressColumn_));
                toggled = true;
            }
        } else {
            highlightFrame_ = HighlightFrame::Shown;
            editCell(-1, -1);
        }
        const int row = pressRow_, column = pressColumn_;
        Q_EMIT cellClicked(row, column, x, y);
        // A toggle is a change of the document: tell the owner, after the click.
        if (toggled)
            Q_EMIT checkBoxClicked(row, column);
    }
    pressX_ = -1;
    pressY_ = -1;
    Q_EMIT mouseReleased(pressRow_, pressColumn_);
}

void MultiLineGridWidget::Event_MouseMove(int x, int y)
{
    Q_EMIT mouseMoved(x, y);
    if (!allowResize_)
        return;
    resizeMode_ = false;
    resizingRow_ = false;
    if (rowHeightMode() == 2) {
        const int64_t top = (geometry_->rowsOverflow() && rowScrollBar_) ? -int64_t(rowScrollBar_->value()) : 0;
        const int64_t cy = int64_t(y) - top;
        // The first row whose bottom edge lies above cy - buffer is the only candidate: the
        // edges only grow downwards.
        const int64_t from = cy - resizeBuffer_;
        const int r = from < 0 ? 0 : table_.heights().rowAt(from);
        const int rows = std::min(table_.rows(), table_.heights().size());
        if (r >= 0 && r < rows) {
            const int64_t edge = table_.heights().top(r + 1);
            if (edge - resizeBuffer_ < cy && cy < edge + resizeBuffer_) {
                resizeMode_ = allowResizeRows_;
                resizingRow_ = allowResizeRows_;
                resizeRowNumber_ = r;
            }
        }
    }
    if (resizingRow_) {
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
    if (!resizingRow_ || rowHeightMode() != 2)
        return;
    const int old = table_.heights().at(resizeRowNumber_);
    const int next = std::max(resizeBuffer_ + 5, old + y - lastY_);
    table_.setRowHeight(resizeRowNumber_, next);
    geometry_->setRowsOverflow(geometry_->totalHeight() - height() >= 1);
    if (rowScrollBar_)
        rowScrollBar_->setMaximum(int(std::max<int64_t>(0, geometry_->totalHeight() - height())));
    lastX_ = x;
    lastY_ = y;
}

void MultiLineGridWidget::leaveEvent(QEvent *e)
{
    fw::Canvas::leaveEvent(e);
    Q_EMIT pointerLeft();
}
