/*
 * Keeps an off-screen picture of one rectangle of the grid's content, placed by its content-space
 * top-left corner. cover moves or resizes it, copies the pixels the old and new rectangles share,
 * and calls the painter only for the strips outside them.
 */
#include "grid/MultiLineGridPicture.h"

#include <QPainter>
#include <algorithm>

QRect MultiLineGridPicture::inPicture(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const
{
    // Shifts a content-space rectangle by the picture's corner, e.g. x0 150 with left_ 100 gives
    // 50.
    return QRect(int(x0 - left_), int(y0 - top_), int(x1 - x0), int(y1 - y0));
}

void MultiLineGridPicture::remake(int w, int h, int64_t x, int64_t y)
{
    image_ = QImage();
    QImage pic(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    // A failed allocation leaves the picture invalid, so cover then paints nothing.
    if (pic.isNull()) {
        valid_ = false;
        return;
    }
    pic.fill(Qt::white);
    image_ = std::move(pic);
    left_ = x;
    top_ = y;
    valid_ = true;
}

void MultiLineGridPicture::cover(int w, int h, int64_t x, int64_t y, const PaintRegion &paint)
{
    w = std::max(1, w);
    h = std::max(1, h);
    if (valid_ && image_.width() == w && image_.height() == h && left_ == x && top_ == y)
        return;
    // Taken before remake replaces image_, so its pixels can still be copied into the new picture.
    const QImage old = valid_ ? image_ : QImage();
    const int64_t ox = left_, oy = top_;
    remake(w, h, x, y);
    if (!valid_)
        return;
    if (old.isNull()) {
        paint(x, y, x + w, y + h);
        return;
    }
    // Keep what the old picture holds, paint the rest.
    {
        QPainter p(&image_);
        p.drawImage(QPoint(int(ox - x), int(oy - y)), old);
    }
    const int64_t ix0 = std::max(x, ox), iy0 = std::max(y, oy);
    const int64_t ix1 = std::min(x + w, ox + old.width()), iy1 = std::min(y + h, oy + old.height());
    if (ix0 >= ix1 || iy0 >= iy1) {
        paint(x, y, x + w, y + h);
        return;
    }
    // Full-width strips above and below the shared part, then the left and right pieces between
    // them, so no pixel is painted twice; moving down by 10 at height 100 paints only the bottom
    // 10 rows.
    if (iy0 > y)
        paint(x, y, x + w, iy0);
    if (iy1 < y + h)
        paint(x, iy1, x + w, y + h);
    if (ix0 > x)
        paint(x, iy0, ix0, iy1);
    if (ix1 < x + w)
        paint(ix1, iy0, x + w, iy1);
}
