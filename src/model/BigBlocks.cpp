#include "model/BigBlocks.h"

#include <algorithm>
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
} // namespace

void *bigAllocate(size_t bytes, size_t &room)
{
    const size_t size = roundedUp(bytes);
    void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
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
    void *q = mremap(p, room, size, MREMAP_MAYMOVE);
    if (q == MAP_FAILED)
        return nullptr;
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
