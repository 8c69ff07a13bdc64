#include "model/ListBoxCells.h"

#include "fw/core/MappedMemory.h"
#include "model/AllocationFault.h"
#include "model/BigBlocks.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace model {

namespace {
// Sizes in UTF-16 units. A table's first region is a small heap block; each further one holds
// about a quarter of what the rows hold already, up to kLargestRegion, the most a handle can
// place blocks in: a short list costs a few kilobytes, a long table a few dozen regions in huge
// pages.
constexpr size_t kFirstRegion = size_t(8) << 10;
constexpr size_t kLargestRegion = size_t(1) << 24;
// Blocks let go of are laid out again once they outweigh the live ones and this many units.
constexpr size_t kDeadToTidy = size_t(1) << 19;

// An empty view may carry no pointer at all, which memcpy must not be given.
void put(char16_t *to, QStringView t)
{
    if (!t.isEmpty())
        std::memcpy(to, t.utf16(), size_t(t.size()) * sizeof(char16_t));
}

uint32_t loadWord(const char16_t *w, int c)
{
    uint32_t x;
    std::memcpy(&x, w + 2 * c, sizeof x);
    return x;
}

void storeWord(char16_t *w, int c, uint32_t x)
{
    std::memcpy(w + 2 * c, &x, sizeof x);
}
} // namespace

ListBoxCells::ListBoxCells()
{
    regions_.resize(1);             // slot 0 stays empty: handle 0 is a row without a block
    palette_.push_back(CellLook()); // index 0: the plain look of a new cell
    index_.emplace(CellLook(), 0);
}

ListBoxCells::~ListBoxCells()
{
    clear();
}

// ---- regions -------------------------------------------------------------------------------

uint32_t ListBoxCells::newRegion(size_t units, size_t want)
{
    size_t slot = 1;
    while (slot < regions_.size() && regions_[slot].base)
        ++slot;
    if (slot == kSlots)
        throw std::bad_alloc();
    if (slot == regions_.size())
        regions_.emplace_back();
    Region &g = regions_[slot];
    const size_t bytes = std::max(units, want) * sizeof(char16_t);
    if (bytes >= kBigBlockBytes) {
        g.base = static_cast<char16_t *>(bigAllocate(bytes, g.bytes));
        g.big = true;
    } else {
        g.base = static_cast<char16_t *>(std::malloc(bytes));
        g.bytes = bytes;
        g.big = false;
    }
    if (!g.base) {
        g = Region();
        throw std::bad_alloc();
    }
    g.room = g.bytes / sizeof(char16_t);
    g.used = g.live = 0;
    return uint32_t(slot);
}

void ListBoxCells::freeSlot(size_t slot) noexcept
{
    Region &g = regions_[slot];
    g.big ? bigFree(g.base, g.bytes) : std::free(g.base);
    g = Region();
    if (slot == current_)
        current_ = 0;
}

void ListBoxCells::freeRegion(size_t slot) noexcept
{
    dead_ -= regions_[slot].used - regions_[slot].live;
    freeSlot(slot);
}

uint32_t ListBoxCells::allocate(size_t units)
{
    allocationPoint();
    Region *cur = current_ ? &regions_[current_] : nullptr;
    if (!cur || cur->used >= kLargestRegion || cur->room - cur->used < units) {
        const size_t want = rebuildWant_ ? rebuildWant_ : std::clamp(live_ / 4, kFirstRegion, kLargestRegion);
        const uint32_t slot = newRegion(units, want);
        // The region left behind goes back at once when no block lies in it.
        const uint32_t was = current_;
        current_ = slot;
        if (was && regions_[was].live == 0)
            freeRegion(was);
        cur = &regions_[current_];
    }
    const uint32_t h = (current_ << kSlotShift) | uint32_t(cur->used);
    cur->used += units;
    cur->live += units;
    live_ += units;
    return h;
}

void ListBoxCells::releaseUnits(uint32_t h, size_t units) noexcept
{
    if (!h)
        return;
    const size_t slot = h >> kSlotShift;
    Region &g = regions_[slot];
    g.live -= units;
    live_ -= units;
    dead_ += units;
    if (g.live != 0)
        return;
    if (slot == current_) {
        dead_ -= g.used;
        g.used = 0; // taken from the front again
        return;
    }
    freeRegion(slot);
}

void ListBoxCells::release(uint32_t h) noexcept
{
    if (h)
        releaseUnits(h, blockUnits(at(h)));
}

void ListBoxCells::shrunk(uint32_t h, size_t from, size_t to) noexcept
{
    Region &g = regions_[h >> kSlotShift];
    g.live -= from - to;
    live_ -= from - to;
    dead_ += from - to;
}

void ListBoxCells::freeRegions() noexcept
{
    for (size_t s = 1; s < regions_.size(); ++s)
        if (regions_[s].base)
            freeSlot(s);
    regions_.resize(1);
    current_ = 0;
    live_ = dead_ = 0;
}

void ListBoxCells::tidy() noexcept
{
    if (dead_ > live_ && dead_ > kDeadToTidy)
        layOutInRowOrder();
}

template <typename Make>
bool ListBoxCells::rebuild(Make make, const std::function<bool(qint64, qint64)> &goOn)
{
    const size_t count = rows_.size();
    if (live_ == 0) {
        // No row holds a block: nothing moves and nothing is allocated.
        for (size_t r = 0; r < count; ++r)
            if (goOn && !goOn(qint64(r), qint64(count)))
                return false;
        return true;
    }
    allocationPoint();
    std::vector<uint32_t> next(rows_.size(), 0);
    std::vector<char> old(regions_.size(), 0);
    for (size_t s = 1; s < regions_.size(); ++s)
        old[s] = regions_[s].base != nullptr;
    const uint32_t wasCurrent = current_;
    const size_t wasLive = live_, wasDead = dead_;
    // New blocks go into new regions only, each as large as a handle can place blocks in: the
    // part of the last one never written is never backed by memory.
    current_ = 0;
    rebuildWant_ = std::clamp(live_ + rows_.size(), kFirstRegion, kLargestRegion);
    const auto undo = [&]() noexcept {
        for (size_t s = 1; s < regions_.size(); ++s)
            if (regions_[s].base && !(s < old.size() && old[s]))
                freeSlot(s);
        current_ = wasCurrent;
        live_ = wasLive;
        dead_ = wasDead;
        rebuildWant_ = 0;
    };
    try {
        for (size_t r = 0; r < count; ++r) {
            if (goOn && !goOn(qint64(r), qint64(count))) {
                undo();
                return false;
            }
            // The rows' blocks lie anywhere after a sort: the next few are asked for ahead.
            if (r + 8 < count && rows_[r + 8])
                __builtin_prefetch(at(rows_[r + 8]));
            if (rows_[r])
                next[r] = make(rows_[r]);
        }
    } catch (...) {
        undo();
        throw;
    }
    rebuildWant_ = 0;
    for (size_t s = 1; s < old.size(); ++s)
        if (old[s])
            freeSlot(s);
    rows_.swap(next);
    live_ = dead_ = 0;
    for (const Region &g : regions_)
        if (g.base) {
            live_ += g.live;
            dead_ += g.used - g.live;
        }
    return true;
}

void ListBoxCells::layOutInRowOrder() noexcept
{
    if (live_ == 0 && current_ == 0)
        return;
    try {
        // Each block copied whole, in row order, one after another.
        rebuild([this](uint32_t h) {
            const char16_t *b = at(h);
            const size_t units = blockUnits(b);
            const uint32_t n = allocate(units);
            std::memcpy(at(n), b, units * sizeof(char16_t));
            return n;
        });
    } catch (const std::bad_alloc &) {
        // Every row stays where it was.
    }
}

// ---- blocks --------------------------------------------------------------------------------

QStringView ListBoxCells::textIn(const char16_t *b, int c) const
{
    if (!(b[cols_ - 1] & kWide)) {
        const uint32_t start = c ? b[c - 1] & kEndMask : 0;
        return QStringView(b + cols_ + start, qsizetype((b[c] & kEndMask) - start));
    }
    const uint32_t start = c ? wideEnd(b, c - 1) : 0;
    return QStringView(b + 3 * cols_ + start, qsizetype(wideEnd(b, c) - start));
}

void ListBoxCells::readRow(uint32_t h, RowParts &p) const
{
    const size_t n = size_t(cols_);
    p.texts.resize(n);
    p.words.resize(n);
    if (!h) {
        std::fill(p.texts.begin(), p.texts.end(), QStringView());
        std::copy(colLook_.begin(), colLook_.end(), p.words.begin());
        return;
    }
    const char16_t *b = at(h);
    for (int c = 0; c < cols_; ++c)
        p.texts[size_t(c)] = textIn(b, c);
    if (const char16_t *w = wordsOf(b)) {
        for (int c = 0; c < cols_; ++c)
            p.words[size_t(c)] = loadWord(w, c);
    } else {
        std::copy(colLook_.begin(), colLook_.end(), p.words.begin());
    }
}

bool ListBoxCells::needsWords(const uint32_t *words, const std::vector<uint32_t> &colLook, int n)
{
    for (int c = 0; c < n; ++c)
        if (words[c] != colLook[size_t(c)])
            return true;
    return false;
}

void ListBoxCells::writeBlock(char16_t *to, int n, const QStringView *texts, size_t total, const uint32_t *words)
{
    const bool wide = total > kNarrowLimit;
    char16_t *out = to + (wide ? 3 * size_t(n) : size_t(n));
    uint32_t end = 0;
    for (int c = 0; c < n; ++c) {
        put(out + end, texts[c]);
        end += uint32_t(texts[c].size());
        if (wide)
            std::memcpy(to + n + 2 * c, &end, sizeof end);
        else
            to[c] = char16_t(end);
    }
    if (wide) {
        std::fill(to, to + n, char16_t(0));
        to[n - 1] = kWide;
    }
    if (words) {
        to[n - 1] |= kWords;
        std::memcpy(out + total, words, size_t(n) * sizeof(uint32_t));
    }
}

uint32_t ListBoxCells::makeBlock(int n, const QStringView *texts, const uint32_t *words,
                                 const std::vector<uint32_t> &colLook)
{
    size_t total = 0;
    for (int c = 0; c < n; ++c)
        total += size_t(texts[c].size());
    const bool own = words && needsWords(words, colLook, n);
    if (total == 0 && !own)
        return 0;
    const uint32_t h = allocate(unitsFor(n, total, own));
    writeBlock(at(h), n, texts, total, own ? words : nullptr);
    wordRows_ |= own;
    return h;
}

void ListBoxCells::rewriteInPlace(size_t r, int n, const QStringView *texts, const uint32_t *words,
                                  const std::vector<uint32_t> &colLook, std::vector<char16_t> &scratch,
                                  std::vector<QStringView> &views) noexcept
{
    uint32_t &h = rows_[r];
    const size_t was = blockUnits(at(h));
    size_t total = 0;
    for (int c = 0; c < n; ++c) {
        put(scratch.data() + total, texts[c]);
        views[size_t(c)] = QStringView(scratch.data() + total, texts[c].size());
        total += size_t(texts[c].size());
    }
    const bool own = needsWords(words, colLook, n);
    if (total == 0 && !own) {
        releaseUnits(h, was);
        h = 0;
        return;
    }
    writeBlock(at(h), n, views.data(), total, own ? words : nullptr);
    wordRows_ |= own;
    shrunk(h, was, unitsFor(n, total, own));
}

size_t ListBoxCells::longestRow() const
{
    size_t longest = 0;
    for (const uint32_t h : rows_)
        if (h)
            longest = std::max<size_t>(longest, textLength(at(h)));
    return longest;
}

bool ListBoxCells::blocksInRowOrder() const
{
    std::array<uint32_t, kSlots> last{};
    std::array<bool, kSlots> seen{};
    for (const uint32_t h : rows_) {
        if (!h)
            continue;
        const size_t slot = h >> kSlotShift;
        const uint32_t place = h & kPlaceMask;
        if (seen[slot] && place <= last[slot])
            return false;
        seen[slot] = true;
        last[slot] = place;
    }
    return true;
}

void ListBoxCells::readNarrowed(const char16_t *b, Narrowing &k) const noexcept
{
    const int n = cols_, m = n - 1;
    const bool wide = b[n - 1] & kWide;
    for (int c = 0; c < n; ++c)
        k.ends[size_t(c)] = wide ? wideEnd(b, c) : uint32_t(b[c] & kEndMask);
    k.texts = b + (wide ? 3 * size_t(n) : size_t(n));
    k.total = k.ends[size_t(n) - 1];
    k.cutFrom = k.at ? k.ends[size_t(k.at) - 1] : 0;
    k.cutTo = k.ends[size_t(k.at)];
    k.kept = k.total - (k.cutTo - k.cutFrom);
    k.own = false;
    if (b[n - 1] & kWords) {
        // Each column keeps its look; the marks move left with their texts.
        const char16_t *w = k.texts + k.total;
        for (int c = 0; c < m; ++c) {
            const uint32_t x = (loadWord(w, c) & ~kCheckBit) | (loadWord(w, c < k.at ? c : c + 1) & kCheckBit);
            k.words[size_t(c)] = x;
            k.own |= x != k.looks[size_t(c)];
        }
    }
    k.units = k.kept == 0 && !k.own ? 0 : unitsFor(m, k.kept, k.own);
}

void ListBoxCells::writeNarrowed(char16_t *to, const Narrowing &k) noexcept
{
    // The head first: it ends at or before the old texts, whose ends are read already. Then the
    // texts each side of the cut, moved down, and the words, read already.
    const int m = int(k.looks.size());
    const uint32_t cut = k.cutTo - k.cutFrom;
    const bool wide = k.kept > kNarrowLimit;
    char16_t *out = to + (wide ? 3 * size_t(m) : size_t(m));
    if (wide) {
        std::fill(to, to + m, char16_t(0));
        for (int c = 0; c < m; ++c) {
            const uint32_t e = c < k.at ? k.ends[size_t(c)] : k.ends[size_t(c) + 1] - cut;
            std::memcpy(to + m + 2 * c, &e, sizeof e);
        }
        to[m - 1] = kWide;
    } else {
        for (int c = 0; c < m; ++c)
            to[c] = char16_t(c < k.at ? k.ends[size_t(c)] : k.ends[size_t(c) + 1] - cut);
    }
    std::memmove(out, k.texts, size_t(k.cutFrom) * sizeof(char16_t));
    std::memmove(out + k.cutFrom, k.texts + k.cutTo, size_t(k.total - k.cutTo) * sizeof(char16_t));
    if (k.own) {
        to[m - 1] |= kWords;
        std::memcpy(out + k.kept, k.words.data(), size_t(m) * sizeof(uint32_t));
    }
}

bool ListBoxCells::fewRowsOutOfOrder(RowsAside &aside, size_t limit) const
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

void ListBoxCells::setAside(RowsAside &aside, Narrowing &k) const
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
        aside.words |= k.own && k.units;
        off += k.units;
    }
}

void ListBoxCells::narrowInPlace(Narrowing &k, const RowsAside *aside) noexcept
{
    // Each new block starts at or before its old one and is no longer, so it covers none of the
    // blocks after it, which lie further on in their region.
    std::array<size_t, kSlots> cursor{};
    bool words = aside && aside->words;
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
        const char16_t last = b[n - 1];
        if (!(last & (kWide | kWords))) {
            // Most rows: one unit an end and no words of their own. Their ends are rewritten
            // straight from the old ones and the texts each side of the cut move down, with none
            // of the general road's bookkeeping: the pass costs what moving the texts costs.
            const uint32_t total = last;
            const uint32_t cutFrom = cutAt ? uint32_t(b[cutAt - 1]) : 0;
            const uint32_t cutTo = cutAt == m ? total : uint32_t(b[cutAt]);
            const uint32_t cut = cutTo - cutFrom;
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
                to[c] = char16_t(b[c + 1] - cut);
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
        words |= k.own;
        const size_t slot = h >> kSlotShift;
        writeNarrowed(regions_[slot].base + cursor[slot], k);
        h = uint32_t(slot << kSlotShift) | uint32_t(cursor[slot]);
        cursor[slot] += k.units;
    }
    // The rows set aside follow the others in their own regions: each region held their old
    // blocks, which were no shorter, so they fit in what it used before.
    for (size_t i = 0, off = 0; i < asideCount; off += aside->units[i], ++i) {
        uint32_t &h = rows_[aside->rows[i]];
        const size_t units = aside->units[i];
        if (!units) {
            h = 0;
            continue;
        }
        const size_t slot = h >> kSlotShift;
        std::memcpy(regions_[slot].base + cursor[slot], aside->blocks.data() + off, units * sizeof(char16_t));
        h = uint32_t(slot << kSlotShift) | uint32_t(cursor[slot]);
        cursor[slot] += units;
    }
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
    wordRows_ = words;
}

namespace {
// Cell c's word with an empty, unchecked cell before column at, from a row's n old words: the
// looks stay with their columns (the new last one is plain), the marks move right with their texts.
uint32_t widenedWord(const char16_t *words, int n, int at, int c)
{
    constexpr uint32_t kMark = 0x80000000u;
    const uint32_t look = c < n ? loadWord(words, c) & ~kMark : 0;
    if (c == at)
        return look;
    return look | (loadWord(words, c < at ? c : c - 1) & kMark);
}

// A block's head of m ends, endOf(c) each: narrow units, or (wide) m units cleared to carry the
// flag wideFlag in the last, then the ends in two units each.
template <typename EndOf>
void writeHeadOfEnds(char16_t *to, int m, bool wide, char16_t wideFlag, const EndOf &endOf) noexcept
{
    if (wide) {
        std::fill(to, to + m, char16_t(0));
        for (int c = 0; c < m; ++c) {
            const uint32_t e = endOf(c);
            std::memcpy(to + m + 2 * c, &e, sizeof e);
        }
        to[m - 1] = wideFlag;
    } else {
        for (int c = 0; c < m; ++c)
            to[c] = char16_t(endOf(c));
    }
}
} // namespace

bool ListBoxCells::widenedGrowth(const char16_t *b, const Widening &w, size_t &grow) const noexcept
{
    const int n = cols_;
    const char16_t last = b[n - 1];
    grow = (last & kWide) ? 3 : 1;
    if (!(last & kWords))
        return true;
    const char16_t *words = b + headUnits(b) + textLength(b);
    for (int c = 0; c <= n; ++c)
        if (widenedWord(words, n, w.at, c) != w.looks[size_t(c)]) {
            grow += 2;
            return true;
        }
    return false;
}

void ListBoxCells::writeWidened(char16_t *to, const char16_t *b, Widening &w) const noexcept
{
    const int n = cols_, m = n + 1, at = w.at;
    const char16_t last = b[n - 1];
    const bool wide = last & kWide, words = last & kWords;
    for (int c = 0; c < n; ++c)
        w.ends[size_t(c)] = wide ? wideEnd(b, c) : uint32_t(b[c] & kEndMask);
    const uint32_t total = w.ends[size_t(n) - 1];
    const char16_t *texts = b + (wide ? 3 * size_t(n) : size_t(n));
    if (words)
        for (int c = 0; c < m; ++c)
            w.words[size_t(c)] = widenedWord(texts + total, n, at, c);
    // The texts first, up to where they go: the new head covers where they began. The words
    // follow them, read already, and the head last, from the ends read already.
    char16_t *out = to + (wide ? 3 * size_t(m) : size_t(m));
    std::memmove(out, texts, size_t(total) * sizeof(char16_t));
    if (words)
        std::memcpy(out + total, w.words.data(), size_t(m) * sizeof(uint32_t));
    const auto endOf = [&](int c) {
        if (c == at) // empty: it ends where the one before it does
            return at ? w.ends[size_t(at) - 1] : 0u;
        return w.ends[size_t(c < at ? c : c - 1)];
    };
    writeHeadOfEnds(to, m, wide, kWide, endOf);
    if (words)
        to[m - 1] |= kWords;
}

bool ListBoxCells::widenInPlace(Widening &w, const std::function<bool(qint64, qint64)> &goOn, bool &stopped)
{
    stopped = false;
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
    RowsAside aside;
    if (!blocksInRowOrder()) {
        try {
            if (!fewRowsOutOfOrder(aside, count / 64 + 16))
                return false;
        } catch (const std::bad_alloc &) {
            return false;
        }
    }
    const std::vector<uint32_t> &outOfOrder = aside.rows;
    constexpr size_t kNone = ~size_t(0);
    // Read first, nothing changed: what each region's rows gain, where its last kept block will
    // end, and from which place on its rows would no longer fit in it (past its room or past the
    // places a handle names): those move out, to a region of their own, and their old blocks are
    // given up. A region never moves or grows, so the rows that stay keep their pages.
    std::array<size_t, kSlots> gain{}, end{}, given{}, outFrom;
    std::array<bool, kSlots> holds{};
    outFrom.fill(kNone);
    size_t outUnits = 0;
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
        const char16_t last = b[n - 1];
        size_t grow = 1, units = size_t(n) + last; // most rows: one unit an end, no words
        if (last & (kWide | kWords)) {
            if (!widenedGrowth(b, w, grow))
                return false;
            units = blockUnits(b);
        }
        holds[slot] = true;
        if (!apart && outFrom[slot] == kNone && (place + gain[slot] > kPlaceMask || place + gain[slot] + units + grow > regions_[slot].room))
            outFrom[slot] = place;
        if (apart || place >= outFrom[slot]) {
            outUnits += units + grow;
            given[slot] += units;
            continue;
        }
        gain[slot] += grow;
        end[slot] = place + gain[slot] + units;
    }
    if (outUnits > kLargestRegion)
        return false; // a table this long is laid out anew
    // The only memory taken: a region for the rows that move out.
    uint32_t out = 0;
    if (outUnits) {
        allocationPoint();
        out = newRegion(outUnits, outUnits);
    }
    // Nothing can fail from here on. The rows that move out go first, in their order, while their
    // blocks are whole.
    if (out) {
        Region &g = regions_[out];
        size_t cursor = 0;
        for (size_t r = 0, next = 0; r < count; ++r) {
            uint32_t &h = rows_[r];
            if (!h)
                continue;
            const bool apart = next < outOfOrder.size() && outOfOrder[next] == r;
            next += apart;
            if (!apart && (h & kPlaceMask) < outFrom[h >> kSlotShift])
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
    // Then every other row, from the last: its block moves up by what the rows before it in its
    // region gain, over room the rows after it have left already.
    std::array<size_t, kSlots> before = gain;
    const int col = w.at;
    for (size_t r = count; r-- > 0;) {
        uint32_t &h = rows_[r];
        if (!h)
            continue;
        const size_t slot = h >> kSlotShift;
        if (slot == out)
            continue;
        const size_t place = h & kPlaceMask;
        char16_t *b = at(h);
        const char16_t last = b[n - 1];
        if (!(last & (kWide | kWords))) {
            // Most rows: one unit an end and no words of their own. The texts move up one unit
            // more than the block, and the ends are written from the last down, each read before
            // its place can be written over.
            before[slot] -= 1;
            char16_t *to = b + before[slot];
            std::memmove(to + n + 1, b + n, size_t(last) * sizeof(char16_t));
            for (int c = n; c > col; --c)
                to[c] = b[c - 1];
            to[col] = col ? b[col - 1] : 0;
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
    live_ = dead_ = 0;
    for (size_t s = 1; s < regions_.size(); ++s) {
        Region &g = regions_[s];
        if (!g.base)
            continue;
        if (holds[s]) {
            // Past its last kept block lies only room given up (the kept rows' gain mostly
            // covers what moved out, so no pages are left to give back).
            g.live = g.live + gain[s] - given[s];
            if (g.live == 0 && s != current_) {
                freeSlot(s);
                continue;
            }
            g.used = end[s];
        }
        live_ += g.live;
        dead_ += g.used - g.live;
    }
    return true;
}

char16_t *ListBoxCells::ownWords(int r)
{
    uint32_t &h = rows_[size_t(r)];
    if (h) {
        char16_t *b = at(h);
        if (b[cols_ - 1] & kWords)
            return b + headUnits(b) + textLength(b);
    }
    readRow(h, scratchRow_);
    size_t total = 0;
    for (const QStringView t : scratchRow_.texts)
        total += size_t(t.size());
    const uint32_t next = allocate(unitsFor(cols_, total, true));
    writeBlock(at(next), cols_, scratchRow_.texts.data(), total, scratchRow_.words.data());
    wordRows_ = true;
    release(h);
    h = next;
    const char16_t *b = at(h);
    return at(h) + headUnits(b) + total;
}

void ListBoxCells::dropWordsIfPlain(int r) noexcept
{
    uint32_t &h = rows_[size_t(r)];
    if (!h)
        return;
    char16_t *b = at(h);
    const char16_t *w = wordsOf(b);
    if (!w)
        return;
    for (int c = 0; c < cols_; ++c)
        if (loadWord(w, c) != colLook_[size_t(c)])
            return;
    const size_t was = blockUnits(b);
    b[cols_ - 1] &= char16_t(~kWords);
    if (textLength(b) == 0) {
        releaseUnits(h, was);
        h = 0;
        return;
    }
    shrunk(h, was, blockUnits(b));
}

// ---- rows ----------------------------------------------------------------------------------

void ListBoxCells::setColumns(int n)
{
    n = std::max(n, 1);
    if (n == cols_)
        return;
    const int oldCols = cols_, keep = std::min(n, oldCols);
    std::vector<uint32_t> looks(colLook_);
    looks.resize(size_t(n), 0);
    if (n > oldCols) {
        // Every row in a new block: memory running out part way leaves the rows as they were.
        RowParts p;
        std::vector<QStringView> texts(static_cast<size_t>(n));
        std::vector<uint32_t> words(static_cast<size_t>(n), 0);
        rebuild([&](uint32_t h) {
            readRow(h, p);
            std::copy(p.texts.begin(), p.texts.end(), texts.begin());
            std::copy(p.words.begin(), p.words.end(), words.begin());
            return makeBlock(n, texts.data(), words.data(), looks);
        });
    } else {
        // The blocks shrink where they stand, with nothing to allocate once the pass begins.
        std::vector<char16_t> scratch(longestRow());
        std::vector<QStringView> views(static_cast<size_t>(keep));
        RowParts p;
        p.texts.reserve(size_t(oldCols));
        p.words.reserve(size_t(oldCols));
        for (size_t r = 0; r < rows_.size(); ++r) {
            if (!rows_[r])
                continue;
            readRow(rows_[r], p);
            rewriteInPlace(r, keep, p.texts.data(), p.words.data(), looks, scratch, views);
        }
    }
    cols_ = n;
    colLook_.swap(looks);
    if (n < oldCols)
        tidy();
}

void ListBoxCells::fitRows()
{
    rows_.shrink_to_fit();
}

void ListBoxCells::fitBlocks()
{
    layOutInRowOrder();
}

void ListBoxCells::insertRow(int at)
{
    at = std::clamp(at, 0, rows());
    uint32_t h = 0;
    if (std::any_of(colLook_.begin(), colLook_.end(), [](uint32_t l) { return l != 0; })) {
        // A plain row under columns that are not: it keeps its own words.
        const std::vector<QStringView> none(static_cast<size_t>(cols_));
        const std::vector<uint32_t> plain(static_cast<size_t>(cols_), 0);
        h = makeBlock(cols_, none.data(), plain.data(), colLook_);
    }
    try {
        rows_.insert(rows_.begin() + at, h);
    } catch (...) {
        release(h);
        throw;
    }
}

void ListBoxCells::appendRow(const QStringView *texts, int n)
{
    rows_.push_back(0);
    try {
        setRowTexts(rows() - 1, texts, n);
    } catch (...) {
        rows_.pop_back();
        throw;
    }
}

void ListBoxCells::appendEmptyRows(int count)
{
    if (count <= 0)
        return;
    if (std::all_of(colLook_.begin(), colLook_.end(), [](uint32_t l) { return l == 0; })) {
        rows_.resize(rows_.size() + size_t(count), 0);
        return;
    }
    const size_t was = rows_.size();
    try {
        for (int i = 0; i < count; ++i)
            insertRow(rows());
    } catch (...) {
        while (rows_.size() > was)
            removeRow(rows() - 1);
        throw;
    }
}

void ListBoxCells::setRowTexts(int r, const QStringView *texts, int n)
{
    n = std::clamp(n, 0, cols_);
    RowParts &p = scratchRow_;
    p.texts.resize(size_t(cols_));
    p.words.resize(size_t(cols_));
    for (int c = 0; c < cols_; ++c)
        p.texts[size_t(c)] = c < n ? texts[c] : QStringView();
    std::fill(p.words.begin(), p.words.end(), 0u);
    const uint32_t next = makeBlock(cols_, p.texts.data(), p.words.data(), colLook_);
    release(rows_[size_t(r)]);
    rows_[size_t(r)] = next;
    tidy();
}

void ListBoxCells::removeRow(int at)
{
    if (at < 0 || at >= rows())
        return;
    release(rows_[size_t(at)]);
    rows_.erase(rows_.begin() + at);
    tidy();
}

void ListBoxCells::swap(ListBoxCells &o) noexcept
{
    rows_.swap(o.rows_);
    regions_.swap(o.regions_);
    std::swap(current_, o.current_);
    std::swap(live_, o.live_);
    std::swap(dead_, o.dead_);
    std::swap(cols_, o.cols_);
    colLook_.swap(o.colLook_);
    palette_.swap(o.palette_);
    index_.swap(o.index_);
    std::swap(recent_, o.recent_);
    std::swap(recentNext_, o.recentNext_);
    std::swap(wordRows_, o.wordRows_);
}

void ListBoxCells::clear()
{
    // The regions go back to the system with the rows, at once. With no rows, the columns' looks
    // show nowhere: plain again, rows added next need no words to be plain.
    freeRegions();
    rows_.clear();
    rows_.shrink_to_fit();
    std::fill(colLook_.begin(), colLook_.end(), 0u);
    wordRows_ = false;
}

void ListBoxCells::permuteRows(const std::vector<int> &order)
{
    if (order.size() != rows_.size())
        return;
    // Rows already in this order stay where they lie: laying them out again would cost a pass of
    // copies into new memory and change nothing a reader sees.
    bool moves = false;
    for (size_t i = 0; i < order.size() && !moves; ++i)
        moves = order[i] != int(i);
    if (!moves)
        return;
    allocationPoint();
    std::vector<uint32_t> next(rows_.size());
    for (size_t i = 0; i < order.size(); ++i)
        next[i] = rows_[size_t(order[i])];
    rows_.swap(next);
    // The blocks follow their rows: the commands after a sort then read memory in its order, as
    // on a fresh table.
    layOutInRowOrder();
}

// ---- cells ---------------------------------------------------------------------------------

void ListBoxCells::setText(int r, int c, QStringView t)
{
    const uint32_t old = rows_[size_t(r)];
    if (!old && t.isEmpty())
        return;
    if (old) {
        const QStringView now = textIn(at(old), c);
        if (now.size() == t.size()) {
            // t may be this very text: memmove, not memcpy.
            if (!t.isEmpty())
                std::memmove(at(old) + (now.utf16() - at(old)), t.utf16(), size_t(t.size()) * sizeof(char16_t));
            return;
        }
    }
    // The new block is written from the old one before the old one goes: t may lie in it.
    readRow(old, scratchRow_);
    scratchRow_.texts[size_t(c)] = t;
    const uint32_t next = makeBlock(cols_, scratchRow_.texts.data(), scratchRow_.words.data(), colLook_);
    release(old);
    rows_[size_t(r)] = next;
    tidy();
}

void ListBoxCells::setWord(int r, int c, uint32_t w)
{
    if (word(r, c) == w)
        return;
    storeWord(ownWords(r), c, w);
    dropWordsIfPlain(r);
}

void ListBoxCells::setCheck(int r, int c, bool on)
{
    const uint32_t w = word(r, c);
    setWord(r, c, on ? (w | kCheckBit) : (w & ~kCheckBit));
}

void ListBoxCells::setLook(int r, int c, const CellLook &l)
{
    const uint32_t w = word(r, c);
    setWord(r, c, (w & kCheckBit) | lookIndex(l));
}

void ListBoxCells::changeColumnLooks(const std::vector<std::function<void(CellLook &)>> &change)
{
    const int n = std::min(int(change.size()), cols_);
    // What each look index becomes in each column; the palette may grow meanwhile.
    std::vector<std::vector<int64_t>> to(size_t(n), std::vector<int64_t>(palette_.size(), -1));
    auto target = [&](int c, uint32_t i) {
        std::vector<int64_t> &t = to[size_t(c)];
        if (i >= t.size())
            t.resize(size_t(i) + 1, -1);
        if (t[i] < 0) {
            CellLook l = palette_[i];
            change[size_t(c)](l);
            t[i] = lookIndex(l);
        }
        return uint32_t(t[i]);
    };
    // A row without words shows its columns' looks: those change once, here.
    std::vector<uint32_t> looks(colLook_);
    for (int c = 0; c < n; ++c)
        looks[size_t(c)] = target(c, colLook_[size_t(c)]);
    colLook_.swap(looks);
    if (!wordRows_)
        return; // every row shows its columns' looks
    bool words = false;
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (!rows_[r])
            continue;
        char16_t *b = at(rows_[r]);
        char16_t *w = (b[cols_ - 1] & kWords) ? b + headUnits(b) + textLength(b) : nullptr;
        if (!w)
            continue;
        for (int c = 0; c < n; ++c) {
            const uint32_t x = loadWord(w, c), i = x & ~kCheckBit, t = target(c, i);
            if (t != i)
                storeWord(w, c, (x & kCheckBit) | t);
        }
        dropWordsIfPlain(int(r));
        words |= rows_[r] && (at(rows_[r])[cols_ - 1] & kWords);
    }
    wordRows_ = words;
}

uint32_t ListBoxCells::lookIndex(const CellLook &l)
{
    for (const Recent &x : recent_)
        if (x.look == l)
            return x.index;
    uint32_t i;
    const auto it = index_.find(l);
    if (it != index_.end()) {
        i = it->second;
    } else {
        i = uint32_t(palette_.size());
        palette_.push_back(l);
        index_.emplace(l, i);
    }
    recent_[recentNext_++ % 4] = {l, i};
    return i;
}

// ---- columns -------------------------------------------------------------------------------

void ListBoxCells::permuteTexts(const std::vector<int> &src)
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
    std::vector<QStringView> texts(static_cast<size_t>(cols_)), views(static_cast<size_t>(cols_));
    std::vector<uint32_t> words(static_cast<size_t>(cols_));
    // One scratch buffer as long as the longest row's texts serves every row: each old text is
    // used once at most, so the new texts are no longer than the old and fit in the row's block.
    std::vector<char16_t> scratch(longestRow());
    RowParts p;
    p.texts.reserve(size_t(cols_));
    p.words.reserve(size_t(cols_));
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (!rows_[r])
            continue; // nothing to move, and nothing checked
        readRow(rows_[r], p);
        for (int c = 0; c < cols_; ++c) {
            const uint32_t look = p.words[size_t(c)] & ~kCheckBit;
            if (c < n) {
                const int s = src[size_t(c)];
                const bool from = s >= 0 && s < cols_;
                texts[size_t(c)] = from ? p.texts[size_t(s)] : QStringView();
                words[size_t(c)] = look | (from ? (p.words[size_t(s)] & kCheckBit) : 0);
            } else {
                texts[size_t(c)] = taken[size_t(c)] ? QStringView() : p.texts[size_t(c)];
                words[size_t(c)] = p.words[size_t(c)];
            }
        }
        rewriteInPlace(r, cols_, texts.data(), words.data(), colLook_, scratch, views);
    }
}

bool ListBoxCells::insertColumn(int column, const std::function<bool(qint64, qint64)> &goOn)
{
    const int n = cols_, m = n + 1;
    const int at = std::clamp(column, 0, n);
    // The looks stay where they are: the new last column's is plain.
    std::vector<uint32_t> looks(colLook_);
    looks.push_back(0);
    std::vector<uint32_t> ends(static_cast<size_t>(n)), words(static_cast<size_t>(m));
    {
        // Each row widened where it lies, most of them in one move of their texts: the memory
        // taken is only the room the wider rows need, where laying every row out anew would take
        // as much again as the rows hold.
        Widening w;
        w.at = at;
        w.looks = looks;
        w.ends.resize(size_t(n));
        w.words.resize(size_t(m));
        bool stopped = false;
        if (widenInPlace(w, goOn, stopped)) {
            cols_ = m;
            colLook_.swap(w.looks);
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
            const bool wide = b[n - 1] & kWide;
            for (int c = 0; c < n; ++c)
                ends[size_t(c)] = wide ? wideEnd(b, c) : uint32_t(b[c] & kEndMask);
            const uint32_t total = ends[size_t(n) - 1];
            const char16_t *texts = b + (wide ? 3 * size_t(n) : size_t(n));
            bool own = false;
            if (b[n - 1] & kWords) {
                const char16_t *w = texts + total;
                for (int c = 0; c < m; ++c) {
                    const uint32_t look = c < n ? loadWord(w, c) & ~kCheckBit : 0;
                    uint32_t mark = 0; // the new column's cell is unchecked
                    if (c < at)
                        mark = loadWord(w, c) & kCheckBit;
                    else if (c > at)
                        mark = loadWord(w, c - 1) & kCheckBit;
                    words[size_t(c)] = look | mark;
                    own |= words[size_t(c)] != looks[size_t(c)];
                }
            }
            if (total == 0 && !own)
                return uint32_t(0);
            const uint32_t next = allocate(unitsFor(m, total, own));
            char16_t *to = this->at(next);
            char16_t *out = to + (wide ? 3 * size_t(m) : size_t(m));
            const auto endOf = [&](int c) {
                if (c < at)
                    return ends[size_t(c)];
                if (c == at) // empty: it ends where the one before it does
                    return at ? ends[size_t(at) - 1] : 0u;
                return ends[size_t(c) - 1];
            };
            writeHeadOfEnds(to, m, wide, kWide, endOf);
            std::memcpy(out, texts, size_t(total) * sizeof(char16_t));
            if (own) {
                to[m - 1] |= kWords;
                std::memcpy(out + total, words.data(), size_t(m) * sizeof(uint32_t));
            }
            return next;
        },
        goOn);
    if (!done)
        return false;
    cols_ = m;
    colLook_.swap(looks);
    return true;
}

void ListBoxCells::removeColumn(int column)
{
    const int n = cols_;
    if (n < 2 || column < 0 || column >= n)
        return;
    const int m = n - 1;
    // All the pass needs, taken before the first row changes.
    Narrowing k;
    k.at = column;
    // The looks stay where they are: the last column's goes.
    k.looks.assign(colLook_.begin(), colLook_.end() - 1);
    k.ends.resize(size_t(n));
    k.words.resize(size_t(m));
    const auto done = [&] {
        cols_ = m;
        colLook_.swap(k.looks);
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

size_t ListBoxCells::bytes() const
{
    size_t n = rows_.capacity() * sizeof(uint32_t) + palette_.capacity() * sizeof(CellLook) + index_.size() * (sizeof(CellLook) + 2 * sizeof(void *)) + colLook_.capacity() * sizeof(uint32_t);
    for (const Region &g : regions_)
        n += g.used * sizeof(char16_t);
    return n;
}

} // namespace model
