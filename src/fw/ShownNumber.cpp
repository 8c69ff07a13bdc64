#include "fw/ShownNumber.h"

#include "fw/core/Val.h"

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

} // namespace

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
    if (!isNumber(line))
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
    // As many marks as the room inside the margins holds.
    const int64_t mark = std::max<int64_t>(1, measure(u"#"));
    const int64_t room = width - 2 * int64_t(margin);
    shown.text = room > 0 ? QString(qsizetype(std::min<int64_t>(room / mark, kMostShownDigits)), QLatin1Char('#')) : QString();
    shown.left = margin;
    shown.marks = true;
    return shown;
}

} // namespace fw
