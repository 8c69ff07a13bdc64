// The single-line grid's mouse: presses on the cells and the pointer's moves.
#include "grid/SingleLineMouse.h"

#include "grid/SingleLineCells.h"
#include "grid/SingleLineGeometry.h"
#include "grid/SingleLineGridWidget.h"

#include <QMouseEvent>

SingleLineMouse::SingleLineMouse(SingleLineGridWidget &grid) : grid_(grid) {}

void SingleLineMouse::press(const QMouseEvent &e)
{
    const QPoint pos = e.position().toPoint();
    contextual_ = e.button() == Qt::RightButton || (e.button() == Qt::LeftButton && (e.modifiers() & Qt::ControlModifier));
    // The owner hears of the press while an open editor is still open (its context menu
    // depends on that); only then does the click take the focus and end the edit.
    SingleLineGridWidget::Owner *const owner = grid_.owner();
    if (owner && owner->mousePressed(pos.x(), pos.y())) {
        contextual_ = false;
        return;
    }
    // A press anywhere on the cells but the editor ends the edit, focus events or not.
    grid_.editCell(-1, -1);
    grid_.setFocus(Qt::MouseFocusReason);
    int row, column;
    if (!grid_.geometry().cellAt(pos, row, column)) {
        contextual_ = false;
        return;
    }
    const QRect r = grid_.geometry().cellRect(row, column);
    const bool handled = owner && owner->cellClicked(row, column, pos.x() - r.left(), pos.y() - r.top());
    contextual_ = false;
    if (handled)
        return;
    SingleLineCells &cells = grid_.cells();
    if (cells.cellType(row, column) == SingleLineGridWidget::TypeCheckbox) {
        cells.setCellCheck(row, column, !cells.cellCheck(row, column));
        Q_EMIT checkBoxClicked(row, column);
        return;
    }
    grid_.setListIndex(row);
}

void SingleLineMouse::move(const QMouseEvent &e)
{
    const QPoint pos = e.position().toPoint();
    Q_EMIT mouseMoved(pos.x(), pos.y());
}

void SingleLineMouse::contextualPressOnEditor(const QPoint &pos)
{
    contextual_ = true;
    if (SingleLineGridWidget::Owner *const owner = grid_.owner())
        owner->mousePressed(pos.x(), pos.y());
    contextual_ = false;
}
