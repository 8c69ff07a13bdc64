#include "commands/SortKeys.h"

#include "commands/CollationKeyReader.h"
#include "commands/KeyBitsOrder.h"
#include "fw/core/MappedMemory.h"

#include <QHash>
#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>
#include <string>
#include <type_traits>

namespace commands {

TextSortKeys::TextSortKeys(const std::vector<const QString *> &texts)
    : TextSortKeys([&texts] {
          std::vector<QStringView> views;
          views.reserve(texts.size());
          for (const QString *t : texts)
              views.emplace_back(*t);
          return views;
      }())
{
}

TextSortKeys::TextSortKeys(const std::vector<QStringView> &texts, const std::function<bool(size_t)> &keepGoing)
{
    UCollator *col = sortCollator();
    offsets_.reserve(texts.size() + 1);
    offsets_.push_back(0);
    bytes_.reserve(texts.size() * 16);
    uint8_t buf[256];
    for (const QStringView t : texts) {
        if (keepGoing && (offsets_.size() & 0xFFF) == 0 && !keepGoing(offsets_.size() - 1))
            return; // fewer keys than texts: the caller stops
        if (col) {
            const auto *s = reinterpret_cast<const UChar *>((t.isEmpty() ? u"" : t.utf16()));
            const int32_t len = int32_t(t.size());
            const int32_t need = ucol_getSortKey(col, s, len, buf, int32_t(sizeof buf));
            if (need <= int32_t(sizeof buf)) {
                bytes_.insert(bytes_.end(), buf, buf + std::max(0, need));
            } else {
                const size_t at = bytes_.size();
                bytes_.resize(at + size_t(need));
                ucol_getSortKey(col, s, len, bytes_.data() + at, need);
            }
        } else {
            const auto *s = reinterpret_cast<const uint8_t *>((t.isEmpty() ? u"" : t.utf16()));
            bytes_.insert(bytes_.end(), s, s + t.size() * 2);
        }
        offsets_.push_back(bytes_.size());
    }
}

uint64_t TextSortKeys::prefix(size_t a, size_t from) const
{
    uint64_t p = 0;
    const size_t len = offsets_[a + 1] - offsets_[a];
    const uint8_t *s = bytes_.data() + offsets_[a];
    for (size_t i = from; i < from + 8; ++i)
        p = (p << 8) | (i < len ? s[i] : 0);
    return p;
}

int TextSortKeys::compare(size_t a, size_t b) const
{
    const size_t la = offsets_[a + 1] - offsets_[a], lb = offsets_[b + 1] - offsets_[b];
    const int c = std::memcmp(bytes_.data() + offsets_[a], bytes_.data() + offsets_[b],
                              std::min(la, lb));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

std::vector<int> stableOrderByText(const TextSortKeys &keys, int direction)
{
    const size_t n = keys.size();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (direction != 1 && direction != -1)
        return order;
    // The first eight key bytes as one number decide most comparisons without touching the
    // key bytes themselves; only ties fall back to the whole keys.
    struct Item {
        uint64_t prefix;
        int row;
    };
    std::vector<Item> items(n);
    for (size_t i = 0; i < n; ++i)
        items[i] = {keys.prefix(i), int(i)};
    auto less = [&](const Item &a, const Item &b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        return keys.compare(size_t(a.row), size_t(b.row)) < 0;
    };
    if (direction == 1)
        std::stable_sort(items.begin(), items.end(), less);
    else
        std::stable_sort(items.begin(), items.end(),
                         [&](const Item &a, const Item &b) { return less(b, a); });
    for (size_t i = 0; i < n; ++i)
        order[i] = items[i].row;
    return order;
}

std::vector<int> stableOrderByText(const std::vector<QStringView> &texts, int direction, const Progress &progress)
{
    return stableOrderByText(
        texts.size(), [&texts](size_t r) { return model::CellView(texts[r]); }, direction, progress);
}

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

uint64_t keyChunk(model::CellView t, size_t from, int direction, bool table = false)
{
    uint8_t b[kChunkBytes + 1 + CollationKeyReader::kFirstSlack] = {};
    if (table && from == 0)
        return chunkOf(b, CollationKeyReader::readFirst(t, b, kChunkBytes + 1), direction);
    CollationKeyReader key(t, table);
    return chunkOf(b, key.readFrom(from, b, kChunkBytes + 1), direction);
}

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
        for (size_t i = slice.lo; i < slice.hi; ++i) {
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

// Orders n ids (rows, or distinct texts) by their texts' collation keys in one direction, ids
// of equal keys in their own order (stable). bits[i] is the first chunk of the key of ids[i]'s
// text (keyChunk from 0); both are sorted together by chunk and id, in place. A run of equal
// chunks whose keys go on is then ordered by the rest of its keys, made for that run alone and
// given back after it, as many bytes of each as kRunBytes holds for the run (keys still equal
// past them go on the same way from there); a run too long for that is split by its next chunk
// instead. So beside the ids and their chunks no more is held than kRunBytes: a column of five
// million addresses needs 12 bytes a row, not their whole keys (486 MiB). tied, where given,
// is set at the places whose key equals the one before. ask is told the work done of 4n now
// and then; false stops the ordering.
class CollationOrder {
public:
    using Ask = std::function<bool(int64_t done, int64_t total)>;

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
        if (!NumberBytesOrder(bits_, ids_, n_, 0, sortAsk).run())
            return false;
        return orderRuns(0, n_, 0);
    }

private:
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

// Room for n row numbers, the system asked to back it with huge pages: a sort's lists of
// millions of rows are written and read all over them, and in small pages each such step may
// cost a walk of the page tables, and each page a fault of its own.
void reserveRows(std::vector<int> &rows, size_t n)
{
    rows.reserve(n);
    fw::pages::adviseHugePages(rows.data(), n * sizeof(int));
}

enum class DistinctTexts { Found,
                           TooMany,
                           Stopped };

// Each row's distinct text (textOf, an index into distinct, which holds the first row holding
// each text): an open-addressed table that starts small and doubles with the distinct texts, so
// a column of a million rows holding a few hundred texts never touches megabytes of table.
// TooMany, with rowsRead set, once more than `most` distinct texts are found, or where nearly
// every one of the first rows of a long column holds a text of its own (addresses, phones): a
// column of few distinct texts repeats some within those rows, and one that did not would cost
// no more by the other road than its distinct texts would.
DistinctTexts distinctTextsOfRows(size_t n, const std::function<model::CellView(size_t row)> &textAt,
                                  const Progress &progress, size_t most, std::vector<int> &textOf,
                                  std::vector<model::CellView> &distinct, size_t &rowsRead)
{
    // Grown as the rows are read, into room taken at once but touched only as it fills: a
    // column of nearly all distinct texts is told so after a sixteenth of its rows, having
    // touched the room of those alone.
    textOf.clear();
    reserveRows(textOf, n);
    std::vector<size_t> distinctHash;
    size_t buckets = 1024;
    std::vector<int> table(buckets, -1);
    constexpr size_t kFirstRows = 65536;
    for (size_t r = 0; r < n; ++r) {
        if (r == kFirstRows && distinct.size() >= kFirstRows / 32 * 31) {
            rowsRead = r;
            return DistinctTexts::TooMany;
        }
        if (distinct.size() * 2 >= buckets) {
            buckets *= 2;
            table.assign(buckets, -1);
            for (size_t d = 0; d < distinct.size(); ++d) {
                size_t i = distinctHash[d] & (buckets - 1);
                while (table[i] >= 0)
                    i = (i + 1) & (buckets - 1);
                table[i] = int(d);
            }
        }
        if (progress && (r & 0xFFF) == 0 && !progress(int64_t(r), int64_t(2 * n)))
            return DistinctTexts::Stopped;
        const model::CellView t = textAt(r);
        const size_t h = qHash(model::CellUtf16(t).view());
        size_t i = h & (buckets - 1);
        for (;; i = (i + 1) & (buckets - 1)) {
            const int d = table[i];
            if (d < 0) {
                if (distinct.size() == most) {
                    rowsRead = r;
                    return DistinctTexts::TooMany;
                }
                table[i] = int(distinct.size());
                textOf.push_back(int(distinct.size()));
                distinct.push_back(t);
                distinctHash.push_back(h);
                break;
            }
            if (distinctHash[size_t(d)] == h && distinct[size_t(d)] == t) {
                textOf.push_back(d);
                break;
            }
        }
    }
    rowsRead = n;
    return DistinctTexts::Found;
}

// Few distinct texts (names, places, a list's kinds): each is ordered once, texts whose keys are
// equal sharing a rank, and the rows are then placed by their text's rank in one linear pass.
std::vector<int> orderByDistinctTexts(size_t n, const std::vector<int> &textOf,
                                      const std::vector<model::CellView> &distinct, int direction,
                                      const Progress &progress)
{
    const size_t m = distinct.size();
    const TextsAt textsAt = [&distinct](const int *ds, size_t count, model::CellView *out) {
        for (size_t k = 0; k < count; ++k)
            out[k] = distinct[size_t(ds[k])];
    };
    const CollationOrder::Ask ask = [&](int64_t done, int64_t total) {
        return !progress || progress(int64_t(n) + done * int64_t(n) / std::max<int64_t>(total, 1), int64_t(2 * n));
    };
    std::vector<int> byKey(m);
    std::iota(byKey.begin(), byKey.end(), 0);
    std::vector<uint8_t> tied(m, 0);
    {
        std::vector<uint64_t> bits(m);
        for (size_t d = 0; d < m; ++d) {
            if ((d & 0xFFF) == 0xFFF && !ask(0, 1))
                return {};
            bits[d] = keyChunk(distinct[d], 0, direction);
        }
        if (!CollationOrder(bits.data(), byKey.data(), m, textsAt, direction, ask, &tied).run())
            return {};
    }
    std::vector<int> rank(m);
    int ranks = 0;
    for (size_t k = 0; k < m; ++k) {
        ranks += k > 0 && !tied[k];
        rank[size_t(byKey[k])] = ranks;
    }
    std::vector<int> order;
    reserveRows(order, n);
    order.resize(n);
    placeByRank(order, size_t(ranks) + 1, [&](size_t r) { return rank[size_t(textOf[r])]; });
    return order;
}

// Many distinct texts (addresses, phones, remarks): no list of them is kept; each row's first
// key chunk is made in one pass in row order, rows of equal chunks read again a run at a time
// (CollationOrder). Beside the table: 12 bytes a row.
std::vector<int> orderByEveryRow(size_t n, const TextsAt &textsAt, int direction, const Progress &progress,
                                 size_t rowsRead)
{
    // Progress goes on from the rows the count of distinct texts read, through this pass to n.
    const auto stops = [&](size_t r) {
        return progress && (r & 0xFFF) == 0 &&
               !progress(int64_t(rowsRead + r * (n - rowsRead) / n), int64_t(2 * n));
    };
    // The table of primary weights pays for its setting up on a long column.
    const bool table = n >= 30000;
    std::unique_ptr<uint64_t[]> bits(new uint64_t[n]);
    fw::pages::adviseHugePages(bits.get(), n * sizeof(uint64_t)); // as reserveRows
    constexpr size_t kRowsAtOnce = 64;
    int rows[kRowsAtOnce];
    model::CellView texts[kRowsAtOnce];
    for (size_t r = 0; r < n; ++r) {
        if (stops(r))
            return {};
        if (r % kRowsAtOnce == 0) {
            const size_t count = std::min(kRowsAtOnce, n - r);
            std::iota(rows, rows + count, int(r));
            textsAt(rows, count, texts);
        }
        bits[r] = keyChunk(texts[r % kRowsAtOnce], 0, direction, table);
    }
    std::vector<int> order;
    reserveRows(order, n);
    order.resize(n);
    std::iota(order.begin(), order.end(), 0);
    const CollationOrder::Ask ask = [&](int64_t done, int64_t total) {
        return !progress || progress(int64_t(n) + done * int64_t(n) / std::max<int64_t>(total, 1), int64_t(2 * n));
    };
    const bool ordered =
        CollationOrder(bits.get(), order.data(), n, textsAt, direction, ask, nullptr, table).run();
    bits.reset();
    if (table)
        CollationKeyReader::releaseTable();
    if (!ordered)
        return {};
    return order;
}

} // namespace

std::vector<int> stableOrderByText(size_t n, const std::function<model::CellView(size_t row)> &textAt, int direction,
                                   const Progress &progress, const TextsAt &textsAt)
{
    if ((direction != 1 && direction != -1) || n < 2) {
        std::vector<int> order(n);
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
    // Past one distinct text in 16 rows (and a few thousand), the list of them and each row's
    // index into it would weigh more than the rows' own chunks.
    const size_t most = std::max<size_t>(n / 16, 4096);
    size_t rowsRead = 0;
    {
        std::vector<int> textOf;
        std::vector<model::CellView> distinct;
        switch (distinctTextsOfRows(n, textAt, progress, most, textOf, distinct, rowsRead)) {
        case DistinctTexts::Stopped:
            return {};
        case DistinctTexts::Found:
            if (progress && !progress(int64_t(n), int64_t(2 * n)))
                return {};
            return orderByDistinctTexts(n, textOf, distinct, direction, progress);
        case DistinctTexts::TooMany:
            break;
        }
    }
    if (textsAt)
        return orderByEveryRow(n, textsAt, direction, progress, rowsRead);
    const TextsAt oneByOne = [&textAt](const int *rows, size_t count, model::CellView *out) {
        for (size_t k = 0; k < count; ++k)
            out[k] = textAt(size_t(rows[k]));
    };
    return orderByEveryRow(n, oneByOne, direction, progress, rowsRead);
}

std::optional<bool> textsInOrder(size_t n, const std::function<model::CellView(size_t row)> &textAt, int direction,
                                 const Progress &progress)
{
    UCollator *col = sortCollator();
    model::CellView before = n > 0 ? textAt(0) : model::CellView();
    for (size_t r = 1; r < n; ++r) {
        if (progress && (r & 0xFFF) == 0 && !progress(int64_t(r), int64_t(2 * n)))
            return std::nullopt;
        const model::CellView now = textAt(r);
        if (now != before) {
            const model::CellUtf16 wideBefore(before), wideNow(now);
            const QStringView was = wideBefore, t = wideNow;
            int c;
            if (col) {
                const auto *a = reinterpret_cast<const UChar *>(was.isEmpty() ? u"" : was.utf16());
                const auto *b = reinterpret_cast<const UChar *>(t.isEmpty() ? u"" : t.utf16());
                c = ucol_strcoll(col, a, int32_t(was.size()), b, int32_t(t.size()));
            } else {
                // The keys without a collation are the texts' bytes as they lie.
                const size_t la = size_t(was.size()) * 2, lb = size_t(t.size()) * 2;
                c = std::memcmp(was.utf16(), t.utf16(), std::min(la, lb));
                if (c == 0)
                    c = la < lb ? -1 : (la > lb ? 1 : 0);
            }
            if (direction == -1 ? c < 0 : c > 0)
                return false;
        }
        before = now;
    }
    return true;
}

} // namespace commands
