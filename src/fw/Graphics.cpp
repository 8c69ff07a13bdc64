/*
 * Draws the Graphics primitives through a painter the caller owns; each primitive returns at once
 * when that painter is null. Font setters only mark the cached QFont stale, and font() rebuilds it
 * through fontFor on the next text call or measurement. Axis-aligned lines and outlines are filled
 * rectangles, so a pen size maps to exact pixel counts.
 */
#include "fw/Graphics.h"

#include "fw/Fonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fw {

Graphics::Graphics(QPainter *painter, int width, int height)
    : p_(painter), width_(width), height_(height)
{
}

Graphics::~Graphics() = default;

void Graphics::setForeColor(const QColor &c) { fore_ = c; }

void Graphics::setTextFont(const QString &name)
{
    // Setting an unchanged value leaves the cached QFont valid.
    if (name != font_) {
        font_ = name;
        fontDirty_ = true;
    }
}

void Graphics::setTextSize(int pixels)
{
    if (pixels != size_) {
        size_ = pixels;
        fontDirty_ = true;
    }
}

void Graphics::setBold(bool on)
{
    if (on != bold_) {
        bold_ = on;
        fontDirty_ = true;
    }
}

void Graphics::setItalic(bool on)
{
    if (on != italic_) {
        italic_ = on;
        fontDirty_ = true;
    }
}

void Graphics::setUnderline(bool on)
{
    if (on != underline_) {
        underline_ = on;
        fontDirty_ = true;
    }
}

const QFont &Graphics::font() const
{
    if (fontDirty_) {
        // A size of 0 means "the default size" of the framework: 12.
        qfont_ = fontFor(font_, size_ > 0 ? size_ : 12, bold_, italic_, underline_);
        fontDirty_ = false;
    }
    return qfont_;
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    if (!p_)
        return;
    // Lines are sets of pixels: fill rectangles so that no antialiasing or pen-cap rule moves
    // a pixel. A pen penWidth() wide extends right/down from the line, as on the original surface.
    const int pw = std::max(1, penWidth_), ph = std::max(1, penHeight_);
    if (x1 == x2 || y1 == y2) {
        const int l = std::min(x1, x2), t = std::min(y1, y2);
        // The pen extends the far end: DrawLine(2, 5, 8, 5) with a 1 by 1 pen fills 7 by 1 pixels
        // at (2, 5), both ends included.
        p_->fillRect(l, t, std::abs(x2 - x1) + pw, std::abs(y2 - y1) + ph, fore_);
        return;
    }
    // Slanted lines go through QPainter's pen, so penHeight is not used and the painter keeps this
    // pen afterwards.
    QPen pen(fore_);
    pen.setWidth(pw);
    p_->setPen(pen);
    p_->drawLine(x1, y1, x2, y2);
}

void Graphics::DrawRect(int x, int y, int w, int h)
{
    if (!p_ || w <= 0 || h <= 0)
        return;
    // The pen is limited to the rectangle: a 5-pixel pen on a 3-wide rectangle fills all 3 columns
    // instead of spilling past its right edge.
    const int pw = std::min(std::max(1, penWidth_), w), ph = std::min(std::max(1, penHeight_), h);
    p_->fillRect(x, y, w, ph, fore_);            // top
    p_->fillRect(x, y + h - ph, w, ph, fore_);   // bottom
    p_->fillRect(x, y, pw, h, fore_);            // left
    p_->fillRect(x + w - pw, y, pw, h, fore_);   // right
}

void Graphics::FillRect(int x, int y, int w, int h)
{
    if (!p_ || w <= 0 || h <= 0)
        return;
    p_->fillRect(x, y, w, h, fore_);
}

void Graphics::DrawDots(const QPoint *points, int count)
{
    if (!p_ || count <= 0)
        return;
    QPen pen(fore_);
    pen.setWidth(1);
    p_->setPen(pen);
    p_->drawPoints(points, count);
}

void Graphics::DrawPicture(const QImage &picture, int x, int y)
{
    if (!p_ || picture.isNull())
        return;
    p_->drawImage(x, y, picture);
}

void Graphics::DrawString(const QString &text, int x, int y)
{
    if (!p_ || text.isEmpty())
        return;
    // Font and pen are set on every call, since other primitives and callers change the painter's
    // state.
    p_->setFont(font());
    p_->setPen(fore_);
    p_->drawText(x, y, text);
}

int Graphics::StringWidth(const QString &text) const
{
    if (text.isEmpty())
        return 0;
    // Cut down, not rounded: an advance of 23.7 gives 23.
    return int(std::floor(QFontMetricsF(font()).horizontalAdvance(text)));
}

} // namespace fw
