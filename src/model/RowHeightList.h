#pragma once
// The row heights of the canvas grid's tables with their running sums in a Fenwick tree, so that
// "where does row r start" and "which row is at y" cost O(log n) however long the table is.

#include "model/AllocationFault.h"
#include "model/ChangedRows.h"
#include "model/RowCycles.h"

#include <QtGlobal>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace model {

// One height per row with running sums. RowHeight(i) reads a height; RowHeight(i) = h writes one
// and keeps the sums up to date in O(log n). While every row has one height, as a loaded or
// imported table mostly has, the list holds that height and the number of rows, nothing a row:
// the heights' 4 bytes a row and the tree's 8 are made when the first row takes another height.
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

    // The rows whose heights were written, inserted or removed since a reader last took note.
    ChangedRows changedRows;

    int operator()(int i) const { return at(i); }
    Ref operator()(int i) { return Ref(*this, i); }

    int size() const { return n_; }
    bool empty() const { return n_ == 0; }
    int at(int i) const
    {
        if (i < 0 || i >= n_)
            return 0;
        return flat_ ? flatH_ : h_[size_t(i)];
    }
    void set(int i, int h)
    {
        if (i < 0 || i >= size())
            return;
        const int64_t d = int64_t(h) - at(i);
        if (d == 0)
            return;
        unflatten();
        changedRows.mark(i);
        h_[size_t(i)] = h;
        total_ += d;
        for (size_t k = size_t(i) + 1; k <= h_.size(); k += k & (~k + 1))
            tree_[k] += d;
    }
    void append(int h)
    {
        if (flat_ && flatFor(h)) {
            checkedGrowth(1);
            flatH_ = h;
            ++n_;
            total_ += h;
            changedRows.mark(n_ - 1);
            return;
        }
        unflatten();
        grow(h_, h_.size() + 1);
        grow(tree_, tree_.size() + 1);
        h_.push_back(h);
        ++n_;
        // Extending a Fenwick tree by one: the new node covers the range ending at it.
        const size_t k = h_.size();
        tree_.push_back(0);
        int64_t s = h;
        const size_t low = k & (~k + 1);
        for (size_t j = k - 1; j > k - low; j -= j & (~j + 1))
            s += tree_[j];
        tree_[k] = s;
        total_ += h;
        changedRows.mark(int(k - 1));
    }
    // n rows of height h at the end, the tree rebuilt once.
    void appendMany(int n, int h)
    {
        if (n <= 0)
            return;
        checkedGrowth(n);
        if (flat_ && flatFor(h)) {
            changedRows.mark(size(), size() + n - 1);
            flatH_ = h;
            n_ += n;
            total_ += int64_t(h) * n;
            return;
        }
        unflatten();
        // The running sums have their room before the heights change.
        grow(tree_, h_.size() + size_t(n) + 1);
        grow(h_, h_.size() + size_t(n));
        changedRows.mark(size(), size() + n - 1);
        h_.resize(h_.size() + size_t(n), h);
        n_ += n;
        rebuild();
    }
    // Whether every row has height h (true for no rows): at once while the rows share one height.
    bool allAre(int h) const
    {
        if (n_ == 0 || flat_)
            return n_ == 0 || flatH_ == h;
        return std::all_of(h_.begin(), h_.end(), [h](int v) { return v == h; });
    }
    // Every row height h; nothing is rebuilt when they all are already.
    void fill(int h)
    {
        if (allAre(h))
            return;
        changedRows.markAll();
        flatten(h);
    }
    // n rows of height h at once, in place of every row there was.
    void assignSame(int n, int h)
    {
        n_ = std::max(n, 0);
        changedRows.markAll();
        flatten(h);
    }
    // Every row's height at once, the tree rebuilt once.
    void assign(std::vector<int> heights)
    {
        if (heights.size() > size_t(INT_MAX))
            throw std::length_error("row heights");
        if (heights.empty() || std::all_of(heights.begin(), heights.end(), [&](int v) { return v == heights.front(); })) {
            const int h = heights.empty() ? 0 : heights.front();
            n_ = int(heights.size());
            changedRows.markAll();
            flatten(h);
            return;
        }
        // The sums' room first: memory running out leaves the list as it was.
        std::vector<int64_t> tree;
        grow(tree, heights.size() + 1);
        tree_.swap(tree);
        flat_ = false;
        h_ = std::move(heights);
        n_ = int(h_.size());
        changedRows.markAll();
        rebuild();
    }
    void insert(int at, int h)
    {
        at = std::clamp(at, 0, size());
        if (flat_ && flatFor(h)) {
            checkedGrowth(1);
            flatH_ = h;
            ++n_;
            total_ += h;
            changedRows.inserted(at);
            return;
        }
        unflatten();
        // Both have their room before either changes.
        grow(h_, h_.size() + 1);
        grow(tree_, tree_.size() + 1);
        h_.insert(h_.begin() + at, h);
        tree_.push_back(0);
        ++n_;
        total_ += h;
        rebuildFrom(size_t(at) + 1);
        changedRows.inserted(at);
    }
    // n rows of height h before row at, all or none of them, the sums made again once.
    void insert(int at, int n, int h)
    {
        if (n <= 0)
            return;
        at = std::clamp(at, 0, size());
        if (flat_ && flatFor(h)) {
            checkedGrowth(n);
            flatH_ = h;
            n_ += n;
            total_ += int64_t(h) * n;
        } else {
            checkedGrowth(n);
            unflatten();
            grow(h_, h_.size() + size_t(n));
            grow(tree_, tree_.size() + size_t(n));
            h_.insert(h_.begin() + at, size_t(n), h);
            n_ += n;
            tree_.resize(h_.size() + 1);
            total_ += int64_t(h) * n;
            rebuildFrom(size_t(at) + 1);
        }
        for (int k = 0; k < n; ++k)
            changedRows.inserted(at);
    }
    // Rows at..at+n-1 (those in the list) removed, the sums made again once.
    void remove(int at, int n)
    {
        if (at < 0 || at >= size() || n <= 0)
            return;
        n = std::min(n, size() - at);
        if (flat_) {
            total_ -= int64_t(flatH_) * n;
        } else {
            const auto first = h_.begin() + at, last = first + n;
            for (auto i = first; i != last; ++i)
                total_ -= *i;
            h_.erase(first, last);
            tree_.resize(h_.size() + 1);
            rebuildFrom(size_t(at) + 1);
        }
        n_ -= n;
        for (int k = 0; k < n; ++k)
            changedRows.removed(at);
    }
    void remove(int at)
    {
        if (at < 0 || at >= size())
            return;
        total_ -= this->at(at);
        --n_;
        if (!flat_) {
            h_.erase(h_.begin() + at);
            tree_.pop_back();
            rebuildFrom(size_t(at) + 1);
        }
        changedRows.removed(at);
    }
    // No rows, and their storage given back.
    void clear()
    {
        h_ = std::vector<int>();
        tree_ = std::vector<int64_t>();
        flat_ = true;
        flatH_ = 0;
        n_ = 0;
        total_ = 0;
        changedRows.clear();
    }
    void resize(int n, int h)
    {
        n = std::max(0, n);
        if (n > size())
            changedRows.mark(size(), n - 1);
        if (flat_ && (n <= size() || flatFor(h))) {
            if (n > size())
                flatH_ = h;
            n_ = n;
            total_ = int64_t(flatH_) * n_;
            return;
        }
        unflatten();
        h_.resize(size_t(n), h);
        n_ = n;
        rebuild();
    }
    void permute(const std::vector<int> &order)
    {
        if (order.size() != size_t(n_))
            return;
        // Rows of one height, as most tables are, look the same in any order.
        if (flat_ || std::all_of(h_.begin(), h_.end(), [this](int h) { return h == h_.front(); }))
            return;
        permute(RowCycles(order));
    }
    // The same, with the walker made beforehand: the heights change places where they stand and
    // the running sums are made again in their own room, which needs no memory.
    void permute(const RowCycles &cycles) noexcept
    {
        if (flat_ || cycles.size() != h_.size() || std::all_of(h_.begin(), h_.end(), [this](int h) { return h == h_.front(); }))
            return;
        cycles.apply(h_.data());
        changedRows.markAll();
        rebuildFrom(1);
    }
    // Sum of the heights of rows 0..r-1: where row r starts (r may be size()).
    int64_t top(int r) const
    {
        r = std::clamp(r, 0, size());
        if (flat_)
            return int64_t(r) * flatH_;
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
        if (flat_) {
            const int64_t h = n_ == 0 ? 0 : flatH_;
            return h <= 0 ? size() : int(std::min<int64_t>(size(), y / h));
        }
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
    // Every row's height, made for the asker.
    std::vector<int> heights() const { return flat_ ? std::vector<int>(size_t(n_), flatH_) : h_; }
    // What the list holds in memory: nothing a row while every row has one height.
    size_t bytes() const { return h_.capacity() * sizeof(int) + tree_.capacity() * sizeof(int64_t); }

private:
    // Whether a row of height h keeps every row one height.
    bool flatFor(int h) const { return n_ == 0 || flatH_ == h; }
    // More rows than an int counts are refused before anything changes.
    void checkedGrowth(int64_t more) const
    {
        if (int64_t(n_) + more > INT_MAX)
            throw std::length_error("row heights");
    }
    // Every row is height h: the heights and the tree go (their storage given back).
    void flatten(int h) noexcept
    {
        h_ = std::vector<int>();
        tree_ = std::vector<int64_t>();
        flat_ = true;
        flatH_ = n_ == 0 ? 0 : h;
        total_ = int64_t(flatH_) * int64_t(n_);
    }
    // The heights and the tree made for the rows as they are, before a row takes another height.
    void unflatten()
    {
        if (!flat_)
            return;
        // Both made aside first: memory running out leaves the list as it was.
        std::vector<int> heights;
        grow(heights, size_t(n_) + 1);
        heights.resize(size_t(n_), flatH_);
        std::vector<int64_t> tree;
        grow(tree, size_t(n_) + 2);
        tree.resize(size_t(n_) + 1);
        h_.swap(heights);
        tree_.swap(tree);
        flat_ = false;
        rebuildFrom(1);
    }
    void rebuild()
    {
        grow(tree_, h_.size() + 1);
        tree_.resize(h_.size() + 1);
        total_ = 0;
        for (const int h : h_)
            total_ += h;
        rebuildFrom(1);
    }
    // Recomputes tree nodes from..size() from the heights and the nodes below them: node k sums
    // the heights of rows k - lowbit(k) .. k - 1, which is row k - 1 plus its child nodes k - 1,
    // k - 2, k - 4, ... So a row inserted or removed at r costs the nodes past r, in place.
    void rebuildFrom(size_t from)
    {
        for (size_t k = std::max<size_t>(from, 1); k <= h_.size(); ++k) {
            int64_t s = h_[k - 1];
            const size_t low = k & (~k + 1);
            for (size_t j = 1; j < low; j <<= 1)
                s += tree_[k - j];
            tree_[k] = s;
        }
    }
    // Room for n elements, grown by an eighth so that a long list taking rows one at a time is
    // not copied each time, nor asks for twice its memory.
    template <typename V>
    static void grow(std::vector<V> &v, size_t n)
    {
        if (n > v.capacity()) {
            allocationPoint();
            v.reserve(n + n / 8);
        }
    }
    std::vector<int> h_;        // while !flat_: every row's height
    std::vector<int64_t> tree_; // while !flat_: the Fenwick tree, one node a row and a root
    int64_t total_ = 0;
    int n_ = 0;     // the rows
    int flatH_ = 0; // while flat_: every row's height
    bool flat_ = true;
};

} // namespace model
