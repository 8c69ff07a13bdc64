#pragma once
// The storage behind the canvas grid's tables: a two-dimensional array kept row by row in one
// contiguous block (a million cells cost one allocation, not a million), and the row heights with
// their running sums in a Fenwick tree, so that "where does row r start" and "which row is at y"
// cost O(log n) however long the table is.

#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace grid {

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
        return data_[size_t(r) * size_t(cols_) + size_t(c)];
    }
    const T &operator()(int r, int c) const
    {
        if (!contains(r, c))
            return empty();
        return data_[size_t(r) * size_t(cols_) + size_t(c)];
    }

    // Re-dimensions to rows 0..lastRow and columns 0..lastCol (a bound of -1 empties that
    // dimension); elements inside both bounds keep their value, new ones are default.
    void redim(int lastRow, int lastCol)
    {
        const int nr = std::max(0, lastRow + 1);
        const int nc = std::max(0, lastCol + 1);
        if (nc == cols_) {
            data_.resize(size_t(nr) * size_t(nc));
            rows_ = nr;
            return;
        }
        std::vector<T> next(size_t(nr) * size_t(nc));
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
        data_.insert(data_.begin() + ptrdiff_t(size_t(at) * cols_), size_t(cols_), T());
        ++rows_;
    }
    void removeRow(int at)
    {
        if (at < 0 || at >= rows_)
            return;
        auto first = data_.begin() + ptrdiff_t(size_t(at) * cols_);
        data_.erase(first, first + cols_);
        --rows_;
    }
    void clearRows() { redim(-1, cols_ - 1); }
    // Row r of the result is old row order[r]; order must be a permutation of 0..rows()-1.
    void permuteRows(const std::vector<int> &order)
    {
        if (order.size() != size_t(rows_))
            return;
        std::vector<T> next(data_.size());
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < cols_; ++c)
                next[size_t(r) * cols_ + c] = std::move(data_[size_t(order[r]) * cols_ + c]);
        data_ = std::move(next);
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

// One height per row with running sums. RowHeight(i) reads a height; RowHeight(i) = h writes one
// and keeps the sums up to date in O(log n).
class RowHeightList {
public:
    class Ref {
    public:
        Ref(RowHeightList &l, int i) : l_(l), i_(i) {}
        operator int() const { return l_.at(i_); }
        Ref &operator=(int h)
        {
            l_.set(i_, h);
            return *this;
        }
        Ref &operator=(const Ref &o) { return *this = int(o); }
        Ref &operator+=(int d) { return *this = int(*this) + d; }

    private:
        RowHeightList &l_;
        int i_;
    };

    int operator()(int i) const { return at(i); }
    Ref operator()(int i) { return Ref(*this, i); }

    int size() const { return int(h_.size()); }
    bool empty() const { return h_.empty(); }
    int at(int i) const { return (i >= 0 && i < size()) ? h_[size_t(i)] : 0; }
    void set(int i, int h)
    {
        if (i < 0 || i >= size())
            return;
        const int64_t d = int64_t(h) - h_[size_t(i)];
        h_[size_t(i)] = h;
        total_ += d;
        for (size_t k = size_t(i) + 1; k <= h_.size(); k += k & (~k + 1))
            tree_[k] += d;
    }
    void append(int h)
    {
        h_.push_back(h);
        // Extending a Fenwick tree by one: the new node covers the range ending at it.
        const size_t k = h_.size();
        tree_.push_back(0);
        int64_t s = h;
        const size_t low = k & (~k + 1);
        for (size_t j = k - 1; j > k - low; j -= j & (~j + 1))
            s += tree_[j];
        tree_[k] = s;
        total_ += h;
    }
    // n rows of height h at the end, the tree rebuilt once.
    void appendMany(int n, int h)
    {
        if (n <= 0)
            return;
        h_.resize(h_.size() + size_t(n), h);
        rebuild();
    }
    // Every row's height at once, the tree rebuilt once.
    void assign(std::vector<int> heights)
    {
        h_ = std::move(heights);
        rebuild();
    }
    void insert(int at, int h)
    {
        at = std::clamp(at, 0, size());
        h_.insert(h_.begin() + at, h);
        rebuild();
    }
    void remove(int at)
    {
        if (at < 0 || at >= size())
            return;
        h_.erase(h_.begin() + at);
        rebuild();
    }
    void clear()
    {
        h_.clear();
        rebuild();
    }
    void resize(int n, int h)
    {
        h_.resize(size_t(std::max(0, n)), h);
        rebuild();
    }
    void permute(const std::vector<int> &order)
    {
        if (order.size() != h_.size())
            return;
        std::vector<int> next(h_.size());
        for (size_t r = 0; r < next.size(); ++r)
            next[r] = h_[size_t(order[r])];
        h_ = std::move(next);
        rebuild();
    }
    // Sum of the heights of rows 0..r-1: where row r starts (r may be size()).
    int64_t top(int r) const
    {
        r = std::clamp(r, 0, size());
        int64_t s = 0;
        for (size_t k = size_t(r); k > 0; k -= k & (~k + 1))
            s += tree_[k];
        return s;
    }
    int64_t total() const { return total_; }
    // The first row whose start is above or at y and whose end is above y: the row that covers
    // content line y when every row has a positive height. size() when y is past the end, -1
    // when y < 0. Rows of height 0 are skipped.
    int rowAt(int64_t y) const
    {
        if (y < 0)
            return -1;
        size_t pos = 0;
        int64_t rem = y;
        size_t step = 1;
        while (step * 2 <= h_.size())
            step *= 2;
        for (; step > 0; step /= 2) {
            if (pos + step <= h_.size() && tree_[pos + step] <= rem) {
                pos += step;
                rem -= tree_[pos];
            }
        }
        return int(pos); // rows 0..pos-1 end at or above y
    }
    const std::vector<int> &heights() const { return h_; }

private:
    void rebuild()
    {
        tree_.assign(h_.size() + 1, 0);
        total_ = 0;
        for (size_t i = 1; i <= h_.size(); ++i) {
            tree_[i] += h_[i - 1];
            total_ += h_[i - 1];
            const size_t p = i + (i & (~i + 1));
            if (p <= h_.size())
                tree_[p] += tree_[i];
        }
    }
    std::vector<int> h_;
    std::vector<int64_t> tree_{0};
    int64_t total_ = 0;
};

} // namespace grid
