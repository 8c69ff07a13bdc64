#pragma once
// What the two halves of RowStore share to lay out and read the rows' blocks: the sizes of
// the regions, the access to a block's words, and the laying out of every row's block anew.

#include "model/AllocationFault.h"
#include "model/RowStore.h"

#include <QStringView>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace model::cellblocks {

// Sizes in UTF-16 units. A table's first region is a small heap block; each further one holds
// about a quarter of what the rows hold already, up to kLargestRegion, the most a handle can
// place blocks in: a short list costs a few kilobytes, a long table a few dozen regions in huge
// pages.
inline constexpr size_t kFirstRegion = size_t(8) << 10;
inline constexpr size_t kLargestRegion = size_t(1) << 24;
// Blocks let go of are laid out again once they outweigh the live ones and this many units.
inline constexpr size_t kDeadToTidy = size_t(1) << 19;
// A table laid out again holds at most about this many units twice at once: a longer one goes
// through buckets of rows of about this size.
inline constexpr size_t kLayoutBucket = size_t(1) << 23;

// An empty view may carry no pointer at all, which memcpy must not be given.
inline void put(char16_t *to, QStringView t)
{
    if (!t.isEmpty())
        std::memcpy(to, t.utf16(), size_t(t.size()) * sizeof(char16_t));
}

inline uint32_t loadWord(const char16_t *w, int c)
{
    uint32_t x;
    std::memcpy(&x, w + 2 * c, sizeof x);
    return x;
}

inline void storeWord(char16_t *w, int c, uint32_t x)
{
    std::memcpy(w + 2 * c, &x, sizeof x);
}

} // namespace model::cellblocks

namespace model {

template <typename EndOf, typename BytesOf>
void RowStore::writeHead(char16_t *to, int n, Form f, const EndOf &byteEndOf, const BytesOf &bytesOf) noexcept
{
    switch (f) {
    case Form::Narrow:
        for (int c = 0; c < n; ++c)
            to[c] = char16_t(byteEndOf(c) | (bytesOf(c) ? kBytes : 0));
        return;
    case Form::Wide:
        for (int c = 0; c < n; ++c) {
            const uint32_t e = byteEndOf(c);
            std::memcpy(to + n + 2 * c, &e, sizeof e);
            to[c] = bytesOf(c) ? kBytes : char16_t(0);
        }
        to[0] |= kWide;
        return;
    case Form::Short:
        break;
    }
    // The first unit's flags, the ends a byte each (the last unit's spare byte zero), then the
    // flags of the cells past the first unit's.
    const size_t endUnits = size_t(n + 1) / 2, head = shortHeadUnits(n);
    std::fill(to, to + head, char16_t(0));
    uint8_t *ends = reinterpret_cast<uint8_t *>(to + 1);
    to[0] = char16_t(kWide | kShort);
    for (int c = 0; c < n; ++c) {
        ends[c] = uint8_t(byteEndOf(c));
        if (!bytesOf(c))
            continue;
        if (c < kShortFlagsInFirst) {
            to[0] |= char16_t(1u << c);
        } else {
            const int i = c - kShortFlagsInFirst;
            to[1 + endUnits + size_t(i / 16)] |= char16_t(1u << (i % 16));
        }
    }
}

template <typename Make>
bool RowStore::rebuild(Make make, const std::function<bool(qint64, qint64)> &goOn)
{
    const size_t count = rows_.size();
    if (live_ == 0) {
        // No row holds a block: nothing moves and nothing is allocated.
        for (size_t r = 0; r < count; ++r)
            if (goOn && !goOn(qint64(r), qint64(count)))
                return false;
        return true;
    }
    allocationPoint();
    std::vector<uint32_t> next(rows_.size(), 0);
    std::vector<char> old(regions_.size(), 0);
    for (size_t s = 1; s < regions_.size(); ++s)
        old[s] = regions_[s].base != nullptr;
    const uint32_t wasCurrent = current_;
    const size_t wasLive = live_, wasDead = dead_;
    // New blocks go into new regions only, each as large as a handle can place blocks in: the
    // part of the last one never written is never backed by memory.
    current_ = 0;
    rebuildWant_ = std::clamp(live_ + rows_.size(), cellblocks::kFirstRegion, cellblocks::kLargestRegion);
    const auto undo = [&]() noexcept {
        for (size_t s = 1; s < regions_.size(); ++s)
            if (regions_[s].base && !(s < old.size() && old[s]))
                freeSlot(s);
        current_ = wasCurrent;
        live_ = wasLive;
        dead_ = wasDead;
        rebuildWant_ = 0;
    };
    try {
        for (size_t r = 0; r < count; ++r) {
            if (goOn && !goOn(qint64(r), qint64(count))) {
                undo();
                return false;
            }
            // The rows' blocks lie anywhere after a sort: the next few are asked for ahead.
            if (r + 8 < count && rows_[r + 8])
                __builtin_prefetch(at(rows_[r + 8]));
            if (rows_[r])
                next[r] = make(rows_[r]);
        }
    } catch (...) {
        undo();
        throw;
    }
    rebuildWant_ = 0;
    for (size_t s = 1; s < old.size(); ++s)
        if (old[s])
            freeSlot(s);
    rows_.swap(next);
    live_ = dead_ = 0;
    for (const Region &g : regions_)
        if (g.base) {
            live_ += g.live;
            dead_ += g.used - g.live;
        }
    return true;
}

} // namespace model
