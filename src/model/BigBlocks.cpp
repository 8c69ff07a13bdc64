#include "model/BigBlocks.h"

#include <sys/mman.h>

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

void bigFree(void *p, size_t room)
{
    if (p)
        munmap(p, room);
}

} // namespace model

#include <malloc.h>
#include <unistd.h>

#include <cstdint>

namespace model {

namespace {
// Each step of the heap's growth while a load runs: room for a few huge pages that no block has
// touched yet. The usual step is the C library's own default.
constexpr int kLoadStep = 32 << 20;
constexpr int kUsualStep = 128 << 10;
uintptr_t g_advisedTo = 0; // the heap's end when it was last looked at in a load; 0: no load
} // namespace

void heapGrowsInHugePages()
{
    // sbrk(0) only reads the end the C library keeps.
    const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
    if (end == uintptr_t(-1))
        return;
    if (!g_advisedTo) {
        mallopt(M_TOP_PAD, kLoadStep);
        g_advisedTo = end;
        return;
    }
    if (end <= g_advisedTo)
        return;
    // The whole huge pages of what the heap grew by since the last look; the few blocks made
    // meanwhile at its start keep their small pages.
    const uintptr_t from = (g_advisedTo + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    const uintptr_t to = end & ~uintptr_t(kHugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
    g_advisedTo = end;
}

void heapGrowsAsUsual()
{
    if (!g_advisedTo)
        return;
    mallopt(M_TOP_PAD, kUsualStep);
    g_advisedTo = 0;
}

} // namespace model
