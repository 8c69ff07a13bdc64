#pragma once

#include "model/AllocationFault.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace model {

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
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // Whether column c is kept one value per row (tests read it).
    bool isDense(int c) const { return c >= 0 && c < cols_ && columns_[size_t(c)].dense; }
#endif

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

} // namespace model
