#include "fw/core/MappedMemory.h"

#include <cstdint>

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
    // The whole small pages within the range: a heap block need not start on one.
    const uintptr_t page = smallPageSize(), from = (uintptr_t(p) + page - 1) & ~(page - 1),
                    to = (uintptr_t(p) + bytes) & ~(page - 1);
    if (from < to)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}

bool prefault(void *p, size_t bytes)
{
#if defined(MADV_POPULATE_WRITE)
    // Whole pages: the one p lies in is taken from its start, which changes nothing it holds.
    const uintptr_t page = smallPageSize(), from = uintptr_t(p) & ~(page - 1);
    return madvise(reinterpret_cast<void *>(from), uintptr_t(p) + bytes - from, MADV_POPULATE_WRITE) == 0;
#else
    (void)p;
    (void)bytes;
    return false;
#endif
}

void discard(void *p, size_t bytes)
{
    madvise(p, bytes, MADV_DONTNEED);
}

} // namespace fw::pages
