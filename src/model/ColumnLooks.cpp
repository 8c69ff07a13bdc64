/*
 * Turns stored codes back into the column enums and keeps the nine per-column lists of ColumnLooks
 * in step as columns are sized, added, inserted, removed, reordered, moved or set. Index checks go
 * by covered(), the shortest list, so an edit only touches entries every list reaches.
 * appendDefault and set are arranged so that running out of memory part way leaves the lists as
 * they were. widthText and totalWidth only read the first n widths.
 */
#include "model/ColumnLooks.h"

#include "model/AllocationFault.h"

#include <algorithm>

namespace model {

namespace {

// Cuts a longer list down to n, then appends fill until it holds n; an n of 0 empties it.
template <typename T>
void resizeList(QList<T> &l, qsizetype n, const T &fill)
{
    if (l.size() > n)
        l.resize(n);
    while (l.size() < n)
        l.append(fill);
}

// Reads from the copy `was`, so an entry already overwritten is never read back: src {1,0} on
// {a,b,c} gives {b,a,c}, the entries past src staying. src's values are not checked here; permute
// checks them first.
template <typename T>
void permuteList(QList<T> &l, const std::vector<int> &src)
{
    if (qsizetype(src.size()) > l.size())
        return;
    allocationPoint(); // the list is copied as it changes
    const QList<T> was = l;
    for (size_t c = 0; c < src.size(); ++c)
        l[qsizetype(c)] = was[src[c]];
}

// A list too short for either index is left as it is.
template <typename T>
void moveInList(QList<T> &l, qsizetype from, qsizetype to)
{
    if (from < l.size() && to < l.size())
        l.move(from, to);
}

} // namespace

// Any code without a case, such as 7, reads as Text.
ColumnKind columnKindFromCode(int32_t code)
{
    switch (code) {
    case int32_t(ColumnKind::CheckBox): return ColumnKind::CheckBox;
    case int32_t(ColumnKind::Link): return ColumnKind::Link;
    default: return ColumnKind::Text;
    }
}

CellAlign cellAlignFromCode(int32_t code)
{
    switch (code) {
    case int32_t(CellAlign::Centre): return CellAlign::Centre;
    case int32_t(CellAlign::Right): return CellAlign::Right;
    case int32_t(CellAlign::DecimalPoint): return CellAlign::DecimalPoint;
    default: return CellAlign::Left;
    }
}

// A negative n counts as 0.
void ColumnLooks::resizeStyles(qsizetype n)
{
    n = std::max<qsizetype>(0, n);
    resizeList(align, n, CellAlign::Left);
    resizeList(decimals, n, 0);
    resizeList(autoDecimals, n, false);
    resizeList(colors, n, QColor(0, 0, 0));
    resizeList(bold, n, false);
    resizeList(italic, n, false);
    resizeList(underline, n, false);
    resizeList(kind, n, ColumnKind::Text);
}

// Empties every list first, since a fresh ColumnLooks starts with one entry in each; n of 0 or
// less leaves the no-columns state.
ColumnLooks ColumnLooks::defaults(qsizetype n, int32_t w)
{
    ColumnLooks l;
    l.resizeStyles(0);
    l.width.clear();
    for (qsizetype c = 0; c < n; ++c)
        l.appendDefault(w);
    return l;
}

void ColumnLooks::appendDefault(int32_t w)
{
    // Every list gets the column or none does: memory running out part way leaves them in step.
    const qsizetype n = width.size(), styles = align.size();
    try {
        width.append(w);
        align.append(CellAlign::Left);
        decimals.append(0);
        autoDecimals.append(false);
        colors.append(QColor(0, 0, 0));
        bold.append(false);
        italic.append(false);
        underline.append(false);
        kind.append(ColumnKind::Text);
    } catch (...) {
        // styles was measured on align, and resizeStyles brings every list but width back to it,
        // undoing any partial append.
        width.resize(n);
        resizeStyles(styles);
        throw;
    }
}

// at == covered() appends after the last column.
bool ColumnLooks::insertDefault(qsizetype at, int32_t w)
{
    if (at < 0 || at > covered())
        return false;
    width.insert(at, w);
    align.insert(at, CellAlign::Left);
    decimals.insert(at, 0);
    autoDecimals.insert(at, false);
    colors.insert(at, QColor(0, 0, 0));
    bold.insert(at, false);
    italic.insert(at, false);
    underline.insert(at, false);
    kind.insert(at, ColumnKind::Text);
    return true;
}

bool ColumnLooks::removeAt(qsizetype at)
{
    if (at < 0 || at >= covered())
        return false;
    width.removeAt(at);
    align.removeAt(at);
    decimals.removeAt(at);
    autoDecimals.removeAt(at);
    colors.removeAt(at);
    bold.removeAt(at);
    italic.removeAt(at);
    underline.removeAt(at);
    kind.removeAt(at);
    return true;
}

void ColumnLooks::permute(const std::vector<int> &src)
{
    // Each value must lie below both src.size() and covered() and appear once: {2,0,1} with three
    // columns passes, while {0,0} returns with nothing changed.
    std::vector<char> seen(src.size(), 0);
    for (const int s : src) {
        if (s < 0 || s >= qsizetype(src.size()) || s >= covered() || seen[size_t(s)])
            return; // not a permutation
        seen[size_t(s)] = 1;
    }
    permuteList(width, src);
    permuteList(align, src);
    permuteList(decimals, src);
    permuteList(autoDecimals, src);
    permuteList(colors, src);
    permuteList(bold, src);
    permuteList(italic, src);
    permuteList(underline, src);
    permuteList(kind, src);
}

// from 2 to 0 on {a,b,c} gives {c,a,b}; from 0 to 2 gives {b,c,a}.
void ColumnLooks::move(qsizetype from, qsizetype to)
{
    if (from < 0 || to < 0 || from >= covered() || to >= covered())
        return;
    moveInList(width, from, to);
    moveInList(align, from, to);
    moveInList(decimals, from, to);
    moveInList(autoDecimals, from, to);
    moveInList(colors, from, to);
    moveInList(bold, from, to);
    moveInList(italic, from, to);
    moveInList(underline, from, to);
    moveInList(kind, from, to);
}

QString ColumnLooks::widthText(qsizetype n) const
{
    // An n past the widths is cut to their count; the reserve allows about four characters a
    // width.
    n = std::min(n, width.size());
    QString s;
    s.reserve(n * 4);
    for (qsizetype i = 0; i < n; ++i) {
        if (i)
            s += QLatin1Char(',');
        s += QString::number(width[i]);
    }
    return s;
}

// Widths 100,80,120 with n = 2 give 180.
int32_t ColumnLooks::totalWidth(qsizetype n) const
{
    n = std::min(n, width.size());
    int32_t t = 0;
    for (qsizetype i = 0; i < n; ++i)
        t += width[i];
    return t;
}

qsizetype ColumnLooks::covered() const
{
    return std::min({width.size(), align.size(), decimals.size(), autoDecimals.size(), colors.size(),
                     bold.size(), italic.size(), underline.size(), kind.size()});
}

// QList::value gives the stated default for an index a list does not reach, so any c, even a
// negative one, yields a full ColumnLook.
ColumnLook ColumnLooks::at(qsizetype c) const
{
    return {colors.value(c, QColor(0, 0, 0)), align.value(c, CellAlign::Left), bold.value(c, false),
            underline.value(c, false), italic.value(c, false), width.value(c, 0),
            decimals.value(c, 0), autoDecimals.value(c, false), kind.value(c, ColumnKind::Text)};
}

bool ColumnLooks::set(qsizetype c, const ColumnLook &look)
{
    if (c < 0 || c >= covered())
        return false;
    // Each list is shared until written: every one is detached first, so that memory running out
    // part way changes nothing.
    colors.detach(), align.detach(), bold.detach(), underline.detach(), italic.detach();
    width.detach(), decimals.detach(), autoDecimals.detach(), kind.detach();
    colors[c] = look.color;
    align[c] = look.align;
    bold[c] = look.bold;
    underline[c] = look.underline;
    italic[c] = look.italic;
    width[c] = look.width;
    decimals[c] = look.decimals;
    autoDecimals[c] = look.autoDecimals;
    kind[c] = look.kind;
    return true;
}

} // namespace model
