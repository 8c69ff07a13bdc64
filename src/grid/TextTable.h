#pragma once
// The cell texts of the canvas grid, kept in bulk: each column's texts live one after another in
// one UTF-16 block, and each cell holds only where its text starts and how long it is. A million
// cells cost a few large allocations instead of a million small ones, and row operations (insert,
// remove, sort) move the 8-byte places, never the texts. An edit appends its text to the column's
// block (or overwrites in place when it fits) and the block is compacted once its dead text
// outweighs the live text.
//
// A view handed out by view() stays valid until the next write to the table (set, a row or column
// change, clear): a write may move the column's block.

#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace grid {

class TextTable {
public:
    TextTable() = default;
    TextTable(int rows, int cols) { redim(rows - 1, cols - 1); }

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool contains(int r, int c) const { return r >= 0 && c >= 0 && r < rows_ && c < cols_; }

    QStringView view(int r, int c) const
    {
        if (!contains(r, c))
            return {};
        const Span s = spans_[index(r, c)];
        if (s.len == 0)
            return {};
        return QStringView(cols_data_[size_t(c)].text.data() + s.off, qsizetype(s.len));
    }
    QString text(int r, int c) const { return view(r, c).toString(); }

    // Writes a cell; an index outside the table is dropped. The text may be a view of this table.
    void set(int r, int c, QStringView t)
    {
        if (!contains(r, c))
            return;
        Column &col = cols_data_[size_t(c)];
        Span &s = spans_[index(r, c)];
        const size_t n = size_t(t.size());
        const char16_t *src = reinterpret_cast<const char16_t *>(t.utf16());
        if (n <= s.len) {
            // Fits where the old text was (also when t is a view of that very text).
            if (n)
                std::memmove(col.text.data() + s.off, src, n * sizeof(char16_t));
            col.dead += s.len - n;
            col.live -= s.len - n;
            s.len = uint32_t(n);
            if (n == 0)
                s.off = 0;
            return;
        }
        const char16_t *begin = col.text.data(), *end = begin + col.text.size();
        if (src >= begin && src < end) {
            // The text lives in this block, which may move as it grows: copy it out first.
            const QString own = t.toString();
            set(r, c, QStringView(own));
            return;
        }
        col.dead += s.len;
        col.live -= s.len;
        if (col.dead > col.live + n && col.dead > 4096) {
            s.len = 0;
            compact(c);
        }
        s.off = uint32_t(col.text.size());
        s.len = uint32_t(n);
        col.text.insert(col.text.end(), src, src + n);
        col.live += n;
    }

    // Re-dimensions to rows 0..lastRow and columns 0..lastCol (a bound of -1 empties that
    // dimension); cells inside both bounds keep their text, new ones are empty.
    void redim(int lastRow, int lastCol)
    {
        const int nr = std::max(0, lastRow + 1);
        const int nc = std::max(0, lastCol + 1);
        for (int r = nr; r < rows_; ++r)
            dropRow(r);
        if (nc == cols_) {
            spans_.resize(size_t(nr) * size_t(nc));
            rows_ = nr;
            return;
        }
        std::vector<Span> next(size_t(nr) * size_t(nc));
        const int kr = std::min(nr, rows_), kc = std::min(nc, cols_);
        for (int r = 0; r < kr; ++r)
            for (int c = 0; c < kc; ++c)
                next[size_t(r) * nc + c] = spans_[index(r, c)];
        spans_ = std::move(next);
        cols_data_.resize(size_t(nc));
        rows_ = nr;
        cols_ = nc;
    }
    // Inserts an empty row before row at (at == rows() appends).
    void insertRow(int at)
    {
        at = std::clamp(at, 0, rows_);
        spans_.insert(spans_.begin() + ptrdiff_t(size_t(at) * cols_), size_t(cols_), Span());
        ++rows_;
    }
    void removeRow(int at)
    {
        if (at < 0 || at >= rows_)
            return;
        dropRow(at);
        auto first = spans_.begin() + ptrdiff_t(size_t(at) * cols_);
        spans_.erase(first, first + cols_);
        --rows_;
    }
    void clearRows()
    {
        spans_.clear();
        rows_ = 0;
        for (Column &col : cols_data_)
            col = Column();
    }
    // Row r of the result is old row order[r]; order must be a permutation of 0..rows()-1.
    void permuteRows(const std::vector<int> &order)
    {
        if (order.size() != size_t(rows_))
            return;
        std::vector<Span> next(spans_.size());
        for (int r = 0; r < rows_; ++r)
            std::copy_n(spans_.begin() + ptrdiff_t(size_t(order[r]) * cols_), cols_,
                        next.begin() + ptrdiff_t(size_t(r) * cols_));
        spans_ = std::move(next);
    }
    // Makes room for chars more UTF-16 units in column c (a load knows roughly what comes).
    void reserve(int c, size_t chars)
    {
        if (c >= 0 && c < cols_)
            cols_data_[size_t(c)].text.reserve(cols_data_[size_t(c)].text.size() + chars);
    }
    size_t bytes() const
    {
        size_t b = spans_.capacity() * sizeof(Span);
        for (const Column &col : cols_data_)
            b += col.text.capacity() * sizeof(char16_t);
        return b;
    }

private:
    struct Span {
        uint32_t off = 0;
        uint32_t len = 0;
    };
    struct Column {
        std::vector<char16_t> text;
        size_t live = 0; // units referenced by cells
        size_t dead = 0; // units no cell references any more
    };

    size_t index(int r, int c) const { return size_t(r) * size_t(cols_) + size_t(c); }
    void dropRow(int r)
    {
        for (int c = 0; c < cols_; ++c) {
            Span &s = spans_[index(r, c)];
            cols_data_[size_t(c)].dead += s.len;
            cols_data_[size_t(c)].live -= s.len;
            s = Span();
        }
    }
    void compact(int c)
    {
        Column &col = cols_data_[size_t(c)];
        std::vector<char16_t> next;
        next.reserve(col.live + col.live / 2);
        for (int r = 0; r < rows_; ++r) {
            Span &s = spans_[index(r, c)];
            if (s.len == 0)
                continue;
            const uint32_t off = uint32_t(next.size());
            next.insert(next.end(), col.text.begin() + s.off, col.text.begin() + s.off + s.len);
            s.off = off;
        }
        col.text = std::move(next);
        col.dead = 0;
    }

    std::vector<Span> spans_;
    std::vector<Column> cols_data_;
    int rows_ = 0;
    int cols_ = 0;
};

} // namespace grid
