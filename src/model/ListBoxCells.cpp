#include "model/ListBoxCells.h"

#include "model/AllocationFault.h"
#include "model/BigBlocks.h"

#include <utility>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <utility>

namespace model {

namespace {
// A table's first region is a small heap block; each further one holds about a quarter of what
// the rows hold already, up to kLargestRegion: a short list costs a few kilobytes, a long table
// a few dozen regions in huge pages.
constexpr size_t kFirstRegion = size_t(16) << 10;
constexpr size_t kLargestRegion = size_t(32) << 20;
// Blocks let go of are laid out again once they outweigh the live ones and this many bytes.
constexpr size_t kDeadToTidy = size_t(1) << 20;

size_t rounded4(size_t n)
{
    return (n + 3) & ~size_t(3);
}

// An empty view may carry no pointer at all, which memcpy must not be given.
void put(char16_t *to, QStringView t)
{
    if (!t.isEmpty())
        std::memcpy(to, t.utf16(), size_t(t.size()) * sizeof(char16_t));
}
} // namespace

ListBoxCells::ListBoxCells()
{
    palette_.push_back(CellLook()); // index 0: the plain look of a new cell
    index_.emplace(CellLook(), 0);
}

ListBoxCells::~ListBoxCells()
{
    clear();
}

uint32_t *ListBoxCells::allocate(uint32_t textChars)
{
    return allocateBytes(rounded4(size_t(2 * cols_) * sizeof(uint32_t) + size_t(textChars) * sizeof(char16_t)));
}

uint32_t *ListBoxCells::allocateBytes(size_t bytes)
{
    allocationPoint();
    bytes = std::max<size_t>(bytes, sizeof(uint32_t));
    const size_t need = bytes + sizeof(uint32_t);
    const auto byBase = [](const Region &a, const char *p) { return a.base < p; };
    auto cur = current_ ? std::lower_bound(regions_.begin(), regions_.end(), current_, byBase) : regions_.end();
    if (cur == regions_.end() || cur->room - cur->used < need) {
        Region r;
        const size_t size = std::max(std::clamp(live_ / 4, kFirstRegion, kLargestRegion), need);
        if (size >= kBigBlockBytes) {
            r.base = static_cast<char *>(bigAllocate(size, r.room));
            r.big = true;
        } else {
            r.base = static_cast<char *>(std::malloc(size));
            r.room = size;
        }
        if (!r.base)
            throw std::bad_alloc();
        const auto at = std::lower_bound(regions_.begin(), regions_.end(), r.base, byBase);
        try {
            cur = regions_.insert(at, r);
        } catch (...) {
            r.big ? bigFree(r.base, r.room) : std::free(r.base);
            throw;
        }
        // The region left behind goes back at once when no block lies in it.
        const char *was = current_;
        current_ = r.base;
        dropIfEmpty(was);
        cur = std::lower_bound(regions_.begin(), regions_.end(), current_, byBase);
    }
    char *slot = cur->base + cur->used;
    *reinterpret_cast<uint32_t *>(slot) = uint32_t(bytes);
    cur->used += need;
    cur->live += need;
    live_ += need;
    return reinterpret_cast<uint32_t *>(slot + sizeof(uint32_t));
}

void ListBoxCells::release(uint32_t *b) noexcept
{
    if (!b)
        return;
    const char *slot = reinterpret_cast<const char *>(b) - sizeof(uint32_t);
    const size_t bytes = size_t(b[-1]) + sizeof(uint32_t);
    auto it = std::upper_bound(regions_.begin(), regions_.end(), slot,
                               [](const char *p, const Region &a) { return p < a.base; });
    --it;
    it->live -= bytes;
    live_ -= bytes;
    dead_ += bytes;
    if (it->live != 0)
        return;
    dead_ -= it->used;
    if (it->base == current_) {
        it->used = 0; // taken from the front again
        return;
    }
    it->big ? bigFree(it->base, it->room) : std::free(it->base);
    regions_.erase(it);
}

void ListBoxCells::dropIfEmpty(const char *base) noexcept
{
    if (!base || base == current_)
        return;
    const auto it = std::lower_bound(regions_.begin(), regions_.end(), base,
                                     [](const Region &a, const char *p) { return a.base < p; });
    if (it == regions_.end() || it->base != base || it->live != 0)
        return;
    dead_ -= it->used;
    it->big ? bigFree(it->base, it->room) : std::free(it->base);
    regions_.erase(it);
}

void ListBoxCells::grow(uint32_t *&b, size_t bytes)
{
    if (usable(b) >= bytes)
        return;
    uint32_t *next = allocateBytes(rounded4(bytes));
    std::memcpy(next, b, usable(b));
    release(b);
    b = next;
}

void ListBoxCells::freeRegions() noexcept
{
    for (const Region &r : regions_)
        r.big ? bigFree(r.base, r.room) : std::free(r.base);
    regions_.clear();
    regions_.shrink_to_fit();
    current_ = nullptr;
    live_ = dead_ = 0;
}

void ListBoxCells::tidy() noexcept
{
    if (dead_ > live_ && dead_ > kDeadToTidy)
        layOutInRowOrder();
}

void ListBoxCells::layOutInRowOrder() noexcept
{
    if (regions_.empty())
        return;
    try {
        // One region for every live block, so that they lie in row order one after another.
        Region r;
        const size_t size = std::max(live_, kFirstRegion);
        allocationPoint();
        if (size >= kBigBlockBytes) {
            r.base = static_cast<char *>(bigAllocate(size, r.room));
            r.big = true;
        } else {
            r.base = static_cast<char *>(std::malloc(size));
            r.room = size;
        }
        if (!r.base)
            return;
        const auto at = std::lower_bound(regions_.begin(), regions_.end(), r.base,
                                         [](const Region &a, const char *p) { return a.base < p; });
        try {
            regions_.insert(at, r);
        } catch (...) {
            r.big ? bigFree(r.base, r.room) : std::free(r.base);
            throw;
        }
        // The old current region goes once its last block has moved.
        const char *was = current_;
        current_ = r.base;
        for (uint32_t *&b : rows_) {
            if (!b)
                continue;
            const size_t bytes = rounded4(size_t(2 * cols_) * sizeof(uint32_t) + size_t(textLength(b)) * sizeof(char16_t));
            uint32_t *next = allocateBytes(bytes);
            std::memcpy(next, b, bytes);
            release(b);
            b = next;
        }
        dropIfEmpty(was);
    } catch (const std::bad_alloc &) {
        // Whatever moved lies in the new region, the rest where it was: every row whole.
    }
}

uint32_t *ListBoxCells::block(int r)
{
    uint32_t *&b = rows_[size_t(r)];
    if (!b) {
        b = allocate(0);
        std::memset(b, 0, size_t(2 * cols_) * sizeof(uint32_t));
    }
    return b;
}

void ListBoxCells::setColumns(int n)
{
    n = std::max(n, 1);
    if (n == cols_)
        return;
    const int oldCols = cols_, keep = std::min(n, oldCols);
    // Each block is rearranged where it stands. Every block has its room before any is
    // rearranged: memory running out part way leaves the rows as they were, only some of them
    // roomier.
    if (n > oldCols) {
        for (uint32_t *&b : rows_) {
            if (b)
                grow(b, size_t(2 * n) * sizeof(uint32_t) + size_t(b[oldCols - 1]) * sizeof(char16_t));
        }
    }
    for (uint32_t *&b : rows_) {
        if (!b)
            continue;
        const uint32_t keptChars = keep ? b[keep - 1] : 0;
        if (n > oldCols) {
            std::memmove(b + 2 * n, b + 2 * oldCols, size_t(keptChars) * sizeof(char16_t));
            std::memmove(b + n, b + oldCols, size_t(oldCols) * sizeof(uint32_t));
            for (int c = oldCols; c < n; ++c) {
                b[c] = keptChars;
                b[n + c] = 0;
            }
        } else {
            std::memmove(b + n, b + oldCols, size_t(n) * sizeof(uint32_t));
            std::memmove(b + 2 * n, b + 2 * oldCols, size_t(keptChars) * sizeof(char16_t));
        }
    }
    cols_ = n;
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
    rows_.insert(rows_.begin() + at, nullptr);
}

uint32_t *ListBoxCells::makeRow(const QStringView *texts, int n)
{
    n = std::min(n, cols_);
    uint32_t total = 0;
    for (int c = 0; c < n; ++c)
        total += uint32_t(texts[c].size());
    if (total == 0)
        return nullptr;
    uint32_t *b = allocate(total);
    char16_t *out = chars(b);
    uint32_t end = 0;
    for (int c = 0; c < cols_; ++c) {
        if (c < n) {
            put(out + end, texts[c]);
            end += uint32_t(texts[c].size());
        }
        b[c] = end;
        b[cols_ + c] = 0;
    }
    return b;
}

void ListBoxCells::appendRow(const QStringView *texts, int n)
{
    rows_.push_back(nullptr);
    try {
        rows_.back() = makeRow(texts, n);
    } catch (...) {
        rows_.pop_back();
        throw;
    }
}

void ListBoxCells::appendEmptyRows(int count)
{
    if (count > 0)
        rows_.resize(rows_.size() + size_t(count), nullptr);
}

void ListBoxCells::setRowTexts(int r, const QStringView *texts, int n)
{
    uint32_t *next = makeRow(texts, n);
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
    palette_.swap(o.palette_);
    index_.swap(o.index_);
    std::swap(recent_, o.recent_);
    std::swap(recentNext_, o.recentNext_);
}

void ListBoxCells::clear()
{
    // The regions go back to the system with the rows, at once.
    freeRegions();
    rows_.clear();
    rows_.shrink_to_fit();
}

void ListBoxCells::permuteRows(const std::vector<int> &order)
{
    if (order.size() != rows_.size())
        return;
    allocationPoint();
    std::vector<uint32_t *> next(rows_.size());
    for (size_t i = 0; i < order.size(); ++i)
        next[i] = rows_[size_t(order[i])];
    rows_ = std::move(next);
    // The blocks follow their rows: the commands after a sort then read memory in its order, as
    // on a fresh table.
    layOutInRowOrder();
}

void ListBoxCells::setText(int r, int c, QStringView t)
{
    uint32_t *old = rows_[size_t(r)];
    if (!old && t.isEmpty())
        return;
    const uint32_t start = old && c ? old[c - 1] : 0;
    const uint32_t oldLen = old ? old[c] - start : 0;
    const uint32_t total = textLength(old);
    const uint32_t len = uint32_t(t.size());
    if (old && len == oldLen) {
        put(chars(old) + start, t);
        return;
    }
    const uint32_t nextTotal = total - oldLen + len;
    uint32_t *next = allocate(nextTotal);
    for (int k = 0; k < cols_; ++k) {
        const uint32_t end = old ? old[k] : 0;
        next[k] = k < c ? end : end - oldLen + len;
        next[cols_ + k] = old ? old[cols_ + k] : 0;
    }
    char16_t *out = chars(next);
    if (old) {
        const char16_t *in = chars(old);
        std::memcpy(out, in, size_t(start) * sizeof(char16_t));
        std::memcpy(out + start + len, in + start + oldLen, size_t(total - start - oldLen) * sizeof(char16_t));
    }
    put(out + start, t);
    release(old);
    rows_[size_t(r)] = next;
    tidy();
}

void ListBoxCells::setWord(int r, int c, uint32_t word)
{
    const uint32_t *b = rows_[size_t(r)];
    if (!b && word == 0)
        return;
    block(r)[cols_ + c] = word;
}

void ListBoxCells::setCheck(int r, int c, bool on)
{
    const uint32_t *b = rows_[size_t(r)];
    const uint32_t w = b ? b[cols_ + c] : 0;
    setWord(r, c, on ? (w | kCheckBit) : (w & ~kCheckBit));
}

void ListBoxCells::setLook(int r, int c, const CellLook &l)
{
    const uint32_t *b = rows_[size_t(r)];
    const uint32_t w = b ? b[cols_ + c] : 0;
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
    // A row without a block holds plain looks, index 0, in every column.
    bool plainStays = true;
    for (int c = 0; c < n; ++c)
        plainStays = plainStays && target(c, 0) == 0;
    for (size_t r = 0; r < rows_.size(); ++r) {
        uint32_t *b = rows_[r];
        if (!b) {
            if (plainStays)
                continue;
            b = block(int(r));
        }
        for (int c = 0; c < n; ++c) {
            const uint32_t w = b[cols_ + c], i = w & ~kCheckBit, t = target(c, i);
            if (t != i)
                b[cols_ + c] = (w & kCheckBit) | t;
        }
    }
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
    std::vector<QStringView> texts(static_cast<size_t>(cols_));
    std::vector<uint32_t> checks(static_cast<size_t>(cols_));
    // One scratch buffer as long as the longest row's texts serves every row.
    uint32_t longest = 0;
    for (const uint32_t *b : rows_)
        longest = std::max(longest, textLength(b));
    std::vector<char16_t> scratch(static_cast<size_t>(longest));
    for (size_t r = 0; r < rows_.size(); ++r) {
        uint32_t *old = rows_[r];
        if (!old)
            continue; // nothing to move, and nothing checked
        uint32_t total = 0;
        for (int c = 0; c < cols_; ++c) {
            if (c < n) {
                const int s = src[size_t(c)];
                const bool from = s >= 0 && s < cols_;
                texts[size_t(c)] = from ? text(int(r), s) : QStringView();
                checks[size_t(c)] = from ? (old[cols_ + s] & kCheckBit) : 0;
            } else {
                texts[size_t(c)] = taken[size_t(c)] ? QStringView() : text(int(r), c);
                checks[size_t(c)] = old[cols_ + c] & kCheckBit;
            }
            total += uint32_t(texts[size_t(c)].size());
        }
        // Each old text is used once at most, so the texts fit in the row's own block: they are
        // gathered aside and written back, with no new block; total is at most the row's old
        // length, so the scratch holds them.
        uint32_t end = 0;
        for (int c = 0; c < cols_; ++c) {
            put(scratch.data() + end, texts[size_t(c)]);
            end += uint32_t(texts[size_t(c)].size());
            old[c] = end;
            old[cols_ + c] = (old[cols_ + c] & ~kCheckBit) | checks[size_t(c)];
        }
        if (total)
            std::memcpy(chars(old), scratch.data(), size_t(total) * sizeof(char16_t));
    }
}

namespace {
// A row block of n columns takes one more before column at: the texts keep their order (the new
// column's is empty), the ends and check marks from at on move one place, the looks stay where
// they are and the new last column's is plain. The block has room for the two words more; head
// is scratch of 2 * n words at least.
void widenRow(uint32_t *b, int n, int at, std::vector<uint32_t> &head, uint32_t checkBit)
{
    const int m = n + 1;
    const uint32_t total = b[n - 1];
    std::memmove(b + 2 * m, b + 2 * n, size_t(total) * sizeof(char16_t));
    std::memcpy(head.data(), b, size_t(2 * n) * sizeof(uint32_t));
    const uint32_t *ends = head.data(), *words = head.data() + n;
    for (int k = 0; k < m; ++k) {
        const uint32_t look = k < n ? words[k] & ~checkBit : 0;
        uint32_t end, check;
        if (k < at) {
            end = ends[k];
            check = words[k] & checkBit;
        } else if (k == at) {
            end = at ? ends[at - 1] : 0;
            check = 0;
        } else {
            end = ends[k - 1];
            check = words[k - 1] & checkBit;
        }
        b[k] = end;
        b[m + k] = look | check;
    }
}

// A row block of n columns loses column at's text and check mark, the later ones moving one
// place left, and its last column; the looks stay where they are. The block keeps its size.
void narrowRow(uint32_t *b, int n, int at, std::vector<uint32_t> &head, uint32_t checkBit)
{
    const int m = n - 1;
    std::memcpy(head.data(), b, size_t(2 * n) * sizeof(uint32_t));
    const uint32_t *ends = head.data(), *words = head.data() + n;
    const uint32_t start = at ? ends[at - 1] : 0, gone = ends[at] - start, total = ends[n - 1];
    // The texts before the removed one, then those after it, each one run of memory.
    const auto *in = reinterpret_cast<const char16_t *>(b + 2 * n);
    auto *out = reinterpret_cast<char16_t *>(b + 2 * m);
    std::memmove(out, in, size_t(start) * sizeof(char16_t));
    std::memmove(out + start, in + start + gone, size_t(total - start - gone) * sizeof(char16_t));
    for (int k = 0; k < m; ++k) {
        const int from = k < at ? k : k + 1;
        b[k] = k < at ? ends[k] : ends[k + 1] - gone;
        b[m + k] = (words[k] & ~checkBit) | (words[from] & checkBit);
    }
}
} // namespace

bool ListBoxCells::insertColumn(int at, const std::function<bool(qint64, qint64)> &goOn)
{
    const int n = cols_, m = n + 1;
    at = std::clamp(at, 0, n);
    std::vector<uint32_t> head(size_t(2 * m));
    const size_t count = rows_.size();
    // Stopped half-way, the rows done so far go back: the table is as it was.
    const auto undo = [&](size_t done) {
        for (size_t k = 0; k < done; ++k)
            if (rows_[k])
                narrowRow(rows_[k], m, at, head, kCheckBit);
    };
    // Rows without spare words all move. They go to new regions, not to the spare end of the
    // region they lie in: a few blocks there would keep that whole region (after a sort, every
    // row's) once the rest of it has been let go of.
    const auto first = std::find_if(rows_.begin(), rows_.end(), [](const uint32_t *b) { return b != nullptr; });
    if (first != rows_.end() && usable(*first) < size_t(2 * m) * sizeof(uint32_t) + size_t((*first)[n - 1]) * sizeof(char16_t))
        current_ = nullptr;
    for (size_t r = 0; r < count; ++r) {
        if (goOn && !goOn(qint64(r), qint64(count))) {
            undo(r);
            return false;
        }
        uint32_t *&b = rows_[r];
        if (!b)
            continue; // empty and plain it stays
        const size_t size = size_t(2 * m) * sizeof(uint32_t) + size_t(b[n - 1]) * sizeof(char16_t);
        // Two words more: a block that has them spare keeps its place, the rest move.
        try {
            grow(b, size);
        } catch (...) {
            undo(r);
            throw;
        }
        widenRow(b, n, at, head, kCheckBit);
    }
    cols_ = m;
    tidy();
    return true;
}

void ListBoxCells::removeColumn(int at)
{
    const int n = cols_;
    if (n < 2 || at < 0 || at >= n)
        return;
    std::vector<uint32_t> head(size_t(2 * n));
    for (uint32_t *b : rows_)
        if (b)
            narrowRow(b, n, at, head, kCheckBit);
    cols_ = n - 1;
}

size_t ListBoxCells::bytes() const
{
    size_t n = rows_.capacity() * sizeof(uint32_t *) + palette_.capacity() * sizeof(CellLook) +
               index_.size() * (sizeof(CellLook) + 2 * sizeof(void *));
    for (const Region &r : regions_)
        n += r.used;
    return n;
}

} // namespace model
