// The list box's events as a view: a resize lays the widths out again, a scroll moves the editor
// with its cell, and the mouse's events go to its mouse.
#include "grid/SingleLineGridWidget.h"

#include <QMouseEvent>

void SingleLineGridWidget::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    if (geometry_->columnWidths().contains(QLatin1Char('%')))
        geometry_->layOut();
    geometry_->updateVerticalRange();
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

void SingleLineGridWidget::mousePressEvent(QMouseEvent *e)
{
    mouse_->press(*e);
}

void SingleLineGridWidget::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The second click of a double click is an ordinary press here.
    mouse_->press(*e);
}

void SingleLineGridWidget::mouseMoveEvent(QMouseEvent *e)
{
    mouse_->move(*e);
}
