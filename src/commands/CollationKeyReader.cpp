#include "commands/CollationKeyReader.h"

#include "commands/CollationContexts.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace commands {

UCollator *sortCollator()
{
    static UCollator *c = [] {
        UErrorCode err = U_ZERO_ERROR;
        UCollator *col = ucol_open("ja", &err);
        if (U_FAILURE(err)) {
            err = U_ZERO_ERROR;
            col = ucol_open("", &err);
        }
        return col;
    }();
    return c;
}

namespace {

// Bytes ICU gives a key's levels: 01 parts them, and every weight's bytes are above it.
constexpr uint8_t kLevelSeparator = 1;
constexpr uint8_t kCompressionLow = 3, kCompressionHigh = 0xFF;

// The characters whose weight a prefix decides (the long-vowel and iteration marks after kana),
// and those that ICU must be left for next to such a prefix. Not usable where the collation's
// settings are not the plain ones the table follows (variable characters shifted, digits as
// numbers): every character then goes to ICU.
struct ContextSet : PrefixedUnits {
    bool usable = false;
};

const ContextSet &contextSet()
{
    static const ContextSet *set = [] {
        auto *s = new ContextSet;
        UCollator *col = sortCollator();
        if (!col)
            return s;
        UErrorCode err = U_ZERO_ERROR;
        if (ucol_getAttribute(col, UCOL_ALTERNATE_HANDLING, &err) != UCOL_NON_IGNORABLE ||
            ucol_getAttribute(col, UCOL_NUMERIC_COLLATION, &err) != UCOL_OFF || U_FAILURE(err))
            return s;
        s->usable = prefixedUnitsFromData(col, *s) || prefixedUnitsFromLists(col, *s);
        return s;
    }();
    return *set;
}

// The same collation at the primary strength with a case level: that level holds one entry for
// each collation element that weighs something at the primary level (runs of the common case
// counted in one nibble), so a short text's key tells how many primary weights the text has,
// which the primary level alone cannot where lead bytes compress. Asking it costs a sort key;
// ICU's collation element iterator would cost its table of maximum expansions (40 M
// instructions) on first use. Null where ICU cannot make it (short of memory: asked again on the
// next call): the character asked about then goes to ICU.
UCollator *primaryCountCollator()
{
    static std::atomic<UCollator *> made{nullptr};
    if (UCollator *c = made.load(std::memory_order_acquire))
        return c;
    UCollator *col = sortCollator();
    if (!col)
        return nullptr;
    UErrorCode err = U_ZERO_ERROR;
    UCollator *counting = ucol_clone(col, &err);
    if (U_FAILURE(err) || !counting)
        return nullptr;
    ucol_setAttribute(counting, UCOL_STRENGTH, UCOL_PRIMARY, &err);
    ucol_setAttribute(counting, UCOL_CASE_LEVEL, UCOL_ON, &err);
    ucol_setAttribute(counting, UCOL_CASE_FIRST, UCOL_UPPER_FIRST, &err);
    UCollator *before = nullptr;
    if (U_FAILURE(err) || !made.compare_exchange_strong(before, counting, std::memory_order_acq_rel)) {
        // Not made, or another thread's was first.
        ucol_close(counting);
        return before;
    }
    return counting;
}

// How many collation elements of s weigh something at the primary level; -1 where that cannot
// be told (a long run, a key too long). Upper case first, each case level entry is a nibble: 1 or
// 2 one element of upper or mixed case, 3 + k a run of k + 1 elements of the common case, where
// a run past thirteen goes on in a further common-case nibble.
int primaryCount(const UChar *s, int32_t n)
{
    UCollator *col = primaryCountCollator();
    if (!col)
        return -1;
    uint8_t key[64];
    const int32_t len = ucol_getSortKey(col, s, n, key, int32_t(sizeof key));
    if (len <= 0 || len > int32_t(sizeof key))
        return -1;
    int32_t k = 0;
    while (k < len && key[k] > kLevelSeparator)
        ++k;
    if (k == len || key[k] != kLevelSeparator)
        return -1;
    int count = 0;
    bool runBefore = false;
    for (++k; k < len && key[k] != 0; ++k) {
        for (const int entry : {key[k] >> 4, key[k] & 0xF}) {
            if (entry == 0)
                continue;
            const bool run = entry >= 3;
            if (run && runBefore)
                return -1;
            count += run ? entry - 2 : 1;
            runBefore = run;
        }
    }
    return count;
}

// What the table knows of a character: unknown yet, its primary weight (reordered, as the key
// writes it) with its byte count and whether its lead byte compresses, none (ignorable), or
// that ICU must take over from it.
// Eight bytes, so that the table of a whole plane (a read looks up each character) stays
// within half a megabyte: its bytes in the key are the primary's, the lead byte first.
struct Weight {
    uint32_t primary = 0;
    uint8_t length = 0;
    uint8_t flags = 0;
};
static_assert(sizeof(Weight) == 8);
// The room a weight's write may take past the bytes it counts.
constexpr size_t kWeightRoom = 8;
enum : uint8_t {
    kKnown = 1,
    kCompressible = 2,
    kToIcu = 4,
    kTrailingMarks = 8,
    kContractionStart = 16,
    // The weight is the one unit before it decides: PrimaryTable::after.
    kAfterPrefix = 32,
    // Known, looks around at nothing and weighs something: written as it is.
    kPlain = 64,
};
// Whatever asks more of the reader than writing the weight.
constexpr uint8_t kLooksAround = kToIcu | kTrailingMarks | kContractionStart | kAfterPrefix;

// A primary weight's bytes as ICU writes them, at out: the lead byte left out
// after one of its own where it compresses, a byte closing such a run where another lead byte
// follows. previous: the compressible weight written last, 0 for none. Up to six bytes of out
// are written over, fewer of them counted.
inline size_t writeWeight(uint8_t *out, const Weight &w, uint32_t &previous)
{
    const uint32_t p = w.primary, lead = p >> 24;
    // The bytes after the lead byte, stored four at a time (the room is there): as many count.
    if ((w.flags & kCompressible) && lead == (previous >> 24)) {
        const uint32_t tail = __builtin_bswap32(p << 8);
        std::memcpy(out, &tail, sizeof tail);
        return size_t(w.length - 1);
    }
    size_t k = 0;
    if (previous != 0) {
        out[0] = p < previous ? kCompressionLow : kCompressionHigh;
        k = p >= previous || lead > 2;
    }
    out[k] = uint8_t(lead);
    previous = (w.flags & kCompressible) ? p : 0;
    const uint32_t tail = __builtin_bswap32(p << 8);
    std::memcpy(out + k + 1, &tail, sizeof tail);
    return k + w.length;
}

class PrimaryTable {
public:
    PrimaryTable() : weights_(0x10000) {}
    const Weight &of(char16_t c)
    {
        Weight &w = weights_[c];
        if (!(w.flags & kKnown)) {
            w = find(c);
            if ((w.flags & kLooksAround) == 0 && w.length > 0)
                w.flags |= kPlain;
        }
        return w;
    }
    // Whether a contraction begins with c (asked of ICU once a character); other, where one
    // does that the table cannot follow.
    bool beginsContraction(char16_t c, bool *other = nullptr)
    {
        if (!asked_.test(c)) {
            asked_.set(c);
            const Contractions found = contractionsFrom(sortCollator(), c);
            std::vector<char16_t> seconds;
            for (const std::u16string &t : found.strings) {
                if (t.size() >= 2)
                    seconds.push_back(t[1]);
                else
                    odd_.set(c);
            }
            if (found.other)
                odd_.set(c);
            std::sort(seconds.begin(), seconds.end());
            seconds.erase(std::unique(seconds.begin(), seconds.end()), seconds.end());
            if (!seconds.empty())
                seconds_.emplace(c, std::move(seconds));
        }
        if (other)
            *other = odd_.test(c);
        return seconds_.count(c) > 0 || odd_.test(c);
    }
    // Whether a contraction that begins with first goes on with second.
    bool continues(char16_t first, char16_t second) const
    {
        const auto seconds = seconds_.find(first);
        return seconds != seconds_.end() && std::binary_search(seconds->second.begin(), seconds->second.end(), second);
    }
    // Each unit's entry, kKnown unset where of() has not been asked yet.
    const Weight *weights() const { return weights_.data(); }
    // The weight of c (kAfterPrefix) after the unit `before`, whose weight the table gave.
    const Weight &after(char16_t before, char16_t c)
    {
        const uint32_t pair = uint32_t(before) << 16 | c;
        for (const auto &[known, w] : after_)
            if (known == pair)
                return w;
        // Few pairs come up (a kana before each mark): past a few hundred, the rest go to ICU.
        static const Weight icu{0, 0, kKnown | kToIcu};
        if (after_.size() >= 512)
            return icu;
        after_.emplace_back(pair, findAfter(before, c));
        return after_.back().second;
    }

private:
    // The primary level of a text's key, as ICU writes it.
    static int primaryBytes(UCollator *col, const UChar *s, int32_t n, uint8_t *to, int32_t room)
    {
        uint8_t key[64];
        const int32_t len = ucol_getSortKey(col, s, n, key, int32_t(sizeof key));
        if (len <= 0 || len > int32_t(sizeof key))
            return -1;
        int k = 0;
        while (k < len && key[k] != kLevelSeparator && key[k] != 0) {
            if (k == room)
                return -1;
            to[k] = key[k];
            ++k;
        }
        return k;
    }
    Weight find(char16_t c)
    {
        Weight icu{0, 0, kKnown | kToIcu};
        UCollator *col = sortCollator();
        const ContextSet &context = contextSet();
        bool odd = false;
        const bool starts = !U16_IS_SURROGATE(c) && beginsContraction(c, &odd);
        if (odd)
            return icu;
        if (col && context.usable && context.chars.test(c) && context.afterOne.test(c) &&
            !context.notAfterOne.test(c) && !starts && !U16_IS_SURROGATE(c) &&
            u_getCombiningClass(c) == 0 && u_getIntPropertyValue(c, UCHAR_LEAD_CANONICAL_COMBINING_CLASS) == 0)
            return Weight{0, 0, kKnown | kAfterPrefix};
        if (!col || !context.usable || context.chars.test(c) || U16_IS_SURROGATE(c) || c == 0xFFFE || c == 0xFFFF ||
            u_getCombiningClass(c) != 0 || u_getIntPropertyValue(c, UCHAR_LEAD_CANONICAL_COMBINING_CLASS) != 0)
            return icu;
        const UChar one[2] = {c, c};
        uint8_t alone[8], twice[16];
        const int n = primaryBytes(col, one, 1, alone, 4);
        // A character of more than one primary weight goes to ICU: where their lead bytes
        // compress, the key's bytes do not tell where one ends.
        const int primaries = primaryCount(one, 1);
        if (n < 0 || primaries < 0 || primaries > 1)
            return icu;
        Weight w{0, uint8_t(n), kKnown};
        // Weighing nothing at the primary level, it is passed over: only where nothing after it
        // can join it (a contraction it begins, a mark reordered into it).
        if (primaries == 0)
            return n == 0 && !starts && u_getIntPropertyValue(c, UCHAR_TRAIL_CANONICAL_COMBINING_CLASS) == 0 ? w
                                                                                                             : icu;
        // One weight: the key's bytes are its bytes, the lead byte reordered as the key writes it.
        if (n == 0)
            return icu;
        for (int k = 0; k < n; ++k)
            w.primary |= uint32_t(alone[k]) << (24 - 8 * k);
        // Whether its lead byte compresses: written twice, the second lead byte is left out.
        const int m = primaryBytes(col, one, 2, twice, 8);
        if (m == 2 * n && std::memcmp(twice + n, alone, size_t(n)) == 0) {
        } else if (n > 1 && m == 2 * n - 1 && std::memcmp(twice + n, alone + 1, size_t(n - 1)) == 0) {
            w.flags |= kCompressible;
        } else {
            return icu;
        }
        if (u_getIntPropertyValue(c, UCHAR_TRAIL_CANONICAL_COMBINING_CLASS) != 0)
            w.flags |= kTrailingMarks;
        if (starts)
            w.flags |= kContractionStart;
        return w;
    }

    // The weight c has after `before`: the pair's primary level past before's own bytes. Its lead
    // byte must be before's, and so whether it compresses (a lead byte's property); where it
    // compresses the pair's key leaves it out, so what follows is the weight's other bytes
    // (never a byte that closes a run of compressed lead bytes: that would start another lead
    // byte). Written as the reader writes them, the two must be ICU's own primary level of the
    // pair, else ICU takes over.
    Weight findAfter(char16_t before, char16_t c)
    {
        const Weight icu{0, 0, kKnown | kToIcu};
        const Weight &b = of(before);
        UCollator *col = sortCollator();
        if ((b.flags & (kToIcu | kAfterPrefix)) || !col)
            return icu;
        const UChar two[2] = {before, c};
        uint8_t key[16];
        const int n = primaryBytes(col, two, 2, key, int(sizeof key));
        const int primaries = primaryCount(two, 2);
        const int ofBefore = b.length > 0 ? 1 : 0;
        if (n < 0 || primaries < ofBefore || primaries > ofBefore + 1)
            return icu;
        Weight w{0, 0, kKnown};
        if (primaries > ofBefore) {
            const int rest = n - b.length;
            const uint8_t *const tail = key + b.length;
            const uint32_t lead = b.primary >> 24;
            if (b.length == 0 || rest < 1)
                return icu;
            if (b.flags & kCompressible) {
                if (rest > 3 || tail[0] <= kCompressionLow || tail[0] == kCompressionHigh)
                    return icu;
                w.primary = lead << 24;
                for (int k = 0; k < rest; ++k)
                    w.primary |= uint32_t(tail[k]) << (16 - 8 * k);
                w.length = uint8_t(rest + 1);
            } else {
                if (rest > 4 || tail[0] != lead)
                    return icu;
                for (int k = 0; k < rest; ++k)
                    w.primary |= uint32_t(tail[k]) << (24 - 8 * k);
                w.length = uint8_t(rest);
            }
            w.flags |= b.flags & kCompressible;
        }
        uint8_t mine[16];
        uint32_t previous = 0;
        size_t k = 0;
        if (b.length > 0)
            k += writeWeight(mine, b, previous);
        if (w.length > 0)
            k += writeWeight(mine + k, w, previous);
        if (k != size_t(n) || std::memcmp(mine, key, k) != 0)
            return icu;
        if (beginsContraction(c))
            w.flags |= kContractionStart;
        if (u_getIntPropertyValue(c, UCHAR_TRAIL_CANONICAL_COMBINING_CLASS) != 0)
            w.flags |= kTrailingMarks;
        return w;
    }

    std::vector<Weight> weights_;
    std::vector<std::pair<uint32_t, Weight>> after_;
    std::bitset<0x10000> asked_, odd_;
    std::map<char16_t, std::vector<char16_t>> seconds_;
};

// The plain characters' weights from unit i on, written at to + done while done is below `below`
// (to has room for a weight's write past it): i and done are left where a character that is not
// plain, the text's end or `below` stopped the loop.
template <typename At>
inline void writePlainWeights(const Weight *weights, const At &at, qsizetype n, qsizetype &i, uint8_t *to,
                              size_t &done, size_t below, uint32_t &previous)
{
    for (; i < n && done < below; ++i) {
        const Weight &w = weights[at(i)];
        if (!(w.flags & kPlain))
            break;
        if (previous == 0) {
            // No run of compressed lead bytes open: the weight's bytes as they are.
            const uint32_t bytes = __builtin_bswap32(w.primary);
            std::memcpy(to + done, &bytes, sizeof bytes);
            done += w.length;
            previous = (w.flags & kCompressible) ? w.primary : 0;
        } else {
            done += writeWeight(to + done, w, previous);
        }
    }
}

// f called with t's units as a function of their index (char16_t), made once for each form, so
// that a character costs a load.
template <typename F>
auto withUnits(model::CellView t, const F &f)
{
    switch (t.form()) {
    case model::CellView::Form::Latin1: {
        const auto *s = static_cast<const uchar *>(t.data());
        return f([s](qsizetype i) { return char16_t(s[i]); });
    }
    case model::CellView::Form::Kana: {
        const auto *s = static_cast<const uchar *>(t.data());
        return f([s](qsizetype i) { return model::CellView::kanaChar(s[i]); });
    }
    case model::CellView::Form::Utf16:
        break;
    }
    const auto *s = static_cast<const char16_t *>(t.data());
    return f([s](qsizetype i) { return s[i]; });
}

thread_local std::unique_ptr<PrimaryTable> tPrimaryTable;

PrimaryTable &primaryTable()
{
    if (!tPrimaryTable)
        tPrimaryTable = std::make_unique<PrimaryTable>();
    return *tPrimaryTable;
}

} // namespace

void CollationKeyReader::releaseTable()
{
    tPrimaryTable.reset();
}

CollationKeyReader::CollationKeyReader(model::CellView t, bool table) : text_(t), col_(sortCollator())
{
    if (!col_ || !table)
        startIcu();
}

CollationKeyReader::CollationKeyReader(model::CellView t, const Place &from) : text_(t), col_(sortCollator())
{
    if (!col_) {
        startIcu();
        return;
    }
    if (!from.held)
        return;
    next_ = qsizetype(from.next);
    previousPrimary_ = from.previousPrimary;
    at_ = from.at;
    std::memcpy(pending_, from.pending, sizeof pending_);
    pendingAt_ = from.pendingAt;
    pendingEnd_ = from.pendingEnd;
    resumed_ = true;
}

CollationKeyReader::Place CollationKeyReader::place() const
{
    Place p;
    if (tableDone_ || stopped_ || at_ > UINT32_MAX)
        return p;
    p.next = uint32_t(next_);
    p.previousPrimary = previousPrimary_;
    p.at = uint32_t(at_);
    std::memcpy(p.pending, pending_, sizeof pending_);
    p.pendingAt = pendingAt_;
    p.pendingEnd = pendingEnd_;
    p.held = true;
    return p;
}

void CollationKeyReader::startIcu()
{
    tableDone_ = true;
    if (!col_)
        return;
    wide_.emplace(text_);
    const QStringView s = wide_->view();
    uiter_setString(&it_, reinterpret_cast<const UChar *>(s.isEmpty() ? u"" : s.utf16()), int32_t(s.size()));
    // ICU makes its part from the text's start: the bytes the table gave are made again and
    // passed over.
    uint8_t skip[256];
    for (size_t left = at_; left > 0;) {
        const size_t k = std::min(left, sizeof skip);
        UErrorCode err = U_ZERO_ERROR;
        const int32_t got = ucol_nextSortKeyPart(col_, &it_, state_, skip, int32_t(k), &err);
        if (U_FAILURE(err))
            throw std::bad_alloc();
        if (got <= 0)
            break;
        left -= size_t(got);
    }
}

size_t CollationKeyReader::readTable(uint8_t *to, size_t count)
{
    size_t done = 0;
    if (pendingAt_ < pendingEnd_) {
        done = std::min(count, size_t(pendingEnd_ - pendingAt_));
        std::memcpy(to, pending_ + pendingAt_, done);
        pendingAt_ = uint8_t(pendingAt_ + done);
    }
    done = withUnits(text_, [&](const auto &at) { return readUnits(at, to, done, count); });
    at_ += done;
    return done;
}

template <typename At>
size_t CollationKeyReader::readUnits(const At &at, uint8_t *to, size_t done, size_t count)
{
    PrimaryTable &table = primaryTable();
    const Weight *const weights = table.weights();
    const qsizetype n = text_.size();
    qsizetype i = next_;
    uint32_t previous = previousPrimary_;
    const size_t room = count + slack_;
    // Below this many bytes done there are bytes still asked for and room for a whole weight (a
    // bound worked out once, not two for each character).
    const size_t plainBelow = std::min(count, room >= kWeightRoom ? room - kWeightRoom + 1 : 0);
    while (done < count && i < n) {
        // Most characters weigh one weight of their own, and most reads have room for it.
        writePlainWeights(weights, at, n, i, to, done, plainBelow, previous);
        if (done > count) {
            // The last weight went on past the bytes asked for: its rest waits for the next read.
            pendingAt_ = 0;
            pendingEnd_ = uint8_t(done - count);
            std::memcpy(pending_, to + count, pendingEnd_);
            done = count;
        }
        if (done == count || i == n)
            break;
        const char16_t c = at(i);
        Weight w = weights[c];
        if ((w.flags & (kKnown | kLooksAround)) != kKnown) {
            if (!(w.flags & kKnown))
                w = table.of(c);
            if (w.flags & kAfterPrefix) {
                // The unit before was the table's too (else ICU would have taken over there).
                if (i == 0)
                    break;
                w = table.after(at(i - 1), c);
            }
            if (w.flags & kToIcu)
                break;
            if ((w.flags & (kTrailingMarks | kContractionStart)) && i + 1 < n) {
                // A mark after it may be reordered into it, or a contraction go on from it.
                const char16_t after = at(i + 1);
                if (table.of(after).flags & kToIcu)
                    break;
                if ((w.flags & kContractionStart) && table.continues(c, after))
                    break;
            }
        }
        ++i;
        if (w.length == 0)
            continue;
        if (count - done >= sizeof pending_) {
            done += writeWeight(to + done, w, previous);
        } else {
            // Too little room left for a whole weight: what does not fit waits for the next read.
            pendingEnd_ = uint8_t(writeWeight(pending_, w, previous));
            pendingAt_ = uint8_t(std::min(count - done, size_t(pendingEnd_)));
            for (uint8_t k = 0; k < pendingAt_; ++k) // a few bytes: no call
                to[done + k] = pending_[k];
            done += pendingAt_;
        }
    }
    next_ = i;
    previousPrimary_ = previous;
    return done;
}

size_t CollationKeyReader::readIcu(uint8_t *to, size_t count)
{
    if (!col_) {
        // Without a collation the keys are the texts' bytes as they lie.
        if (!wide_)
            wide_.emplace(text_);
        const QStringView s = wide_->view();
        const size_t len = size_t(s.size()) * 2, k = std::min(count, len - std::min(len, at_));
        if (k > 0)
            std::memcpy(to, reinterpret_cast<const uint8_t *>(s.utf16()) + at_, k);
        at_ += k;
        return k;
    }
    UErrorCode err = U_ZERO_ERROR;
    const int32_t got = ucol_nextSortKeyPart(col_, &it_, state_, to, int32_t(count), &err);
    // The collation itself short of memory: the sort stops as for any other shortage.
    if (U_FAILURE(err))
        throw std::bad_alloc();
    at_ += size_t(std::max(0, got));
    return size_t(std::max(0, got));
}

size_t CollationKeyReader::read(uint8_t *to, size_t count)
{
    if (stopped_)
        return 0;
    const size_t start = at_;
    size_t done = 0;
    if (!tableDone_) {
        done = readTable(to, count);
        if (done < count) {
            // Where the table stops at the primary level's end, the next byte is a separator.
            if (stopping_ && next_ == text_.size() && pendingAt_ == pendingEnd_ && at_ > stopAfter_) {
                stopped_ = true;
                return done;
            }
            startIcu();
        }
    }
    if (done < count)
        done += readIcu(to + done, count - done);
    if (stopping_) {
        for (size_t k = 0; k < done; ++k) {
            if (to[k] == kLevelSeparator && start + k > stopAfter_) {
                stopped_ = true;
                return k;
            }
        }
    }
    return done;
}

size_t CollationKeyReader::readFirst(model::CellView t, uint8_t *to, size_t count)
{
    static_assert(kFirstSlack >= kWeightRoom, "room for a weight's write past the bytes asked for");
    if (sortCollator()) {
        // readUnits's first loop from the text's start: the bytes asked for, or fewer where a
        // character that is not plain or the text's end came first.
        const Weight *const weights = primaryTable().weights();
        const size_t done = withUnits(t, [&](const auto &at) {
            qsizetype i = 0;
            size_t written = 0;
            uint32_t previous = 0;
            writePlainWeights(weights, at, t.size(), i, to, written, count, previous);
            return written;
        });
        if (done >= count)
            return count;
    }
    // What the one go wrote is not the key where it ended before count: the reader's bytes, zeros
    // after them.
    std::memset(to, 0, count + kFirstSlack);
    CollationKeyReader key(t);
    return key.readFrom(0, to, count);
}

size_t CollationKeyReader::readFrom(size_t from, uint8_t *to, size_t count)
{
    uint8_t head[512];
    // Reads that stop at a level's end stop only past `from` (stopAtLevels), so the bytes before
    // it are read with those after as any others are.
    // Each of ICU's reads costs about as much as making the key from its start up to where the
    // read ends, so the bytes before are made in the same go where they are few.
    for (; from >= sizeof head; from -= sizeof head)
        if (read(head, sizeof head) < sizeof head)
            return 0;
    const size_t asked = std::min(sizeof head, from + count);
    // The table may write the last weight whole past the bytes asked for, into the head's room.
    slack_ = sizeof head - asked;
    const size_t got = read(head, asked);
    slack_ = 0;
    if (got <= from)
        return 0;
    size_t done = std::min(got - from, count);
    std::memcpy(to, head + from, done);
    if (got == asked && done < count)
        done += read(to + done, count - done);
    return done;
}

} // namespace commands
