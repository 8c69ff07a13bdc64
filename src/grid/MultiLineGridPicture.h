#pragma once
// The multi-line grid's off-screen picture: the drawn table for the content rectangle the grid
// shows (not the whole table), kept between paints. Every pixel of it is what a picture of the
// whole table would hold at that place. When the grid shows other offsets or changed size, the
// part the picture already holds moves along and only the uncovered strips are painted, so a
// scroll costs the newly shown rows.

#include <QImage>
#include <QRect>
#include <cstdint>
#include <functional>

class MultiLineGridPicture {
public:
    // Paints the content rectangle from (x0, y0) to (x1, y1) into the picture.
    using PaintRegion = std::function<void(int64_t x0, int64_t y0, int64_t x1, int64_t y1)>;

    const QImage &image() const { return image_; }
    QImage &image() { return image_; }
    // The content point shown at the picture's top-left.
    int64_t left() const { return left_; }
    int64_t top() const { return top_; }
    // False while no picture could be made (none yet, or no memory for one).
    bool valid() const { return valid_; }
    // A content rectangle in the picture's own coordinates.
    QRect inPicture(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const;

    // A white picture of w x h pixels showing the content from (x, y).
    void remake(int w, int h, int64_t x, int64_t y);
    // The picture is w x h pixels showing the content from (x, y): what it held stays, and
    // whatever it did not hold yet is painted.
    void cover(int w, int h, int64_t x, int64_t y, const PaintRegion &paint);

    // Repaints of the table (a full or block repaint each) and blits onto the canvas, counted.
    void countRepaint() { ++repaints_; }
    void countBlit() { ++blits_; }
    int repaints() const { return repaints_; }
    int blits() const { return blits_; }

private:
    QImage image_;
    int64_t left_ = 0, top_ = 0;
    bool valid_ = false;
    int repaints_ = 0;
    int blits_ = 0;
};
