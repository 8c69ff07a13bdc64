#include "commands/CollationOrder.h"

#include "commands/CollationKeyReader.h"
#include "commands/KeyBitsOrder.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <type_traits>

namespace commands {

namespace {

// -1, 0 or 1 as text a collates before, with or after text b: as their keys compare (the keys
// without a collation being the texts' UTF-16 bytes as they lie).
int collateTexts(model::CellView a, model::CellView b)
{
    const model::CellUtf16 wideA(a), wideB(b);
    const QStringView x = wideA, y = wideB;
    int c;
    if (UCollator *col = sortCollator()) {
        c = ucol_strcoll(col, reinterpret_cast<const UChar *>(x.isEmpty() ? u"" : x.utf16()), int32_t(x.size()),
                         reinterpret_cast<const UChar *>(y.isEmpty() ? u"" : y.utf16()), int32_t(y.size()));
    } else {
        const size_t la = size_t(x.size()) * 2, lb = size_t(y.size()) * 2;
        c = std::memcmp(x.utf16(), y.utf16(), std::min(la, lb));
        if (c == 0)
            c = la < lb ? -1 : (la > lb ? 1 : 0);
    }
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A chunk of a key as one number: seven of its bytes from byte `from` on, big-endian,
// zero-padded, and below them how many of the seven the key has, or kGoesOn where it has more.
// Where the bytes before `from` are equal the chunks' order is the keys' order, and equal
// chunks that do not go on are equal keys. Turned over for a descending order.
constexpr size_t kChunkBytes = 7;
constexpr uint64_t kGoesOn = kChunkBytes + 1;
// The byte between a key's levels, below every other byte of a key.
constexpr uint8_t kSeparator = 1;

// The chunk of key bytes b, got of them there (b zero-padded to at least kChunkBytes).
uint64_t chunkOf(const uint8_t *b, size_t got, int direction)
{
    uint64_t c = 0;
    for (size_t i = 0; i < kChunkBytes; ++i)
        c = (c << 8) | b[i];
    c = (c << 8) | (got > kChunkBytes ? kGoesOn : uint64_t(got));
    return direction == -1 ? ~c : c;
}

} // namespace

uint64_t keyChunk(model::CellView t, size_t from, int direction, bool table)
{
    uint8_t b[kChunkBytes + 1 + CollationKeyReader::kFirstSlack] = {};
    if (table && from == 0)
        return chunkOf(b, CollationKeyReader::readFirst(t, b, kChunkBytes + 1), direction);
    CollationKeyReader key(t, table);
    return chunkOf(b, key.readFrom(from, b, kChunkBytes + 1), direction);
}

namespace {

bool chunkGoesOn(uint64_t chunk, int direction)
{
    return ((direction == -1 ? ~chunk : chunk) & 0xFF) == kGoesOn;
}

// A held key's place and eight of its bytes as one number.
struct HeldPlace {
    uint64_t head;
    uint32_t key;
};

// n places sorted by their numbers, places of equal numbers in their order (stable): a byte at a
// time from the highest byte in which some of them differ, each byte's groups sorted on by the
// bytes below, so that a group's shared bytes are passed over at once and its sorting stops as
// soon as it is small enough to compare whole; through spare (room for n).
void sortPlacesByHead(HeldPlace *places, size_t n, HeldPlace *spare)
{
    constexpr size_t kCompared = 64;
    if (n < kCompared) {
        for (size_t i = 1; i < n; ++i) {
            const HeldPlace p = places[i];
            size_t j = i;
            for (; j > 0 && places[j - 1].head > p.head; --j)
                places[j] = places[j - 1];
            places[j] = p;
        }
        return;
    }
    uint64_t differ = 0;
    for (size_t i = 1; i < n; ++i)
        differ |= places[i].head ^ places[0].head;
    if (differ == 0)
        return;
    const int shift = (63 - __builtin_clzll(differ)) & ~7;
    // The byte's values seen, from the lowest to the highest: a group's values are mostly few
    // and near each other, and its counts are passed over between those alone.
    std::array<uint32_t, 256> count{};
    unsigned low = 255, high = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned b = unsigned(places[i].head >> shift) & 0xFF;
        ++count[b];
        low = std::min(low, b);
        high = std::max(high, b);
    }
    std::array<uint32_t, 256> start;
    uint32_t sum = 0;
    for (unsigned b = low; b <= high; ++b) {
        start[b] = sum;
        sum += count[b];
    }
    std::array<uint32_t, 256> to = start;
    for (size_t i = 0; i < n; ++i)
        spare[to[(places[i].head >> shift) & 0xFF]++] = places[i];
    std::copy(spare, spare + n, places);
    if (shift == 0)
        return;
    for (unsigned b = low; b <= high; ++b)
        if (count[b] > 1)
            sortPlacesByHead(places + start[b], count[b], spare + start[b]);
}

// The places 0..count-1 of keys held one after another (key k's bytes end at ends[k], goesOn[k]
// where it goes on past them), ordered as comparing their bytes orders them in that direction: the
// shorter of two keys equal as far as both go first, then the one that does not go on; places of
// equal keys in their own order. Eight bytes at a time from the first, as one number each: keys
// sharing a long beginning (the city and town of a list's addresses) pass over it a number a
// step, where comparing two of them would go over it again each time. tied[k] is set where the
// key at place k equals the one before: 1 where both end there, 2 where both go on (nothing is
// known of them past these bytes).
std::vector<int> orderHeldKeys(const std::vector<uint8_t> &bytes, const std::vector<uint32_t> &ends,
                               const std::vector<uint8_t> &goesOn, int direction, std::vector<uint8_t> &tied)
{
    const size_t count = ends.size();
    tied.assign(count, 0);
    std::vector<HeldPlace> places(count), spare(count);
    for (size_t k = 0; k < count; ++k)
        places[k] = {0, uint32_t(k)};
    const auto startOf = [&ends](uint32_t k) { return size_t(k ? ends[k - 1] : 0); };
    struct Slice {
        size_t lo, hi, depth;
    };
    std::vector<Slice> todo{{0, count, 0}};
    while (!todo.empty()) {
        const Slice slice = todo.back();
        todo.pop_back();
        // Past the first bytes the places are in the order of their last ones, not of their
        // keys' bytes: each key's next bytes are asked for a few places ahead.
        constexpr size_t kAhead = 16;
        for (size_t i = slice.lo; i < slice.hi; ++i) {
            if (slice.depth > 0 && i + kAhead < slice.hi)
                __builtin_prefetch(bytes.data() + startOf(places[i + kAhead].key) + slice.depth);
            const size_t start = startOf(places[i].key), length = ends[places[i].key] - start;
            uint64_t head = 0;
            if (length >= slice.depth + 8) {
                std::memcpy(&head, bytes.data() + start + slice.depth, sizeof head);
                head = __builtin_bswap64(head);
            } else {
                for (size_t b = slice.depth; b < slice.depth + 8; ++b)
                    head = head << 8 | (b < length ? bytes[start + b] : 0);
            }
            places[i].head = direction == -1 ? ~head : head;
        }
        sortPlacesByHead(places.data() + slice.lo, slice.hi - slice.lo, spare.data() + slice.lo);
        for (size_t i = slice.lo, j; i < slice.hi; i = j) {
            for (j = i + 1; j < slice.hi && places[j].head == places[i].head;)
                ++j;
            if (j - i < 2)
                continue;
            // Equal numbers: keys that all go past them (or end right there) are told apart by
            // their next eight bytes; else they end before, all at the same byte, with the same
            // bytes: the ones that do not go on first.
            const size_t length = ends[places[i].key] - startOf(places[i].key);
            if (length >= slice.depth + 8) {
                todo.push_back({i, j, slice.depth + 8});
            } else {
                std::stable_partition(places.begin() + ptrdiff_t(i), places.begin() + ptrdiff_t(j),
                                      [&](const HeldPlace &p) { return (goesOn[p.key] != 0) == (direction == -1); });
                // Keys that end alike (lengths compared too: bytes as they lie, where there is
                // no collation, may hold zeros) are equal as far as they were read.
                const auto lengthOf = [&](uint32_t k) { return ends[k] - startOf(k); };
                for (size_t k = i + 1; k < j; ++k) {
                    const uint32_t a = places[k - 1].key, b = places[k].key;
                    if (goesOn[a] == goesOn[b] && lengthOf(a) == lengthOf(b))
                        tied[k] = goesOn[b] ? 2 : 1;
                }
            }
        }
    }
    std::vector<int> at(count);
    for (size_t k = 0; k < count; ++k)
        at[k] = int(places[k].key);
    return at;
}

// orderByKeyChunks (CollationOrder.h), for one ordering.
class CollationOrder {
public:
    using Ask = Progress;

    // table: keys read through the table of primary weights (CollationKeyReader). textsOf gives
    // the texts of many ids at once.
    CollationOrder(uint64_t *bits, int *ids, size_t n, const TextsAt &textsOf, int direction,
                   const Ask &ask, std::vector<uint8_t> *tied, bool table = false)
        : bits_(bits), ids_(ids), n_(n), textsOf_(textsOf), direction_(direction), ask_(ask),
          tied_(tied), table_(table)
    {
    }
    bool run()
    {
        // The first sort, by the first chunks, counted as the first quarter of the work.
        const auto sortAsk = [this](int64_t done) {
            return ask_(std::min(done / 8, int64_t(n_)), 4 * int64_t(n_));
        };
        switch (orderByFewChunks(sortAsk)) {
        case FewChunks::Ordered:
            break;
        case FewChunks::Stopped:
            return false;
        case FewChunks::TooMany:
            if (!NumberBytesOrder(bits_, ids_, n_, 0, sortAsk).run())
                return false;
            break;
        }
        return orderRuns(0, n_, 0);
    }

private:
    // A long column's keys mostly begin in few ways (a list's addresses: a prefecture and the
    // first characters of a city), so the first sort counts the ids into place by their chunk's
    // rank, two passes in id order, where sorting by the chunks' bytes would go over each of
    // them a byte at a time and then sort each run's ids again. Past this many distinct chunks,
    // by their bytes.
    static constexpr size_t kFewChunks = 4096;
    enum class FewChunks { Ordered,
                           TooMany,
                           Stopped };
    // The ids (0..n-1 in order) and their chunks sorted together by chunk, in id order within a
    // chunk; TooMany, with the chunks as they were, past kFewChunks distinct ones.
    template <typename SortAsk>
    FewChunks orderByFewChunks(const SortAsk &sortAsk)
    {
        // Each distinct chunk's number, found through a table at most half full; the chunks
        // hold their numbers until the ids are placed.
        constexpr size_t kSlots = 2 * kFewChunks;
        constexpr uint16_t kFree = 0xFFFF;
        static_assert(kSlots == 8192 && kFewChunks < kFree, "a slot is 13 bits of a chunk's hash");
        std::vector<uint16_t> slotOf(kSlots, kFree);
        std::vector<uint64_t> chunks;
        std::vector<size_t> counts;
        chunks.reserve(std::min(n_, kFewChunks));
        counts.reserve(std::min(n_, kFewChunks));
        for (size_t i = 0; i < n_; ++i) {
            const uint64_t c = bits_[i];
            size_t s = size_t((c * 0x9E3779B97F4A7C15u) >> 51);
            while (slotOf[s] != kFree && chunks[slotOf[s]] != c)
                s = (s + 1) & (kSlots - 1);
            if (slotOf[s] == kFree) {
                if (chunks.size() == kFewChunks) {
                    for (size_t k = 0; k < i; ++k)
                        bits_[k] = chunks[size_t(bits_[k])];
                    return FewChunks::TooMany;
                }
                slotOf[s] = uint16_t(chunks.size());
                chunks.push_back(c);
                counts.push_back(0);
            }
            ++counts[slotOf[s]];
            bits_[i] = slotOf[s];
        }
        std::vector<uint16_t> byRank(chunks.size());
        std::iota(byRank.begin(), byRank.end(), uint16_t(0));
        std::sort(byRank.begin(), byRank.end(), [&](uint16_t a, uint16_t b) { return chunks[a] < chunks[b]; });
        std::vector<size_t> next(chunks.size());
        size_t at = 0;
        for (const uint16_t d : byRank) {
            next[d] = at;
            at += counts[d];
        }
        // Only this pass asks: before it, nothing is told done that the bytes' sort would count
        // again.
        for (size_t i = 0; i < n_; ++i) {
            if ((i & 0xFFFF) == 0xFFFF && !sortAsk(int64_t(8 * i)))
                return FewChunks::Stopped;
            ids_[next[size_t(bits_[i])]++] = int(i);
        }
        at = 0;
        for (const uint16_t d : byRank) {
            std::fill(bits_ + at, bits_ + at + counts[d], chunks[d]);
            at += counts[d];
        }
        return FewChunks::Ordered;
    }
    // Enough for a long list's largest runs (the addresses of one city) to be held whole: a run
    // split by a further chunk has every key read once more, far apart. Twice this held the
    // largest run of five million addresses whole too, but was slower: its arrays outgrew the
    // caches.
    static constexpr size_t kRunBytes = size_t(16) << 20;
    // Texts read a batch at a time (textsOf_): enough for the table to have the later ones on
    // their way while the first are read, few enough that they are still near when read.
    static constexpr size_t kBatch = 64;
    // Runs of at most this many ids are compared text by text (orderFew).
    static constexpr size_t kFew = 8;
    static_assert(kFew <= kBatch, "a few ids' texts are read in one batch");

    // The rows settled, the other three quarters of the work, asked about every so many.
    bool asks()
    {
        return ask_(int64_t(n_) + 3 * int64_t(settled_), 4 * int64_t(n_));
    }
    bool settle(size_t count)
    {
        const size_t before = settled_;
        settled_ += count;
        return (before >> 14) == (settled_ >> 14) || asks();
    }
    void markTied(size_t from, size_t to)
    {
        if (tied_)
            std::fill(tied_->begin() + ptrdiff_t(from), tied_->begin() + ptrdiff_t(to), uint8_t(1));
    }
    // [lo, hi) sorted by their chunks at byte `from`: each run of equal chunks put in order.
    bool orderRuns(size_t lo, size_t hi, size_t from)
    {
        return settleRuns(
            lo, hi, [from](size_t) { return from + kChunkBytes; },
            [this](size_t k) { return bits_[k] == bits_[k - 1]; },
            [this](size_t k) { return chunkGoesOn(bits_[k], direction_); });
    }
    // Each run of places in [lo, hi) that tie (tiesBefore(k): place k with place k - 1) put in
    // order: by their keys from byte next(the run's first place) on where goesOn(that place)
    // says they go on past what was compared, else settled as equal keys. placesOf(i, j), where
    // given, says where the keys of places i..j-1 were read up to (orderRun), or null.
    template <typename Next, typename TiesBefore, typename GoesOn, typename PlacesOf = std::nullptr_t>
    bool settleRuns(size_t lo, size_t hi, const Next &next, const TiesBefore &tiesBefore, const GoesOn &goesOn,
                    const PlacesOf &placesOf = nullptr)
    {
        for (size_t i = lo, j; i < hi; i = j) {
            for (j = i + 1; j < hi && tiesBefore(j);)
                ++j;
            if (j - i > 1 && goesOn(i)) {
                const CollationKeyReader::Place *places = nullptr;
                if constexpr (!std::is_same_v<PlacesOf, std::nullptr_t>)
                    places = placesOf(i, j);
                if (!orderRun(i, j, next(i), places))
                    return false;
                continue;
            }
            markTied(i + 1, j);
            if (!settle(j - i))
                return false;
        }
        return true;
    }
    // A run of ids in id order whose keys' first `from` bytes are equal. places, where given,
    // holds where each id's key was read up to, byte `from` (or none).
    bool orderRun(size_t lo, size_t hi, size_t from, const CollationKeyReader::Place *places = nullptr)
    {
        const size_t count = hi - lo;
        // One text repeated (a column's equal cells): its ids are in their order already. The
        // texts are read a batch at a time, the first batch kept for the keys below.
        model::CellView texts[kBatch];
        textsOf_(ids_ + lo, std::min(kBatch, count), texts);
        const model::CellView first = texts[0];
        size_t same = 1;
        for (; same < count; ++same) {
            if (same % kBatch == 0)
                textsOf_(ids_ + lo + same, std::min(kBatch, count - same), texts);
            if (!(texts[same % kBatch] == first))
                break;
        }
        if (same == count) {
            markTied(lo + 1, hi);
            return settle(count);
        }
        if (same >= kBatch)
            textsOf_(ids_ + lo, std::min(kBatch, count), texts);
        if (count <= kFew)
            return orderFew(lo, hi, texts);
        // Each key's next bytes, as many as kRunBytes has room for beside the arrays of count
        // numbers, up to the end of the level they are in (where keys mostly differ: the rest,
        // past the primary level, is read for the keys that tie there alone); too few, and the
        // run is split by its next chunk in place.
        const size_t room = kRunBytes / count;
        if (room < 40 + 32)
            return splitRun(lo, hi, from);
        // Read from the table, a key's next bytes cost little to make again: the few that tell
        // most keys apart are held, not the rest (where ICU may have to take over). Keys still
        // tied past them are read on as far again as they were compared, so that keys sharing
        // a beginning of any length are told apart in a few steps, not one for every few bytes
        // (each step a call deeper).
        const size_t most = table_ ? std::min<size_t>(room - 40, std::max<size_t>(48, from)) : room - 40;
        std::vector<uint8_t> bytes;
        if (table_)
            bytes.reserve(count * most); // a few dozen bytes a key: never copied as it grows
        std::vector<uint32_t> ends(count);
        std::vector<uint8_t> goesOn(count, 0);
        std::vector<uint8_t> part(std::min<size_t>(most + 1, 4096));
        // Read from the table, each key's place is kept for the ties left past its bytes, so
        // that they read on from there: making a key again from its start was most of the
        // reading of a long column's addresses, whose ties share long beginnings.
        std::vector<CollationKeyReader::Place> readTo(table_ ? count : 0);
        for (size_t k = 0; k < count; ++k) {
            if ((k & 0xFFF) == 0xFFF && !asks())
                return false;
            if (k % kBatch == 0 && k > 0)
                textsOf_(ids_ + lo + k, std::min(kBatch, count - k), texts);
            if (table_) {
                // No byte past those kept is read, so the place is where the ties go on; a key
                // that ends right there is taken to go on, and found to end when read on.
                CollationKeyReader key(texts[k % kBatch], places ? places[k] : CollationKeyReader::Place());
                key.stopAtLevels(from);
                size_t asked = std::min(most, part.size()), got = key.readOn(from, part.data(), asked), taken = 0;
                for (;;) {
                    bytes.insert(bytes.end(), part.data(), part.data() + got);
                    taken += got;
                    if (got < asked || taken == most)
                        break;
                    asked = std::min(most - taken, part.size());
                    got = key.read(part.data(), asked);
                }
                goesOn[k] = taken == most || key.stoppedAtLevel();
                ends[k] = uint32_t(bytes.size());
                readTo[k] = key.place();
                continue;
            }
            CollationKeyReader key(texts[k % kBatch], table_);
            key.stopAtLevels(from);
            size_t asked = std::min(part.size(), most + 1), got = key.readFrom(from, part.data(), asked);
            for (size_t taken = 0;;) {
                const size_t keep = std::min(got, most - taken);
                bytes.insert(bytes.end(), part.data(), part.data() + keep);
                taken += got;
                goesOn[k] = keep < got || key.stoppedAtLevel();
                if (goesOn[k] || got < asked)
                    break;
                asked = std::min(part.size(), most + 1 - taken);
                got = key.read(part.data(), asked);
            }
            ends[k] = uint32_t(bytes.size());
        }
        std::vector<uint8_t> tied;
        std::vector<int> at = orderHeldKeys(bytes, ends, goesOn, direction_, tied);
        {
            std::vector<int> ids(count);
            for (size_t k = 0; k < count; ++k)
                ids[k] = ids_[lo + size_t(at[k])];
            std::copy(ids.begin(), ids.end(), ids_ + lo);
        }
        // The run's chunks are spent: they mark now where a place ties with the one before,
        // 1 for equal keys, 2 for keys still to be told apart past these bytes, above them how
        // many bytes of its key were compared (the same for keys that tie: where they go on).
        for (size_t k = 0; k < count; ++k) {
            const uint32_t a = uint32_t(at[k]);
            const uint64_t compared = ends[a] - (a ? ends[a - 1] : 0);
            bits_[lo + k] = compared << 2 | tied[k];
        }
        bytes = std::vector<uint8_t>();
        ends = std::vector<uint32_t>();
        goesOn = std::vector<uint8_t>();
        tied = std::vector<uint8_t>();
        // The places of the keys still tied, gathered a group at a time as it is read on: few
        // keys go on past their bytes, and every key's place in the run's order would be a
        // copy of them all.
        std::vector<CollationKeyReader::Place> groupPlaces;
        const auto placesOf = [&](size_t i, size_t j) -> const CollationKeyReader::Place * {
            if (readTo.empty())
                return nullptr;
            groupPlaces.resize(j - i);
            for (size_t k = i; k < j; ++k)
                groupPlaces[k - i] = readTo[size_t(at[k - lo])];
            return groupPlaces.data();
        };
        return settleRuns(
            lo, hi, [this, from](size_t k) { return from + size_t(bits_[k] >> 2); },
            [this](size_t k) { return (bits_[k] & 3) != 0; }, [this](size_t k) { return (bits_[k + 1] & 3) == 2; },
            placesOf);
    }
    // A few ids (texts: theirs) whose keys' first bytes tie, mostly texts alike through the
    // primary level (a block number written in full-width digits and in ASCII): compared whole
    // by the collation, which passes over their shared beginning once, where reading their keys
    // on would make each again from its start. Stable: ties keep their ids' order.
    bool orderFew(size_t lo, size_t hi, const model::CellView *texts)
    {
        const size_t count = hi - lo;
        int at[kFew];
        for (size_t k = 0; k < count; ++k) {
            int j = int(k);
            for (; j > 0 && collateTexts(texts[at[j - 1]], texts[k]) * direction_ > 0; --j)
                at[j] = at[j - 1];
            at[j] = int(k);
        }
        int ids[kFew];
        for (size_t k = 0; k < count; ++k)
            ids[k] = ids_[lo + size_t(at[k])];
        std::copy(ids, ids + count, ids_ + lo);
        if (tied_)
            for (size_t k = 1; k < count; ++k)
                if (collateTexts(texts[at[k - 1]], texts[at[k]]) == 0)
                    markTied(lo + k, lo + k + 1);
        return settle(count);
    }
    // A run too long for its keys' bytes: split by each key's next chunk, sorted in place.
    // Keys that share more than a chunk past `from` (a long column of one long beginning) are
    // passed over what they share at once, not a chunk at a time.
    bool splitRun(size_t lo, size_t hi, size_t from)
    {
        constexpr size_t kLook = 32;
        uint8_t first[kLook] = {};
        size_t shared = 0;
        model::CellView texts[kBatch];
        for (size_t k = lo; k < hi; ++k) {
            if ((k & 0xFFF) == 0xFFF && !asks())
                return false;
            if ((k - lo) % kBatch == 0)
                textsOf_(ids_ + k, std::min(kBatch, hi - k), texts);
            // A key whose level ends within the bytes looked at stops there, before the
            // collation would make it again from its start for the level after: its chunk
            // holds the separator (01, found in no key but there) and goes on, and ties among
            // such keys go on past it.
            CollationKeyReader key(texts[(k - lo) % kBatch], table_);
            key.stopAtLevels(from);
            uint8_t b[kLook] = {};
            size_t got = key.readFrom(from, b, kLook);
            const bool stopped = key.stoppedAtLevel();
            if (k == lo) {
                std::memcpy(first, b, kLook);
                shared = got;
            } else {
                size_t same = 0;
                while (same < std::min(shared, got) && b[same] == first[same])
                    ++same;
                shared = same;
            }
            if (stopped) {
                b[got] = kSeparator; // got < kLook: the read stopped short
                got = kLook;
            }
            bits_[k] = chunkOf(b, got, direction_);
        }
        if (shared > kChunkBytes)
            return splitRun(lo, hi, from + shared);
        const auto sortAsk = [this](int64_t) { return asks(); };
        if (!NumberBytesOrder(bits_ + lo, ids_ + lo, hi - lo, 0, sortAsk).run())
            return false;
        // Equal chunks with a separator go on right past it, the others past the chunk.
        return settleRuns(
            lo, hi,
            [this, from](size_t k) {
                const uint64_t c = direction_ == -1 ? ~bits_[k] : bits_[k];
                size_t at = 0;
                while (at < kChunkBytes && uint8_t(c >> (8 * (kChunkBytes - at))) != kSeparator)
                    ++at;
                return from + std::min(at + 1, kChunkBytes);
            },
            [this](size_t k) { return bits_[k] == bits_[k - 1]; },
            [this](size_t k) { return chunkGoesOn(bits_[k], direction_); });
    }

    uint64_t *bits_;
    int *ids_;
    size_t n_;
    const TextsAt &textsOf_;
    int direction_;
    const Ask &ask_;
    std::vector<uint8_t> *tied_;
    bool table_;
    size_t settled_ = 0;
};

} // namespace

bool orderByKeyChunks(uint64_t *bits, int *ids, size_t n, const TextsAt &textsOf, int direction,
                      const Progress &ask, std::vector<uint8_t> *tied, bool table)
{
    return CollationOrder(bits, ids, n, textsOf, direction, ask, tied, table).run();
}

} // namespace commands
