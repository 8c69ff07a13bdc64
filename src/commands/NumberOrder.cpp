#include "commands/SortKeys.h"

#include "commands/KeyBitsOrder.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>

namespace commands {

namespace {

// A number as 64 bits whose unsigned order is the sort's order in that direction. Zero and
// minus zero compare equal, so both count as zero; so does not-a-number.
uint64_t numberKeyBits(double k, int direction)
{
    if (k == 0.0 || std::isnan(k))
        k = 0.0;
    uint64_t b;
    std::memcpy(&b, &k, sizeof b);
    b = (b >> 63) ? ~b : (b | (uint64_t(1) << 63));
    return direction == -1 ? ~b : b;
}

enum class FewNumbersOrder { Placed,
                             TooMany,
                             Stopped };

// A column of prices, quantities or years holds few distinct numbers: each row is given its
// number's index in a small open-addressed table, the distinct numbers are sorted, and the
// rows are placed by rank in one linear pass. Past kFew distinct numbers that stops paying:
// TooMany, order as it was.
template <typename Stops>
FewNumbersOrder orderByFewNumbers(const uint64_t *bits, std::vector<int> &order, const Stops &stops)
{
    const size_t n = order.size();
    constexpr size_t kFew = 4096, kSlots = 2 * kFew;
    std::vector<int> slot(kSlots, -1);
    std::vector<uint64_t> distinct;
    std::unique_ptr<uint16_t[]> indexOf(new uint16_t[n]);
    for (size_t r = 0; r < n; ++r) {
        if (stops(1, r))
            return FewNumbersOrder::Stopped;
        const uint64_t b = bits[r];
        size_t i = size_t((b * 0x9E3779B97F4A7C15ull) >> 51); // 13 bits: kSlots
        while (slot[i] >= 0 && distinct[size_t(slot[i])] != b)
            i = (i + 1) & (kSlots - 1);
        if (slot[i] < 0) {
            if (distinct.size() == kFew)
                return FewNumbersOrder::TooMany;
            slot[i] = int(distinct.size());
            distinct.push_back(b);
        }
        indexOf[r] = uint16_t(slot[i]);
    }
    const size_t m = distinct.size();
    std::vector<uint16_t> byKey(m);
    std::iota(byKey.begin(), byKey.end(), uint16_t(0));
    std::sort(byKey.begin(), byKey.end(), [&](uint16_t a, uint16_t b) { return distinct[a] < distinct[b]; });
    std::vector<uint16_t> rank(m);
    for (size_t k = 0; k < m; ++k)
        rank[byKey[k]] = uint16_t(k);
    placeByRank(order, m, [&](size_t row) { return rank[indexOf[row]]; });
    return FewNumbersOrder::Placed;
}

} // namespace

std::vector<int> stableOrderByNumber(const std::vector<double> &keys, int direction, const Progress &progress)
{
    return stableOrderByNumber(
        keys.size(), [&keys](size_t r) { return keys[r]; }, direction, progress);
}

std::vector<int> stableOrderByNumber(size_t n, const std::function<double(size_t row)> &keyAt, int direction,
                                     const Progress &progress, bool *inOrder)
{
    if (inOrder)
        *inOrder = false;
    if ((direction != 1 && direction != -1) || n < 2) {
        std::vector<int> order(n);
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
    // Progress is asked every so many keys of each pass over them (a pass at a million rows takes
    // a few hundredths of a second, more on a busy machine), the passes counted as ten.
    constexpr size_t kAskEvery = 0x10000;
    const int64_t total = 10 * int64_t(n);
    const auto stops = [&](int pass, size_t i) {
        return progress && (i % kAskEvery) == 0 && !progress(int64_t(pass) * int64_t(n) + int64_t(i), total);
    };
    // Only the keys' bits are kept (8 bytes a row), not the numbers beside them.
    std::unique_ptr<uint64_t[]> bits(new uint64_t[n]);
    bool sorted = true;
    for (size_t r = 0; r < n; ++r) {
        if (stops(0, r))
            return {};
        bits[r] = numberKeyBits(keyAt(r), direction);
        sorted = sorted && (r == 0 || bits[r - 1] <= bits[r]);
    }
    if (sorted && inOrder) {
        *inOrder = true;
        return {};
    }
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    switch (orderByFewNumbers(bits.get(), order, stops)) {
    case FewNumbersOrder::Placed:
        return order;
    case FewNumbersOrder::Stopped:
        return {};
    case FewNumbersOrder::TooMany:
        break;
    }
    const auto ask = [&](int64_t done) { return !progress || progress(std::min(done, total), total); };
    if (!NumberBytesOrder(bits.get(), order.data(), n, 2 * int64_t(n), ask).run())
        return {};
    return order;
}

} // namespace commands
