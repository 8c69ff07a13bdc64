#include "model/BigBlocks.h"

#include "fw/core/MappedMemory.h"

#include <algorithm>
#include <cstdint>

namespace model {

namespace {
constexpr size_t kHugePage = size_t(2) << 20;

size_t roundedUp(size_t bytes)
{
    // Whole huge pages: the kernel backs only whole, aligned 2 MiB stretches with one.
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

// size bytes of addresses that start on a huge page's edge, taken but not usable: the place a
// block is put or moved to. A block at any other address (where the kernel does not align large
// mappings itself) lies in small pages whole, and one moved by a distance that is not a whole
// number of huge pages has its huge pages split on the way.
void *alignedPlace(size_t size)
{
    void *p = fw::pages::reserve(size + kHugePage);
    if (!p)
        return nullptr;
    const uintptr_t from = uintptr_t(p), at = (from + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    if (at > from)
        fw::pages::release(p, at - from);
    if (from + kHugePage > at)
        fw::pages::release(reinterpret_cast<void *>(at + size), from + kHugePage - at);
    return reinterpret_cast<void *>(at);
}
} // namespace

void *bigAllocate(size_t bytes, size_t &room, size_t hugeFrom)
{
    const size_t size = roundedUp(bytes);
    void *place = alignedPlace(size);
    if (!place)
        return nullptr;
    if (!fw::pages::commit(place, size)) {
        fw::pages::release(place, size);
        return nullptr;
    }
    // Only advice: where the system keeps no huge pages the block is as good in small ones.
    if (size >= hugeFrom)
        fw::pages::adviseHugePages(place, size);
    room = size;
    return place;
}

void *bigResize(void *p, size_t bytes, size_t &room, size_t hugeFrom)
{
    const size_t size = roundedUp(bytes);
    if (size == room)
        return p;
    // Where it lies when the addresses after it are free; else moved to a place on a huge page's
    // edge, its pages carried over.
    // A block that grows to hugeFrom asks for huge pages from then on (the pages it holds
    // already stay small); one that had asked keeps asking, wherever it goes.
    const bool nowHuge = size >= hugeFrom && room < hugeFrom;
    if (fw::pages::resizeInPlace(p, room, size)) {
        if (nowHuge)
            fw::pages::adviseHugePages(p, size);
        room = size;
        return p;
    }
    void *place = alignedPlace(size);
    if (!place)
        return nullptr;
    void *q = fw::pages::moveTo(p, room, place, size);
    if (!q) {
        fw::pages::release(place, size);
        return nullptr;
    }
    if (nowHuge)
        fw::pages::adviseHugePages(q, size);
    room = size;
    return q;
}

bool bigShrink(void *p, size_t bytes, size_t &room)
{
    const size_t page = fw::pages::smallPageSize();
    const size_t size = std::max(page, (bytes + page - 1) / page * page);
    if (size >= room)
        return true;
    if (!fw::pages::resizeInPlace(p, room, size))
        return false;
    room = size;
    return true;
}

void bigDiscardPast(void *p, size_t bytes, size_t room) noexcept
{
    const size_t page = fw::pages::smallPageSize();
    const size_t from = (bytes + page - 1) / page * page;
    if (from < room)
        fw::pages::discard(static_cast<char *>(p) + from, room - from);
}

void bigDiscard(void *p, size_t from, size_t to) noexcept
{
    const size_t page = fw::pages::smallPageSize();
    from = (from + page - 1) / page * page;
    to = to / page * page;
    if (from < to)
        fw::pages::discard(static_cast<char *>(p) + from, to - from);
}

void bigFree(void *p, size_t room)
{
    fw::pages::release(p, room);
}

} // namespace model
