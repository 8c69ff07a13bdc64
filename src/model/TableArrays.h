#pragma once
// The storage behind the canvas grid's tables: a two-dimensional array kept row by row in one
// contiguous block (a million cells cost one allocation, not a million), and the row heights with
// their running sums in a Fenwick tree, so that "where does row r start" and "which row is at y"
// cost O(log n) however long the table is.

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

// A rows x columns array of cell looks (alignments, offsets, border codes, cell types), indexed
// (row, column) like Array2D. Looks are nearly always set a whole column at a time, so each column
// is kept as runs of equal values (start row, value), costing a few bytes per column instead of
// four per cell; a column whose values vary too much for runs to pay is kept one value per row.
// Values keep their full width. Reads out of range give a default value and writes out of range
// are dropped. Writing goes through a Ref: lk(r, c) = v.
template <typename T>
class LookArray {
public:
    class Ref {
    public:
        Ref(LookArray &a, int r, int c) : a_(a), r_(r), c_(c) {}
        operator T() const { return std::as_const(a_)(r_, c_); }
        Ref &operator=(const T &v)
        {
            a_.set(r_, c_, v);
            return *this;
        }
        Ref &operator=(const Ref &o) { return *this = T(o); }

    private:
        LookArray &a_;
        int r_, c_;
    };

    LookArray() = default;
    LookArray(int rows, int cols) { redim(rows - 1, cols - 1); }

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool contains(int r, int c) const { return r >= 0 && c >= 0 && r < rows_ && c < cols_; }

    const T &operator()(int r, int c) const
    {
        if (!contains(r, c))
            return empty();
        const Column &col = columns_[size_t(c)];
        if (col.dense)
            return col.values[size_t(r)];
        return col.runs[runAt(col, r)].value;
    }
    Ref operator()(int r, int c) { return Ref(*this, r, c); }

    void set(int r, int c, const T &v)
    {
        if (!contains(r, c))
            return;
        Column &col = columns_[size_t(c)];
        if (col.dense) {
            col.values[size_t(r)] = v;
            return;
        }
        setInRuns(col, r, v, rows_);
        if (col.runs.size() > kMaxRuns)
            makeDense(col);
    }

    // Every row of column c to v (as set(r, c, v) for each row, in one step).
    void fillColumn(int c, const T &v)
    {
        if (c < 0 || c >= cols_ || rows_ == 0)
            return;
        Column &col = columns_[size_t(c)];
        col = Column();
        col.runs.push_back(Run{0, v});
    }

    // Re-dimensions to rows 0..lastRow and columns 0..lastCol (a bound of -1 empties that
    // dimension); elements inside both bounds keep their value, new ones are default.
    void redim(int lastRow, int lastCol)
    {
        const int nr = std::max(0, lastRow + 1);
        const int nc = std::max(0, lastCol + 1);
        columns_.resize(size_t(nc));
        for (int c = 0; c < nc; ++c) {
            Column &col = columns_[size_t(c)];
            const int had = c < cols_ ? rows_ : 0;
            if (nr == 0) {
                col = Column();
                continue;
            }
            if (col.dense) {
                col.values.resize(size_t(nr), T());
                continue;
            }
            auto &runs = col.runs;
            if (had == 0)
                runs.clear();
            while (!runs.empty() && runs.back().start >= nr)
                runs.pop_back();
            if (nr > had && (runs.empty() || !(runs.back().value == T())))
                runs.push_back(Run{had, T()});
        }
        rows_ = nr;
        cols_ = nc;
    }
    // Inserts a default row before row at (at == rows() appends).
    void insertRow(int at)
    {
        at = std::clamp(at, 0, rows_);
        // Everything that needs memory is made before any column takes the row: a column whose
        // runs the row would split past what runs pay for gets its one value per row made aside,
        // and every other column has its room. Memory running out leaves the array as it was.
        std::vector<std::pair<size_t, std::vector<T>>> turning;
        for (size_t c = 0; c < columns_.size(); ++c) {
            const Column &col = columns_[c];
            if (col.dense || col.runs.size() + 2 <= kMaxRuns)
                continue;
            Column trial;
            allocationPoint();
            trial.runs.reserve(col.runs.size() + 2);
            trial.runs = col.runs;
            insertIntoRuns(trial, at, rows_ + 1);
            if (trial.runs.size() > kMaxRuns) {
                turning.emplace_back(c, std::vector<T>());
                turning.back().second = expand(trial, rows_ + 1);
            }
        }
        const auto room = [](auto &v, size_t more) {
            if (v.size() + more > v.capacity()) {
                allocationPoint();
                v.reserve(v.size() + v.size() / 8 + 16);
            }
        };
        size_t next = 0;
        for (size_t c = 0; c < columns_.size(); ++c) {
            Column &col = columns_[c];
            if (next < turning.size() && turning[next].first == c) {
                ++next;
                continue;
            }
            col.dense ? room(col.values, 1) : room(col.runs, 2);
        }
        // Nothing below needs memory.
        next = 0;
        for (size_t c = 0; c < columns_.size(); ++c) {
            Column &col = columns_[c];
            if (next < turning.size() && turning[next].first == c) {
                col.values.swap(turning[next++].second);
                std::vector<Run>().swap(col.runs);
                col.dense = true;
            } else if (col.dense) {
                col.values.insert(col.values.begin() + at, T());
            } else {
                insertIntoRuns(col, at, rows_ + 1);
            }
        }
        ++rows_;
    }
    void removeRow(int at)
    {
        if (at < 0 || at >= rows_)
            return;
        for (Column &col : columns_) {
            if (col.dense) {
                col.values.erase(col.values.begin() + at);
                continue;
            }
            auto &runs = col.runs;
            const size_t i = runAt(col, at);
            const int e = i + 1 < runs.size() ? runs[i + 1].start : rows_;
            size_t from = i + 1;
            if (e - runs[i].start == 1) {
                // The run was this row alone: it goes, and its neighbours may now meet.
                runs.erase(runs.begin() + ptrdiff_t(i));
                from = i;
                if (i > 0 && i < runs.size() && runs[i - 1].value == runs[i].value)
                    runs.erase(runs.begin() + ptrdiff_t(i));
            }
            for (size_t k = from; k < runs.size(); ++k)
                --runs[k].start;
        }
        --rows_;
        if (rows_ == 0)
            for (Column &col : columns_)
                col = Column();
    }
    void clearRows() { redim(-1, cols_ - 1); }
    // Column c of the result is old column src[c] (columns past src stay), default values where
    // src[c] names no column. Moves whole columns.
    void permuteColumns(const std::vector<int> &src)
    {
        std::vector<Column> next(columns_.size());
        for (size_t c = 0; c < next.size(); ++c) {
            const int s = c < src.size() ? src[c] : int(c);
            if (s >= 0 && s < cols_)
                next[c] = std::move(columns_[size_t(s)]);
            else if (rows_ > 0)
                next[c].runs.push_back(Run{0, T()});
        }
        columns_ = std::move(next);
    }
    // Row r of the result is old row order[r]; order must be a permutation of 0..rows()-1.
    void permuteRows(const std::vector<int> &order)
    {
        if (order.size() != size_t(rows_))
            return;
        takeRows(reorderedRows(order));
    }
    size_t bytes() const
    {
        size_t n = columns_.capacity() * sizeof(Column);
        for (const Column &col : columns_)
            n += col.runs.capacity() * sizeof(Run) + col.values.capacity() * sizeof(T);
        return n;
    }
    // Whether column c is kept one value per row (for tests and measurements).
    bool isDense(int c) const { return c >= 0 && c < cols_ && columns_[size_t(c)].dense; }

private:
    struct Run {
        int start;
        T value;
    };
    struct Column {
        std::vector<Run> runs; // while !dense: starts ascending from 0, neighbours differ
        std::vector<T> values; // while dense: one per row
        bool dense = false;
    };
    // Past this many runs a column costs less, and reads faster, one value per row.
    static constexpr size_t kMaxRuns = 64;

    static size_t runAt(const Column &col, int r)
    {
        const auto it = std::upper_bound(col.runs.begin(), col.runs.end(), r,
                                         [](int row, const Run &run) { return row < run.start; });
        return size_t(it - col.runs.begin()) - 1;
    }
    // Row r of a column kept as runs, of `rows` rows, to v; the runs may grow past kMaxRuns.
    static void setInRuns(Column &col, int r, const T &v, int rows)
    {
        auto &runs = col.runs;
        // Looks are set a column at a time from the top: the row is then in the last run.
        size_t i = r >= runs.back().start ? runs.size() - 1 : runAt(col, r);
        if (runs[i].value == v)
            return;
        const int s = runs[i].start;
        const int e = i + 1 < runs.size() ? runs[i + 1].start : rows;
        // Split run i into [s, r) old, [r, r + 1) v, [r + 1, e) old, then join equal neighbours.
        const T old = runs[i].value;
        if (r + 1 < e)
            runs.insert(runs.begin() + ptrdiff_t(i + 1), Run{r + 1, old});
        if (r > s) {
            runs.insert(runs.begin() + ptrdiff_t(i + 1), Run{r, v});
            ++i;
        } else {
            runs[i].value = v;
        }
        // Run i now starts at r and holds v.
        if (i + 1 < runs.size() && runs[i + 1].value == v)
            runs.erase(runs.begin() + ptrdiff_t(i + 1));
        if (i > 0 && runs[i - 1].value == v)
            runs.erase(runs.begin() + ptrdiff_t(i));
    }
    // A default row before row at of a column kept as runs, which holds `rows` rows after it.
    static void insertIntoRuns(Column &col, int at, int rows)
    {
        if (col.runs.empty()) {
            col.runs.push_back(Run{0, T()});
            return;
        }
        // Every run from the one holding the new row on moves down a row; the new row then
        // belongs to the run above it and is set to the default on its own.
        for (Run &run : col.runs)
            if (run.start >= at && run.start > 0)
                ++run.start;
        if (at == 0) {
            col.runs[0].start = 1;
            col.runs.insert(col.runs.begin(), Run{0, T()});
            joinFirst(col);
        } else {
            setInRuns(col, at, T(), rows);
        }
    }
    static void joinFirst(Column &col)
    {
        if (col.runs.size() > 1 && col.runs[1].value == col.runs[0].value)
            col.runs.erase(col.runs.begin() + 1);
    }
    std::vector<T> expand(const Column &col) const { return expand(col, rows_); }
    static std::vector<T> expand(const Column &col, int rows)
    {
        std::vector<T> v;
        allocationPoint();
        v.reserve(size_t(rows));
        for (size_t i = 0; i < col.runs.size(); ++i) {
            const int e = i + 1 < col.runs.size() ? col.runs[i + 1].start : rows;
            v.insert(v.end(), size_t(e - col.runs[i].start), col.runs[i].value);
        }
        return v;
    }
    void makeDense(Column &col)
    {
        col.values = expand(col);
        col.runs = std::vector<Run>();
        col.dense = true;
    }
    static void compress(Column &col, std::vector<T> values)
    {
        std::vector<Run> runs;
        for (size_t r = 0; r < values.size(); ++r) {
            if (runs.empty() || !(runs.back().value == values[r])) {
                if (runs.size() == kMaxRuns) {
                    col.runs = std::vector<Run>();
                    col.values = std::move(values);
                    col.dense = true;
                    return;
                }
                runs.push_back(Run{int(r), values[r]});
            }
        }
        col.runs = std::move(runs);
        col.values = std::vector<T>();
        col.dense = false;
    }
    static const T &empty()
    {
        static const T e{};
        return e;
    }

public:
    // Columns made in a new row order, kept aside until the array takes them.
    class Reordered {
        friend class LookArray;
        std::vector<std::pair<size_t, Column>> columns;
    };
    // Every column that order changes, made in its new order aside: memory running out leaves
    // the array as it was.
    Reordered reorderedRows(const std::vector<int> &order) const
    {
        Reordered out;
        if (order.size() != size_t(rows_))
            return out;
        allocationPoint();
        out.columns.reserve(columns_.size());
        for (size_t c = 0; c < columns_.size(); ++c) {
            const Column &col = columns_[c];
            if (!col.dense && col.runs.size() <= 1)
                continue; // one value for the whole column: nothing moves
            std::vector<T> expanded;
            if (!col.dense)
                expanded = expand(col);
            const std::vector<T> &was = col.dense ? col.values : expanded;
            allocationPoint();
            std::vector<T> next(was.size());
            for (size_t r = 0; r < next.size(); ++r)
                next[r] = was[size_t(order[r])];
            out.columns.emplace_back(c, Column());
            compress(out.columns.back().second, std::move(next));
        }
        return out;
    }
    // The columns made aside by reorderedRows take their places; needs no memory.
    void takeRows(Reordered &&r) noexcept
    {
        for (auto &m : r.columns)
            if (m.first < columns_.size())
                columns_[m.first] = std::move(m.second);
        r.columns.clear();
    }

private:
    std::vector<Column> columns_;
    int rows_ = 0;
    int cols_ = 0;
};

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
    // Every row height h; nothing is rebuilt when they all are already.
    void fill(int h)
    {
        if (n_ == 0 || (flat_ && flatH_ == h))
            return;
        if (!flat_ && std::all_of(h_.begin(), h_.end(), [h](int v) { return v == h; }))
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
