/*
 * Holds an off-screen image and paints on it through a Graphics over a QPainter that graphics()
 * opens only when first needed. endPaint() closes both, and the destructor and both moves call it,
 * so no painter stays open on an image that is moved or destroyed.
 */
#include "fw/Picture.h"

namespace fw {

Picture::Picture(int width, int height)
{
    if (width > 0 && height > 0) {
        image_ = QImage(width, height, QImage::Format_RGB32);
        if (!image_.isNull())
            image_.fill(Qt::white);
    }
}

Picture::~Picture() { endPaint(); }

Picture::Picture(Picture &&o) noexcept
{
    o.endPaint();
    image_ = std::move(o.image_);
}

Picture &Picture::operator=(Picture &&o) noexcept
{
    if (this != &o) {
        endPaint();
        o.endPaint();
        image_ = std::move(o.image_);
    }
    return *this;
}

Graphics &Picture::graphics()
{
    if (!g_) {
        if (!image_.isNull())
            painter_ = std::make_unique<QPainter>(&image_);
        // For a null image painter_ stays null and the Graphics gets a null painter and a 0 by 0
        // size.
        g_ = std::make_unique<Graphics>(painter_.get(), image_.width(), image_.height());
    }
    return *g_;
}

void Picture::endPaint()
{
    // The Graphics goes first because it was built on painter_'s pointer.
    g_.reset();
    painter_.reset();
}

} // namespace fw
