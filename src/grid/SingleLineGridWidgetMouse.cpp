// The list box's geometry, scrolling and mouse: where cells stand on the viewport, the rows'
// scroll range, revealing a cell, and the presses and moves the owner hears of.
#include "grid/SingleLineGridWidget.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>


int SingleLineGridWidget::visibleRows() const
{
    return std::max(1, viewport()->height() / rowHeight_);
}

void SingleLineGridWidget::updateVerticalRange()
{
    QScrollBar *vb = verticalScrollBar();
    vb->setRange(0, std::max(0, listCount() - visibleRows()));
    vb->setPageStep(visibleRows());
}

QRect SingleLineGridWidget::cellRect(int row, int column) const
{
    if (column < 0 || column >= columns_ || row < 0)
        return {};
    const int x = lefts_[size_t(column)] - scrollX_;
    const int y = (row - scrollPosition()) * rowHeight_;
    return QRect(x, y, widths_[size_t(column)], rowHeight_);
}

bool SingleLineGridWidget::cellAt(const QPoint &p, int &row, int &column) const
{
    row = column = -1;
    if (p.y() < 0)
        return false;
    const int r = p.y() / rowHeight_ + scrollPosition();
    const int x = p.x() + scrollX_;
    if (r >= listCount() || x < 0 || x >= totalPixelWidth())
        return false;
    // The first column whose right edge lies beyond x.
    const auto it = std::upper_bound(lefts_.begin() + 1, lefts_.end(), x);
    row = r;
    column = int(it - lefts_.begin()) - 1;
    return column >= 0 && column < columns_;
}
int SingleLineGridWidget::revealCell(int row, int column)
{
    if (row >= 0 && row < listCount()) {
        const int first = scrollPosition(), shown = visibleRows();
        if (row < first)
            setScrollPosition(row);
        else if (row >= first + shown)
            setScrollPosition(row - shown + 1);
    }
    int x = scrollX_;
    if (column >= 0 && column < columns_) {
        const int left = lefts_[size_t(column)], right = lefts_[size_t(column) + 1];
        if (right - x > viewport()->width())
            x = right - viewport()->width();
        if (left < x)
            x = left;
    }
    return x;
}
void SingleLineGridWidget::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    if (widthText_.contains(QLatin1Char('%')))
        layoutWidths();
    updateVerticalRange();
    placeEditor();
}

void SingleLineGridWidget::scrollContentsBy(int, int)
{
    placeEditor();
    repaintCells();
}

void SingleLineGridWidget::showEvent(QShowEvent *e)
{
    QAbstractScrollArea::showEvent(e);
    if (!opened_) {
        opened_ = true;
        Q_EMIT opened();
    }
}
// ---- mouse -------------------------------------------------------------------------------

void SingleLineGridWidget::mousePressEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    contextual_ = e->button() == Qt::RightButton || (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier));
    pressOnCell_ = false;
    // The owner hears of the press while an open editor is still open (its context menu
    // depends on that); only then does the click take the focus and end the edit.
    if (owner_ && owner_->mousePressed(pos.x(), pos.y())) {
        contextual_ = false;
        return;
    }
    // A press anywhere on the cells but the editor ends the edit, focus events or not.
    closeEditor(true);
    setFocus(Qt::MouseFocusReason);
    int row, column;
    if (!cellAt(pos, row, column)) {
        contextual_ = false;
        return;
    }
    pressOnCell_ = true;
    const QRect r = cellRect(row, column);
    const bool handled = owner_ && owner_->cellClicked(row, column, pos.x() - r.left(), pos.y() - r.top());
    contextual_ = false;
    if (handled)
        return;
    if (cellType(row, column) == TypeCheckbox) {
        setCellCheck(row, column, !cellCheck(row, column));
        Q_EMIT checkBoxClicked(row, column);
        return;
    }
    setListIndex(row);
}

void SingleLineGridWidget::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The second click of a double click is an ordinary press here.
    mousePressEvent(e);
}

void SingleLineGridWidget::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    Q_EMIT mouseMoved(pos.x(), pos.y());
}

void SingleLineGridWidget::mouseReleaseEvent(QMouseEvent *)
{
    pressOnCell_ = false;
}

void SingleLineGridWidget::leaveEvent(QEvent *e)
{
    QAbstractScrollArea::leaveEvent(e);
}
