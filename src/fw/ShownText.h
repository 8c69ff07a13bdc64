#pragma once
// The part of a cell's text that can show in a cell of a given width, so that a text far longer
// than any cell is wide (an imported line of millions of characters) is never measured or drawn
// whole: a glyph is at least half a pixel wide, so more than twice the width in characters never
// shows. Which part depends on the alignment (SingleLineGridWidget::Align*): the start, the end, or the middle.
// The grid and the printed sheets draw cells of many lines with the finer measures below: the
// lines taken one at a time, and of each only the characters its width can show.

#include <QFontMetricsF>
#include <QStringView>

#include <algorithm>
#include <cstdint>

namespace fw {

// No line of at most this many characters is ever cut by shownChars: such a line is drawn whole
// without measuring the font.
constexpr qsizetype kAlwaysShownChars = 256;

// The most characters of one line that a width of units can show, taking no glyph of the font to
// be narrower than a sixteenth of its line height. A longer line is measured and drawn only in
// that part, so that a line of millions of characters costs what can show.
inline qsizetype shownChars(int64_t width, const QFontMetricsF &fm)
{
    const double narrowest = std::max(0.25, fm.height() / 16.0);
    return qsizetype(double(std::clamp<int64_t>(width, 0, INT32_MAX)) / narrowest) + kAlwaysShownChars;
}

// A cut at `at` moved so that it does not split a surrogate pair.
inline qsizetype cutAt(QStringView s, qsizetype at)
{
    return at > 0 && at < s.size() && s[at].isLowSurrogate() ? at - 1 : at;
}

// Which part of a line too long to show whole is shown: its start, its middle or its end.
enum class ShownEnd { Start, Middle, End };

struct LinePiece {
    qsizetype from = 0;
    qsizetype length = 0;
};

// Whether the character that begins at s[i] takes no room of its own: a combining mark, a
// format character (zero-width space, joiners, the byte order mark), a variation selector.
// The second half of a surrogate pair takes none either; its first half stands for the pair.
inline bool takesNoRoom(QStringView s, qsizetype i)
{
    const char16_t u = s[i].unicode();
    if (u < 0x300)
        return u == 0xAD;
    if (QChar::isLowSurrogate(u))
        return true;
    char32_t c = u;
    if (QChar::isHighSurrogate(u) && i + 1 < s.size() && s[i + 1].isLowSurrogate())
        c = QChar::surrogateToUcs4(u, s[i + 1].unicode());
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return true;
    default:
        return false;
    }
}

// Characters that take no room are passed over within this many code units beyond the ones
// counted, so that a run of them can neither hide what follows it nor make a line's shown part
// unbounded.
constexpr qsizetype kMostUncounted = 65536;

// At most `most` characters of the line that take room (and the ones between them that take
// none), taken from the part that shows; the whole line when it is no longer.
inline LinePiece shownPiece(QStringView line, qsizetype most, ShownEnd which)
{
    const qsizetype n = line.size();
    if (n <= most)
        return {0, n};
    // From `at` forwards (or backwards) until `count` characters that take room are passed, and
    // at most `count` + `uncounted` code units.
    auto forward = [&](qsizetype at, qsizetype count, qsizetype uncounted) {
        const qsizetype reach = count + uncounted;
        const qsizetype stop = std::min(n, at + reach);
        while (at < stop && count > 0) {
            if (!takesNoRoom(line, at))
                --count;
            ++at;
        }
        // The pair's second half and the marks on the last character go with it.
        while (at < stop && takesNoRoom(line, at))
            ++at;
        return cutAt(line, at);
    };
    auto backward = [&](qsizetype at, qsizetype count, qsizetype uncounted) {
        const qsizetype reach = count + uncounted;
        const qsizetype stop = std::max<qsizetype>(0, at - reach);
        while (at > stop && count > 0) {
            --at;
            if (!takesNoRoom(line, at))
                --count;
        }
        return cutAt(line, at);
    };
    qsizetype from = 0;
    qsizetype end = n;
    if (which == ShownEnd::Start) {
        end = forward(0, most, kMostUncounted);
    } else if (which == ShownEnd::End) {
        from = backward(n, most, kMostUncounted);
    } else {
        const qsizetype middle = cutAt(line, n / 2);
        from = backward(middle, most / 2, kMostUncounted / 2);
        end = forward(middle, most - most / 2, kMostUncounted / 2);
    }
    return {from, end - from};
}

// How many characters a one-line cell of the width shows at most, and which part of a longer text
// its alignment shows.
inline qsizetype shownRoom(int width) { return 64 + 2 * qsizetype(width > 0 ? width : 0); }
inline ShownEnd shownEndOf(int align)
{
    return align == 3 ? ShownEnd::End : align == 2 ? ShownEnd::Middle : ShownEnd::Start;
}

// Where the part of a one-line cell's text that can show lies in the text.
inline LinePiece shownPart(QStringView text, int align, int width)
{
    return shownPiece(text, shownRoom(width), shownEndOf(align));
}

inline QStringView shownText(QStringView text, int align, int width)
{
    const LinePiece p = shownPart(text, align, width);
    return text.sliced(p.from, p.length);
}

// The lines of a text separated by carriage returns, one at a time, so that a text of a million
// lines is not split whole to reach its first few. An empty text is one empty line, and a text
// ending in a carriage return ends in an empty line, as QString::split gives them.
class TextLines {
public:
    explicit TextLines(QStringView text) : text_(text) {}
    // The next line, or false after the last.
    bool next(QStringView &line)
    {
        if (start_ > text_.size())
            return false;
        qsizetype end = text_.indexOf(QChar(13), start_);
        if (end < 0)
            end = text_.size();
        line = text_.mid(start_, end - start_);
        start_ = end + 1;
        return true;
    }

private:
    QStringView text_;
    qsizetype start_ = 0;
};

} // namespace fw
