#pragma once
// The storage behind the canvas grid's cell texts and marks: a two-dimensional array kept row by
// row in one contiguous block (a million cells cost one allocation, not a million).

#include "model/AllocationFault.h"
#include "model/RowCycles.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace model {

// A Boolean that can be referenced (std::vector<bool> cannot hand out references).
struct Flag {
    bool v = false;
    Flag() = default;
    Flag(bool b) : v(b) {}
    operator bool() const { return v; }
    Flag &operator=(bool b)
    {
        v = b;
        return *this;
    }
};

// A rows x columns array, indexed (row, column). Out-of-range reads give a default value and
// out-of-range writes go to a scratch element, so a bad index from an owner never corrupts memory.
// An array whose elements were never written through a reference keeps no storage (a table's
// check marks, where most tables have none): the first write reference makes it.
template <typename T>
class Array2D {
public:
    Array2D() = default;
    Array2D(int rows, int cols) { redim(rows - 1, cols - 1); }

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool contains(int r, int c) const { return r >= 0 && c >= 0 && r < rows_ && c < cols_; }

    T &operator()(int r, int c)
    {
        if (!contains(r, c)) {
            scratch_ = T();
            return scratch_;
        }
        if (data_.empty()) {
            allocationPoint();
            std::vector<T> made;
            made.reserve(size_t(rows_) * size_t(cols_) + size_t(rows_ / 8) * size_t(cols_));
            made.resize(size_t(rows_) * size_t(cols_));
            data_ = std::move(made);
        }
        return data_[size_t(r) * size_t(cols_) + size_t(c)];
    }
    const T &operator()(int r, int c) const
    {
        if (!contains(r, c) || data_.empty())
            return empty();
        return data_[size_t(r) * size_t(cols_) + size_t(c)];
    }

    // Re-dimensions to rows 0..lastRow and columns 0..lastCol (a bound of -1 empties that
    // dimension); elements inside both bounds keep their value, new ones are default.
    void redim(int lastRow, int lastCol)
    {
        const int nr = std::max(0, lastRow + 1);
        const int nc = std::max(0, lastCol + 1);
        if (nr == 0 || nc == 0 || data_.empty()) {
            // Nothing left (the storage is given back, not kept for later), or nothing ever written.
            data_ = std::vector<T>();
            rows_ = nr;
            cols_ = nc;
            return;
        }
        if (nc == cols_) {
            if (size_t(nr) * size_t(nc) > data_.capacity()) {
                allocationPoint();
                data_.reserve(size_t(nr) * size_t(nc) + size_t(nr / 8) * size_t(nc));
            }
            data_.resize(size_t(nr) * size_t(nc));
            rows_ = nr;
            return;
        }
        // Room for an eighth more rows is only reserved, not touched: it costs no memory until
        // rows are inserted, and the first insert into a long table then moves nothing new.
        std::vector<T> next;
        allocationPoint();
        next.reserve(size_t(nr) * size_t(nc) + size_t(nr / 8) * size_t(nc));
        next.resize(size_t(nr) * size_t(nc));
        const int kr = std::min(nr, rows_), kc = std::min(nc, cols_);
        for (int r = 0; r < kr; ++r)
            for (int c = 0; c < kc; ++c)
                next[size_t(r) * nc + c] = std::move(data_[size_t(r) * cols_ + c]);
        data_ = std::move(next);
        rows_ = nr;
        cols_ = nc;
    }
    // Inserts a default row before row at (at == rows() appends).
    void insertRow(int at)
    {
        at = std::clamp(at, 0, rows_);
        if (data_.empty()) {
            ++rows_;
            return;
        }
        // Grown by an eighth, not doubled: a long table takes a row without twice its memory.
        if (data_.size() + size_t(cols_) > data_.capacity()) {
            allocationPoint();
            data_.reserve(data_.size() + data_.size() / 8 + size_t(cols_) * 64);
        }
        data_.insert(data_.begin() + ptrdiff_t(size_t(at) * cols_), size_t(cols_), T());
        ++rows_;
    }
    void removeRow(int at)
    {
        if (at < 0 || at >= rows_)
            return;
        if (data_.empty()) {
            --rows_;
            return;
        }
        auto first = data_.begin() + ptrdiff_t(size_t(at) * cols_);
        data_.erase(first, first + cols_);
        --rows_;
    }
    // No rows left, and their storage given back.
    void clearRows()
    {
        data_ = std::vector<T>();
        rows_ = 0;
    }
    // Column c of the result is old column src[c] (columns past src stay), default where src[c]
    // names no column.
    void permuteColumns(const std::vector<int> &src)
    {
        if (data_.empty())
            return;
        std::vector<T> next(data_.size());
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < cols_; ++c) {
                const int s = size_t(c) < src.size() ? src[size_t(c)] : c;
                if (s >= 0 && s < cols_)
                    next[size_t(r) * cols_ + c] = std::move(data_[size_t(r) * cols_ + s]);
            }
        data_ = std::move(next);
    }
    // Row r of the result is old row order[r]; order must be a permutation of 0..rows()-1.
    void permuteRows(const std::vector<int> &order)
    {
        if (order.size() != size_t(rows_))
            return;
        if (isDefault())
            return;
        permuteRows(RowCycles(order));
    }
    // The same, with the walker made beforehand: the rows change places where they stand, which
    // needs no memory.
    void permuteRows(const RowCycles &cycles) noexcept
    {
        if (cycles.size() != size_t(rows_) || isDefault())
            return;
        const size_t n = size_t(cols_);
        for (size_t c = 0; c < n; ++c) {
            T held{};
            cycles.walk([&](size_t s) { held = std::move(data_[s * n + c]); },
                        [&](size_t to, size_t from) { data_[to * n + c] = std::move(data_[from * n + c]); },
                        [&](size_t to) { data_[to * n + c] = std::move(held); });
        }
    }
    // Whether every element is the default (no check box checked): then no order shows.
    bool isDefault() const
    {
        return std::all_of(data_.begin(), data_.end(), [](const T &v) { return v == T(); });
    }
    size_t bytes() const { return data_.capacity() * sizeof(T); }

private:
    static const T &empty()
    {
        static const T e{};
        return e;
    }
    std::vector<T> data_;
    int rows_ = 0;
    int cols_ = 0;
    T scratch_{};
};

} // namespace model
