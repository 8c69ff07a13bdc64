// The rows' blocks of a RowStore laid out again in row order: in one pass of copies for a
// short table, through buckets of rows for a long one, so that little of it lies twice.

#include "model/RowStore.h"

#include "model/AllocationFault.h"
#include "model/BigBlocks.h"
#include "model/RowStoreBlocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace model {

using namespace cellblocks;

void RowStore::layOutInRowOrder() noexcept
{
    if (live_ == 0 && current_ == 0)
        return;
    // In one pass a long table would lie in memory twice by its end.
    if (live_ > 2 * kLayoutBucket) {
        layOutThroughBuckets();
        return;
    }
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

void RowStore::rowsByRegion(std::vector<uint32_t> &firstOf, std::vector<uint32_t> &byRegion) const
{
    // The rows by the region their block lies in (a region's rows in their new order).
    firstOf.assign(kSlots + 1, 0);
    for (const uint32_t h : rows_)
        if (h)
            ++firstOf[(h >> kSlotShift) + 1];
    for (size_t s = 1; s <= kSlots; ++s)
        firstOf[s] += firstOf[s - 1];
    byRegion.resize(firstOf[kSlots]);
    std::vector<uint32_t> next(firstOf.begin(), firstOf.end() - 1);
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r])
            byRegion[next[rows_[r] >> kSlotShift]++] = uint32_t(r);
}

// Once a row in both passes of the layout: kept in them rather than called.
[[gnu::always_inline]] inline size_t RowStore::copyBlockTo(uint32_t &slot, size_t r, size_t want)
{
    allocationPoint();
    const char16_t *b = at(rows_[r]);
    const size_t units = blockUnits(b);
    Region *g = slot ? &regions_[slot] : nullptr;
    if (!g || g->used >= kLargestRegion || g->room - g->used < units) {
        slot = newRegion(units, want);
        g = &regions_[slot];
    }
    std::memcpy(g->base + g->used, b, units * sizeof(char16_t));
    rows_[r] = (slot << kSlotShift) | uint32_t(g->used);
    g->used += units;
    g->live += units;
    return units;
}

void RowStore::keepLaidOutRegions(const std::vector<int8_t> &bucketOf, int8_t laidOut) noexcept
{
    // Every row's block lies in the new regions, whole: a region no row's block lay in (the one
    // rows were added to, emptied) goes too.
    live_ = dead_ = 0;
    for (size_t s = 1; s < regions_.size(); ++s) {
        if (!regions_[s].base)
            continue;
        if (bucketOf[s] != laidOut)
            freeSlot(s);
        else
            live_ += regions_[s].live;
    }
}

bool RowStore::layOutThroughBuckets() noexcept
{
    // Two passes of copies. The first takes the blocks region by region, each into the bucket of
    // the rows near its row, and an old region goes back as soon as its last block has left: at
    // most one old region's blocks lie twice. The second takes the buckets one after another into
    // new regions in row order, and a bucket goes back as it empties: at most one bucket lies
    // twice. Every row names its block all along, wherever that lies, so memory running short on
    // the way leaves every text in place, the blocks only partly laid out. The regions' counts are
    // made once at the end, not block by block.
    const size_t count = rows_.size();
    try {
        allocationPoint();
        const size_t buckets = std::clamp<size_t>(live_ / kLayoutBucket + 1, 1, 64);
        std::vector<uint32_t> firstOf, byRegion;
        rowsByRegion(firstOf, byRegion);
        // Each bucket's regions, by slot (-1: none); the slot each bucket writes in.
        std::vector<int8_t> bucketOf(kSlots, -1);
        std::vector<uint32_t> bucketSlot(buckets, 0);
        // A bucket's region holds about its share, a little more for the rows' varied lengths; the
        // new ones are as large as a handle can place blocks in: what is never written is never
        // backed by memory.
        const size_t bucketWant = std::clamp(live_ / buckets + live_ / buckets / 4, kFirstRegion, kLargestRegion);
        current_ = 0;
        for (size_t s = 1; s < kSlots; ++s) {
            for (uint32_t i = firstOf[s]; i < firstOf[s + 1]; ++i) {
                if (i + 8 < firstOf[s + 1])
                    __builtin_prefetch(at(rows_[byRegion[i + 8]]));
                const size_t r = byRegion[i], k = size_t(uint64_t(r) * buckets / count);
                const uint32_t was = bucketSlot[k];
                copyBlockTo(bucketSlot[k], r, bucketWant);
                if (bucketSlot[k] != was)
                    bucketOf[bucketSlot[k]] = int8_t(k);
            }
            // Every block of the region has left.
            if (firstOf[s + 1] > firstOf[s])
                freeSlot(s);
        }
        gatherBuckets(bucketOf, buckets, [](size_t r) { return r; });
        return true;
    } catch (const std::bad_alloc &) {
        recountRegions();
        return false;
    }
}

template <typename At>
void RowStore::gatherBuckets(std::vector<int8_t> &bucketOf, size_t buckets, const At &indexOf)
{
    // A bucket's regions go once the rows of the next bucket begin.
    constexpr int8_t kLaidOut = 64;
    const size_t count = rows_.size();
    const auto dropBucket = [&](size_t k) {
        for (size_t s = 1; s < kSlots; ++s)
            if (bucketOf[s] == int8_t(k)) {
                bucketOf[s] = -1;
                freeSlot(s);
            }
    };
    uint32_t slot = 0;
    size_t k = 0;
    for (size_t r = 0; r < count; ++r) {
        for (const size_t in = size_t(uint64_t(r) * buckets / count); k < in;)
            dropBucket(k++);
        // The rows' handles asked for further ahead than their blocks: in an order that reads
        // the old rows far apart, a handle read to find its block would be a wait of its own,
        // and so would each of the two or three lines a row's block mostly spans.
        if (r + 32 < count)
            __builtin_prefetch(&rows_[indexOf(r + 32)]);
        if (r + 16 < count) {
            if (const uint32_t ahead = rows_[indexOf(r + 16)]) {
                const char *b = reinterpret_cast<const char *>(at(ahead));
                __builtin_prefetch(b);
                __builtin_prefetch(b + 64);
                __builtin_prefetch(b + 128);
            }
        }
        const size_t i = indexOf(r);
        if (!rows_[i])
            continue;
        const uint32_t was = slot;
        copyBlockTo(slot, i, kLargestRegion);
        if (slot != was)
            bucketOf[slot] = kLaidOut;
    }
    while (k < buckets)
        dropBucket(k++);
    keepLaidOutRegions(bucketOf, kLaidOut);
    current_ = slot;
}

bool RowStore::permuteThroughBuckets(const std::vector<int> &order)
{
    const size_t count = rows_.size();
    // How many rows' blocks lie in each region, and whether they lie there in row order.
    std::array<uint32_t, kSlots> rowsIn{}, lastPlace{};
    std::array<bool, kSlots> outOfOrder{};
    for (const uint32_t h : rows_) {
        if (!h)
            continue;
        const size_t s = h >> kSlotShift;
        const uint32_t place = h & kPlaceMask;
        if (rowsIn[s] && place <= lastPlace[s])
            outOfOrder[s] = true;
        ++rowsIn[s];
        lastPlace[s] = place;
    }
    // A region whose blocks lie out of row order goes back only once its last block has left
    // it: more than about one region's worth of such, and the layout by regions holds less.
    size_t tangled = 0;
    for (size_t s = 1; s < regions_.size(); ++s)
        if (rowsIn[s] && outOfOrder[s])
            tangled += regions_[s].used;
    if (tangled > kLargestRegion)
        return false;
    constexpr size_t kHugePageUnits = (size_t(2) << 20) / sizeof(char16_t);
    // The buckets fill side by side, each its last huge page part-filled: at their fullest they
    // hold about a huge page each beside the copies, and the second pass holds one bucket twice.
    // About the square root of the table in huge pages balances the two: at five million rows
    // of a customer list (18 buckets) the sort's peak stands 14 MiB under the one of 25 buckets
    // (the square root of twice the table), fresh and after a session of sorts alike.
    const double pages = double(live_) / double(kHugePageUnits);
    const size_t buckets = std::clamp<size_t>(size_t(std::sqrt(pages)) + 1, 1, 64);
    // Each old row's bucket is the one of the row it goes to: the rows near each other in the
    // new order gather in one bucket, whatever their old places.
    std::vector<uint8_t> bucketOfRow(count);
    std::vector<bool> moved(count);
    for (size_t r = 0; r < count; ++r)
        bucketOfRow[size_t(order[r])] = uint8_t(uint64_t(r) * buckets / count);
    std::vector<int8_t> bucketOf(kSlots, -1);
    std::vector<uint32_t> bucketSlot(buckets, 0);
    const size_t bucketWant = std::clamp(live_ / buckets + live_ / buckets / 4, kFirstRegion, kLargestRegion);
    // Up to where (units) each old region's memory went back to the system.
    std::array<size_t, kSlots> given{};
    // Nothing has changed up to here. From here on every row names its block all along,
    // wherever that lies; the rows take their new order at the end, whatever happened.
    current_ = 0;
    bool laidOut = false;
    try {
        allocationPoint();
        for (size_t j = 0; j < count; ++j) {
            const uint32_t h = rows_[j];
            if (!h)
                continue;
            if (j + 8 < count && rows_[j + 8])
                __builtin_prefetch(at(rows_[j + 8]));
            const size_t k = bucketOfRow[j];
            const uint32_t was = bucketSlot[k];
            const size_t units = copyBlockTo(bucketSlot[k], j, bucketWant);
            if (bucketSlot[k] != was)
                bucketOf[bucketSlot[k]] = int8_t(k);
            // The old region goes with its last block; one in row order gives back each huge
            // page its copies passed (every block before them has left).
            const size_t s = h >> kSlotShift;
            if (--rowsIn[s] == 0) {
                freeSlot(s);
                continue;
            }
            const Region &g = regions_[s];
            const size_t passed = ((h & kPlaceMask) + units) / kHugePageUnits * kHugePageUnits;
            if (g.big && !outOfOrder[s] && passed > given[s]) {
                bigDiscard(g.base, given[s] * sizeof(char16_t), passed * sizeof(char16_t));
                given[s] = passed;
            }
        }
        // A region no row's block lay in (the one rows were added to, emptied) goes too.
        for (size_t s = 1; s < regions_.size(); ++s)
            if (regions_[s].base && bucketOf[s] < 0)
                freeSlot(s);
        std::vector<uint8_t>().swap(bucketOfRow);
        gatherBuckets(bucketOf, buckets, [&order](size_t r) { return size_t(order[r]); });
        laidOut = true;
    } catch (const std::bad_alloc &) {
        // Every row holds its block, in a bucket or where it was.
    }
    takeOrder(order, moved);
    if (!laidOut)
        recountRegions();
    return true;
}

void RowStore::takeOrder(const std::vector<int> &order, std::vector<bool> &moved) noexcept
{
    const size_t count = rows_.size();
    try {
        allocationPoint();
        std::vector<uint32_t> next(count);
        for (size_t r = 0; r < count; ++r)
            next[r] = rows_[size_t(order[r])];
        rows_.swap(next);
        return;
    } catch (const std::bad_alloc &) {
        // No room for a second list: the rows go round their cycles in place.
    }
    for (size_t start = 0; start < count; ++start) {
        if (moved[start])
            continue;
        const uint32_t first = rows_[start];
        size_t r = start;
        for (;;) {
            moved[r] = true;
            const size_t from = size_t(order[r]);
            if (from == start) {
                rows_[r] = first;
                break;
            }
            rows_[r] = rows_[from];
            r = from;
        }
    }
}

void RowStore::recountRegions() noexcept
{
    for (Region &g : regions_)
        g.live = 0;
    for (const uint32_t h : rows_)
        if (h)
            regions_[h >> kSlotShift].live += blockUnits(at(h));
    live_ = dead_ = 0;
    for (size_t s = 1; s < regions_.size(); ++s) {
        Region &g = regions_[s];
        if (!g.base)
            continue;
        if (g.live == 0 && s != current_) {
            freeSlot(s);
            continue;
        }
        live_ += g.live;
        dead_ += g.used - g.live;
    }
}

} // namespace model
