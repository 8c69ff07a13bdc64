#pragma once
// A new row order applied where the rows stand, one cycle of the permutation at a time: each
// row's value is held aside once per cycle and every other one moves straight to its new place.
// The walk needs one bit a row, taken when the walker is made; the walk itself needs no memory,
// so that the stores of a table can take a new order one after the other without any of them
// running out of memory half-way, and nothing has to be put back.

#include "model/AllocationFault.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace model {

class RowCycles {
public:
    // order: row r of the result is old row order[r], a permutation of 0..order.size()-1. The
    // walker keeps a reference to it. Throws std::bad_alloc when there is no memory for the bits.
    explicit RowCycles(const std::vector<int> &order) : order_(order)
    {
        allocationPoint();
        seen_.resize((order.size() + 63) / 64);
    }

    size_t size() const { return order_.size(); }

    // hold(s) keeps row s aside, move(to, from) gives row to what row from holds, put(to) gives
    // row to the row held aside.
    template <class Hold, class Move, class Put>
    void walk(Hold &&hold, Move &&move, Put &&put) const noexcept
    {
        std::fill(seen_.begin(), seen_.end(), uint64_t(0));
        const size_t n = order_.size();
        for (size_t s = 0; s < n; ++s) {
            if (seen(s))
                continue;
            mark(s);
            if (size_t(order_[s]) == s)
                continue;
            hold(s);
            size_t to = s;
            for (;;) {
                const size_t from = size_t(order_[to]);
                if (from == s) {
                    put(to);
                    break;
                }
                move(to, from);
                mark(from);
                to = from;
            }
        }
    }
    // The walk over a plain array of values, one per row.
    template <class T>
    void apply(T *values) const noexcept
    {
        T held{};
        walk([&](size_t s) { held = values[s]; }, [&](size_t to, size_t from) { values[to] = values[from]; },
             [&](size_t to) { values[to] = held; });
    }

private:
    bool seen(size_t i) const { return (seen_[i / 64] >> (i % 64)) & 1u; }
    void mark(size_t i) const { seen_[i / 64] |= uint64_t(1) << (i % 64); }

    const std::vector<int> &order_;
    mutable std::vector<uint64_t> seen_;
};

} // namespace model
