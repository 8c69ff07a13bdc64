#include "fw/ShownNumber.h"

#include <algorithm>

namespace fw {

namespace {

// The left edge of the empty cells left of a cell that reach to at (at < 0), or nothing.
std::optional<int64_t> emptyReachLeft(int64_t at, const CellBeside &beside)
{
    int64_t edge = 0;
    for (int step = -1; edge > at; --step) {
        const int64_t w = beside(step);
        if (w < 0)
            return std::nullopt;
        edge -= w;
    }
    return edge;
}

std::optional<int64_t> emptyReachRight(int64_t width, int64_t at, const CellBeside &beside)
{
    int64_t edge = width;
    for (int step = 1; edge < at; ++step) {
        const int64_t w = beside(step);
        if (w < 0)
            return std::nullopt;
        edge += w;
    }
    return edge;
}

bool amountBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000; }
bool amountSign(char16_t c) { return c == u'-' || c == u'+' || c == 0xFF0D || c == 0xFF0B || c == 0x2212; }
bool amountDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= 0xFF10 && c <= 0xFF19); }
bool amountComma(char16_t c) { return c == u',' || c == 0xFF0C; }
bool amountPoint(char16_t c) { return c == u'.' || c == 0xFF0E; }

} // namespace

bool readsAsAmount(QStringView line)
{
    qsizetype i = 0, n = line.size();
    while (i < n && amountBlank(line[i].unicode()))
        ++i;
    while (n > i && amountBlank(line[n - 1].unicode()))
        --n;
    if (i < n && amountSign(line[i].unicode()))
        ++i;
    // The digits before the point: a first group, then, when grouped, groups of three each
    // after a comma.
    qsizetype group = 0, groups = 0;
    bool digits = false;
    for (; i < n && !amountPoint(line[i].unicode()); ++i) {
        const char16_t c = line[i].unicode();
        if (amountDigit(c)) {
            ++group;
            digits = true;
        } else if (amountComma(c)) {
            if (group == 0 || group > 3 || (groups > 0 && group != 3))
                return false;
            ++groups;
            group = 0;
        } else {
            return false;
        }
    }
    if (groups > 0 && group != 3)
        return false;
    if (i < n)
        ++i; // the point
    for (; i < n; ++i) {
        if (!amountDigit(line[i].unicode()))
            return false;
        digits = true;
    }
    return digits;
}

CellBeside rowBeside(int column, int first, int last, std::function<int64_t(int)> widthOf,
                     std::function<bool(int)> showsNothing)
{
    return [=, widthOf = std::move(widthOf), showsNothing = std::move(showsNothing)](int step) -> int64_t {
        const int64_t k = int64_t(column) + step;
        if (k < first || k > last)
            return -1;
        const int64_t w = widthOf(int(k));
        if (w <= 0)
            return 0; // a column of no width shows nothing of its cell
        return showsNothing(int(k)) ? w : -1;
    };
}

std::pair<int, int> columnsReaching(int first, int last, int columns, const std::function<bool(int)> &showsNothing)
{
    first = std::max(0, first);
    last = std::min(columns - 1, last);
    while (first > 0 && showsNothing(first - 1))
        --first;
    while (last < columns - 1 && showsNothing(last + 1))
        ++last;
    return {std::max(0, first - 1), std::min(columns - 1, last + 1)};
}

std::optional<ShownNumber> shownNumber(QStringView line, int64_t width, int margin, const TextMeasure &measure,
                                       const LinePlace &place, const CellBeside &beside)
{
    if (!readsAsAmount(line))
        return std::nullopt;
    ShownNumber shown;
    shown.to = width;
    if (line.size() <= kMostShownDigits) {
        const int64_t advance = measure(line);
        const int64_t left = place(advance);
        const std::optional<int64_t> from = emptyReachLeft(left, beside);
        const std::optional<int64_t> to = from ? emptyReachRight(width, left + advance, beside) : std::nullopt;
        if (to) {
            shown.text = line.toString();
            shown.left = left;
            shown.from = *from;
            shown.to = *to;
            return shown;
        }
    }
    // As many marks as the room inside the margins holds, measured as a row: a mark's width in
    // whole units may be less than it draws, and a row counted from it would end in a cut mark.
    const int64_t mark = std::max<int64_t>(1, measure(u"#"));
    const int64_t room = width - 2 * int64_t(margin);
    int64_t count = room > 0 ? std::min<int64_t>(room / mark, kMostShownDigits) : 0;
    const auto marks = [](int64_t n) { return QString(qsizetype(n), QLatin1Char('#')); };
    if (const int64_t row = count > 0 ? measure(marks(count)) : 0; row > room)
        count = count * room / row;
    while (count > 0 && measure(marks(count)) > room)
        --count;
    shown.text = marks(count);
    shown.left = margin;
    shown.marks = true;
    return shown;
}

} // namespace fw
