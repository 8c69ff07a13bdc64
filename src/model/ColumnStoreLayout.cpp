// The text table's layout changes: rows and columns inserted, removed, resized and put in a new
// order, and the column blocks laid out again.

#include "model/ColumnStore.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace model {

void ColumnStore::redim(int lastRow, int lastCol)
{
    settle();
    const int nr = std::max(0, lastRow + 1);
    const int nc = std::max(0, lastCol + 1);
    if (nc > cols() || (nr > rows_ && nr > 0))
        allocationPoint(); // more columns, or longer lists of where the texts lie
    if (nr > rows_) {
        // Every column has its room before any takes the rows: memory running out leaves
        // the table as it was.
        for (Slot &slot : cols_)
            if (slot.p) {
                allocationPoint();
                keepLengths(*slot.p, size_t(nr)); // the new rows are empty
                slot.p->lens.reserve(size_t(nr));
                slot.p->bases.reserve(groupCount(nr));
            }
    }
    if (nc < cols())
        changedRows.markAll(); // texts go with their columns
    else if (nr > rows_)
        changedRows.mark(rows_, nr - 1);
    cols_.resize(size_t(nc));
    if (nr == 0) {
        clearRows();
        return;
    }
    for (Slot &slot : cols_) {
        if (!slot.p)
            continue;
        Column &col = *slot.p;
        if (nr < rows_) {
            size_t gone = 0;
            for (size_t r = size_t(nr); r < size_t(rows_); ++r)
                gone += release(col, r);
            col.live -= gone;
            setRows(col, size_t(nr));
            col.bases.setSize(groupCount(nr));
            col.tail = std::min(col.tail, col.bases.size() - 1);
            if (col.ordered)
                col.text.setSize(usedEnd(col, size_t(nr))); // the texts of the last rows lie last
        } else if (nr > rows_) {
            // New rows are empty; new groups are empty and begin at the block's end.
            const size_t had = size_t(rows_), groups = col.bases.size();
            col.lens.setSize(size_t(nr));
            std::memset(col.lens.data() + had, 0, size_t(nr) - had);
            col.bases.setSize(groupCount(nr));
            for (size_t g = groups; g < col.bases.size(); ++g)
                col.bases[g] = uint32_t(col.text.size());
        }
    }
    rows_ = nr;
    if (!hasText())
        loadNext_ = 0;
}

void ColumnStore::views(const int *rows, size_t count, int c, CellView *out) const
{
    const Column *p = c >= 0 && c < cols() ? cols_[size_t(c)].p.get() : nullptr;
    if (!p) {
        std::fill(out, out + count, CellView());
        return;
    }
    const Column &col = *p;
    // A group of rows at a time, in two passes over it: the lengths a row's place is counted
    // from and its group's start asked for, then each text found and asked for (they are there
    // by then), so that the waits of a whole group overlap. The caller reads the texts after.
    constexpr size_t kGroup = 32;
    for (size_t from = 0; from < count; from += kGroup) {
        const size_t n = std::min(kGroup, count - from);
        const int *group = rows + from;
        for (size_t k = 0; k < n; ++k) {
            const size_t r = size_t(group[k]);
            if (r >= size_t(rows_))
                continue;
            if (!col.same) {
                const uint8_t *lens = col.lens.data() + (r & ~kMask);
                __builtin_prefetch(lens);
                __builtin_prefetch(lens + (r & kMask));
            }
            __builtin_prefetch(&col.bases[r >> kShift]);
        }
        for (size_t k = 0; k < n; ++k) {
            CellView &v = out[from + k];
            v = view(group[k], c);
            const size_t bytes = size_t(v.size()) * (v.form() == CellView::Form::Utf16 ? 2 : 1);
            if (bytes > 0) {
                __builtin_prefetch(v.data());
                __builtin_prefetch(static_cast<const char *>(v.data()) + bytes - 1);
            }
        }
    }
}

void ColumnStore::insertRows(int at, int n)
{
    settle();
    at = std::clamp(at, 0, rows_);
    if (n <= 0)
        return;
    const size_t rows = size_t(rows_) + size_t(n);
    // Every column has its room (and its groups in order) before any takes the rows: memory
    // running out leaves the table as it was.
    for (Slot &slot : cols_) {
        if (!slot.p)
            continue;
        Column &col = *slot.p;
        if (!col.ordered)
            compact(col, 0);
        keepLengths(col, rows); // the new rows are empty
        roomFor(col.lens, rows);
        roomFor(col.bases, groupCount(int(rows)));
    }
    for (Slot &slot : cols_)
        if (slot.p)
            shiftRows(*slot.p, size_t(at), size_t(n), true);
    rows_ = int(rows);
    for (int k = 0; k < n; ++k)
        changedRows.inserted(at);
}

void ColumnStore::removeRows(int at, int n)
{
    if (at < 0 || at >= rows_ || n <= 0)
        return;
    n = std::min(n, rows_ - at);
    settle();
    for (Slot &slot : cols_)
        if (slot.p && !slot.p->ordered)
            compact(*slot.p, 0);
    for (Slot &slot : cols_) {
        if (!slot.p)
            continue;
        Column &col = *slot.p;
        size_t gone = 0;
        for (size_t r = size_t(at); r < size_t(at) + size_t(n); ++r)
            gone += release(col, r);
        col.live -= gone;
        shiftRows(col, size_t(at), size_t(n), false);
        // The removed texts' units stay where they lay, between two groups, until they
        // outweigh a quarter of the live text: then the groups close up in place.
        if (col.text.size() - col.live > col.live / 4 + 4096)
            closeGaps(col);
        // A row inserted and removed again (an empty one among IDs) leaves every row one length
        // again: kept once, as the load kept it, later reads need not add the lengths up.
        keepOneLength(col);
    }
    rows_ -= n;
    for (int k = 0; k < n; ++k)
        changedRows.removed(at);
    if (rows_ == 0)
        clearRows();
}

void ColumnStore::layOutInRowOrder() noexcept
{
    settle();
    for (Slot &slot : cols_) {
        if (!slot.p || slot.p->text.size() == slot.p->live)
            continue;
        Column &col = *slot.p;
        if (col.ordered) {
            closeGaps(col);
            continue;
        }
        try {
            compact(col, 0);
        } catch (const std::bad_alloc &) {
        }
    }
    fitBlocks();
}

void ColumnStore::fitBlocks() noexcept
{
    settle();
    for (Slot &slot : cols_) {
        if (!slot.p)
            continue;
        slot.p->text.shrinkToFit();
        slot.p->lens.shrinkToFit();
        keepOneLength(*slot.p);
        slot.p->bases.shrinkToFit();
    }
}

void ColumnStore::permuteColumns(const std::vector<int> &src)
{
    settle();
    // Columns that only change places leave every row's texts as they were.
    std::vector<bool> kept(cols_.size(), false);
    for (const int c : src)
        if (c >= 0 && c < cols())
            kept[size_t(c)] = true;
    for (size_t c = 0; c < kept.size(); ++c)
        if (!kept[c] && cols_[c].p) {
            changedRows.markAll();
            break;
        }
    std::vector<Slot> next(src.size());
    for (size_t c = 0; c < src.size(); ++c)
        if (src[c] >= 0 && src[c] < cols())
            next[c] = std::move(cols_[size_t(src[c])]);
    cols_ = std::move(next);
    loadNext_ = hasText() ? -1 : 0;
}

void ColumnStore::compact(Column &col, size_t more)
{
    TextBlock next;
    next.takeFormOf(col.text);
    allocationPoint();
    next.reserve(col.live + more);
    size_t tail = 0;
    for (size_t g = 0; g < col.bases.size(); ++g) {
        const uint32_t used = usedOf(col, g);
        const uint32_t at = uint32_t(next.size());
        next.append(col.text.at(col.bases[g]), used);
        col.bases[g] = at;
        if (used)
            tail = g;
    }
    col.text = std::move(next);
    col.ordered = true;
    col.tail = tail;
}

size_t ColumnStore::usedEnd(const Column &col, size_t rows)
{
    for (size_t g = std::min(col.tail + 1, groupCount(int(rows))); g-- > 0;) {
        const uint32_t used = endOf(col, std::min(rows, (g + 1) << kShift) - 1);
        if (used)
            return col.bases[g] + used;
    }
    return 0;
}

void ColumnStore::closeGaps(Column &col) noexcept
{
    const size_t w = col.text.width();
    char *text = col.text.at(0);
    size_t to = 0, tail = 0;
    for (size_t g = 0; g < col.bases.size(); ++g) {
        const uint32_t used = usedOf(col, g);
        if (!used) {
            col.bases[g] = uint32_t(to);
            continue;
        }
        if (col.bases[g] != to)
            std::memmove(text + to * w, text + col.bases[g] * w, used * w);
        col.bases[g] = uint32_t(to);
        to += used;
        tail = g;
    }
    col.text.setSize(to);
    col.tail = tail;
}

// One shiftRows over one column: where its rows lie, and the last group that holds text.
struct ColumnStore::RowShift {
    const size_t at, n, now;
    const bool insert;
    uint8_t *const lens; // null while every row has the length same
    const uint8_t same;
    uint32_t *const bases;
    char *const text;
    const size_t w;
    size_t tail;

    // The units of n rows' texts from the old lengths at row from (or from len, a copy of them).
    uint32_t units(const uint8_t *len, size_t from, size_t n) const { return same ? uint32_t(n) * same : unitsOf(len + from, n); }

    // A group past the rows inserted or removed: old rows src.. in a row, the rest of one old
    // group x and the first rows of the next. Their lengths move as they are (a copy), and their
    // texts are the end of x's and the start of the next's, the second moved up against the
    // first.
    void shifted(size_t g)
    {
        const size_t first = g << kShift, count = std::min(now, first + kGroupRows) - first;
        const size_t src = insert ? first - n : first + n, x = src >> kShift, k = src & kMask;
        const size_t head = std::min(count, kGroupRows - k);
        uint8_t len[kGroupRows];
        if (!same)
            std::memcpy(len, lens + src, count);
        const uint32_t from = units(lens, x << kShift, k);
        const uint32_t part = units(len, 0, head);
        const uint32_t rest = head < count ? units(len, head, count - head) : 0;
        const uint32_t at0 = bases[x] + from;
        if (part && rest) {
            const uint32_t next = bases[x + 1];
            if (next != at0 + part)
                std::memmove(text + (at0 + part) * w, text + next * w, rest * w);
            bases[g] = at0;
        } else {
            bases[g] = part ? at0 : rest ? bases[x + 1]
                                         : 0;
        }
        if (!same)
            std::memcpy(lens + first, len, count);
        if (part || rest)
            tail = std::max(tail, g);
    }

    // The new group g, made from the old rows that come to it: rows before at as they are, the
    // rows inserted empty, and old rows in a row after them, each starting where the one before
    // it ended unless it begins an old group or follows a gap.
    void group(size_t g)
    {
        const size_t first = g << kShift, count = std::min(now, first + kGroupRows) - first;
        if (first >= (insert ? at + n : at)) {
            shifted(g);
            return;
        }
        uint8_t len[kGroupRows];
        struct Stretch {
            uint32_t from, units;
        } stretches[4];
        size_t made = 0;
        size_t prev = SIZE_MAX; // the old row read last, and where it ended
        uint32_t prevEnd = 0;
        for (size_t k = 0; k < count; ++k) {
            const size_t j = first + k;
            if (insert && j >= at && j < at + n) {
                len[k] = 0;
                continue;
            }
            const size_t i = j < at ? j : insert ? j - n
                                                 : j + n;
            const uint8_t l = same ? same : lens[i];
            const uint32_t s = prev + 1 == i && (i & kMask) ? prevEnd
                               : same                       ? uint32_t(i & kMask) * same
                                                            : unitsOf(lens + (i & ~kMask), i & kMask);
            const uint32_t u = unitsOf(l);
            prev = i;
            prevEnd = s + u;
            len[k] = l;
            if (!u)
                continue;
            const uint32_t from = bases[i >> kShift] + s;
            if (made && stretches[made - 1].from + stretches[made - 1].units == from)
                stretches[made - 1].units += u;
            else if (made < 4)
                stretches[made++] = {from, u};
        }
        uint32_t to = made ? stretches[0].from + stretches[0].units : 0;
        for (size_t m = 1; m < made; ++m) {
            if (stretches[m].from != to)
                std::memmove(text + to * w, text + stretches[m].from * w, stretches[m].units * w);
            to += stretches[m].units;
        }
        bases[g] = made ? stretches[0].from : 0;
        if (!same)
            std::memcpy(lens + first, len, count);
        if (made)
            tail = std::max(tail, g);
    }
};

void ColumnStore::shiftRows(Column &col, size_t at, size_t n, bool insert) noexcept
{
    const size_t rows = size_t(rows_), now = insert ? rows + n : rows - n;
    const size_t g0 = at >> kShift, groups = groupCount(int(now));
    if (insert) {
        setRows(col, now);
        col.bases.setSize(groups);
    }
    RowShift shift{at,
                   n,
                   now,
                   insert,
                   col.same ? nullptr : col.lens.data(),
                   col.same,
                   col.bases.data(),
                   col.text.at(0),
                   col.text.width(),
                   g0 ? std::min(col.tail, g0 - 1) : 0};
    if (insert) {
        for (size_t g = groups; g-- > g0;)
            shift.group(g);
    } else {
        for (size_t g = g0; g < groups; ++g)
            shift.group(g);
        setRows(col, now);
        col.bases.setSize(groups);
    }
    col.tail = shift.tail;
}

ColumnStore::TextBlock ColumnStore::widened(Column &col)
{
    TextBlock wide;
    wide.setWidth(2);
    allocationPoint();
    // Room for the write that widens it too.
    wide.reserve(std::max(col.text.capacity(), col.text.size() + 2 * kInlineMax));
    const size_t n = col.text.size();
    if (n)
        TextBlock::widenUnits(wide.at(0), col.text.at(0), n, col.text.page());
    wide.setSize(n);
    // A long text's slot number stays two characters: two bytes become four.
    const size_t rows = col.lens.size();
    for (size_t r = 0; r < rows; ++r) {
        if (col.lens[r] != kEscape)
            continue;
        const size_t at = col.bases[r >> kShift] + startOf(col, r);
        const uint32_t k = slotAt(col, col.text.at(at));
        std::memcpy(wide.at(at), &k, sizeof k);
    }
    col.text.swap(wide);
    return wide;
}

ColumnStore::OrderRoom ColumnStore::orderRoom() const
{
    OrderRoom room;
    if (!hasText())
        return room;
    allocationPoint();
    size_t most = 0;
    for (size_t c = 0; c < cols_.size(); ++c)
        if (cols_[c].p) {
            room.columns.push_back(int(c));
            most = std::max(most, liveBytes(*cols_[c].p));
        }
    // Largest in bytes first: each column's old block is room enough for the next, narrow or wide.
    std::stable_sort(room.columns.begin(), room.columns.end(),
                     [this](int a, int b) { return liveBytes(*cols_[size_t(a)].p) > liveBytes(*cols_[size_t(b)].p); });
    room.lens.reserve(size_t(rows_));
    room.from.reserve(std::min(size_t(rows_), orderStretch(size_t(rows_))));
    room.gathered.reserve((size_t(rows_) + 63) / 64);
    room.bases.reserve(groupCount(rows_));
    room.text.reserveBytes(std::max<size_t>(most, 1));
    return room;
}

void ColumnStore::gatherRows(const Column &col, const std::vector<int> &order, OrderRoom &room, size_t first,
                             size_t end, uint32_t &off, size_t &tail) noexcept
{
    const size_t w = col.text.width();
    const uint8_t same = col.same; // the lengths stay as they are
    uint8_t *lens = room.lens.data();
    uint32_t *from = room.from.data(); // the stretch's own, from row first on
    // Two passes, so that neither waits on memory. The lengths first, a byte a row (most of
    // them in the cache), and with them where each text lies; then the texts, whose places
    // are known by then well ahead of the copy.
    for (size_t r = first; r < end; ++r) {
        if (!same && r + kAhead < end) {
            const uint8_t *group = col.lens.data() + (size_t(order[r + kAhead]) & ~kMask);
            __builtin_prefetch(group);
            __builtin_prefetch(group + kGroupRows / 2);
        }
        const size_t s = size_t(order[r]);
        const uint8_t l = lenOf(col, s);
        if (!same)
            lens[r] = l;
        from[r - first] = l ? uint32_t(col.bases[s >> kShift] + startOf(col, s)) : 0;
    }
    char *to = room.text.at(0);
    for (size_t r = first; r < end; ++r) {
        if (r + kFar < end)
            __builtin_prefetch(col.text.at(from[r + kFar - first]));
        if ((r & kMask) == 0)
            room.bases[r >> kShift] = off;
        const uint8_t l = same ? same : lens[r];
        if (l) {
            const uint32_t len = unitsOf(l);
            copyBytes(to + off * w, col.text.at(from[r - first]), len * w);
            off += len;
            tail = r >> kShift;
        }
    }
}

void ColumnStore::dropGathered(Column &col, const uint64_t *gathered) noexcept
{
    const size_t w = col.text.width(), rows = col.lens.size();
    uint8_t *lens = col.lens.data();
    char *text = col.text.at(0);
    size_t to = 0;
    for (size_t g = 0; g < col.bases.size(); ++g) {
        size_t at = col.bases[g];
        col.bases[g] = uint32_t(to);
        // The living texts that lie one after another move in one piece.
        size_t run = at, units = 0;
        const auto flush = [&] {
            if (units && run != to)
                std::memmove(text + to * w, text + run * w, units * w);
            to += units;
            units = 0;
        };
        for (size_t r = g << kShift, last = std::min(rows, (g + 1) << kShift); r < last; ++r) {
            const uint32_t len = unitsOf(lens[r]);
            if ((gathered[r >> 6] >> (r & 63)) & 1u) {
                flush();
                lens[r] = 0;
                run = at + len;
            } else {
                units += len;
            }
            at += len;
        }
        flush();
    }
    col.text.setSize(to);
    col.text.discardPast(to);
}

void ColumnStore::permuteRows(const std::vector<int> &order, OrderRoom &room) noexcept
{
    if (order.size() != size_t(rows_))
        return;
    settle();
    changedRows.markAll();
    const size_t rows = size_t(rows_), groups = groupCount(rows_), stretch = orderStretch(rows);
    const size_t words = (rows + 63) / 64;
    const int head = room.columns.empty() ? -1 : room.columns.front();
    const size_t largest = head >= 0 && head < cols() && cols_[size_t(head)].p ? liveBytes(*cols_[size_t(head)].p) : 0;
    for (size_t i = 0; i < room.columns.size(); ++i) {
        const int c = room.columns[i];
        if (c < 0 || c >= cols())
            continue;
        if (!cols_[size_t(c)].p)
            continue;
        Column &col = *cols_[size_t(c)].p;
        if (room.lens.capacity() < rows || room.from.capacity() < std::min(rows, stretch) ||
            room.gathered.capacity() < words || room.bases.capacity() < groups ||
            room.text.byteCapacity() < liveBytes(col))
            continue; // not the table the room was made for
        // A column whose rows all have one length, or whose groups do not lie in order, is
        // gathered whole, and so is one no larger than a stretch of the largest: held twice, it
        // takes no more than the largest does. The others give back what they gave to the room
        // as they go.
        const bool inPlaces = !col.same && col.ordered && liveBytes(col) * kOrderPasses > largest;
        room.lens.setSize(rows);
        room.from.setSize(std::min(rows, stretch));
        room.bases.setSize(groups);
        room.gathered.setSize(words);
        if (inPlaces)
            std::fill(room.gathered.begin(), room.gathered.end(), uint64_t(0));
        room.text.setSize(0);
        room.text.takeFormOf(col.text);
        uint32_t off = 0;
        size_t tail = 0;
        for (size_t first = 0; first < rows; first += stretch) {
            const size_t end = std::min(rows, first + stretch);
            gatherRows(col, order, room, first, end, off, tail);
            if (!inPlaces || end == rows)
                continue;
            for (size_t r = first; r < end; ++r)
                room.gathered[size_t(order[r]) >> 6] |= uint64_t(1) << (size_t(order[r]) & 63);
            dropGathered(col, room.gathered.data());
        }
        room.text.setSize(off);
        col.text.swap(room.text);
        if (!col.same)
            col.lens.swap(room.lens);
        col.bases.swap(room.bases);
        col.ordered = true;
        col.tail = tail;
        // The old block is all dead now, and the next column needs only as much of it as it
        // holds: the rest goes back to the system.
        const int next = i + 1 < room.columns.size() ? room.columns[i + 1] : -1;
        const size_t needed = next >= 0 && next < cols() && cols_[size_t(next)].p ? liveBytes(*cols_[size_t(next)].p) : 0;
        room.text.discardPast((needed + room.text.width() - 1) / room.text.width());
    }
}

} // namespace model
