#pragma once
// Where a window stands beside another so that it covers none of it (the find window beside its
// document, a message beside the small dialog whose field it is about), or over it (a dialog over
// the window it belongs to).

#include <QPoint>
#include <QRect>
#include <QSize>
#include <initializer_list>

namespace fw {

enum class Side { Right, Left, Below, Above };

// The first of the sides, in the order given, where a window of the size stands whole inside the
// area, a gap away from the other window's frame (beside it on the right or left with their tops
// level, below or above it with their left edges level); where none fits, the fallback. The place
// is kept inside the area (an invalid area: no screen is known, any place goes).
QPoint placeBeside(QSize size, const QRect &other, const QRect &area, std::initializer_list<Side> sides,
                   QPoint fallback);

// Where a window of the size stands centred over the other window, moved only as far as it takes
// to stand whole inside the area (its top left corner inside, where it is larger than the area;
// an invalid area: no screen is known, centred as it is).
QPoint placeOver(QSize size, const QRect &other, const QRect &area);

} // namespace fw
