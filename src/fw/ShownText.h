#pragma once
// The part of a cell's text that can show in a cell of a given width, so that a text far longer
// than any cell is wide (an imported line of millions of characters) is never measured or drawn
// whole: a glyph is at least half a pixel wide, so more than twice the width in characters never
// shows. Which part depends on the alignment (ListBox::Align*): the start, the end, or the middle.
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

// At most `most` characters of the line, taken from the part that shows; the whole line when
// it is no longer.
inline LinePiece shownPiece(QStringView line, qsizetype most, ShownEnd which)
{
    const qsizetype n = line.size();
    if (n <= most)
        return {0, n};
    qsizetype from = 0;
    if (which == ShownEnd::End)
        from = cutAt(line, n - most);
    else if (which == ShownEnd::Middle)
        from = cutAt(line, (n - most) / 2);
    const qsizetype end = which == ShownEnd::End ? n : cutAt(line, from + most);
    return {from, end - from};
}

inline QStringView shownText(QStringView text, int align, int width)
{
    const qsizetype room = 64 + 2 * qsizetype(width > 0 ? width : 0);
    const ShownEnd which = align == 3 ? ShownEnd::End : align == 2 ? ShownEnd::Middle : ShownEnd::Start;
    const LinePiece p = shownPiece(text, room, which);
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
