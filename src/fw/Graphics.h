#pragma once
// A drawing surface as the grid code sees it: a drawing colour that handlers read and write,
// pen size, font settings and a handful of primitives, over a QPainter. Coordinates are pixels
// of the surface; a font size is in pixels (a stored point meant one pixel at 72 dpi).

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>

class QPainter;
class QImage;

namespace fw {

class Graphics {
public:
    // Draws through the given painter; the painter stays owned by the caller.
    explicit Graphics(QPainter *painter, int width, int height);
    ~Graphics();
    Graphics(const Graphics &) = delete;
    Graphics &operator=(const Graphics &) = delete;

    // The drawing colour: lines, rectangles and text use it.
    QColor ForeColor() const { return fore_; }
    void setForeColor(const QColor &c);

    // The pen of lines and rectangle outlines, in pixels (1 by 1 unless set).
    void setPenSize(int width, int height)
    {
        penWidth_ = width;
        penHeight_ = height;
    }
    int penWidth() const { return penWidth_; }
    int penHeight() const { return penHeight_; }

    QString TextFont() const { return font_; }
    void setTextFont(const QString &name);
    int TextSize() const { return size_; }
    void setTextSize(int pixels);
    void setBold(bool on);
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    bool Italic() const { return italic_; }
#endif
    void setItalic(bool on);
    void setUnderline(bool on);
    // The QFont the settings above give (cached until a setting changes).
    const QFont &font() const;

    // Reuse for another surface area of the same painter (the painter's origin moves with it).
    void resize(int width, int height)
    {
        width_ = width;
        height_ = height;
    }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // A line from (x1, y1) to (x2, y2), both ends included, penWidth() pixels wide.
    void DrawLine(int x1, int y1, int x2, int y2);
    // A rectangle outline of penWidth()/penHeight() inside (x, y, w, h).
    void DrawRect(int x, int y, int w, int h);
    void FillRect(int x, int y, int w, int h);
    // Single pixels at the given points (dotted lines).
    void DrawDots(const QPoint *points, int count);
    void DrawPicture(const QImage &picture, int x, int y);
    // Draws text with its baseline at y; no wrapping.
    void DrawString(const QString &text, int x, int y);
    // The width of text in the current font, cut to whole pixels.
    int StringWidth(const QString &text) const;

    QPainter *painter() const { return p_; }

private:
    int penWidth_ = 1;
    int penHeight_ = 1;

    QPainter *p_;
    int width_;
    int height_;
    QColor fore_ = Qt::black;
    QString font_;
    int size_ = 12;
    bool bold_ = false;
    bool italic_ = false;
    bool underline_ = false;
    mutable QFont qfont_;
    mutable bool fontDirty_ = true;
};

} // namespace fw
