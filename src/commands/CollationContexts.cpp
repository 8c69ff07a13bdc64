#include "commands/CollationContexts.h"

#include <unicode/coll.h>
#include <unicode/tblcoll.h>
#include <unicode/uchar.h>
#include <unicode/ucharstrie.h>
#include <unicode/udata.h>
#include <unicode/uniset.h>
#include <unicode/uset.h>
#include <unicode/usetiter.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace commands {

Contractions contractionsFrom(const UCollator *col, UChar32 c)
{
    Contractions found;
    const auto *rbc = col ? dynamic_cast<const icu::RuleBasedCollator *>(icu::Collator::fromUCollator(col)) : nullptr;
    if (!rbc) {
        found.other = true;
        return found;
    }
    icu::UnicodeSet set;
    UErrorCode err = U_ZERO_ERROR;
    rbc->internalAddContractions(c, set, err);
    if (U_FAILURE(err)) {
        found.other = true;
        return found;
    }
    icu::UnicodeSetIterator each(set);
    while (each.next()) {
        if (!each.isString()) {
            found.other = true;
            continue;
        }
        const icu::UnicodeString &t = each.getString();
        found.strings.emplace_back(reinterpret_cast<const char16_t *>(t.getBuffer()), size_t(t.length()));
    }
    return found;
}

namespace {

// A prefix and the character it decides, as one text (len >= 2): the character is its last
// unit (the prefix's own characters keep their weights).
void markPrefixed(const char16_t *text, size_t len, PrefixedUnits &units)
{
    const char16_t decided = text[len - 1];
    units.chars.set(decided);
    // A longer prefix counts only where the table could read the unit before the decided one:
    // a voicing mark there always goes to ICU.
    if (len >= 2 && !U16_IS_SURROGATE(text[0]) && (len == 2 || u_getCombiningClass(text[len - 2]) != 0))
        units.afterOne.set(decided);
    else
        units.notAfterOne.set(decided);
    // A longer prefix's other units may be decided by what precedes them too.
    for (size_t k = 1; k + 1 < len; ++k)
        units.notAfterOne.set(text[k]);
}

// ICU's collation data (its format 5, the root's in its data file, a tailoring's as
// ucol_cloneBinary writes it): int32 offsets first, counted from their own start; of the parts
// they point to, the trie of each code point's 32-bit value and the contexts that a value of
// the prefix kind points into (its value without a prefix, then a trie of its prefixes, each
// written backwards, with their values).
constexpr int kTrieAt = 7, kContextsAt = 13, kTotalSize = 19;
constexpr uint32_t kTrieSignature = 0x54726932; // "Tri2"
// Values whose low byte is C0 or more are of a kind its low four bits tell.
constexpr uint32_t kFallback = 0xC0; // a tailoring's "as the root has it"
constexpr uint32_t kPrefixKind = 8, kContractionKind = 9;

bool ofKind(uint32_t value, uint32_t kind)
{
    return (value & 0xFF) >= 0xC0 && (value & 0xF) == kind;
}

uint32_t load32(const uint8_t *p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Whether the data's header says it is collation data of format 5 for this machine.
bool knownFormat(const UDataInfo &info)
{
    return info.size >= sizeof(UDataInfo) && info.isBigEndian == U_IS_BIG_ENDIAN &&
           info.charsetFamily == U_CHARSET_FAMILY && info.sizeofUChar == 2 &&
           std::memcmp(info.dataFormat, "UCol", 4) == 0 && info.formatVersion[0] == 5;
}

// One collation data's values of code points. The trie (ICU's UTrie2 of 32-bit values): a
// 16-byte header; the index, whose entries for the code points below U+10000 are one a block of
// 32 (where the block starts in the values, over four); past them, a first-level index of
// blocks of 2048 code points into the same array; from highStart on one value for all.
class CodePointValues {
public:
    bool read(const uint8_t *indexes, size_t size)
    {
        if (size < 8)
            return false;
        const auto at = [&](int i) { return int32_t(load32(indexes + 4 * i)); };
        const int32_t count = at(0);
        if (count < 2 || size_t(count) * 4 > size)
            return false;
        // A part whose offsets the data leaves out is empty, as ICU reads it.
        const auto part = [&](int i, int32_t &from, int32_t &to) {
            from = to = count * 4;
            if (count > i + 1) {
                from = at(i);
                to = at(i + 1);
            }
            return from >= count * 4 && to >= from && size_t(to) <= size;
        };
        int32_t trie, trieEnd, contexts, contextsEnd;
        if (!part(kTrieAt, trie, trieEnd) || !part(kContextsAt, contexts, contextsEnd) || (contexts & 1) != 0)
            return false;
        contexts_ = reinterpret_cast<const char16_t *>(indexes + contexts);
        contextsLength_ = size_t(contextsEnd - contexts) / 2;
        if (trie == trieEnd) {
            // No code point of its own: everything as the root has it.
            empty_ = true;
            return true;
        }
        const uint8_t *t = indexes + trie;
        const size_t length = size_t(trieEnd - trie);
        uint16_t head[6];
        if (length < 16 || load32(t) != kTrieSignature)
            return false;
        std::memcpy(head, t + 4, sizeof head);
        if ((head[0] & 0xF) != 1) // 32-bit values
            return false;
        indexLength_ = head[1];
        valuesLength_ = size_t(head[2]) << 2;
        index2Null_ = head[3];
        dataNull_ = head[4];
        highStart_ = uint32_t(head[5]) << 11;
        if (16 + 2 * indexLength_ + 4 * valuesLength_ > length || valuesLength_ < 4 || indexLength_ < 0x800)
            return false;
        index_ = t + 16;
        values_ = index_ + 2 * indexLength_;
        // The few values of the prefix kind, so that a block is looked at only where it holds one.
        for (size_t k = 0; k < valuesLength_; ++k)
            if (ofKind(load32(values_ + 4 * k), kPrefixKind))
                prefixed_.push_back(k);
        return true;
    }
    // The value of c (not a surrogate); false where the trie does not hold it.
    bool value(uint32_t c, uint32_t &v) const
    {
        if (empty_) {
            v = kFallback;
            return true;
        }
        size_t at;
        if (c >= highStart_) {
            at = valuesLength_ - 4;
        } else {
            size_t block;
            if (c <= 0xFFFF) {
                block = indexAt(c >> 5);
            } else {
                const size_t first = indexAt(0x840 - 0x20 + (c >> 11));
                block = indexAt(first + ((c >> 5) & 0x3F));
            }
            at = (block << 2) + (c & 0x1F);
        }
        if (at >= valuesLength_)
            return false;
        v = load32(values_ + 4 * at);
        return true;
    }
    // The range of values one block of 32 code points from c reads (c a multiple of 32, none
    // of them surrogates), for a quick look whether any is of a kind: one value from highStart.
    bool blockValues(uint32_t c, size_t &from, size_t &count) const
    {
        if (empty_) {
            count = 0;
            return true;
        }
        if (c >= highStart_) {
            from = valuesLength_ - 4;
            count = 1;
            return true;
        }
        from = c <= 0xFFFF ? size_t(indexAt(c >> 5)) << 2
                           : size_t(indexAt(indexAt(0x840 - 0x20 + (c >> 11)) + ((c >> 5) & 0x3F))) << 2;
        count = 32;
        return from + 32 <= valuesLength_;
    }
    bool anyPrefixed(size_t from, size_t count) const
    {
        const auto first = std::lower_bound(prefixed_.begin(), prefixed_.end(), from);
        return first != prefixed_.end() && *first < from + count;
    }
    // Whether the 2048 code points from c (a multiple of 2048 past the basic plane) all read
    // one value (the trie's empty block's, or its last one's), of no prefix.
    bool sameValueFor2048(uint32_t c) const
    {
        if (empty_)
            return true;
        if (c >= highStart_)
            return !anyPrefixed(valuesLength_ - 4, 1);
        return indexAt(0x840 - 0x20 + (c >> 11)) == index2Null_ && !anyPrefixed(dataNull_, 32);
    }
    uint32_t highStart() const { return empty_ ? 0 : highStart_; }
    bool hasOwnValues() const { return !empty_; }
    const char16_t *contexts() const { return contexts_; }
    size_t contextsLength() const { return contextsLength_; }

private:
    size_t indexAt(size_t i) const
    {
        if (i >= indexLength_)
            return size_t(-1) >> 3; // past every value: the caller's bound check fails
        uint16_t e;
        std::memcpy(&e, index_ + 2 * i, sizeof e);
        return e;
    }

    const uint8_t *index_ = nullptr, *values_ = nullptr;
    size_t indexLength_ = 0, valuesLength_ = 0;
    uint32_t highStart_ = 0;
    size_t index2Null_ = 0, dataNull_ = 0;
    const char16_t *contexts_ = nullptr;
    size_t contextsLength_ = 0;
    std::vector<size_t> prefixed_;
    bool empty_ = false;
};

// The prefixes of c, whose value is of the prefix kind and points into `of`'s contexts.
bool markPrefixesOf(UChar32 c, uint32_t value, const CodePointValues &of, PrefixedUnits &units)
{
    const size_t at = value >> 13;
    if (at + 2 > of.contextsLength())
        return false;
    const char16_t *p = of.contexts() + at;
    // A contraction under a prefix: strings this does not follow (the lists do).
    if (ofKind(uint32_t(p[0]) << 16 | p[1], kContractionKind))
        return false;
    UErrorCode err = U_ZERO_ERROR;
    icu::UCharsTrie::Iterator prefixes(p + 2, 0, err);
    std::u16string text;
    while (U_SUCCESS(err) && prefixes.next(err)) {
        if (ofKind(uint32_t(prefixes.getValue()), kContractionKind))
            return false;
        // Backwards a code point at a time: a surrogate pair keeps its order.
        icu::UnicodeString prefix(prefixes.getString());
        prefix.reverse();
        text.assign(reinterpret_cast<const char16_t *>(prefix.getBuffer()), size_t(prefix.length()));
        if (U_IS_BMP(c)) {
            text.push_back(char16_t(c));
        } else {
            text.push_back(U16_LEAD(c));
            text.push_back(U16_TRAIL(c));
        }
        markPrefixed(text.data(), text.size(), units);
    }
    return U_SUCCESS(err);
}

bool walkValues(const CodePointValues &rules, const CodePointValues &root, PrefixedUnits &units)
{
    // A block of 32 code points is looked at one by one only where one of its values (the
    // rules', or the root's where the rules have none of their own) is of the prefix kind.
    const uint32_t end = std::max(rules.highStart(), root.highStart());
    for (uint32_t c = 0; c < std::min<uint32_t>(end, 0x110000); c += 32) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        // Most of the planes past the first: nothing of either's own.
        if (c >= 0x10000 && (c & 0x7FF) == 0 && rules.sameValueFor2048(c) && root.sameValueFor2048(c)) {
            c += 0x800 - 32;
            continue;
        }
        size_t rulesFrom = 0, rulesCount = 0, rootFrom = 0, rootCount = 0;
        if (!rules.blockValues(c, rulesFrom, rulesCount) || !root.blockValues(c, rootFrom, rootCount))
            return false;
        if (!rules.anyPrefixed(rulesFrom, rulesCount) && !root.anyPrefixed(rootFrom, rootCount))
            continue;
        for (uint32_t u = c; u < c + 32; ++u) {
            uint32_t v;
            const CodePointValues *of = &rules;
            if (!rules.value(u, v))
                return false;
            if (v == kFallback) {
                of = &root;
                if (!root.value(u, v))
                    return false;
            }
            if (ofKind(v, kPrefixKind) && !markPrefixesOf(UChar32(u), v, *of, units))
                return false;
        }
    }
    // Past both tries' ends every code point has one value.
    uint32_t high;
    if (!rules.value(0x10FFFF, high))
        return false;
    if (high == kFallback && !root.value(0x10FFFF, high))
        return false;
    return !ofKind(high, kPrefixKind);
}

} // namespace

bool prefixedUnitsFromData(const UCollator *col, PrefixedUnits &units)
{
    if (!col)
        return false;
    UErrorCode err = U_ZERO_ERROR;
    const int32_t size = ucol_cloneBinary(col, nullptr, 0, &err);
    if (size < int32_t(4 + sizeof(UDataInfo)) || (U_FAILURE(err) && err != U_BUFFER_OVERFLOW_ERROR))
        return false;
    std::vector<uint32_t> rulesBytes((size_t(size) + 3) / 4);
    err = U_ZERO_ERROR;
    const auto *rulesData = reinterpret_cast<uint8_t *>(rulesBytes.data());
    ucol_cloneBinary(col, reinterpret_cast<uint8_t *>(rulesBytes.data()), size, &err);
    if (U_FAILURE(err))
        return false;
    // The tailoring's header: its length, two bytes of ICU's, then the data's description.
    uint16_t headerSize;
    std::memcpy(&headerSize, rulesData, sizeof headerSize);
    UDataInfo rulesInfo;
    std::memcpy(&rulesInfo, rulesData + 4, sizeof rulesInfo);
    if (headerSize < 4 + sizeof(UDataInfo) || headerSize >= size || (headerSize & 3) != 0 || rulesData[2] != 0xDA ||
        rulesData[3] != 0x27 || !knownFormat(rulesInfo))
        return false;
    CodePointValues rules, root;
    if (!rules.read(rulesData + headerSize, size_t(size - headerSize)))
        return false;

    UDataMemory *rootData = udata_open(U_ICUDATA_NAME "-coll", "icu", "ucadata", &err);
    if (U_FAILURE(err) || !rootData)
        return false;
    UDataInfo rootInfo;
    rootInfo.size = sizeof rootInfo;
    udata_getInfo(rootData, &rootInfo);
    const auto *rootIndexes = static_cast<const uint8_t *>(udata_getMemory(rootData));
    // The root's offsets end with its whole size.
    bool ok = knownFormat(rootInfo) && rootIndexes && int32_t(load32(rootIndexes)) > kTotalSize &&
              root.read(rootIndexes, size_t(load32(rootIndexes + 4 * kTotalSize))) && root.hasOwnValues();
    PrefixedUnits found;
    ok = ok && walkValues(rules, root, found);
    udata_close(rootData);
    if (ok)
        units = found;
    return ok;
}

bool prefixedUnitsFromLists(const UCollator *col, PrefixedUnits &units)
{
    if (!col)
        return false;
    // Of the strings in both lists, those that are no contraction are prefixes with the
    // character they decide. Listing the Japanese collation's contractions and prefixes whole
    // instead costs ICU a quadratic walk over some two thousand strings.
    std::map<UChar32, std::set<std::u16string>> contractions;
    const auto isContraction = [&](const std::u16string &text) {
        const UChar32 first = icu::UnicodeString(text.data(), int32_t(text.size())).char32At(0);
        auto known = contractions.find(first);
        if (known == contractions.end()) {
            const Contractions found = contractionsFrom(col, first);
            known =
                contractions.emplace(first, std::set<std::u16string>(found.strings.begin(), found.strings.end())).first;
        }
        return known->second.count(text) > 0;
    };
    PrefixedUnits found;
    const auto mark = [&](USet *strings) {
        if (!strings)
            return false;
        std::vector<UChar> buf(256);
        for (int32_t i = 0; i < uset_getItemCount(strings); ++i) {
            UChar32 start = 0, end = 0;
            UErrorCode e = U_ZERO_ERROR;
            int32_t len = uset_getItem(strings, i, &start, &end, buf.data(), int32_t(buf.size()), &e);
            if (e == U_BUFFER_OVERFLOW_ERROR) {
                buf.resize(size_t(len) + 1);
                e = U_ZERO_ERROR;
                len = uset_getItem(strings, i, &start, &end, buf.data(), int32_t(buf.size()), &e);
            }
            if (U_FAILURE(e))
                return false;
            // Characters alone: tailored ones, or ones of more than one weight, which the
            // table tells for itself.
            if (len == 0)
                continue;
            const std::u16string text(reinterpret_cast<const char16_t *>(buf.data()), size_t(len));
            if (len >= 2 && isContraction(text))
                continue;
            markPrefixed(text.data(), text.size(), found);
        }
        return true;
    };
    UErrorCode err = U_ZERO_ERROR;
    USet *tailored = ucol_getTailoredSet(col, &err);
    const bool tailoredOk = U_SUCCESS(err) && mark(tailored);
    if (tailored)
        uset_close(tailored);
    err = U_ZERO_ERROR;
    UCollator *root = ucol_open("", &err);
    USet *rootStrings = uset_openEmpty();
    if (U_SUCCESS(err))
        ucol_getContractionsAndExpansions(root, nullptr, rootStrings, true, &err);
    const bool ok = tailoredOk && U_SUCCESS(err) && mark(rootStrings);
    uset_close(rootStrings);
    if (root)
        ucol_close(root);
    if (ok)
        units = found;
    return ok;
}

} // namespace commands
