#include "printing/PrintGraphics.h"

#include "fw/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <algorithm>
#include <initializer_list>

namespace printing {

namespace {

// A printed file's text is read back from its glyphs: the PDF writer gives each glyph the first
// character that the font draws with it. Some fonts draw several characters with one glyph, and
// the text then reads back as the other character: the Noto CJK fonts draw kanji with the glyphs
// of the Kangxi radicals (山田 reads back as ⼭⽥), and the Noto and IPA fonts draw ～ as 〜 and
// ― as —. Such a file cannot be searched or copied from, so printing draws a document whose font
// does that in a Japanese font whose glyphs each stand for one character, of the same kind
// (Mincho or Gothic, fixed or proportional), and every other font with that one behind it for
// the characters it lacks.
//
// A font's family as the font list holds it: fontconfig gives Qt a font's family in the
// language of the user's locale where the font names one, so the Japanese fonts are listed as
// 「IPA Pゴシック」 under a Japanese locale and as "IPAPGothic" under any other. Each candidate
// is sought under both its names.
struct FamilyNames {
    const char *latin;
    const char *japanese;
};

QString installedFamily(std::initializer_list<FamilyNames> wanted)
{
    const QStringList families = QFontDatabase::families();
    for (const FamilyNames &want : wanted)
        for (const QString &name : {QString::fromLatin1(want.latin), QString::fromUtf8(want.japanese)})
            for (const QString &family : families)
                if (family.compare(name, Qt::CaseInsensitive) == 0)
                    return family;
    return QString();
}

// The Japanese family printing draws in for a kind of face; the first installed of each list
// (the BIZ UD fonts keep every character apart, the IPA fonts all but a few).
QString textSafeFamily(bool serif, bool mono)
{
    static const QString gothic = installedFamily(
        {{"BIZ UDPGothic", "BIZ UDPゴシック"}, {"IPAPGothic", "IPA Pゴシック"}, {"VL PGothic", "VL Pゴシック"},
            {"BIZ UDGothic", "BIZ UDゴシック"}, {"IPAGothic", "IPAゴシック"}, {"VL Gothic", "VL ゴシック"}});
    static const QString gothicFixed = [] {
        const QString f = installedFamily(
            {{"BIZ UDGothic", "BIZ UDゴシック"}, {"IPAGothic", "IPAゴシック"}, {"VL Gothic", "VL ゴシック"}});
        return f.isEmpty() ? gothic : f;
    }();
    // Without a Mincho whose glyphs keep the characters apart, the face still is a Mincho.
    static const QString mincho = [] {
        const QString f = installedFamily(
            {{"BIZ UDPMincho", "BIZ UDP明朝"}, {"IPAPMincho", "IPA P明朝"}, {"BIZ UDMincho", "BIZ UD明朝"},
                {"IPAMincho", "IPA明朝"}, {"IPAexMincho", "IPAex明朝"}, {"Noto Serif CJK JP", "Noto Serif CJK JP"}});
        return f.isEmpty() ? gothic : f;
    }();
    static const QString minchoFixed = [] {
        const QString f = installedFamily({{"BIZ UDMincho", "BIZ UD明朝"}, {"IPAMincho", "IPA明朝"}});
        return f.isEmpty() ? mincho : f;
    }();
    if (serif)
        return mono ? minchoFixed : mincho;
    return mono ? gothicFixed : gothic;
}

// A Mincho (serif) face by its name ("Sans Serif" is none).
bool looksSerif(const QString &family)
{
    for (const char *word : {"Sans", "Gothic", "ゴシック"})
        if (family.contains(QString::fromUtf8(word), Qt::CaseInsensitive))
            return false;
    for (const char *word : {"明朝", "Mincho", "Serif", "セリフ", "Ming", "Song", "宋体", "楷書", "教科書"})
        if (family.contains(QString::fromUtf8(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// A face of fixed width by its name: the Japanese families whose proportional sisters carry a P
// give no sign of it but their name.
bool looksFixed(const QString &family)
{
    for (const char *fixed : {"IPAGothic", "IPAゴシック", "IPAMincho", "IPA明朝", "BIZ UDGothic", "BIZ UDゴシック",
                              "BIZ UDMincho", "BIZ UD明朝", "VL Gothic", "VL ゴシック", "ＭＳ 明朝", "ＭＳ ゴシック"})
        if (family.compare(QString::fromUtf8(fixed), Qt::CaseInsensitive) == 0)
            return true;
    return family.contains(QStringLiteral("等幅")) || family.contains(QLatin1String("Mono"), Qt::CaseInsensitive);
}

// Whether the font draws one of these characters with the glyph of a character before it in
// the code table, so that its text would read back as that one.
bool mergesCharacters(const QFont &font)
{
    static const char32_t pairs[][2] = {
        {0xFF5E, 0x301C}, // ～ 〜
        {0x2015, 0x2014}, // ― —
        {0x5C71, 0x2F2D}, // 山 ⼭ (a kanji and its Kangxi radical)
        {0x4EBA, 0x2F08}, // 人 ⼈
        {0xFFE5, 0x00A5}, // ￥ ¥
        {0xFFE2, 0x00AC}, // ￢ ¬
    };
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return false;
    auto glyph = [&](char32_t c) {
        const QList<quint32> g = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
        return g.isEmpty() ? 0u : g.front();
    };
    for (const auto &p : pairs) {
        const quint32 later = glyph(p[0]);
        if (later != 0 && later == glyph(p[1]))
            return true;
    }
    return false;
}

struct PrintFace {
    QString family;
    QString behind; // for the characters the family lacks; empty: the system's choice
};

PrintFace printFace(const QString &name)
{
    static QHash<QString, PrintFace> known;
    const auto it = known.constFind(name);
    if (it != known.constEnd())
        return *it;
    const QFont asked = fw::fontFor(name, 12);
    const QFontInfo info(asked);
    const QString resolved = info.family();
    const bool serif = looksSerif(name) || looksSerif(resolved);
    const bool mono = looksFixed(name) || looksFixed(resolved);
    const QString safe = textSafeFamily(serif, mono);
    PrintFace face{name, safe};
    if (!safe.isEmpty()) {
        // A Mincho the system does not have is not printed in the Gothic it offers instead.
        if ((serif && !looksSerif(resolved)) || mergesCharacters(asked))
            face = PrintFace{safe, QString()};
    }
    known.insert(name, face);
    return face;
}

} // namespace

QFont fontOf(const TextState &s)
{
    const PrintFace face = printFace(s.font);
    QFont f = fw::fontFor(face.family, std::max(1, s.size), s.bold, s.italic, s.underline);
    if (!face.behind.isEmpty() && face.behind != face.family)
        f.setFamilies({face.family, face.behind});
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

#ifndef QUELMO_WITHOUT_TEST_HOOKS
void setTextMeasure(TextMeasure measure)
{
    measureOverride() = std::move(measure);
}
#endif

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

void PrintGraphics::DrawDots(int x, int y, int w, int h)
{
    forEachDash(x, y, w, h, [this](const QRect &d) { DrawLine(d.left(), d.top(), d.right(), d.bottom()); });
}

void PrintPicture::add(PictureOp op)
{
    if (!op.clip.isEmpty())
        ops_.push_back(std::move(op));
}

void PrintPicture::DrawString(const QString &text, int x, int y)
{
    DrawStringWithin(text, x, y, QRect());
}

void PrintPicture::DrawStringWithin(const QString &text, int x, int y, const QRect &within)
{
    if (text.isEmpty())
        return;
    PictureOp op;
    op.kind = PictureOp::Text;
    op.text = text;
    op.state = state;
    op.at = QPoint(x + viewDx_, y);
    op.clip = within.isNull() ? visible() : visible() & within.translated(viewDx_, 0);
    add(std::move(op));
}

void PrintPicture::DrawLine(int x1, int y1, int x2, int y2)
{
    PictureOp op;
    op.kind = PictureOp::Fill;
    op.state = state;
    op.area = lineArea(x1 + viewDx_, y1, x2 + viewDx_, y2);
    op.clip = visible() & op.area;
    add(std::move(op));
}

void PrintPicture::DrawDots(int x, int y, int w, int h)
{
    PictureOp op;
    op.kind = PictureOp::Dots;
    op.state = state;
    op.area = QRect(x + viewDx_, y, w, h);
    // The units the dashes may cover: up to one past the right and bottom edges.
    op.clip = visible() & QRect(x + viewDx_, y, std::max(0, w) + 2, std::max(0, h) + 2);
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
    dx += viewDx_;
    const QRect window = copyWindow(picture, dx, dy, dw, dh, sx, sy, sw, sh) & visible();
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

void PainterGraphics::useText(const TextState &s)
{
    if (!haveFont_ || s.font != font_.font || s.size != font_.size || s.bold != font_.bold
        || s.italic != font_.italic || s.underline != font_.underline) {
        p_.setFont(fontOf(s));
        font_ = s;
        haveFont_ = true;
    }
    if (!havePen_ || s.color != pen_) {
        p_.setPen(shade(s.color));
        pen_ = s.color;
        havePen_ = true;
    }
}

QColor PainterGraphics::shade(const QColor &c) const
{
    if (!gray_)
        return c;
    const int g = qGray(c.rgb());
    return QColor(g, g, g, c.alpha());
}

void PainterGraphics::useClip(const QRect &clip)
{
    if (clip == clip_)
        return;
    clip_ = clip;
    if (clip.isNull())
        p_.setClipping(false);
    else
        p_.setClipRect(clip);
}

void PainterGraphics::fill(const QRect &area, const QColor &color)
{
    if (area.isEmpty())
        return;
    if (color != dashColor_)
        flush();
    dashColor_ = color;
    dashes_.emplace_back(area.x(), area.y(), area.width(), area.height());
}

// The part of an edge's dashes inside lo..hi − 1, as runs that each begin a dash: a cut dash
// stays as a run of its own.
void PainterGraphics::addRun(std::vector<DotRun> &runs, int at, int start, int span, int lo, int hi)
{
    int a = std::max(start, lo);
    const int b = std::min(start + span, hi);
    const int phase = (a - start) % 3;
    if (phase == 2) {
        ++a; // in a gap
    } else if (phase == 1) {
        if (a < b)
            runs.push_back({at, a, 1}); // the second unit of a dash
        a += 2;
    }
    if (a < b)
        runs.push_back({at, a, b - a});
}

void PainterGraphics::dots(const QRect &outline, const QRect &clip, const QColor &color)
{
    if (clip.isEmpty())
        return;
    if (color != dashColor_)
        flush();
    dashColor_ = color;
    const int x = outline.x(), y = outline.y();
    const int w = std::max(0, outline.width()), h = std::max(0, outline.height());
    // As forEachDash: w div 3 + 1 dashes of 2 units along each horizontal edge, h div 3 + 1
    // along each vertical one.
    const int hSpan = 3 * (w / 3) + 2, vSpan = 3 * (h / 3) + 2;
    const int left = clip.left(), right = clip.left() + clip.width();
    const int top = clip.top(), bottom = clip.top() + clip.height();
    for (int row : {y, y + h})
        if (row >= top && row < bottom)
            addRun(rows_, row, x, hSpan, left, right);
    for (int column : {x, x + w})
        if (column >= left && column < right)
            addRun(columns_, column, y, vSpan, top, bottom);
}

void PainterGraphics::strokeRuns(std::vector<DotRun> &runs, bool horizontal)
{
    if (runs.empty())
        return;
    // The edges along one row or column of units that meet or overlap are one dotted line, in
    // the rhythm of its first edge: an edge shared by two neighbouring outlines is drawn once,
    // and a table's frames are one line for each of its row and column lines, where each
    // outline's edges would begin their dashes afresh.
    std::sort(runs.begin(), runs.end());
    QPainterPath path;
    DotRun cur = runs.front();
    auto addLine = [&](const DotRun &r) {
        if (horizontal) {
            path.moveTo(r.start, r.at);
            path.lineTo(r.start + r.length, r.at);
        } else {
            path.moveTo(r.at, r.start);
            path.lineTo(r.at, r.start + r.length);
        }
    };
    for (size_t i = 1; i < runs.size(); ++i) {
        const DotRun &r = runs[i];
        const int end = cur.start + cur.length;
        if (r.at == cur.at && r.start <= end + 1) {
            cur.length = std::max(end, r.start + r.length) - cur.start;
            continue;
        }
        addLine(cur);
        cur = r;
    }
    addLine(cur);
    runs.clear();
    // The lines run along the middle of their units; the path's own points stay whole numbers.
    p_.save();
    p_.translate(horizontal ? 0.0 : 0.5, horizontal ? 0.5 : 0.0);
    QPen pen(shade(dashColor_));
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern({2, 1});
    p_.setPen(pen);
    p_.setBrush(Qt::NoBrush);
    p_.drawPath(path);
    p_.restore();
}

void PainterGraphics::flush()
{
    if (dashes_.empty() && rows_.empty() && columns_.empty())
        return;
    // Everything waiting here is cut to where it shows already.
    const QRect clip = clip_;
    useClip(QRect());
    if (!dashes_.empty()) {
        p_.setPen(Qt::NoPen);
        p_.setBrush(shade(dashColor_));
        p_.drawRects(dashes_.data(), int(dashes_.size()));
        p_.setBrush(Qt::NoBrush);
        dashes_.clear();
    }
    strokeRuns(rows_, true);
    strokeRuns(columns_, false);
    havePen_ = false;
    useClip(clip);
}

void PainterGraphics::viewChanged()
{
    useClip(viewClip_);
}

void PainterGraphics::DrawString(const QString &text, int x, int y)
{
    if (text.isEmpty())
        return;
    useText(state);
    useClip(viewClip_);
    p_.drawText(QPointF(x + viewDx_, y), text);
}

void PainterGraphics::DrawStringWithin(const QString &text, int x, int y, const QRect &within)
{
    if (text.isEmpty())
        return;
    QRect clip = within.translated(viewDx_, 0);
    if (!viewClip_.isNull())
        clip &= viewClip_;
    if (clip.isEmpty())
        return;
    useText(state);
    useClip(clip);
    p_.drawText(QPointF(x + viewDx_, y), text);
}

void PainterGraphics::DrawLine(int x1, int y1, int x2, int y2)
{
    QRect a = lineArea(x1 + viewDx_, y1, x2 + viewDx_, y2);
    if (!viewClip_.isNull())
        a &= viewClip_;
    fill(a, state.color);
}

void PainterGraphics::DrawDots(int x, int y, int w, int h)
{
    const QRect outline(x + viewDx_, y, w, h);
    // The units the dashes may cover: up to one past the right and bottom edges.
    QRect clip(outline.x(), outline.y(), std::max(0, w) + 2, std::max(0, h) + 2);
    if (!viewClip_.isNull())
        clip &= viewClip_;
    dots(outline, clip, state.color);
}

void PainterGraphics::DrawPicture(const PrintPicture &picture, int dx, int dy, int dw, int dh,
                                  int sx, int sy, int sw, int sh)
{
    dx += viewDx_;
    QRect window = copyWindow(picture, dx, dy, dw, dh, sx, sy, sw, sh);
    if (!viewClip_.isNull())
        window &= viewClip_;
    if (window.isEmpty())
        return;
    const QPoint shift(dx - sx, dy - sy);
    // Only texts need the painter's clip: each takes the clip of the cell it was copied into,
    // set once for all the text of that cell. Dashes are cut to their window by arithmetic and
    // come after all texts, in the page's own view: frames lie over the copies, as they do when
    // each frame follows its cell's copy.
    for (const PictureOp &op : picture.ops()) {
        if (op.kind != PictureOp::Text)
            continue;
        const QRect clip = op.clip.translated(shift) & window;
        if (clip.isEmpty())
            continue;
        useClip(clip);
        useText(op.state);
        p_.drawText(QPointF(op.at + shift), op.text);
    }
    useClip(viewClip_);
    for (const PictureOp &op : picture.ops()) {
        if (op.kind == PictureOp::Text)
            continue;
        const QRect clip = op.clip.translated(shift) & window;
        if (clip.isEmpty())
            continue;
        if (op.kind == PictureOp::Fill)
            fill(op.area.translated(shift) & clip, op.state.color);
        else
            dots(op.area.translated(shift), clip, op.state.color);
    }
}

} // namespace printing
