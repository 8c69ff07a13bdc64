#include "model/RowStore.h"

#include "model/AllocationFault.h"
#include "model/RowStoreBlocks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace model {

using namespace cellblocks;

RowStore::RowStore()
{
    regions_.resize(1); // slot 0 stays empty: handle 0 is a row without a block
}

RowStore::~RowStore()
{
    clear();
}

// ---- blocks --------------------------------------------------------------------------------

namespace {

// Whether all of the n units at p are Latin-1: eight at a time, the last eight overlapping the
// ones before (most texts are short); most texts that are not show it early.
bool unitsInLatin1(const char16_t *p, qsizetype n) noexcept
{
#if defined(__SSE2__)
    if (n >= 8) {
        const __m128i mask = _mm_set1_epi16(short(0xff00)), want = _mm_setzero_si128();
        const auto off = [&](qsizetype i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, mask), want)) != 0xffff;
        };
        for (qsizetype i = 0; i + 8 < n; i += 8)
            if (off(i))
                return false;
        return !off(n - 8);
    }
#endif
    for (qsizetype i = 0; i < n; i += 8) {
        char16_t any = 0;
        for (qsizetype j = i, end = std::min(n, i + 8); j < end; ++j)
            any |= p[j];
        if (any >= 0x100)
            return false;
    }
    return true;
}

// Whether all of the n units at p lie in the kana's page (CellView::inKanaPage), as above.
bool unitsInKanaPage(const char16_t *p, qsizetype n) noexcept
{
#if defined(__SSE2__)
    if (n >= 8) {
        const __m128i mask = _mm_set1_epi16(short(0xff00)), page = _mm_set1_epi16(short(CellView::kKanaPage << 8));
        const __m128i space = _mm_set1_epi16(short(u' '));
        const __m128i hole = _mm_set1_epi16(short(CellView::kKanaPage << 8 | CellView::kKanaSpaceByte));
        const auto off = [&](qsizetype i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const __m128i in = _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi16(v, hole), _mm_cmpeq_epi16(_mm_and_si128(v, mask), page)),
                                            _mm_cmpeq_epi16(v, space));
            return _mm_movemask_epi8(in) != 0xffff;
        };
        for (qsizetype i = 0; i + 8 < n; i += 8)
            if (off(i))
                return false;
        return !off(n - 8);
    }
#endif
    for (qsizetype i = 0; i < n; ++i)
        if (!CellView::inKanaPage(p[i]))
            return false;
    return true;
}

} // namespace

RowStore::Kept RowStore::keptForm(CellView t, Kept bytes) noexcept
{
    const qsizetype n = t.size();
    if (n == 0)
        return Kept::Utf16;
    switch (t.form()) {
    case Kept::Latin1:
    case Kept::Kana:
        // Bytes already: as they are in a column of their page, widened in any other.
        return t.form() == bytes ? bytes : Kept::Utf16;
    case Kept::Utf16:
        break;
    }
    // Most texts show by their first character whether they lie in the column's page.
    const char16_t *p = t.utf16().utf16();
    if (bytes == Kept::Kana)
        return CellView::inKanaPage(p[0]) && unitsInKanaPage(p, n) ? bytes : Kept::Utf16;
    if (p[0] & 0xff00)
        return Kept::Utf16;
    return unitsInLatin1(p, n) ? bytes : Kept::Utf16;
}

void RowStore::columnTakes(int c, CellView t) noexcept
{
    uint8_t &page = bytesForm_[size_t(c)];
    if (page != kOpenColumn || t.isEmpty())
        return;
    page = keptForm(t, Kept::Kana) == Kept::Kana ? kKanaColumn : kLatin1Column;
    --openColumns_;
}

void RowStore::openAllColumns() noexcept
{
    std::fill(bytesForm_.begin(), bytesForm_.end(), kOpenColumn);
    openColumns_ = bytesForm_.size();
}

void RowStore::putKept(char16_t *to, CellView t, Kept form) noexcept
{
    const size_t n = size_t(t.size());
    if (n == 0)
        return;
    switch (form) {
    case Kept::Utf16:
        switch (t.form()) {
        case Kept::Utf16:
            std::memmove(to, t.utf16().utf16(), n * sizeof(char16_t));
            return;
        case Kept::Latin1:
        case Kept::Kana: {
            // Widened from the back: unit i lands at or after the byte it comes from.
            const uchar *s = static_cast<const uchar *>(t.data());
            if (t.form() == Kept::Kana) {
                for (size_t i = n; i-- > 0;)
                    to[i] = CellView::kanaChar(s[i]);
            } else {
                for (size_t i = n; i-- > 0;)
                    to[i] = char16_t(s[i]);
            }
            return;
        }
        }
        return;
    case Kept::Latin1:
    case Kept::Kana:
        break;
    }
    char *d = reinterpret_cast<char *>(to);
    switch (t.form()) {
    case Kept::Latin1:
    case Kept::Kana:
        // Bytes of the same page (keptForm keeps no others as bytes): one move (t may be the
        // very text it replaces).
        std::memmove(d, t.data(), n);
        break;
    case Kept::Utf16: {
        // Narrowed from the front: the byte from unit i lands at i, at or before the unit's own
        // bytes, each load read whole before its bytes are stored. In the kana's page the ASCII
        // space takes its own byte; in Latin-1 no unit is the one looked for (U+FFFF).
        const char16_t *s = t.utf16().utf16();
        const char16_t space = form == Kept::Kana ? u' ' : char16_t(0xffff);
        constexpr char16_t spaceLift = CellView::kKanaSpaceByte - u' ';
        size_t i = 0;
#if defined(__SSE2__)
        // Sixteen at a time: the stores end before the units still to be read.
        const __m128i low = _mm_set1_epi16(0xff), spaces = _mm_set1_epi16(short(space)),
                      lift = _mm_set1_epi16(short(spaceLift));
        const auto narrowed = [&](size_t at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at));
            return _mm_add_epi16(_mm_and_si128(v, low), _mm_and_si128(_mm_cmpeq_epi16(v, spaces), lift));
        };
        for (; i + 16 <= n; i += 16) {
            const __m128i a = narrowed(i), b = narrowed(i + 8);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i), _mm_packus_epi16(a, b));
        }
#endif
        for (; i < n; ++i)
            d[i] = char(s[i] == space ? CellView::kKanaSpaceByte : s[i]);
        break;
    }
    }
    if (n & 1)
        d[n] = 0;
}

void RowStore::rowViews(int r, int from, int to, CellView *views) const
{
    const uint32_t h = rows_[size_t(r)];
    if (!h) {
        std::fill(views, views + (to - from), CellView());
        return;
    }
    viewsIn(at(h), from, to, views);
}

void RowStore::textViews(const int *rows, size_t count, int c, CellView *out) const
{
    // A group of rows at a time, in three passes over it: their handles asked for, then their
    // blocks' heads (the handles there by then), then their texts found and asked for (the
    // heads there by then), so that the waits of a whole group overlap. The caller reads the
    // texts after, most of them there too.
    constexpr size_t kGroup = 32;
    uint32_t handles[kGroup];
    for (size_t from = 0; from < count; from += kGroup) {
        const size_t n = std::min(kGroup, count - from);
        const int *group = rows + from;
        for (size_t k = 0; k < n; ++k)
            __builtin_prefetch(&rows_[size_t(group[k])]);
        for (size_t k = 0; k < n; ++k) {
            handles[k] = rows_[size_t(group[k])];
            if (handles[k])
                __builtin_prefetch(at(handles[k]));
        }
        for (size_t k = 0; k < n; ++k) {
            CellView &v = out[from + k];
            v = handles[k] ? textIn(at(handles[k]), c) : CellView();
            const size_t bytes = size_t(v.size()) * (v.form() == Kept::Utf16 ? 2 : 1);
            if (bytes > 0) {
                __builtin_prefetch(v.data());
                __builtin_prefetch(static_cast<const char *>(v.data()) + bytes - 1);
            }
        }
    }
}

void RowStore::viewsIn(const char16_t *b, int from, int to, CellView *views) const
{
    const Form f = formOf(b);
    const char16_t *texts = b + headFor(f, cols_);
    const uint8_t *pages = bytesForm_.data();
    // A loop for each form of head, the form being the row's: a save or a search reads every
    // row, and asking for the form again at each cell made this a third slower.
    const auto each = [&](const auto &byteEndOf, const auto &bytesOf) {
        uint32_t start = from ? byteEndOf(from - 1) : 0;
        for (int c = from; c < to; ++c) {
            const uint32_t end = byteEndOf(c);
            const Kept bytes = pages[c] == kKanaColumn ? Kept::Kana : Kept::Latin1;
            views[c - from] = keptBetween(texts, start, end, bytesOf(c) ? bytes : Kept::Utf16);
            start = end;
        }
    };
    const auto bytesInHead = [b](int c) { return (b[c] & kBytes) != 0; };
    switch (f) {
    case Form::Narrow:
        each([b](int c) { return uint32_t(b[c] & kEndMask); }, bytesInHead);
        return;
    case Form::Short:
        each([e = shortEnds(b)](int c) { return uint32_t(e[c]); },
             [b, n = cols_](int c) { return bytesIn(b, n, Form::Short, c); });
        return;
    case Form::Wide:
        each([b, n = cols_](int c) { return wideEnd(b, n, c); }, bytesInHead);
        return;
    }
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
bool RowStore::rowHoldsBytes(int r) const
{
    const uint32_t h = rows_[size_t(r)];
    if (!h)
        return false;
    const char16_t *b = at(h);
    const Form f = formOf(b);
    for (int c = 0; c < cols_; ++c)
        if (bytesIn(b, cols_, f, c))
            return true;
    return false;
}
#endif

void RowStore::readRow(uint32_t h, RowParts &p) const
{
    const size_t n = size_t(cols_);
    p.texts.resize(n);
    p.words.resize(n);
    if (!h) {
        std::fill(p.texts.begin(), p.texts.end(), QStringView());
        std::fill(p.words.begin(), p.words.end(), 0u);
        return;
    }
    const char16_t *b = at(h);
    viewsIn(b, 0, cols_, p.texts.data());
    if (const char16_t *w = wordsOf(b)) {
        for (int c = 0; c < cols_; ++c)
            p.words[size_t(c)] = loadWord(w, c);
    } else {
        std::fill(p.words.begin(), p.words.end(), 0u);
    }
}

bool RowStore::needsWords(const uint32_t *words, int n)
{
    for (int c = 0; c < n; ++c)
        if (words[c] != 0)
            return true;
    return false;
}

void RowStore::writeBlock(char16_t *to, int n, const CellView *texts, size_t total, const uint32_t *words,
                          const uint8_t *known) const
{
    const Form f = formFor(n, total);
    char16_t *out = to + headFor(f, n);
    // The texts first, their ends and forms noted; the head from those. A row wider than
    // kNoted (a store filled by hand) works its forms out again as its head is written, which
    // asks for its cells in their order: nothing here may take memory.
    constexpr int kNoted = kNotedForms;
    std::array<uint32_t, kNoted> ends;
    std::array<uint8_t, kNoted> bytesOf;
    uint32_t end = 0;
    for (int c = 0; c < n; ++c) {
        const CellView t = texts[c];
        const Kept form = known && c < kNoted ? Kept(known[c]) : keptForm(t, bytesFormOf(c));
        putKept(out + end, t, form);
        end += uint32_t(unitsOf(t, form));
        if (c < kNoted) {
            ends[size_t(c)] = byteEnd(end, t, form);
            bytesOf[size_t(c)] = form != Kept::Utf16;
        }
    }
    if (n <= kNoted) {
        writeHead(
            to, n, f, [&](int c) { return ends[size_t(c)]; }, [&](int c) { return bytesOf[size_t(c)] != 0; });
    } else {
        uint32_t upTo = 0;
        writeHead(
            to, n, f,
            [&](int c) {
                const CellView t = texts[c];
                const Kept form = keptForm(t, bytesFormOf(c));
                upTo += uint32_t(unitsOf(t, form));
                return byteEnd(upTo, t, form);
            },
            [&](int c) { return keptForm(texts[c], bytesFormOf(c)) != Kept::Utf16; });
    }
    if (words) {
        to[0] |= kWords;
        std::memcpy(out + total, words, size_t(n) * sizeof(uint32_t));
    }
}

uint32_t RowStore::makeBlock(int n, const CellView *texts, const uint32_t *words)
{
    // Each text's form worked out once, for the units and for the writing.
    std::array<uint8_t, kNotedForms> forms;
    size_t total = 0;
    // A column no text came to yet is told its page by its first: most writes find none.
    if (openColumns_)
        for (int c = 0; c < n; ++c)
            columnTakes(c, texts[c]);
    const uint8_t *pages = bytesForm_.data();
    for (int c = 0; c < n; ++c) {
        const Kept form = keptForm(texts[c], pages[c] == kKanaColumn ? Kept::Kana : Kept::Latin1);
        if (c < kNotedForms)
            forms[size_t(c)] = uint8_t(form);
        total += unitsOf(texts[c], form);
    }
    const bool own = words && needsWords(words, n);
    if (total == 0 && !own)
        return 0;
    const uint32_t h = allocate(unitsFor(n, total, own));
    writeBlock(at(h), n, texts, total, own ? words : nullptr, forms.data());
    return h;
}

void RowStore::rewriteInPlace(size_t r, int n, const CellView *texts, const uint32_t *words,
                              std::vector<char16_t> &scratch,
                              std::vector<CellView> &views) noexcept
{
    uint32_t &h = rows_[r];
    const size_t was = blockUnits(at(h));
    size_t total = 0;
    for (int c = 0; c < n; ++c) {
        // Each text keeps its form: a text kept as bytes takes its units in the scratch too.
        const CellView t = texts[c];
        const Kept form = t.form();
        putKept(scratch.data() + total, t, form);
        views[size_t(c)] = keptView(scratch.data() + total, uint32_t(t.size()), form);
        total += unitsOf(t, form);
    }
    const bool own = needsWords(words, n);
    if (total == 0 && !own) {
        releaseUnits(h, was);
        h = 0;
        return;
    }
    writeBlock(at(h), n, views.data(), total, own ? words : nullptr);
    shrunk(h, was, unitsFor(n, total, own));
}

size_t RowStore::longestRow() const
{
    size_t longest = 0;
    for (const uint32_t h : rows_)
        if (h)
            longest = std::max<size_t>(longest, textLength(at(h)));
    return longest;
}

bool RowStore::blocksInRowOrder() const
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

char16_t *RowStore::ownWords(int r)
{
    uint32_t &h = rows_[size_t(r)];
    if (h) {
        char16_t *b = at(h);
        if (b[0] & kWords)
            return b + headUnits(b) + textLength(b);
    }
    readRow(h, scratchRow_);
    size_t total = 0;
    for (const CellView t : scratchRow_.texts)
        total += unitsOf(t, t.form()); // each as the row keeps it
    const uint32_t next = allocate(unitsFor(cols_, total, true));
    writeBlock(at(next), cols_, scratchRow_.texts.data(), total, scratchRow_.words.data());
    release(h);
    h = next;
    const char16_t *b = at(h);
    return at(h) + headUnits(b) + total;
}

void RowStore::dropWordsIfPlain(int r) noexcept
{
    uint32_t &h = rows_[size_t(r)];
    if (!h)
        return;
    char16_t *b = at(h);
    const char16_t *w = wordsOf(b);
    if (!w)
        return;
    for (int c = 0; c < cols_; ++c)
        if (loadWord(w, c) != 0)
            return;
    const size_t was = blockUnits(b);
    b[0] &= char16_t(~kWords);
    if (textLength(b) == 0) {
        releaseUnits(h, was);
        h = 0;
        return;
    }
    shrunk(h, was, blockUnits(b));
}

// ---- rows ----------------------------------------------------------------------------------

void RowStore::setColumns(int n)
{
    n = std::max(n, 1);
    if (n == cols_)
        return;
    const int oldCols = cols_, keep = std::min(n, oldCols);
    if (n > oldCols) {
        // The new columns are open before their blocks are made.
        bytesForm_.resize(size_t(n), kOpenColumn);
        countOpenColumns();
        // Every row in a new block: memory running out part way leaves the rows as they were.
        RowParts p;
        std::vector<CellView> texts(static_cast<size_t>(n));
        std::vector<uint32_t> words(static_cast<size_t>(n), 0);
        rebuild([&](uint32_t h) {
            readRow(h, p);
            std::copy(p.texts.begin(), p.texts.end(), texts.begin());
            std::copy(p.words.begin(), p.words.end(), words.begin());
            return makeBlock(n, texts.data(), words.data());
        });
    } else {
        // The blocks shrink where they stand, with nothing to allocate once the pass begins.
        std::vector<char16_t> scratch(longestRow());
        std::vector<CellView> views(static_cast<size_t>(keep));
        RowParts p;
        p.texts.reserve(size_t(oldCols));
        p.words.reserve(size_t(oldCols));
        for (size_t r = 0; r < rows_.size(); ++r) {
            if (!rows_[r])
                continue;
            readRow(rows_[r], p);
            rewriteInPlace(r, keep, p.texts.data(), p.words.data(), scratch, views);
        }
    }
    cols_ = n;
    bytesForm_.resize(size_t(n), kOpenColumn);
    countOpenColumns();
    if (n < oldCols)
        tidy();
}

void RowStore::fitRows()
{
    rows_.shrink_to_fit();
}

void RowStore::fitBlocks()
{
    layOutInRowOrder();
}

void RowStore::insertRow(int at)
{
    at = std::clamp(at, 0, rows());
    if (rows_.size() == rows_.capacity())
        allocationPoint(); // the row table grows
    rows_.insert(rows_.begin() + at, 0u);
}

void RowStore::appendRow(const QStringView *texts, int n)
{
    // A new row holds no words: its block is made straight from the texts, the columns past n
    // empty (an import adds a million rows this way, one a line).
    n = std::clamp(n, 0, cols_);
    scratchViews_.resize(size_t(cols_));
    std::copy(texts, texts + n, scratchViews_.begin());
    std::fill(scratchViews_.begin() + n, scratchViews_.end(), CellView());
    const uint32_t h = makeBlock(cols_, scratchViews_.data(), nullptr);
    try {
        rows_.push_back(h);
    } catch (...) {
        release(h);
        throw;
    }
    tidy();
}

void RowStore::appendRow(const CellView *texts, int n)
{
    rows_.push_back(0);
    try {
        setRowTexts(rows() - 1, texts, n);
    } catch (...) {
        rows_.pop_back();
        throw;
    }
}

void RowStore::appendEmptyRows(int count)
{
    if (count <= 0)
        return;
    rows_.resize(rows_.size() + size_t(count), 0);
}

void RowStore::setRowTexts(int r, const QStringView *texts, int n)
{
    n = std::clamp(n, 0, cols_);
    scratchViews_.assign(texts, texts + n);
    setRowTexts(r, scratchViews_.data(), n);
}

void RowStore::setRowTexts(int r, const CellView *texts, int n)
{
    n = std::clamp(n, 0, cols_);
    RowParts &p = scratchRow_;
    p.texts.resize(size_t(cols_));
    p.words.resize(size_t(cols_));
    for (int c = 0; c < cols_; ++c)
        p.texts[size_t(c)] = c < n ? texts[c] : CellView();
    std::fill(p.words.begin(), p.words.end(), 0u);
    const uint32_t next = makeBlock(cols_, p.texts.data(), p.words.data());
    release(rows_[size_t(r)]);
    rows_[size_t(r)] = next;
    tidy();
}

void RowStore::releaseRow(int r) noexcept
{
    release(rows_[size_t(r)]);
    rows_[size_t(r)] = 0;
}

void RowStore::removeRow(int at)
{
    if (at < 0 || at >= rows())
        return;
    release(rows_[size_t(at)]);
    rows_.erase(rows_.begin() + at);
    tidy();
}

void RowStore::swap(RowStore &o) noexcept
{
    rows_.swap(o.rows_);
    regions_.swap(o.regions_);
    std::swap(current_, o.current_);
    std::swap(live_, o.live_);
    std::swap(dead_, o.dead_);
    std::swap(cols_, o.cols_);
    bytesForm_.swap(o.bytesForm_);
    std::swap(openColumns_, o.openColumns_);
}

void RowStore::clear()
{
    // The regions go back to the system with the rows, at once.
    freeRegions();
    rows_.clear();
    rows_.shrink_to_fit();
    openAllColumns();
}

void RowStore::permuteRows(const std::vector<int> &order)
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
    if (live_ > 2 * kLayoutBucket && permuteThroughBuckets(order))
        return;
    std::vector<uint32_t> next(rows_.size());
    for (size_t i = 0; i < order.size(); ++i)
        next[i] = rows_[size_t(order[i])];
    rows_.swap(next);
    // The old order's list goes before the layout takes its own room: at a long table's sort
    // they would stand together for nothing.
    std::vector<uint32_t>().swap(next);
    // The blocks follow their rows: the commands after a sort then read memory in its order, as
    // on a fresh table.
    layOutInRowOrder();
}

// ---- cells ---------------------------------------------------------------------------------

void RowStore::setText(int r, int c, CellView t)
{
    const uint32_t old = rows_[size_t(r)];
    if (!old && t.isEmpty())
        return;
    if (old) {
        const CellView now = textIn(at(old), c);
        columnTakes(c, t);
        const Kept form = keptForm(t, bytesFormOf(c));
        if (!now.isEmpty() && now.form() == form && now.size() == t.size()) {
            // As many characters in the same form: written where the old text lies (t may be
            // this very text: putKept moves), its end as it was.
            putKept(const_cast<char16_t *>(keptStart(now)), t, form);
            return;
        }
        if (now.isEmpty() && t.isEmpty())
            return;
    }
    // The new block is written from the old one before the old one goes: t may lie in it.
    readRow(old, scratchRow_);
    scratchRow_.texts[size_t(c)] = t;
    const uint32_t next = makeBlock(cols_, scratchRow_.texts.data(), scratchRow_.words.data());
    release(old);
    rows_[size_t(r)] = next;
    tidy();
}

void RowStore::setWord(int r, int c, uint32_t w)
{
    if (word(r, c) == w)
        return;
    storeWord(ownWords(r), c, w);
    dropWordsIfPlain(r);
}

void RowStore::setCheck(int r, int c, bool on)
{
    setWord(r, c, on ? kCheckBit : 0u);
}

size_t RowStore::bytes() const
{
    size_t n = rows_.capacity() * sizeof(uint32_t);
    for (const Region &g : regions_)
        n += g.used * sizeof(char16_t);
    return n;
}

} // namespace model
