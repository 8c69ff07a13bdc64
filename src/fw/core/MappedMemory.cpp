#include "fw/core/MappedMemory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace fw::pages {

size_t smallPageSize()
{
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return page;
}

void *reserve(size_t bytes)
{
    void *p = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

bool commit(void *at, size_t bytes)
{
    return mmap(at, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED;
}

void release(void *at, size_t bytes)
{
    if (at)
        munmap(at, bytes);
}

bool resizeInPlace(void *p, size_t bytes, size_t newBytes)
{
    return mremap(p, bytes, newBytes, 0) != MAP_FAILED;
}

void *moveTo(void *p, size_t bytes, void *place, size_t newBytes)
{
    void *q = mremap(p, bytes, newBytes, MREMAP_MAYMOVE | MREMAP_FIXED, place);
    return q == MAP_FAILED ? nullptr : q;
}

void adviseHugePages(void *p, size_t bytes)
{
    madvise(p, bytes, MADV_HUGEPAGE);
}

void discard(void *p, size_t bytes)
{
    madvise(p, bytes, MADV_DONTNEED);
}

} // namespace fw::pages
