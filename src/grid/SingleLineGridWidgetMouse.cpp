// The list box's geometry, scrolling and mouse: where cells stand on the viewport, the rows'
// scroll range, revealing a cell, and the presses and moves the owner hears of.
#include "grid/SingleLineGridWidget.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

namespace fw {

int SingleLineGridWidget::visibleRows() const
{
    return std::max(1, viewport()->height() / m_rowHeight);
}

void SingleLineGridWidget::updateVerticalRange()
{
    QScrollBar *vb = verticalScrollBar();
    vb->setRange(0, std::max(0, ListCount() - visibleRows()));
    vb->setPageStep(visibleRows());
}

QRect SingleLineGridWidget::cellRect(int row, int column) const
{
    if (column < 0 || column >= m_columns || row < 0)
        return {};
    const int x = m_lefts[size_t(column)] - m_scrollX;
    const int y = (row - ScrollPosition()) * m_rowHeight;
    return QRect(x, y, m_widths[size_t(column)], m_rowHeight);
}

bool SingleLineGridWidget::cellAt(const QPoint &p, int &row, int &column) const
{
    row = column = -1;
    if (p.y() < 0)
        return false;
    const int r = p.y() / m_rowHeight + ScrollPosition();
    const int x = p.x() + m_scrollX;
    if (r >= ListCount() || x < 0 || x >= totalPixelWidth())
        return false;
    // The first column whose right edge lies beyond x.
    const auto it = std::upper_bound(m_lefts.begin() + 1, m_lefts.end(), x);
    row = r;
    column = int(it - m_lefts.begin()) - 1;
    return column >= 0 && column < m_columns;
}
int SingleLineGridWidget::RevealCell(int row, int column)
{
    if (row >= 0 && row < ListCount()) {
        const int first = ScrollPosition(), shown = visibleRows();
        if (row < first)
            setScrollPosition(row);
        else if (row >= first + shown)
            setScrollPosition(row - shown + 1);
    }
    int x = m_scrollX;
    if (column >= 0 && column < m_columns) {
        const int left = m_lefts[size_t(column)], right = m_lefts[size_t(column) + 1];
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
    if (m_widthText.contains(QLatin1Char('%')))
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
    if (!m_opened) {
        m_opened = true;
        Q_EMIT opened();
    }
}
// ---- mouse -------------------------------------------------------------------------------

void SingleLineGridWidget::mousePressEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    m_contextual = e->button() == Qt::RightButton
        || (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier));
    m_pressOnCell = false;
    // The owner hears of the press while an open editor is still open (its context menu
    // depends on that); only then does the click take the focus and end the edit.
    if (owner_ && owner_->mousePressed(pos.x(), pos.y())) {
        m_contextual = false;
        return;
    }
    // A press anywhere on the cells but the editor ends the edit, focus events or not.
    closeEditor(true);
    setFocus(Qt::MouseFocusReason);
    int row, column;
    if (!cellAt(pos, row, column)) {
        m_contextual = false;
        return;
    }
    m_pressOnCell = true;
    const QRect r = cellRect(row, column);
    const bool handled = owner_ && owner_->cellClicked(row, column, pos.x() - r.left(), pos.y() - r.top());
    m_contextual = false;
    if (handled)
        return;
    if (CellType(row, column) == TypeCheckbox) {
        setCellCheck(row, column, !CellCheck(row, column));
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
    m_pressOnCell = false;
}

void SingleLineGridWidget::leaveEvent(QEvent *e)
{
    QAbstractScrollArea::leaveEvent(e);
}
} // namespace fw
