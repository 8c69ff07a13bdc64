#include "printing/PrintGraphics.h"

#include "fw/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace printing {

QFont fontOf(const TextState &s)
{
    QFont f = fw::fontFor(s.font, std::max(1, s.size), s.bold, s.italic, s.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {
TextMeasure &measureOverride()
{
    static TextMeasure m;
    return m;
}
} // namespace

void setTextMeasure(TextMeasure measure)
{
    measureOverride() = std::move(measure);
}

double PrintGraphics::StringWidth(const QString &text) const
{
    if (const TextMeasure &m = measureOverride())
        return m(state, text);
    return QFontMetricsF(fontOf(state)).horizontalAdvance(text);
}

namespace {
QRect lineArea(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
}
} // namespace

void PrintPicture::add(PictureOp op)
{
    if (!op.clip.isEmpty())
        ops_.push_back(std::move(op));
}

void PrintPicture::DrawString(const QString &text, int x, int y)
{
    if (text.isEmpty())
        return;
    PictureOp op;
    op.kind = PictureOp::Text;
    op.text = text;
    op.state = state;
    op.at = QPoint(x, y);
    op.clip = bounds();
    add(std::move(op));
}

void PrintPicture::DrawLine(int x1, int y1, int x2, int y2)
{
    PictureOp op;
    op.kind = PictureOp::Fill;
    op.state = state;
    op.area = lineArea(x1, y1, x2, y2);
    op.clip = bounds() & op.area;
    add(std::move(op));
}

QRect copyWindow(const PrintPicture &picture, int dx, int dy, int dw, int dh, int sx, int sy,
                 int sw, int sh)
{
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return {};
    const QRect source = QRect(sx, sy, std::min(sw, dw), std::min(sh, dh)) & picture.bounds();
    return source.translated(dx - sx, dy - sy);
}

void PrintPicture::DrawPicture(const PrintPicture &picture, int dx, int dy, int dw, int dh, int sx,
                               int sy, int sw, int sh)
{
    const QRect window = copyWindow(picture, dx, dy, dw, dh, sx, sy, sw, sh) & bounds();
    if (window.isEmpty())
        return;
    const QPoint shift(dx - sx, dy - sy);
    for (const PictureOp &src : picture.ops()) {
        PictureOp op = src;
        op.at += shift;
        op.area.translate(shift);
        op.clip = src.clip.translated(shift) & window;
        add(std::move(op));
    }
}

void PainterGraphics::DrawString(const QString &text, int x, int y)
{
    if (text.isEmpty())
        return;
    p_.setFont(fontOf(state));
    p_.setPen(state.color);
    p_.drawText(QPointF(x, y), text);
}

void PainterGraphics::DrawLine(int x1, int y1, int x2, int y2)
{
    const QRect a = lineArea(x1, y1, x2, y2);
    p_.fillRect(QRectF(a.x(), a.y(), a.width(), a.height()), state.color);
}

void PainterGraphics::DrawPicture(const PrintPicture &picture, int dx, int dy, int dw, int dh,
                                  int sx, int sy, int sw, int sh)
{
    const QRect window = copyWindow(picture, dx, dy, dw, dh, sx, sy, sw, sh);
    if (window.isEmpty())
        return;
    const QPoint shift(dx - sx, dy - sy);
    for (const PictureOp &op : picture.ops()) {
        const QRect clip = op.clip.translated(shift) & window;
        if (clip.isEmpty())
            continue;
        p_.save();
        p_.setClipRect(clip, Qt::IntersectClip);
        if (op.kind == PictureOp::Fill) {
            const QRect a = op.area.translated(shift);
            p_.fillRect(QRectF(a.x(), a.y(), a.width(), a.height()), op.state.color);
        } else {
            p_.setFont(fontOf(op.state));
            p_.setPen(op.state.color);
            p_.drawText(QPointF(op.at + shift), op.text);
        }
        p_.restore();
    }
}

} // namespace printing
