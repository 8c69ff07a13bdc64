/*
 * Finds a top-left point for a window: placeBeside tries the given sides in order, placeOver
 * centres it, and both clamp the result through keptInside.
 */
#include "fw/WindowPlace.h"

#include <algorithm>

namespace fw {

namespace {

// The place moved into the area as far as it takes (its top left corner first).
QPoint keptInside(QPoint at, QSize size, const QRect &area)
{
    if (area.isValid()) {
        // right()+1-width is the last x that fits: an area of 0..1919 and a width of 400 allow up
        // to 1520; a window wider than the area is pinned to area.left() by max().
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    return at;
}

} // namespace

QPoint placeBeside(QSize size, const QRect &other, const QRect &area, std::initializer_list<Side> sides,
                   QPoint fallback)
{
    const int gap = 8;
    QPoint at = fallback;
    for (const Side side : sides) {
        QPoint p;
        switch (side) {
        case Side::Right: p = {other.right() + 1 + gap, other.top()}; break;
        case Side::Left: p = {other.left() - gap - size.width(), other.top()}; break;
        case Side::Below: p = {other.left(), other.bottom() + 1 + gap}; break;
        case Side::Above: p = {other.left(), other.top() - gap - size.height()}; break;
        }
        // An invalid area takes the first side as it is; otherwise a side counts only when the
        // whole window fits inside the area.
        if (!area.isValid() || area.contains(QRect(p, size))) {
            at = p;
            break;
        }
    }
    return keptInside(at, size, area);
}

QPoint placeOver(QSize size, const QRect &other, const QRect &area)
{
    const QPoint centred(other.left() + (other.width() - size.width()) / 2,
                         other.top() + (other.height() - size.height()) / 2);
    return keptInside(centred, size, area);
}

} // namespace fw
