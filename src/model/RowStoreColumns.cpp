// A column inserted into or removed from the rows of a RowStore, and the columns put in a new
// order: each row's block narrowed or widened where it lies while that pays, laid out anew when not.

#include "model/RowStore.h"

#include "fw/core/MappedMemory.h"
#include "model/AllocationFault.h"
#include "model/RowStoreBlocks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace model {

using namespace cellblocks;

void RowStore::readNarrowed(const char16_t *b, Narrowing &k) const noexcept
{
    const int n = cols_, m = n - 1;
    const Form f = formOf(b);
    for (int c = 0; c < n; ++c) {
        k.ends[size_t(c)] = byteEndIn(b, n, f, c);
        k.bytes[size_t(c)] = bytesIn(b, n, f, c);
    }
    k.texts = b + headFor(f, n);
    k.total = unitEnd(k.ends[size_t(n) - 1]);
    k.cutFrom = k.at ? unitEnd(k.ends[size_t(k.at) - 1]) : 0;
    k.cutTo = unitEnd(k.ends[size_t(k.at)]);
    k.kept = k.total - (k.cutTo - k.cutFrom);
    k.own = false;
    if (b[0] & kWords) {
        // The marks move left with their texts.
        const char16_t *w = k.texts + k.total;
        for (int c = 0; c < m; ++c) {
            const uint32_t x = loadWord(w, c < k.at ? c : c + 1);
            k.words[size_t(c)] = x;
            k.own |= x != 0;
        }
    }
    k.units = k.kept == 0 && !k.own ? 0 : unitsFor(m, k.kept, k.own);
}

void RowStore::writeNarrowed(char16_t *to, const Narrowing &k) noexcept
{
    // The head first: it ends at or before the old texts, whose ends are read already. Then the
    // texts each side of the cut, moved down, and the words, read already.
    const int m = k.columns;
    const uint32_t cut = k.cutTo - k.cutFrom;
    const Form f = formFor(m, k.kept);
    char16_t *out = to + headFor(f, m);
    writeHead(
        to, m, f, [&](int c) { return c < k.at ? k.ends[size_t(c)] : k.ends[size_t(c) + 1] - 2 * cut; },
        [&](int c) { return k.bytes[size_t(c < k.at ? c : c + 1)] != 0; });
    std::memmove(out, k.texts, size_t(k.cutFrom) * sizeof(char16_t));
    std::memmove(out + k.cutFrom, k.texts + k.cutTo, size_t(k.total - k.cutTo) * sizeof(char16_t));
    if (k.own) {
        to[0] |= kWords;
        std::memcpy(out + k.kept, k.words.data(), size_t(m) * sizeof(uint32_t));
    }
}

bool RowStore::fewRowsOutOfOrder(RowsAside &aside, size_t limit) const
{
    // A row written again lies at the end of the region blocks were taken from then: a short run
    // of rows in another region than the rows on both sides of it, or a block past the rows of
    // its region that follow it. Such rows go aside, so that the others keep their order in each
    // region; any other disorder makes the rows too many.
    constexpr size_t kShortRun = 64;
    std::array<uint32_t, kSlots> last{}, beforeLast{};
    std::array<size_t, kSlots> lastRow{};
    std::array<bool, kSlots> seen{}, seenBefore{};
    const size_t count = rows_.size();
    const auto slotOf = [this](size_t r) { return size_t(rows_[r] >> kSlotShift); };
    const auto putAside = [&](size_t r) {
        if (aside.rows.size() >= limit)
            return false;
        aside.rows.push_back(uint32_t(r));
        return true;
    };
    size_t before = count, r = 0; // before: the last row with a block of the run before
    while (r < count && !rows_[r])
        ++r;
    while (r < count) {
        const size_t slot = slotOf(r);
        size_t end = r, length = 0, after = r;
        while (after < count && (!rows_[after] || slotOf(after) == slot)) {
            if (rows_[after]) {
                end = after;
                ++length;
            }
            ++after;
        }
        // after: the next row with a block, in another region (or count).
        if (length <= kShortRun && before < count && after < count && slotOf(before) == slotOf(after)) {
            for (size_t i = r; i <= end; ++i)
                if (rows_[i] && !putAside(i))
                    return false;
            r = after;
            continue;
        }
        for (size_t i = r; i <= end; ++i) {
            if (!rows_[i])
                continue;
            const uint32_t place = rows_[i] & kPlaceMask;
            if (seen[slot] && place <= last[slot]) {
                // The row before it in the region lies past it: that one goes aside when this one
                // follows the rows before that, else this one.
                const bool culprit = !seenBefore[slot] || place > beforeLast[slot];
                if (!putAside(culprit ? lastRow[slot] : i))
                    return false;
                if (!culprit)
                    continue;
                last[slot] = place;
                lastRow[slot] = i;
                continue;
            }
            seenBefore[slot] = seen[slot];
            beforeLast[slot] = last[slot];
            seen[slot] = true;
            last[slot] = place;
            lastRow[slot] = i;
        }
        before = end;
        r = after;
    }
    std::sort(aside.rows.begin(), aside.rows.end());
    return true;
}

void RowStore::setAside(RowsAside &aside, Narrowing &k) const
{
    allocationPoint();
    aside.units.resize(aside.rows.size());
    size_t total = 0;
    for (size_t i = 0; i < aside.rows.size(); ++i) {
        readNarrowed(at(rows_[aside.rows[i]]), k);
        aside.units[i] = uint32_t(k.units);
        total += k.units;
    }
    aside.blocks.resize(total);
    size_t off = 0;
    for (size_t i = 0; i < aside.rows.size(); ++i) {
        readNarrowed(at(rows_[aside.rows[i]]), k);
        if (k.units)
            writeNarrowed(aside.blocks.data() + off, k);
        off += k.units;
    }
}

// Where the next block goes in each region while the rows are narrowed.
struct RowStore::NarrowingCursors {
    std::array<size_t, kSlots> at{};
};

void RowStore::narrowRowsInOrder(Narrowing &k, const RowsAside *aside, NarrowingCursors &cursors) noexcept
{
    // Each new block starts at or before its old one and is no longer, so it covers none of the
    // blocks after it, which lie further on in their region.
    std::array<size_t, kSlots> &cursor = cursors.at;
    const int n = cols_, m = n - 1, cutAt = k.at;
    size_t nextAside = 0;
    const size_t asideCount = aside ? aside->rows.size() : 0;
    for (size_t r = 0; r < rows_.size(); ++r) {
        uint32_t &h = rows_[r];
        if (!h)
            continue;
        if (nextAside < asideCount && aside->rows[nextAside] == r) {
            ++nextAside; // its block follows the others
            continue;
        }
        const char16_t *b = at(h);
        const bool narrow = !(b[0] & (kWide | kWords));
        const uint32_t total = narrow ? unitEnd(b[n - 1] & kEndMask) : 0;
        const uint32_t cutFrom = narrow && cutAt ? unitEnd(b[cutAt - 1] & kEndMask) : 0;
        const uint32_t cutTo = !narrow ? 0 : cutAt == m ? total
                                                        : unitEnd(b[cutAt] & kEndMask);
        const uint32_t cut = cutTo - cutFrom;
        if (narrow && formFor(m, total - cut) == Form::Narrow) {
            // Many rows: one unit an end, no words of their own, and so again without the
            // column. Their ends are rewritten straight from the old ones and the texts each
            // side of the cut move down, with none of the general road's bookkeeping: the pass
            // costs what moving the texts costs. The ends carry their cells' kBytes flags,
            // which the subtraction below keeps (the ends count bytes: the texts move down by
            // twice the units cut).
            if (cut == total) {
                h = 0; // only the column held text
                continue;
            }
            const size_t slot = h >> kSlotShift;
            char16_t *to = regions_[slot].base + cursor[slot];
            // The new block starts at or before the old one: each end is read before its place
            // can be written over, and the head ends before the old texts begin.
            for (int c = 0; c < cutAt; ++c)
                to[c] = b[c];
            for (int c = cutAt; c < m; ++c)
                to[c] = char16_t(b[c + 1] - 2 * cut);
            const char16_t *texts = b + n;
            std::memmove(to + m, texts, size_t(cutFrom) * sizeof(char16_t));
            std::memmove(to + m + cutFrom, texts + cutTo, size_t(total - cutTo) * sizeof(char16_t));
            h = uint32_t(slot << kSlotShift) | uint32_t(cursor[slot]);
            cursor[slot] += size_t(m) + (total - cut);
            continue;
        }
        readNarrowed(b, k);
        if (!k.units) {
            h = 0;
            continue;
        }
        const size_t slot = h >> kSlotShift;
        writeNarrowed(regions_[slot].base + cursor[slot], k);
        h = uint32_t(slot << kSlotShift) | uint32_t(cursor[slot]);
        cursor[slot] += k.units;
    }
}

void RowStore::placeRowsAside(const RowsAside &aside, NarrowingCursors &cursors) noexcept
{
    // The rows set aside follow the others in their own regions: each region held their old
    // blocks, which were no shorter, so they fit in what it used before.
    std::array<size_t, kSlots> &cursor = cursors.at;
    for (size_t i = 0, off = 0; i < aside.rows.size(); off += aside.units[i], ++i) {
        uint32_t &h = rows_[aside.rows[i]];
        const size_t units = aside.units[i];
        if (!units) {
            h = 0;
            continue;
        }
        const size_t slot = h >> kSlotShift;
        std::memcpy(regions_[slot].base + cursor[slot], aside.blocks.data() + off, units * sizeof(char16_t));
        h = uint32_t(slot << kSlotShift) | uint32_t(cursor[slot]);
        cursor[slot] += units;
    }
}

void RowStore::settleNarrowedRegions(const NarrowingCursors &cursors) noexcept
{
    const std::array<size_t, kSlots> &cursor = cursors.at;
    const size_t page = fw::pages::smallPageSize();
    live_ = dead_ = 0;
    for (size_t s = 1; s < regions_.size(); ++s) {
        Region &g = regions_[s];
        if (!g.base)
            continue;
        g.used = g.live = cursor[s];
        if (g.live == 0 && s != current_) {
            freeSlot(s);
            continue;
        }
        live_ += g.live;
        if (g.big) {
            // The pages past the last block go back to the system; the region keeps its place.
            char *from = reinterpret_cast<char *>(g.base + g.used), *end = reinterpret_cast<char *>(g.base) + g.bytes;
            from = reinterpret_cast<char *>((reinterpret_cast<uintptr_t>(from) + page - 1) & ~uintptr_t(page - 1));
            if (from < end)
                fw::pages::discard(from, size_t(end - from));
        }
    }
}

void RowStore::narrowInPlace(Narrowing &k, const RowsAside *aside) noexcept
{
    NarrowingCursors cursors;
    narrowRowsInOrder(k, aside, cursors);
    if (aside)
        placeRowsAside(*aside, cursors);
    settleNarrowedRegions(cursors);
}

namespace {
// Cell c's word with an empty, unchecked cell before column at, from a row's n old words: the
// marks move right with their texts.
uint32_t widenedWord(const char16_t *words, int at, int c)
{
    if (c == at)
        return 0;
    return loadWord(words, c < at ? c : c - 1);
}

} // namespace

bool RowStore::widenedGrowth(const char16_t *b, const Widening &w, size_t &grow) const noexcept
{
    const int n = cols_;
    // The head takes the form the texts take with one column more: a short one grows by a unit
    // every second column, and a narrow one of few columns may become short.
    grow = headFor(formFor(n + 1, textLength(b)), n + 1) - headUnits(b);
    if (!(b[0] & kWords))
        return true;
    const char16_t *words = b + headUnits(b) + textLength(b);
    for (int c = 0; c <= n; ++c)
        if (widenedWord(words, w.at, c) != 0) {
            grow += 2;
            return true;
        }
    return false;
}

void RowStore::writeWidened(char16_t *to, const char16_t *b, Widening &w) const noexcept
{
    const int n = cols_, m = n + 1, at = w.at;
    const Form was = formOf(b);
    const bool words = b[0] & kWords;
    for (int c = 0; c < n; ++c) {
        w.ends[size_t(c)] = byteEndIn(b, n, was, c);
        w.bytes[size_t(c)] = bytesIn(b, n, was, c);
    }
    const uint32_t total = unitEnd(w.ends[size_t(n) - 1]);
    const char16_t *texts = b + headFor(was, n);
    const Form f = formFor(m, total);
    if (words)
        for (int c = 0; c < m; ++c)
            w.words[size_t(c)] = widenedWord(texts + total, at, c);
    // The texts first, up to where they go: the new head covers where they began. The words
    // follow them, read already, and the head last, from the ends read already.
    char16_t *out = to + headFor(f, m);
    std::memmove(out, texts, size_t(total) * sizeof(char16_t));
    if (words)
        std::memcpy(out + total, w.words.data(), size_t(m) * sizeof(uint32_t));
    const auto endOf = [&](int c) {
        if (c == at) // empty: it ends at the unit the one before it ends in
            return at ? 2 * unitEnd(w.ends[size_t(at) - 1]) : 0u;
        return w.ends[size_t(c < at ? c : c - 1)];
    };
    const auto bytesOf = [&](int c) { return c != at && w.bytes[size_t(c < at ? c : c - 1)] != 0; };
    writeHead(to, m, f, endOf, bytesOf);
    if (words)
        to[0] |= kWords;
}

// What widening the rows where they lie takes, read before anything changes: the rows set aside
// for being out of their order; what each region's rows gain, where its last kept block will
// end, the units its rows moving out give up there, and from which place on its rows would no
// longer fit in it (past its room or past the places a handle names); whether it holds rows;
// and the units of the rows that move out.
struct RowStore::WideningPlan {
    static constexpr size_t kNone = ~size_t(0);
    RowsAside aside;
    std::array<size_t, kSlots> gain{}, end{}, given{}, outFrom;
    std::array<bool, kSlots> holds{};
    size_t outUnits = 0;
    WideningPlan() { outFrom.fill(kNone); }
};

bool RowStore::planWidening(WideningPlan &p, const Widening &w,
                            const std::function<bool(qint64, qint64)> &goOn, bool &stopped) const
{
    size_t held = 0;
    for (const Region &g : regions_)
        held += g.base != nullptr;
    // Each insert may add a region for the rows that no longer fit in theirs: past a few dozen
    // regions the rows are laid out anew instead, into as few as they need.
    if (held > kSlots / 4)
        return false;
    const int n = cols_;
    const size_t count = rows_.size();
    // A few rows written again since the rows were laid out (a text made longer, a row inserted
    // under styled columns) lie out of their order: they follow the others in the new region,
    // as the rows that no longer fit do. Any other disorder: the rows are laid out anew.
    if (!blocksInRowOrder()) {
        try {
            if (!fewRowsOutOfOrder(p.aside, count / 64 + 16))
                return false;
        } catch (const std::bad_alloc &) {
            return false;
        }
    }
    const std::vector<uint32_t> &outOfOrder = p.aside.rows;
    // Those that move out go to a region of their own, and their old blocks are given up. A
    // region never moves or grows, so the rows that stay keep their pages.
    for (size_t r = 0, next = 0; r < count; ++r) {
        if (goOn && !goOn(qint64(r), qint64(count))) {
            stopped = true;
            return false;
        }
        const uint32_t h = rows_[r];
        if (!h)
            continue;
        const bool apart = next < outOfOrder.size() && outOfOrder[next] == r;
        next += apart;
        const size_t slot = h >> kSlotShift, place = h & kPlaceMask;
        const char16_t *b = at(h);
        if (r + 16 < count && rows_[r + 16])
            __builtin_prefetch(at(rows_[r + 16]) + n - 1);
        // Many rows: one unit an end, no words, and so again with the column.
        const bool narrow = !(b[0] & (kWide | kWords));
        size_t grow = 1, units = narrow ? size_t(n) + unitEnd(b[n - 1] & kEndMask) : 0;
        if (!narrow || formFor(n + 1, units - size_t(n)) != Form::Narrow) {
            if (!widenedGrowth(b, w, grow))
                return false;
            units = blockUnits(b);
        }
        p.holds[slot] = true;
        if (!apart && p.outFrom[slot] == WideningPlan::kNone &&
            (place + p.gain[slot] > kPlaceMask || place + p.gain[slot] + units + grow > regions_[slot].room))
            p.outFrom[slot] = place;
        if (apart || place >= p.outFrom[slot]) {
            p.outUnits += units + grow;
            p.given[slot] += units;
            continue;
        }
        p.gain[slot] += grow;
        p.end[slot] = place + p.gain[slot] + units;
    }
    return true;
}

void RowStore::moveOutWidened(const WideningPlan &p, Widening &w, uint32_t out) noexcept
{
    // In their order, while their blocks are whole.
    const std::vector<uint32_t> &outOfOrder = p.aside.rows;
    const size_t count = rows_.size();
    Region &g = regions_[out];
    size_t cursor = 0;
    for (size_t r = 0, next = 0; r < count; ++r) {
        uint32_t &h = rows_[r];
        if (!h)
            continue;
        const bool apart = next < outOfOrder.size() && outOfOrder[next] == r;
        next += apart;
        if (!apart && (h & kPlaceMask) < p.outFrom[h >> kSlotShift])
            continue;
        const char16_t *b = at(h);
        size_t grow = 0;
        widenedGrowth(b, w, grow);
        const size_t units = blockUnits(b) + grow;
        writeWidened(g.base + cursor, b, w);
        h = (out << kSlotShift) | uint32_t(cursor);
        cursor += units;
    }
    g.used = g.live = cursor;
}

void RowStore::widenKeptRows(const WideningPlan &p, Widening &w, uint32_t out) noexcept
{
    // Every row from the last: its block moves up by what the rows before it in its region gain,
    // over room the rows after it have left already.
    std::array<size_t, kSlots> before = p.gain;
    const int n = cols_, col = w.at;
    for (size_t r = rows_.size(); r-- > 0;) {
        uint32_t &h = rows_[r];
        if (!h)
            continue;
        const size_t slot = h >> kSlotShift;
        if (slot == out)
            continue;
        const size_t place = h & kPlaceMask;
        char16_t *b = at(h);
        const bool narrow = !(b[0] & (kWide | kWords));
        const uint32_t total = narrow ? unitEnd(b[n - 1] & kEndMask) : 0;
        if (narrow && formFor(n + 1, total) == Form::Narrow) {
            // Many rows: one unit an end and no words of their own. The texts move up one unit
            // more than the block, and the ends are written from the last down, each read before
            // its place can be written over.
            before[slot] -= 1;
            char16_t *to = b + before[slot];
            std::memmove(to + n + 1, b + n, size_t(total) * sizeof(char16_t));
            for (int c = n; c > col; --c)
                to[c] = b[c - 1];
            // Empty: it ends at the unit the cell before it ends in, with none of its flags.
            to[col] = col ? char16_t(2 * unitEnd(b[col - 1] & kEndMask)) : char16_t(0);
            for (int c = col - 1; c >= 0; --c)
                to[c] = b[c];
        } else {
            size_t grow = 0;
            widenedGrowth(b, w, grow);
            before[slot] -= grow;
            writeWidened(b + before[slot], b, w);
        }
        h = uint32_t(slot << kSlotShift) | uint32_t(place + before[slot]);
    }
}

void RowStore::settleWidenedRegions(const WideningPlan &p) noexcept
{
    live_ = dead_ = 0;
    for (size_t s = 1; s < regions_.size(); ++s) {
        Region &g = regions_[s];
        if (!g.base)
            continue;
        if (p.holds[s]) {
            // Past its last kept block lies only room given up (the kept rows' gain mostly
            // covers what moved out, so no pages are left to give back).
            g.live = g.live + p.gain[s] - p.given[s];
            if (g.live == 0 && s != current_) {
                freeSlot(s);
                continue;
            }
            g.used = p.end[s];
        }
        live_ += g.live;
        dead_ += g.used - g.live;
    }
}

bool RowStore::widenInPlace(Widening &w, const std::function<bool(qint64, qint64)> &goOn, bool &stopped)
{
    stopped = false;
    // Read first, nothing changed.
    WideningPlan p;
    if (!planWidening(p, w, goOn, stopped))
        return false;
    if (p.outUnits > kLargestRegion)
        return false; // a table this long is laid out anew
    // The only memory taken: a region for the rows that move out.
    uint32_t out = 0;
    if (p.outUnits) {
        allocationPoint();
        out = newRegion(p.outUnits, p.outUnits);
    }
    // Nothing can fail from here on. The rows that move out go first.
    if (out)
        moveOutWidened(p, w, out);
    widenKeptRows(p, w, out);
    settleWidenedRegions(p);
    return true;
}

// ---- columns -------------------------------------------------------------------------------

void RowStore::permuteTexts(const std::vector<int> &src)
{
    const int n = std::min(int(src.size()), cols_);
    // Everything the pass needs is taken here, before the first row changes: memory running out
    // leaves every row as it was, and nothing after this can fail.
    allocationPoint();
    // A column beyond the list keeps its cells, unless its text went to a listed one.
    std::vector<char> taken(static_cast<size_t>(cols_), 0);
    for (int c = 0; c < n; ++c)
        if (src[size_t(c)] >= 0 && src[size_t(c)] < cols_)
            taken[size_t(src[size_t(c)])] = 1;
    // Each column's page goes with its texts (kept as they are), before any row is written: a
    // column left empty is open again.
    std::vector<uint8_t> pages(static_cast<size_t>(cols_));
    for (int c = 0; c < cols_; ++c) {
        if (c < n) {
            const int s = src[size_t(c)];
            pages[size_t(c)] = s >= 0 && s < cols_ ? bytesForm_[size_t(s)] : kOpenColumn;
        } else {
            pages[size_t(c)] = taken[size_t(c)] ? kOpenColumn : bytesForm_[size_t(c)];
        }
    }
    std::vector<CellView> texts(static_cast<size_t>(cols_)), views(static_cast<size_t>(cols_));
    std::vector<uint32_t> words(static_cast<size_t>(cols_));
    // One scratch buffer as long as the longest row's texts serves every row: each old text is
    // used once at most, so the new texts are no longer than the old and fit in the row's block.
    std::vector<char16_t> scratch(longestRow());
    RowParts p;
    p.texts.reserve(size_t(cols_));
    p.words.reserve(size_t(cols_));
    // Read in the old pages, written in the new: the views carry their own forms.
    std::vector<uint8_t> oldPages = std::move(bytesForm_);
    bytesForm_ = std::move(pages);
    countOpenColumns();
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (!rows_[r])
            continue; // nothing to move, and nothing checked
        bytesForm_.swap(oldPages);
        readRow(rows_[r], p);
        bytesForm_.swap(oldPages);
        for (int c = 0; c < cols_; ++c) {
            if (c < n) {
                const int s = src[size_t(c)];
                const bool from = s >= 0 && s < cols_;
                texts[size_t(c)] = from ? p.texts[size_t(s)] : CellView();
                words[size_t(c)] = from ? p.words[size_t(s)] : 0;
            } else {
                texts[size_t(c)] = taken[size_t(c)] ? CellView() : p.texts[size_t(c)];
                words[size_t(c)] = p.words[size_t(c)];
            }
        }
        rewriteInPlace(r, cols_, texts.data(), words.data(), scratch, views);
    }
}

bool RowStore::insertColumn(int column, const std::function<bool(qint64, qint64)> &goOn)
{
    const int n = cols_, m = n + 1;
    const int at = std::clamp(column, 0, n);
    std::vector<uint32_t> ends(static_cast<size_t>(n)), words(static_cast<size_t>(m));
    bytesForm_.reserve(size_t(m)); // the new column's page has its room before a row changes
    {
        // Each row widened where it lies, most of them in one move of their texts: the memory
        // taken is only the room the wider rows need, where laying every row out anew would take
        // as much again as the rows hold.
        Widening w;
        w.at = at;
        w.ends.resize(size_t(n));
        w.bytes.resize(size_t(n));
        w.words.resize(size_t(m));
        bool stopped = false;
        if (widenInPlace(w, goOn, stopped)) {
            cols_ = m;
            bytesForm_.insert(bytesForm_.begin() + at, kOpenColumn);
            ++openColumns_;
            return true;
        }
        if (stopped)
            return false;
    }
    // Every row goes into a new block beside the old ones, so that the table reads as it was
    // until the pass is through; stopped or short of memory, the new blocks go. The new column
    // is empty: a row's texts are copied in one piece, behind one more end.
    const bool done = rebuild(
        [&](uint32_t h) {
            const char16_t *b = this->at(h);
            const Form was = formOf(b);
            for (int c = 0; c < n; ++c)
                ends[size_t(c)] = byteEndIn(b, n, was, c);
            const uint32_t total = unitEnd(ends[size_t(n) - 1]);
            const char16_t *texts = b + headFor(was, n);
            bool own = false;
            if (b[0] & kWords) {
                const char16_t *w = texts + total;
                for (int c = 0; c < m; ++c) {
                    words[size_t(c)] = widenedWord(w, at, c); // the new column's cell is unchecked
                    own |= words[size_t(c)] != 0;
                }
            }
            if (total == 0 && !own)
                return uint32_t(0);
            const uint32_t next = allocate(unitsFor(m, total, own));
            char16_t *to = this->at(next);
            const Form f = formFor(m, total);
            char16_t *out = to + headFor(f, m);
            const auto endOf = [&](int c) {
                if (c < at)
                    return ends[size_t(c)];
                if (c == at) // empty: it ends at the unit the one before it ends in
                    return at ? 2 * unitEnd(ends[size_t(at) - 1]) : 0u;
                return ends[size_t(c) - 1];
            };
            const auto bytesOf = [&](int c) { return c != at && bytesIn(b, n, was, c < at ? c : c - 1); };
            writeHead(to, m, f, endOf, bytesOf);
            std::memcpy(out, texts, size_t(total) * sizeof(char16_t));
            if (own) {
                to[0] |= kWords;
                std::memcpy(out + total, words.data(), size_t(m) * sizeof(uint32_t));
            }
            return next;
        },
        goOn);
    if (!done)
        return false;
    cols_ = m;
    bytesForm_.insert(bytesForm_.begin() + at, kOpenColumn);
    ++openColumns_;
    return true;
}

void RowStore::removeColumn(int column)
{
    const int n = cols_;
    if (n < 2 || column < 0 || column >= n)
        return;
    const int m = n - 1;
    // All the pass needs, taken before the first row changes.
    Narrowing k;
    k.at = column;
    k.columns = m;
    k.ends.resize(size_t(n));
    k.bytes.resize(size_t(n));
    k.words.resize(size_t(m));
    const auto done = [&] {
        cols_ = m;
        bytesForm_.erase(bytesForm_.begin() + column);
        countOpenColumns();
    };
    if (blocksInRowOrder()) {
        // As after a load or a sort: each row written down over the room the one before it left,
        // and what the column held goes back to the system from the regions' ends.
        narrowInPlace(k);
        done();
        return;
    }
    try {
        // A few rows written again since (an edit that made a text longer, a row inserted under
        // styled columns) go aside, narrowed, and the others move down in place as above: as
        // cheap as in a table just sorted, where laying every row out anew would take new
        // regions for all of them.
        RowsAside aside;
        if (fewRowsOutOfOrder(aside, rows_.size() / 64 + 16)) {
            setAside(aside, k);
            narrowInPlace(k, &aside);
            done();
            return;
        }
    } catch (const std::bad_alloc &) {
        // Laid out again below, or narrowed where they stand.
    }
    try {
        // One pass into new regions: what the column held goes back to the system with the old
        // ones, and the rows lie together in their order.
        rebuild([&](uint32_t h) {
            readNarrowed(at(h), k);
            if (!k.units)
                return uint32_t(0);
            const uint32_t next = allocate(k.units);
            writeNarrowed(at(next), k);
            return next;
        });
    } catch (const std::bad_alloc &) {
        // Short of memory: each row narrowed where it stands, which needs none.
        for (uint32_t &h : rows_) {
            if (!h)
                continue;
            char16_t *b = at(h);
            const size_t was = blockUnits(b);
            readNarrowed(b, k);
            if (!k.units) {
                releaseUnits(h, was);
                h = 0;
                continue;
            }
            writeNarrowed(b, k);
            shrunk(h, was, k.units);
        }
    }
    done();
}

} // namespace model
