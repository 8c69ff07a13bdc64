#pragma once
// An off-screen picture: a 32-bit image with its own Graphics.

#include "fw/Graphics.h"

#include <QImage>
#include <QPainter>
#include <memory>

namespace fw {

class Picture {
public:
    Picture() = default;
    // A white picture of the given size (a size below 1 gives an empty picture).
    Picture(int width, int height);
    ~Picture();
    Picture(Picture &&) noexcept;
    Picture &operator=(Picture &&) noexcept;

    bool isNull() const { return image_.isNull(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    // The picture's Graphics, opened on first use and kept until the picture is closed
    // with endPaint() or destroyed.
    Graphics &graphics();
    void endPaint();
    const QImage &image() const { return image_; }
    QImage &image() { return image_; }

private:
    QImage image_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<Graphics> g_;
};

} // namespace fw
