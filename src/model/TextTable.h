#pragma once
// The cell texts of the canvas grid, kept in bulk and by column: each column's texts live one
// after another in one UTF-16 block, and each cell of the column holds only where its text starts
// and how long it is. A million cells cost a few large allocations instead of a million small
// ones; row operations (insert, remove, sort) move the 8-byte places, never the texts; and a
// column is a unit of its own, so that inserting, removing or moving a column moves one column's
// storage and nothing else. A column that has never held text keeps no places at all. An edit
// appends its text to the column's block (or overwrites in place when it fits) and the block is
// compacted once its dead text outweighs the live text.
//
// A view handed out by view() stays valid until the next write to the table (set, a row or column
// change, clear): a write may move the column's block.

#include "model/AllocationFault.h"
#include "model/BigBlocks.h"
#include "model/ChangedRows.h"

#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace model {

// A growable array of plain values (8-byte places, UTF-16 units) kept with realloc: a column of a
// million places grows by an eighth at a time, so that inserting a row into a long table costs
// one move of the places below it. A block is made with that eighth already there, only
// reserved: pages never touched cost no memory, and the first row inserted into a freshly loaded
// table then needs no realloc (which moves a large block's pages, and the first pass over moved
// pages costs far more than the move itself). A block of a megabyte and more is a big block
// (BigBlocks.h): backed by huge pages, grown by moving its pages.
template <typename T>
class PlainArray {
public:
    PlainArray() = default;
    PlainArray(const PlainArray &o) { *this = o; }
    PlainArray(PlainArray &&o) noexcept { swap(o); }
    PlainArray &operator=(const PlainArray &o)
    {
        if (this != &o) {
            reallocate(o.size_);
            if (o.size_)
                std::memcpy(static_cast<void *>(data_), o.data_, o.size_ * sizeof(T));
            size_ = o.size_;
        }
        return *this;
    }
    PlainArray &operator=(PlainArray &&o) noexcept
    {
        PlainArray gone(std::move(*this));
        swap(o);
        return *this;
    }
    ~PlainArray() { release(); }
    void swap(PlainArray &o) noexcept
    {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(cap_, o.cap_);
        std::swap(room_, o.room_);
    }

    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    size_t capacity() const { return cap_; }
    T *data() { return data_; }
    const T *data() const { return data_; }
    T *begin() { return data_; }
    T *end() { return data_ + size_; }
    const T *begin() const { return data_; }
    const T *end() const { return data_ + size_; }
    T &operator[](size_t i) { return data_[i]; }
    const T &operator[](size_t i) const { return data_[i]; }

    // n default (all-zero) values, replacing what was held.
    void assignZero(size_t n)
    {
        release();
        if (n == 0)
            return;
        const size_t cap = n + n / 8;
        if (cap * sizeof(T) >= kBigBlockBytes) {
            size_t room = 0;
            data_ = static_cast<T *>(bigAllocate(cap * sizeof(T), room)); // zero already
            room_ = room;
            cap_ = room / sizeof(T);
        } else {
            data_ = static_cast<T *>(std::calloc(cap, sizeof(T)));
            cap_ = cap;
        }
        if (!data_) {
            room_ = cap_ = 0;
            throw std::bad_alloc();
        }
        size_ = n;
    }
    void resize(size_t n)
    {
        if (n > cap_)
            reallocate(n + n / 8);
        if (n > size_)
            std::memset(static_cast<void *>(data_ + size_), 0, (n - size_) * sizeof(T));
        size_ = n;
    }
    void reserve(size_t n)
    {
        if (n > cap_)
            reallocate(n);
    }
    // n values from src at the end; src must not lie in this array.
    void append(const T *src, size_t n)
    {
        if (n == 0)
            return;
        if (size_ + n > cap_)
            reallocate(std::max(size_ + n, cap_ + cap_ / 2));
        std::memcpy(static_cast<void *>(data_ + size_), src, n * sizeof(T));
        size_ += n;
    }
    // Room for one more value, so that the next insertZero cannot fail.
    void reserveOne()
    {
        if (size_ == cap_)
            reallocate(cap_ + std::max<size_t>(cap_ / 8, 64));
    }
    void insertZero(size_t at)
    {
        reserveOne();
        std::memmove(static_cast<void *>(data_ + at + 1), data_ + at, (size_ - at) * sizeof(T));
        std::memset(static_cast<void *>(data_ + at), 0, sizeof(T));
        ++size_;
    }
    void erase(size_t at)
    {
        std::memmove(static_cast<void *>(data_ + at), data_ + at + 1, (size_ - at - 1) * sizeof(T));
        --size_;
    }

private:
    void release() noexcept
    {
        if (room_)
            bigFree(data_, room_);
        else
            std::free(data_);
        data_ = nullptr;
        size_ = cap_ = room_ = 0;
    }
    void reallocate(size_t cap)
    {
        if (cap == 0) {
            release();
            return;
        }
        const size_t bytes = cap * sizeof(T);
        const size_t kept = std::min(size_, cap);
        T *p = nullptr;
        size_t room = 0;
        if (bytes >= kBigBlockBytes && room_) {
            room = room_;
            p = static_cast<T *>(bigResize(data_, bytes, room));
        } else if (bytes >= kBigBlockBytes) {
            p = static_cast<T *>(bigAllocate(bytes, room));
            if (p && kept)
                std::memcpy(static_cast<void *>(p), data_, kept * sizeof(T));
            if (p)
                std::free(data_);
        } else if (room_) {
            p = static_cast<T *>(std::malloc(bytes));
            if (p && kept)
                std::memcpy(static_cast<void *>(p), data_, kept * sizeof(T));
            if (p)
                bigFree(data_, room_);
        } else {
            p = static_cast<T *>(std::realloc(static_cast<void *>(data_), bytes));
        }
        if (!p)
            throw std::bad_alloc();
        data_ = p;
        room_ = room;
        cap_ = room ? room / sizeof(T) : cap;
        size_ = kept;
    }
    T *data_ = nullptr;
    size_t size_ = 0;
    size_t cap_ = 0;
    size_t room_ = 0; // the bytes of a big block; 0 for a heap block
};

class TextTable {
public:
    TextTable() = default;
    TextTable(int rows, int cols) { redim(rows - 1, cols - 1); }
    // This table's texts for the other's, in no time and without memory (the rows marked
    // changed stay as they were in each).
    void swapTexts(TextTable &o) noexcept
    {
        cols_.swap(o.cols_);
        std::swap(rows_, o.rows_);
    }

    // The rows whose texts were written, inserted or removed since a reader last took note.
    ChangedRows changedRows;

    int rows() const { return rows_; }
    int cols() const { return int(cols_.size()); }
    bool contains(int r, int c) const { return r >= 0 && c >= 0 && r < rows_ && c < cols(); }

    QStringView view(int r, int c) const
    {
        if (!contains(r, c))
            return {};
        const Column &col = cols_[size_t(c)];
        if (col.spans.empty())
            return {};
        const Span s = col.spans[size_t(r)];
        if (s.len == 0)
            return {};
        return QStringView(col.text.data() + s.off, qsizetype(s.len));
    }
    QString text(int r, int c) const { return view(r, c).toString(); }

    // Writes a cell; an index outside the table is dropped. The text may be a view of this table.
    void set(int r, int c, QStringView t)
    {
        if (!contains(r, c))
            return;
        changedRows.mark(r);
        Column &col = cols_[size_t(c)];
        const size_t n = size_t(t.size());
        if (col.spans.empty()) {
            if (n == 0)
                return;
            allocationPoint();
            col.spans.assignZero(size_t(rows_));
        }
        Span &s = col.spans[size_t(r)];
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
        // The block is compacted (with room for the new text) or grown before the cell lets go
        // of its old text: memory running out leaves the cell as it was.
        if (col.dead + s.len > col.live - s.len + n && col.dead + s.len > 4096) {
            const Span was = s;
            s = Span();
            col.dead += was.len;
            col.live -= was.len;
            try {
                compact(col, n);
            } catch (...) {
                s = was;
                col.dead -= was.len;
                col.live += was.len;
                throw;
            }
        } else {
            if (col.text.size() + n > col.text.capacity()) {
                allocationPoint();
                col.text.reserve(std::max(col.text.size() + n, col.text.size() * 2));
            }
            col.dead += s.len;
            col.live -= s.len;
        }
        s.off = uint32_t(col.text.size());
        s.len = uint32_t(n);
        col.text.append(src, n);
        col.live += n;
    }

    // Re-dimensions to rows 0..lastRow and columns 0..lastCol (a bound of -1 empties that
    // dimension); cells inside both bounds keep their text, new ones are empty.
    void redim(int lastRow, int lastCol)
    {
        const int nr = std::max(0, lastRow + 1);
        const int nc = std::max(0, lastCol + 1);
        if (nc > cols() || (nr > rows_ && nr > 0))
            allocationPoint(); // more columns, or longer lists of where the texts lie
        if (nc < cols())
            changedRows.markAll(); // texts go with their columns
        else if (nr > rows_)
            changedRows.mark(rows_, nr - 1);
        cols_.resize(size_t(nc));
        if (nr == 0) {
            clearRows();
            return;
        }
        for (Column &col : cols_) {
            if (col.spans.empty())
                continue;
            for (int r = nr; r < rows_; ++r)
                drop(col, r);
            col.spans.resize(size_t(nr));
        }
        rows_ = nr;
    }
    // Inserts an empty row before row at (at == rows() appends).
    void insertRow(int at)
    {
        at = std::clamp(at, 0, rows_);
        // Every column has its room before any takes the row: memory running out leaves the
        // table as it was.
        for (Column &col : cols_)
            if (!col.spans.empty())
                col.spans.reserveOne();
        for (Column &col : cols_)
            if (!col.spans.empty())
                col.spans.insertZero(size_t(at));
        ++rows_;
        changedRows.inserted(at);
    }
    void removeRow(int at)
    {
        if (at < 0 || at >= rows_)
            return;
        for (Column &col : cols_) {
            if (col.spans.empty())
                continue;
            drop(col, at);
            col.spans.erase(size_t(at));
        }
        --rows_;
        changedRows.removed(at);
    }
    // No rows left; every column's storage is given back.
    void clearRows()
    {
        rows_ = 0;
        for (Column &col : cols_)
            col = Column();
        changedRows.clear();
    }
    // Row r of the result is old row order[r]; order must be a permutation of 0..rows()-1.
    void permuteRows(const std::vector<int> &order)
    {
        OrderRoom room = orderRoom();
        permuteRows(order, room);
        layOutInRowOrder();
    }
    // Each column's texts laid out again in row order: read in row order (a save, a search, a
    // paint, the next sort), they are then read in the order they lie in memory, as in a fresh
    // table. What the table holds is whole without it, so a column that finds no memory for its
    // new block keeps its old one.
    void layOutInRowOrder() noexcept
    {
        for (Column &col : cols_) {
            if (col.spans.empty())
                continue;
            try {
                compact(col, 0);
            } catch (const std::bad_alloc &) {
            }
        }
    }
    // Column c of the result is old column src[c], or an empty column where src[c] < 0 or names
    // no column; an old column that src does not name is dropped with its storage. Each old
    // column appears in src at most once. Moves whole columns: costs the column count, not the
    // cell count.
    void permuteColumns(const std::vector<int> &src)
    {
        // Columns that only change places leave every row's texts as they were.
        std::vector<bool> kept(cols_.size(), false);
        for (const int c : src)
            if (c >= 0 && c < cols())
                kept[size_t(c)] = true;
        for (size_t c = 0; c < kept.size(); ++c)
            if (!kept[c] && !cols_[c].spans.empty()) {
                changedRows.markAll();
                break;
            }
        std::vector<Column> next(src.size());
        for (size_t c = 0; c < src.size(); ++c)
            if (src[c] >= 0 && src[c] < cols())
                next[c] = std::move(cols_[size_t(src[c])]);
        cols_ = std::move(next);
    }
    // For each row r below lines.size(): lines[r] becomes at least the number of CR-separated
    // lines of cell (r, c) (0 for an empty text). One pass over the column's places; its texts
    // are read only when the column holds a line break at all.
    void maxLines(int c, std::vector<int> &lines) const
    {
        if (c < 0 || c >= cols() || cols_[size_t(c)].spans.empty())
            return;
        const Column &col = cols_[size_t(c)];
        const size_t n = std::min(lines.size(), size_t(rows_));
        const char16_t *text = col.text.data();
        const bool breaks = std::find(col.text.begin(), col.text.end(), u'\r') != col.text.end();
        for (size_t r = 0; r < n; ++r) {
            const Span s = col.spans[r];
            if (s.len == 0)
                continue;
            int m = 1;
            if (breaks)
                for (const char16_t *p = text + s.off, *e = p + s.len; p != e; ++p)
                    m += *p == u'\r';
            lines[r] = std::max(lines[r], m);
        }
    }
    // Makes room for chars more UTF-16 units in column c (a load knows roughly what comes).
    void reserve(int c, size_t chars)
    {
        if (c >= 0 && c < cols())
            cols_[size_t(c)].text.reserve(cols_[size_t(c)].text.size() + chars);
    }
    size_t bytes() const
    {
        size_t b = cols_.capacity() * sizeof(Column);
        for (const Column &col : cols_)
            b += col.spans.capacity() * sizeof(Span) + col.text.capacity() * sizeof(char16_t);
        return b;
    }

private:
    struct Span {
        uint32_t off = 0;
        uint32_t len = 0;
    };
    struct Column {
        PlainArray<Span> spans; // one per row; empty while the column holds no text at all
        PlainArray<char16_t> text;
        size_t live = 0; // units referenced by cells
        size_t dead = 0; // units no cell references any more
    };

    static void drop(Column &col, int r)
    {
        Span &s = col.spans[size_t(r)];
        col.dead += s.len;
        col.live -= s.len;
        s = Span();
    }
    // Keeps only the live texts, with room for `more` units after them.
    static void compact(Column &col, size_t more)
    {
        PlainArray<char16_t> next;
        allocationPoint();
        next.reserve(col.live + col.live / 8 + more);
        for (Span &s : col.spans) {
            if (s.len == 0)
                continue;
            const uint32_t off = uint32_t(next.size());
            next.append(col.text.data() + s.off, s.len);
            s.off = off;
        }
        col.text = std::move(next);
        col.dead = 0;
    }

public:
    // The room a new row order needs, taken before anything moves: with it, taking the order
    // needs no memory, so that the stores of a table can take it one after the other.
    class OrderRoom {
        friend class TextTable;
        PlainArray<Span> spans;
    };
    OrderRoom orderRoom() const
    {
        OrderRoom room;
        if (std::any_of(cols_.begin(), cols_.end(), [](const Column &c) { return !c.spans.empty(); })) {
            allocationPoint();
            room.spans.reserve(size_t(rows_));
            room.spans.resize(size_t(rows_));
        }
        return room;
    }
    // Row r of the result is old row order[r], with the room made by orderRoom(): each column's
    // places are gathered into the room, which then takes the column's old places for the next.
    void permuteRows(const std::vector<int> &order, OrderRoom &room) noexcept
    {
        if (order.size() != size_t(rows_))
            return;
        changedRows.markAll();
        for (Column &col : cols_) {
            if (col.spans.empty() || room.spans.size() != col.spans.size())
                continue;
            for (size_t r = 0; r < room.spans.size(); ++r)
                room.spans[r] = col.spans[size_t(order[r])];
            col.spans.swap(room.spans);
        }
    }

private:
    std::vector<Column> cols_;
    int rows_ = 0;
};

} // namespace model
