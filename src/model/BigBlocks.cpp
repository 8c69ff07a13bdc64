#include "model/BigBlocks.h"

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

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
    void *p = mmap(nullptr, size + kHugePage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    const uintptr_t from = uintptr_t(p), at = (from + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    if (at > from)
        munmap(p, at - from);
    if (from + kHugePage > at)
        munmap(reinterpret_cast<void *>(at + size), from + kHugePage - at);
    return reinterpret_cast<void *>(at);
}
} // namespace

void *bigAllocate(size_t bytes, size_t &room)
{
    const size_t size = roundedUp(bytes);
    void *place = alignedPlace(size);
    if (!place)
        return nullptr;
    void *p = mmap(place, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (p == MAP_FAILED) {
        munmap(place, size);
        return nullptr;
    }
    // Only advice: where the system keeps no huge pages the block is as good in small ones.
    madvise(p, size, MADV_HUGEPAGE);
    room = size;
    return p;
}

void *bigResize(void *p, size_t bytes, size_t &room)
{
    const size_t size = roundedUp(bytes);
    if (size == room)
        return p;
    // Where it lies when the addresses after it are free; else moved to a place on a huge page's
    // edge, its pages carried over.
    if (mremap(p, room, size, 0) != MAP_FAILED) {
        room = size;
        return p;
    }
    void *place = alignedPlace(size);
    if (!place)
        return nullptr;
    void *q = mremap(p, room, size, MREMAP_MAYMOVE | MREMAP_FIXED, place);
    if (q == MAP_FAILED) {
        munmap(place, size);
        return nullptr;
    }
    room = size;
    return q;
}

bool bigShrink(void *p, size_t bytes, size_t &room)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t size = std::max(page, (bytes + page - 1) / page * page);
    if (size >= room)
        return true;
    if (mremap(p, room, size, 0) == MAP_FAILED)
        return false;
    room = size;
    return true;
}

void bigFree(void *p, size_t room)
{
    if (p)
        munmap(p, room);
}

} // namespace model
