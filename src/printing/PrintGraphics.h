#pragma once
// The small drawing vocabulary the printed sheets are made of: a text state (font, size, styles,
// colour), string measurement, strings at a baseline, dashes, and the copy of one picture's
// rectangle into another graphics. One unit is one point on paper.
//
// Two graphics speak it: a printer page (PainterGraphics, over a QPainter) and an off-screen
// picture (PrintPicture), which keeps what is drawn on it as a list of drawing steps, each with
// the rectangle it is clipped to. Keeping pictures as steps rather than pixels leaves the text
// of the layout-first sheets as real text in the output, and lets the tests read exact
// positions.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class QPainter;

namespace printing {

struct TextState {
    QString font = QStringLiteral("osaka");
    int size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = QColor(0, 0, 0);
    bool operator==(const TextState &) const = default;
};

// The font a text state draws and measures with (sizes in units, hinting off so that measured
// widths are drawn widths on every device).
QFont fontOf(const TextState &s);

// How text widths are measured: by the fonts themselves unless a measure is set (tests set
// fixed widths so that positions can be checked to the unit). An empty function restores the
// fonts' own.
using TextMeasure = std::function<double(const TextState &, const QString &)>;
#ifndef QUELMO_WITHOUT_TEST_HOOKS
void setTextMeasure(TextMeasure measure);
#endif

class PrintPicture;

// The dashes of a dotted outline: two units every three along each edge, the horizontal edges
// first. f receives each dash as the rectangle of units it covers.
template <class F> void forEachDash(int x, int y, int w, int h, F &&f)
{
    for (int i = 0; i <= w / 3; ++i) {
        f(QRect(x + 3 * i, y, 2, 1));
        f(QRect(x + 3 * i, y + h, 2, 1));
    }
    for (int i = 0; i <= h / 3; ++i) {
        f(QRect(x, y + 3 * i, 1, 2));
        f(QRect(x + w, y + 3 * i, 1, 2));
    }
}

class PrintGraphics {
public:
    virtual ~PrintGraphics() = default;

    TextState state;

    void setTextFont(const QString &name) { state.font = name; }
    void setTextSize(int size) { state.size = size; }
    int textSize() const { return state.size; }
    void setBold(bool on) { state.bold = on; }
    void setItalic(bool on) { state.italic = on; }
    void setUnderline(bool on) { state.underline = on; }
    void setForeColor(const QColor &c) { state.color = c; }

    // Width of the text in the current font and style.
    double StringWidth(const QString &text) const;
    // Text whose baseline starts at (x, y), no wrapping.
    virtual void DrawString(const QString &text, int x, int y) = 0;
    // The same text showing only inside within (in the units DrawString takes, before the
    // view's shift), as well as inside the view.
    virtual void DrawStringWithin(const QString &text, int x, int y, const QRect &within) = 0;
    // A line with both end points drawn, in the current colour.
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    // A dotted outline of the rectangle (see forEachDash) in the current colour.
    virtual void DrawDots(int x, int y, int w, int h);
    // Copies the source rectangle of the picture unscaled to the destination's top left; only
    // the part inside both the destination rectangle and the picture reaches this graphics.
    virtual void DrawPicture(const PrintPicture &picture, int dx, int dy, int dw, int dh, int sx,
                             int sy, int sw, int sh) = 0;

    // What is drawn from now on moves dx units right and shows only inside clip (in this
    // graphics' own coordinates); a null clip shows everything. One view holds for a whole part
    // of a sheet, so a sheet clips once, not at every item.
    void setView(int dx, const QRect &clip) { viewDx_ = dx; viewClip_ = clip; viewChanged(); }
    void clearView() { setView(0, QRect()); }

protected:
    virtual void viewChanged() {}
    int viewDx_ = 0;
    QRect viewClip_;
};

// One drawing step of a picture. A line is kept as the filled rectangle it covers, a dotted
// outline as its rectangle (a frame is hundreds of dashes; a picture keeps it as one step).
struct PictureOp {
    enum Kind { Text, Fill, Dots } kind = Text;
    QString text;      // Text: the string
    TextState state;   // font, size, styles, colour
    QPoint at;         // Text: baseline origin
    QRect area;        // Fill: the covered units; Dots: the outlined rectangle (x, y, w, h)
    QRect clip;        // where the step may show, in picture coordinates
};

class PrintPicture : public PrintGraphics {
public:
    PrintPicture(int width, int height) : width_(width), height_(height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    QRect bounds() const { return QRect(0, 0, width_, height_); }
    const std::vector<PictureOp> &ops() const { return ops_; }
    // Where a step may show: the picture, within the current view.
    QRect visible() const { return viewClip_.isNull() ? bounds() : bounds() & viewClip_; }

    void DrawString(const QString &text, int x, int y) override;
    void DrawStringWithin(const QString &text, int x, int y, const QRect &within) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void DrawDots(int x, int y, int w, int h) override;
    void DrawPicture(const PrintPicture &picture, int dx, int dy, int dw, int dh, int sx, int sy,
                     int sw, int sh) override;

private:
    void add(PictureOp op);

    int width_;
    int height_;
    std::vector<PictureOp> ops_;
};

// The visible rectangle of a copy, in destination coordinates, and the shift from source to
// destination; empty when nothing of the picture shows.
QRect copyWindow(const PrintPicture &picture, int dx, int dy, int dw, int dh, int sx, int sy,
                 int sw, int sh);

class PainterGraphics : public PrintGraphics {
public:
    explicit PainterGraphics(QPainter &painter) : p_(painter) {}
    ~PainterGraphics() override { flush(); }

    void DrawString(const QString &text, int x, int y) override;
    void DrawStringWithin(const QString &text, int x, int y, const QRect &within) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void DrawDots(int x, int y, int w, int h) override;
    void DrawPicture(const PrintPicture &picture, int dx, int dy, int dw, int dh, int sx, int sy,
                     int sw, int sh) override;
    // Puts the lines and dotted outlines drawn so far on the page; before the sheet ends.
    void flush();
    // Every colour drawn from now on as its grey (a print the user asked for in greys).
    void setGrayscale(bool on)
    {
        gray_ = on;
        havePen_ = false;
    }

protected:
    void viewChanged() override;

private:
    // A dotted edge: units start to start + length − 1 along a row (horizontal) or a column of
    // units, dashes of two units every three from start; the same edge of two neighbouring
    // outlines is one run.
    struct DotRun {
        int at;     // the row (horizontal) or column (vertical) of units
        int start;
        int length;
        auto operator<=>(const DotRun &) const = default;
    };
    void useText(const TextState &s);
    void useClip(const QRect &clip);
    void fill(const QRect &area, const QColor &color);
    void dots(const QRect &outline, const QRect &clip, const QColor &color);
    void addRun(std::vector<DotRun> &runs, int at, int start, int span, int lo, int hi);
    void strokeRuns(std::vector<DotRun> &runs, bool horizontal);
    QColor shade(const QColor &c) const;

    QPainter &p_;
    // The font, pen and clip last given to the painter: each change costs the output a state
    // change, so an unchanged one is not given again.
    bool haveFont_ = false;
    TextState font_;
    bool havePen_ = false;
    QColor pen_;
    QRect clip_; // null: no clipping
    bool gray_ = false;
    // Lines and dotted edges of one colour waiting to go on the page together, at the end of
    // the sheet: a table's frames are thousands of edges, and one stroke of one path with a
    // dash pattern costs the output a few bytes an edge where a rectangle a dash costs hundreds.
    // Frames lie over the texts, as each frame over its own cell's text.
    std::vector<QRectF> dashes_;
    std::vector<DotRun> rows_, columns_;
    QColor dashColor_;
};

} // namespace printing
