// Memory made resident on another thread while this one writes it: what it holds never changes,
// and where the system can, the memory asked for is resident once settled.
#include "fw/core/MappedMemory.h"
#include "fw/core/PageWarmer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/mman.h>

namespace {

struct Block {
    explicit Block(size_t n) : bytes(n), p(static_cast<unsigned char *>(fw::pages::reserve(n)))
    {
        if (p && !fw::pages::commit(p, n)) {
            fw::pages::release(p, n);
            p = nullptr;
        }
    }
    ~Block() { fw::pages::release(p, bytes); }
    size_t bytes;
    unsigned char *p;
};

size_t residentPages(const unsigned char *p, size_t bytes)
{
    const size_t page = fw::pages::smallPageSize();
    std::vector<unsigned char> in((bytes + page - 1) / page);
    if (mincore(const_cast<unsigned char *>(p), bytes, in.data()) != 0)
        return 0;
    return size_t(std::count_if(in.begin(), in.end(), [](unsigned char b) { return b & 1; }));
}

} // namespace

TEST(PageWarmer, WarmingWhileWritingChangesNothingWritten)
{
    constexpr size_t kBytes = size_t(16) << 20, kStep = size_t(1) << 18;
    Block block(kBytes);
    ASSERT_NE(block.p, nullptr);
    fw::PageWarmer warmer;
    // Each step asks for the next stretches from an odd place in a page, over what is written
    // already and past it, then writes its own.
    for (size_t at = 0; at < kBytes; at += kStep) {
        const size_t from = at > 4097 ? at - 4097 : at;
        warmer.warm(block.p + from, std::min(kBytes - from, 3 * kStep));
        for (size_t i = at; i < at + kStep; ++i)
            block.p[i] = static_cast<unsigned char>(i * 7 + 3);
    }
    warmer.settle();
    for (size_t i = 0; i < kBytes; ++i)
        ASSERT_EQ(block.p[i], static_cast<unsigned char>(i * 7 + 3)) << i;
}

TEST(PageWarmer, WhatIsAskedForIsResidentOnceSettled)
{
    constexpr size_t kBytes = size_t(4) << 20;
    Block probe(fw::pages::smallPageSize());
    ASSERT_NE(probe.p, nullptr);
    if (!fw::pages::prefault(probe.p + 1, 1))
        GTEST_SKIP() << "this system cannot make memory resident ahead";
    Block block(kBytes);
    ASSERT_NE(block.p, nullptr);
    const size_t page = fw::pages::smallPageSize();
    ASSERT_EQ(residentPages(block.p, kBytes), 0u);
    fw::PageWarmer warmer;
    // From inside a page: the page it starts in counts.
    warmer.warm(block.p + page + 5, kBytes / 2);
    warmer.settle();
    const size_t pages = (kBytes / 2 + 5 + page - 1) / page;
    EXPECT_GE(residentPages(block.p + page, kBytes / 2 + page), pages);
    EXPECT_EQ(block.p[page + 5], 0);
}

TEST(PageWarmer, HugePagesAreAskedForAHeapBlockThatStartsInsideAPage)
{
    // A heap block of megabytes lies a few bytes into its first page: the advice covers its
    // whole pages instead of being refused for the start. Seen in the mapping's flags ("hg").
    const size_t bytes = size_t(8) << 20;
    std::vector<unsigned char> block(bytes + 64);
    unsigned char *p = block.data() + 16;
    fw::pages::adviseHugePages(p, bytes);
    FILE *maps = std::fopen("/proc/self/smaps", "r");
    ASSERT_NE(maps, nullptr);
    const auto inside = reinterpret_cast<uintptr_t>(p) + bytes / 2;
    bool in = false, asked = false;
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line, "%lx-%lx ", &from, &to) == 2 && std::strchr(line, '-') < std::strchr(line, ' '))
            in = from <= inside && inside < to;
        else if (in && std::strncmp(line, "VmFlags:", 8) == 0)
            asked = std::strstr(line, " hg") != nullptr;
    }
    std::fclose(maps);
    EXPECT_TRUE(asked);
}
