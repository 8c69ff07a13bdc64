// The regions a RowStore's row blocks lie in: a block taken at the end of the region rows are
// added to, given back as dead room, and a region returned to the system once no block lies in it.

#include "model/RowStore.h"

#include "model/AllocationFault.h"
#include "model/BigBlocks.h"
#include "model/RowStoreBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace model {

using namespace cellblocks;

uint32_t RowStore::newRegion(size_t units, size_t want)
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

void RowStore::freeSlot(size_t slot) noexcept
{
    Region &g = regions_[slot];
    g.big ? bigFree(g.base, g.bytes) : std::free(g.base);
    g = Region();
    if (slot == current_)
        current_ = 0;
}

void RowStore::freeRegion(size_t slot) noexcept
{
    dead_ -= regions_[slot].used - regions_[slot].live;
    freeSlot(slot);
}

uint32_t RowStore::allocate(size_t units)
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

void RowStore::releaseUnits(uint32_t h, size_t units) noexcept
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

void RowStore::release(uint32_t h) noexcept
{
    if (h)
        releaseUnits(h, blockUnits(at(h)));
}

void RowStore::shrunk(uint32_t h, size_t from, size_t to) noexcept
{
    Region &g = regions_[h >> kSlotShift];
    g.live -= from - to;
    live_ -= from - to;
    dead_ += from - to;
}

void RowStore::freeRegions() noexcept
{
    for (size_t s = 1; s < regions_.size(); ++s)
        if (regions_[s].base)
            freeSlot(s);
    regions_.resize(1);
    current_ = 0;
    live_ = dead_ = 0;
}

void RowStore::tidy() noexcept
{
    if (dead_ > live_ && dead_ > kDeadToTidy)
        layOutInRowOrder();
}

void RowStore::fitLastRegion() noexcept
{
    if (!current_)
        return;
    Region &g = regions_[current_];
    if (!g.big || g.used == 0)
        return;
    // Refused, the region keeps its room: nothing is lost but the pages.
    if (bigShrink(g.base, g.used * sizeof(char16_t), g.bytes))
        g.room = g.bytes / sizeof(char16_t);
}

std::pair<void *, size_t> RowStore::roomAhead(size_t bytes) const noexcept
{
    if (!current_)
        return {nullptr, 0};
    const Region &g = regions_[current_];
    if (!g.big || g.used >= g.room)
        return {nullptr, 0};
    return {g.base + g.used, std::min(bytes, (g.room - g.used) * sizeof(char16_t))};
}

} // namespace model
