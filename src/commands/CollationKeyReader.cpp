#include "commands/CollationKeyReader.h"

#include <unicode/uchar.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <memory>
#include <new>
#include <set>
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

// The characters whose weight may depend on their neighbours: where a contraction begins,
// where a prefix decides (the long-vowel and iteration marks after kana). Empty where the
// collation's settings are not the plain ones the table follows (variable characters shifted,
// digits as numbers): every character then goes to ICU.
struct ContextSet {
    std::bitset<0x10000> chars;
    // Where a contraction may begin, with the unit that must follow for it to (first << 16 |
    // second, sorted): anything else after it, and the character weighs as it does alone.
    std::bitset<0x10000> starts;
    std::vector<uint32_t> pairs;
    bool usable = false;
    bool continues(char16_t first, char16_t second) const
    {
        return std::binary_search(pairs.begin(), pairs.end(), uint32_t(first) << 16 | second);
    }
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
        std::set<std::u16string> contractions;
        const auto mark = [&](UBool prefixes, bool firstOnly) {
            USet *set = uset_openEmpty();
            UErrorCode e = U_ZERO_ERROR;
            ucol_getContractionsAndExpansions(col, set, nullptr, prefixes, &e);
            bool ok = U_SUCCESS(e);
            std::vector<UChar> buf(256);
            for (int32_t i = 0; ok && i < uset_getItemCount(set); ++i) {
                UChar32 start = 0, end = 0;
                e = U_ZERO_ERROR;
                int32_t len = uset_getItem(set, i, &start, &end, buf.data(), int32_t(buf.size()), &e);
                if (e == U_BUFFER_OVERFLOW_ERROR) {
                    buf.resize(size_t(len) + 1);
                    e = U_ZERO_ERROR;
                    len = uset_getItem(set, i, &start, &end, buf.data(), int32_t(buf.size()), &e);
                }
                if (U_FAILURE(e)) {
                    ok = false;
                    break;
                }
                if (len == 0) {
                    for (UChar32 c = start; c <= end && c < 0x10000; ++c)
                        s->chars.set(size_t(c));
                    continue;
                }
                // Where a contraction begins; the character a prefix decides (its last: the
                // prefix's own characters keep their weights). The strings with prefixes hold
                // the contractions again.
                const std::u16string text(reinterpret_cast<const char16_t *>(buf.data()), size_t(len));
                if (firstOnly)
                    contractions.insert(text);
                else if (contractions.count(text))
                    continue;
                if (firstOnly && len >= 2 && !U16_IS_SURROGATE(buf[0])) {
                    s->starts.set(buf[0]);
                    s->pairs.push_back(uint32_t(buf[0]) << 16 | buf[1]);
                } else {
                    s->chars.set(buf[size_t(firstOnly ? 0 : len - 1)]);
                }
            }
            uset_close(set);
            return ok;
        };
        s->usable = mark(false, true) && mark(true, false);
        std::sort(s->pairs.begin(), s->pairs.end());
        return s;
    }();
    return *set;
}

// What the table knows of a character: unknown yet, its primary weight (reordered, as the key
// writes it) with its byte count and whether its lead byte compresses, none (ignorable), or
// that ICU must take over from it.
struct Weight {
    uint32_t primary = 0;
    uint8_t length = 0;
    uint8_t flags = 0;
};
enum : uint8_t { kKnown = 1, kCompressible = 2, kToIcu = 4, kTrailingMarks = 8, kContractionStart = 16 };

class PrimaryTable {
public:
    PrimaryTable() : weights_(0x10000) {}
    ~PrimaryTable()
    {
        if (elements_)
            ucol_closeElements(elements_);
    }
    const Weight &of(char16_t c)
    {
        Weight &w = weights_[c];
        if (!(w.flags & kKnown))
            w = find(c);
        return w;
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
        if (!col || !context.usable || context.chars.test(c) || U16_IS_SURROGATE(c) || c == 0xFFFE || c == 0xFFFF ||
            u_getCombiningClass(c) != 0 || u_getIntPropertyValue(c, UCHAR_LEAD_CANONICAL_COMBINING_CLASS) != 0)
            return icu;
        const UChar one[2] = {c, c};
        uint8_t alone[8], twice[16];
        const int n = primaryBytes(col, one, 1, alone, 4);
        if (n < 0)
            return icu;
        // How many primary weights the character has, and the bytes of the raw one (the key's
        // differ in their lead byte alone where the collation reorders scripts).
        UErrorCode err = U_ZERO_ERROR;
        if (!elements_)
            elements_ = ucol_openElements(col, one, 1, &err);
        else
            ucol_setText(elements_, one, 1, &err);
        if (U_FAILURE(err) || !elements_)
            return icu;
        int primaries = 0;
        uint32_t raw = 0;
        for (int32_t ce; (ce = ucol_next(elements_, &err)) != UCOL_NULLORDER && U_SUCCESS(err);) {
            const uint32_t high = uint32_t(ce) >> 16;
            if ((ce & 0xC0) == 0xC0) {
                raw |= high;
                continue;
            }
            if (high != 0) {
                ++primaries;
                raw = high << 16;
            }
        }
        if (U_FAILURE(err) || primaries > 1)
            return icu;
        Weight w{0, uint8_t(n), kKnown};
        if (primaries == 0)
            return n == 0 ? w : icu;
        int rawLength = 1;
        while (rawLength < 4 && ((raw >> (24 - 8 * rawLength)) & 0xFF) != 0)
            ++rawLength;
        if (n != rawLength)
            return icu;
        for (int k = 0; k < n; ++k) {
            if (k > 0 && alone[k] != ((raw >> (24 - 8 * k)) & 0xFF))
                return icu;
            w.primary |= uint32_t(alone[k]) << (24 - 8 * k);
        }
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
        if (context.starts.test(c))
            w.flags |= kContractionStart;
        return w;
    }

    std::vector<Weight> weights_;
    UCollationElements *elements_ = nullptr;
};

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
    PrimaryTable &table = primaryTable();
    const qsizetype n = text_.size();
    size_t done = 0;
    while (done < count) {
        if (pendingAt_ < pendingEnd_) {
            const size_t k = std::min(count - done, size_t(pendingEnd_ - pendingAt_));
            std::memcpy(to + done, pending_ + pendingAt_, k);
            pendingAt_ = uint8_t(pendingAt_ + k);
            done += k;
            continue;
        }
        if (next_ == n)
            break; // the primary level's end: ICU writes the rest
        const char16_t c = text_.at(next_);
        const Weight &w = table.of(c);
        if (w.flags & kToIcu)
            break;
        if ((w.flags & (kTrailingMarks | kContractionStart)) && next_ + 1 < n) {
            // A mark after it may be reordered into it, or a contraction go on from it.
            const char16_t after = text_.at(next_ + 1);
            if (table.of(after).flags & kToIcu)
                break;
            if ((w.flags & kContractionStart) && contextSet().continues(c, after))
                break;
        }
        ++next_;
        if (w.length == 0)
            continue;
        // As ICU writes a primary weight: the lead byte left out after one of its own where it
        // compresses, a byte closing such a run where another lead byte follows.
        const uint32_t p = w.primary, lead = p >> 24;
        const bool compressible = w.flags & kCompressible;
        pendingAt_ = pendingEnd_ = 0;
        if (!compressible || lead != (previousPrimary_ >> 24)) {
            if (previousPrimary_ != 0) {
                if (p < previousPrimary_) {
                    if (lead > 2)
                        pending_[pendingEnd_++] = kCompressionLow;
                } else {
                    pending_[pendingEnd_++] = kCompressionHigh;
                }
            }
            pending_[pendingEnd_++] = uint8_t(lead);
            previousPrimary_ = compressible ? p : 0;
        }
        for (int k = 1; k < w.length; ++k)
            pending_[pendingEnd_++] = uint8_t(p >> (24 - 8 * k));
    }
    at_ += done;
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

size_t CollationKeyReader::readFrom(size_t from, uint8_t *to, size_t count)
{
    uint8_t head[512];
    if (stopping_) {
        // The bytes before `from` passed over whole, the reads from there on stopping.
        stopping_ = false;
        for (size_t left = from; left > 0;) {
            const size_t k = std::min(left, sizeof head);
            if (read(head, k) < k) {
                stopping_ = true;
                return 0;
            }
            left -= k;
        }
        stopping_ = true;
        return read(to, count);
    }
    // Each of ICU's reads costs about as much as making the key from its start up to where the
    // read ends, so the bytes before are made in the same go where they are few.
    for (; from >= sizeof head; from -= sizeof head)
        if (read(head, sizeof head) < sizeof head)
            return 0;
    const size_t asked = std::min(sizeof head, from + count), got = read(head, asked);
    if (got <= from)
        return 0;
    size_t done = std::min(got - from, count);
    std::memcpy(to, head + from, done);
    if (got == asked && done < count)
        done += read(to + done, count - done);
    return done;
}

} // namespace commands
