#pragma once
// The ordering passes the row sort's number and text orders share: rows placed by rank in one
// counting pass, and 64-bit keys sorted with their rows in place by their bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace commands {

// The rows placed by their key's rank in one counting pass, in their previous order within a
// rank (stable). rankOf(r) is row r's rank, below ranks.
template <typename RankOf>
void placeByRank(std::vector<int> &order, size_t ranks, RankOf rankOf)
{
    const size_t n = order.size();
    std::vector<int> start(ranks + 1, 0);
    for (size_t r = 0; r < n; ++r)
        ++start[size_t(rankOf(r)) + 1];
    for (size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    for (size_t r = 0; r < n; ++r)
        order[size_t(start[size_t(rankOf(r))]++)] = int(r);
}

// n row numbers (none negative) put in ascending order. A long list of them (the rows of one
// key in a long column) is counted into place eleven bits at a time through a spare list, which
// costs less than comparing; past a million, the spare would weigh more than it saves.
inline void sortRowNumbers(int *rows, size_t n)
{
    if (n < 1024 || n > (size_t(1) << 20)) {
        std::sort(rows, rows + n);
        return;
    }
    const auto top = uint32_t(*std::max_element(rows, rows + n));
    std::vector<int> spare(n);
    int *from = rows, *to = spare.data();
    for (unsigned shift = 0; shift == 0 || (top >> shift) != 0; shift += 11) {
        std::vector<uint32_t> count(2048, 0);
        for (size_t i = 0; i < n; ++i)
            ++count[(uint32_t(from[i]) >> shift) & 2047u];
        std::exclusive_scan(count.begin(), count.end(), count.begin(), 0u);
        for (size_t i = 0; i < n; ++i)
            to[count[(uint32_t(from[i]) >> shift) & 2047u]++] = from[i];
        std::swap(from, to);
    }
    if (from != rows)
        std::copy(from, from + n, rows);
}

// Many distinct numbers: the keys and their rows are sorted together in place, by their bytes
// from the highest down (each range split into 256 by one byte, swapped into place, then each
// part by the next byte; a byte every key of a range shares is passed over), so that nothing
// but the keys and the order is held: 12 bytes a row. A small range, or one whose keys are all
// equal, is finished by comparing (key, row), which keeps equal keys in their rows' order: the
// order is stable. The ask is given the work done so far, out of `total`, from `from` on; false
// stops it.
template <typename Ask>
class NumberBytesOrder {
public:
    NumberBytesOrder(uint64_t *bits, int *rows, size_t n, int64_t from, const Ask &ask)
        : bits_(bits), rows_(rows), n_(n), from_(from), ask_(ask)
    {
    }
    bool run()
    {
        sortRange(0, n_, 56, true);
        return !stopped_;
    }

private:
    static constexpr size_t kSmall = 48;
    unsigned byteOf(uint64_t k, int shift) const { return unsigned(k >> shift) & 0xFFu; }
    // The first two passes over the whole (counting, then moving) and the ranges finished after
    // them, each counted as its rows, the finished ones six times. The ask comes at every step of
    // kAskEvery passed, so that how often it comes depends on the rows' count alone.
    bool asks(int64_t done)
    {
        for (; !stopped_ && nextAsk_ <= done; nextAsk_ += kAskEvery)
            stopped_ = !ask_(from_ + nextAsk_);
        return !stopped_;
    }
    void finished(size_t count)
    {
        placed_ += count;
        asks(int64_t(2 * n_ + 6 * placed_));
    }
    void sortRange(size_t lo, size_t hi, int shift, bool whole)
    {
        while (!stopped_) {
            const size_t len = hi - lo;
            if (len < kSmall) {
                insertionSort(lo, hi);
                return finished(len);
            }
            if (shift < 0) {
                // Every key here equal: their rows in their first order.
                sortRowNumbers(rows_ + lo, len);
                return finished(len);
            }
            size_t count[256] = {};
            for (size_t i = lo; i < hi; ++i) {
                if (whole && !asks(int64_t(i)))
                    return;
                ++count[byteOf(bits_[i], shift)];
            }
            if (count[byteOf(bits_[lo], shift)] == len) {
                shift -= 8;
                continue;
            }
            size_t next[256], end[256];
            for (size_t b = 0, at = lo; b < 256; ++b) {
                next[b] = at;
                at += count[b];
                end[b] = at;
            }
            size_t moved = 0;
            for (unsigned b = 0; b < 256; ++b) {
                while (next[b] < end[b]) {
                    uint64_t k = bits_[next[b]];
                    int r = rows_[next[b]];
                    for (unsigned d = byteOf(k, shift); d != b; d = byteOf(k, shift)) {
                        const size_t to = next[d]++;
                        std::swap(k, bits_[to]);
                        std::swap(r, rows_[to]);
                    }
                    bits_[next[b]] = k;
                    rows_[next[b]] = r;
                    ++next[b];
                    if (whole && !asks(int64_t(n_ + ++moved)))
                        return;
                }
            }
            // The rows already in their part were not moved; the pass is done all the same.
            if (whole && !asks(int64_t(2 * n_)))
                return;
            for (unsigned b = 0; b < 256; ++b) {
                const size_t start = end[b] - count[b];
                if (count[b] == 1)
                    finished(1);
                else if (count[b] > 1)
                    sortRange(start, end[b], shift - 8, false);
                if (stopped_)
                    return;
            }
            return;
        }
    }
    void insertionSort(size_t lo, size_t hi)
    {
        for (size_t i = lo + 1; i < hi; ++i) {
            const uint64_t k = bits_[i];
            const int r = rows_[i];
            size_t j = i;
            for (; j > lo && (bits_[j - 1] > k || (bits_[j - 1] == k && rows_[j - 1] > r)); --j) {
                bits_[j] = bits_[j - 1];
                rows_[j] = rows_[j - 1];
            }
            bits_[j] = k;
            rows_[j] = r;
        }
    }

    static constexpr int64_t kAskEvery = 0x10000;
    uint64_t *bits_;
    int *rows_;
    size_t n_;
    int64_t from_;
    const Ask &ask_;
    int64_t nextAsk_ = 0;
    size_t placed_ = 0;
    bool stopped_ = false;
};

} // namespace commands
