#pragma once
// The cell texts of the canvas grid, kept in bulk and by column: each column's texts live in one
// UTF-16 block, group of rows after group of rows (128 rows a group, each group's texts one after
// another in row order), and each cell holds only where its text ends in its group, in 16 bits: a
// cell costs its text and two bytes. A million cells cost a few large allocations instead of a
// million small ones; a column is a unit of its own, so that inserting, removing or moving a
// column moves one column's storage and nothing else; a column that has never held text keeps
// nothing at all. An edit rewrites its group alone (in place, or anew at the block's end, the old
// place dead until the block is compacted once its dead text outweighs the live text). Rows
// inserted or removed move the groups' boundaries after them in one pass over the ends, a group at
// a time, and the texts stay where they lie but for the few that cross a gap into their new group.
// A sort lays each column out anew in the new order.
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
#include <memory>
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
    // The size set to n (n <= capacity()); values past the old size are left as they lie.
    void setSize(size_t n) { size_ = n; }
    // Gives back the room past the values: a big block is cut down in place, a heap block moved
    // to one of its size. Memory running short keeps the room.
    void shrinkToFit() noexcept
    {
        if (size_ == 0) {
            release();
            return;
        }
        if (room_) {
            if (bigShrink(data_, size_ * sizeof(T), room_))
                cap_ = room_ / sizeof(T);
        } else if (cap_ > size_) {
            if (T *p = static_cast<T *>(std::realloc(static_cast<void *>(data_), size_ * sizeof(T)))) {
                data_ = p;
                cap_ = size_;
            }
        }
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

// A cell's text copied to where it goes. Most are a few units long, and for such a copy the
// compiler's own (a string move, when it knows the length is short) takes longer to start than
// to do: those go in a few moves of 8 bytes instead, the last overlapping the one before.
inline void copyUnits(char16_t *to, const char16_t *from, size_t n) noexcept
{
    const size_t bytes = n * sizeof(char16_t);
    char *d = reinterpret_cast<char *>(to);
    const char *s = reinterpret_cast<const char *>(from);
    if (bytes >= 8 && bytes <= 512) {
        for (size_t i = 0; i + 8 < bytes; i += 8) {
            uint64_t v;
            std::memcpy(&v, s + i, 8);
            std::memcpy(d + i, &v, 8);
        }
        uint64_t last;
        std::memcpy(&last, s + bytes - 8, 8);
        std::memcpy(d + bytes - 8, &last, 8);
    } else if (bytes >= 4 && bytes < 8) {
        uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + bytes - 4, 4);
        std::memcpy(d, &a, 4);
        std::memcpy(d + bytes - 4, &b, 4);
    } else if (bytes == 2) {
        *to = *from;
    } else if (bytes > 512) {
        std::memcpy(d, s, bytes);
    }
}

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
        std::swap(loadNext_, o.loadNext_);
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
        const Column *p = cols_[size_t(c)].p.get();
        if (!p)
            return {};
        const Column &col = *p;
        const uint16_t e = col.ends[size_t(r)];
        const uint32_t s = startOf(col, size_t(r)), end = e & kPos;
        if (end <= s)
            return {};
        const char16_t *at = col.text.data() + col.bases[size_t(r) >> kShift] + s;
        if (e & kEscape)
            return QStringView(col.escapes[slotAt(at)]);
        return QStringView(at, qsizetype(end - s));
    }
    QString text(int r, int c) const { return view(r, c).toString(); }

    // Writes a cell; an index outside the table is dropped. The text may be a view of this table.
    // Rewrites the cell's group of rows and nothing else: in place when the group lies last in
    // its column's block or does not grow, else laid anew at the block's end.
    void set(int r, int c, QStringView t)
    {
        if (!contains(r, c))
            return;
        settle();
        changedRows.mark(r);
        const size_t n = size_t(t.size());
        if (!cols_[size_t(c)].p) {
            if (n == 0)
                return;
            start(cols_[size_t(c)]);
        }
        Column &col = *cols_[size_t(c)].p;
        const uint16_t was = col.ends[size_t(r)];
        const uint32_t s = startOf(col, size_t(r)), e = was & kPos;
        const bool hadEscape = (was & kEscape) && e > s;
        const uint32_t oldSlot = hadEscape ? slotAt(col.text.data() + col.bases[size_t(r) >> kShift] + s) : 0;
        const bool escape = n > kInlineMax;
        if (escape && hadEscape) {
            // A long text in place of a long text: only the text's own block changes.
            allocationPoint();
            QString own = t.toString();
            col.escapes[oldSlot] = std::move(own);
            return;
        }
        const char16_t *src = reinterpret_cast<const char16_t *>(t.utf16());
        if (!escape && n && src >= col.text.data() && src < col.text.data() + col.text.size()) {
            // The text lies in this column's block, which moves or changes under the write.
            allocationPoint();
            const QString own = t.toString();
            set(r, c, QStringView(own));
            return;
        }
        // What needs memory comes first: a long text's own block and its slot, then room in the
        // column's block. Memory running out leaves the cell and the table as they were.
        uint32_t slot = 0;
        char16_t units[2];
        if (escape) {
            allocationPoint();
            slot = takeSlot(col, t.toString());
            std::memcpy(units, &slot, sizeof slot);
            src = units;
        }
        const uint32_t m = escape ? 2 : uint32_t(n);
        try {
            place(col, size_t(r), s, e, src, m);
        } catch (...) {
            if (escape)
                dropSlot(col, slot);
            throw;
        }
        if (hadEscape)
            dropSlot(col, oldSlot);
        // The ends of the group's rows from r on move with the new length.
        const int32_t delta = int32_t(m) - int32_t(e - s);
        col.ends[size_t(r)] = uint16_t((s + m) | (escape ? kEscape : 0));
        for (size_t j = size_t(r) + 1, last = lastRowOfGroup(size_t(r) >> kShift); j <= last; ++j)
            col.ends[j] = uint16_t(col.ends[j] + delta);
        col.live = size_t(int64_t(col.live) + delta);
    }

    // The bulk road of a load: row r's texts, the first n columns (the others empty), rows given
    // in order from 0 into a table that held no text. Each column's block then only grows at its
    // end, group after group in row order, and is cut to its size with the last row. Any other
    // use goes cell by cell.
    void loadRow(int r, const QStringView *texts, int n)
    {
        n = std::clamp(n, 0, cols());
        if (r != loadNext_ || r >= rows_) {
            for (int c = 0; c < n; ++c)
                set(r, c, texts[c]);
            return;
        }
        const size_t g = size_t(r) >> kShift;
        const bool first = (size_t(r) & kMask) == 0;
        changedRows.mark(r);
        for (int c = 0; c < cols(); ++c) {
            const QStringView t = c < n ? texts[c] : QStringView();
            if (!cols_[size_t(c)].p) {
                if (t.isEmpty())
                    continue;
                start(cols_[size_t(c)]);
            }
            Column &col = *cols_[size_t(c)].p;
            if (first)
                col.bases[g] = uint32_t(col.text.size());
            const uint32_t s = first ? 0 : col.ends[size_t(r) - 1] & kPos;
            uint16_t end = uint16_t(s);
            if (size_t(t.size()) > kInlineMax) {
                allocationPoint();
                const uint32_t slot = takeSlot(col, t.toString());
                char16_t units[2];
                std::memcpy(units, &slot, sizeof slot);
                try {
                    grow(col.text, 2);
                } catch (...) {
                    dropSlot(col, slot);
                    throw;
                }
                col.text.append(units, 2);
                end = uint16_t((s + 2) | kEscape);
            } else if (!t.isEmpty()) {
                const size_t had = col.text.size();
                grow(col.text, size_t(t.size()));
                copyUnits(col.text.data() + had, reinterpret_cast<const char16_t *>(t.utf16()), size_t(t.size()));
                col.text.setSize(had + size_t(t.size()));
                end = uint16_t(s + uint32_t(t.size()));
            }
            col.ends[size_t(r)] = end;
            col.live += (end & kPos) - s;
            if ((end & kPos) > s)
                col.tail = g;
        }
        loadNext_ = r + 1;
        if (loadNext_ == rows_) {
            loadNext_ = -1;
            fitBlocks();
        }
    }

    // Re-dimensions to rows 0..lastRow and columns 0..lastCol (a bound of -1 empties that
    // dimension); cells inside both bounds keep their text, new ones are empty.
    void redim(int lastRow, int lastCol)
    {
        settle();
        const int nr = std::max(0, lastRow + 1);
        const int nc = std::max(0, lastCol + 1);
        if (nc > cols() || (nr > rows_ && nr > 0))
            allocationPoint(); // more columns, or longer lists of where the texts lie
        if (nr > rows_) {
            // Every column has its room before any takes the rows: memory running out leaves
            // the table as it was.
            for (Slot &slot : cols_)
                if (slot.p) {
                    allocationPoint();
                    slot.p->ends.reserve(size_t(nr));
                    slot.p->bases.reserve(groupCount(nr));
                }
        }
        if (nc < cols())
            changedRows.markAll(); // texts go with their columns
        else if (nr > rows_)
            changedRows.mark(rows_, nr - 1);
        cols_.resize(size_t(nc));
        if (nr == 0) {
            clearRows();
            return;
        }
        for (Slot &slot : cols_) {
            if (!slot.p)
                continue;
            Column &col = *slot.p;
            if (nr < rows_) {
                size_t gone = 0;
                for (size_t r = size_t(nr); r < size_t(rows_); ++r)
                    gone += release(col, r);
                col.live -= gone;
                col.ends.setSize(size_t(nr));
                col.bases.setSize(groupCount(nr));
                col.tail = std::min(col.tail, col.bases.size() - 1);
                if (col.ordered)
                    col.text.setSize(usedEnd(col, size_t(nr))); // the texts of the last rows lie last
            } else if (nr > rows_) {
                // New rows in the last group start and end where its texts end; new groups are
                // empty and begin at the block's end.
                const size_t had = size_t(rows_), groups = col.bases.size();
                const uint16_t end = (had & kMask) ? uint16_t(col.ends[had - 1] & kPos) : 0;
                col.ends.setSize(size_t(nr));
                for (size_t r = had; r < size_t(nr); ++r)
                    col.ends[r] = (r & kMask) && (r >> kShift) == ((had - 1) >> kShift) && had ? end : 0;
                col.bases.setSize(groupCount(nr));
                for (size_t g = groups; g < col.bases.size(); ++g)
                    col.bases[g] = uint32_t(col.text.size());
            }
        }
        rows_ = nr;
        if (!hasText())
            loadNext_ = 0;
    }
    // Inserts an empty row before row at (at == rows() appends).
    void insertRow(int at) { insertRows(at, 1); }
    // Inserts n empty rows before row at, all or none of them.
    void insertRows(int at, int n)
    {
        settle();
        at = std::clamp(at, 0, rows_);
        if (n <= 0)
            return;
        const size_t rows = size_t(rows_) + size_t(n);
        // Every column has its room (and its groups in order) before any takes the rows: memory
        // running out leaves the table as it was.
        for (Slot &slot : cols_) {
            if (!slot.p)
                continue;
            Column &col = *slot.p;
            if (!col.ordered)
                compact(col, 0);
            roomFor(col.ends, rows);
            roomFor(col.bases, groupCount(int(rows)));
        }
        for (Slot &slot : cols_)
            if (slot.p)
                shiftRows(*slot.p, size_t(at), size_t(n), true);
        rows_ = int(rows);
        for (int k = 0; k < n; ++k)
            changedRows.inserted(at);
    }
    // Removes row at.
    void removeRow(int at) { removeRows(at, 1); }
    // Removes rows at..at+n-1 (those inside the table). A column whose groups no longer lie in
    // order (an edit laid one anew after those that follow it) is laid out in order first, which
    // is the only memory a removal may ask for: running out there leaves the table as it was.
    // Once in order, removals need none.
    void removeRows(int at, int n)
    {
        if (at < 0 || at >= rows_ || n <= 0)
            return;
        n = std::min(n, rows_ - at);
        settle();
        for (Slot &slot : cols_)
            if (slot.p && !slot.p->ordered)
                compact(*slot.p, 0);
        for (Slot &slot : cols_) {
            if (!slot.p)
                continue;
            Column &col = *slot.p;
            size_t gone = 0;
            for (size_t r = size_t(at); r < size_t(at) + size_t(n); ++r)
                gone += release(col, r);
            col.live -= gone;
            shiftRows(col, size_t(at), size_t(n), false);
            // The removed texts' units stay where they lay, between two groups, until they
            // outweigh a quarter of the live text: then the groups close up in place.
            if (col.text.size() - col.live > col.live / 4 + 4096)
                closeGaps(col);
        }
        rows_ -= n;
        for (int k = 0; k < n; ++k)
            changedRows.removed(at);
        if (rows_ == 0)
            clearRows();
    }
    // No rows left; every column's storage is given back.
    void clearRows()
    {
        rows_ = 0;
        for (Slot &slot : cols_)
            slot.p.reset();
        changedRows.clear();
        loadNext_ = 0;
    }
    // Row r of the result is old row order[r]; order must be a permutation of 0..rows()-1.
    void permuteRows(const std::vector<int> &order)
    {
        OrderRoom room = orderRoom();
        permuteRows(order, room);
        layOutInRowOrder();
    }
    // Each column's texts in row order, with no room kept past them: read in row order (a save,
    // a search, a paint, the next sort) they are read in the order they lie in memory, as in a
    // fresh table. What the table holds is whole without it, so a column that finds no memory
    // for a new block keeps its old one.
    void layOutInRowOrder() noexcept
    {
        settle();
        for (Slot &slot : cols_) {
            if (!slot.p || slot.p->text.size() == slot.p->live)
                continue;
            Column &col = *slot.p;
            if (col.ordered) {
                closeGaps(col);
                continue;
            }
            try {
                compact(col, 0);
            } catch (const std::bad_alloc &) {
            }
        }
        fitBlocks();
    }
    // Gives back the room every column's blocks keep past what they hold.
    void fitBlocks() noexcept
    {
        settle();
        for (Slot &slot : cols_) {
            if (!slot.p)
                continue;
            slot.p->text.shrinkToFit();
            slot.p->ends.shrinkToFit();
            slot.p->bases.shrinkToFit();
        }
    }
    // Column c of the result is old column src[c], or an empty column where src[c] < 0 or names
    // no column; an old column that src does not name is dropped with its storage. Each old
    // column appears in src at most once. Moves whole columns: costs the column count, not the
    // cell count.
    void permuteColumns(const std::vector<int> &src)
    {
        settle();
        // Columns that only change places leave every row's texts as they were.
        std::vector<bool> kept(cols_.size(), false);
        for (const int c : src)
            if (c >= 0 && c < cols())
                kept[size_t(c)] = true;
        for (size_t c = 0; c < kept.size(); ++c)
            if (!kept[c] && cols_[c].p) {
                changedRows.markAll();
                break;
            }
        std::vector<Slot> next(src.size());
        for (size_t c = 0; c < src.size(); ++c)
            if (src[c] >= 0 && src[c] < cols())
                next[c] = std::move(cols_[size_t(src[c])]);
        cols_ = std::move(next);
        loadNext_ = hasText() ? -1 : 0;
    }
    // For each row r below lines.size(): lines[r] becomes at least the number of CR-separated
    // lines of cell (r, c) (0 for an empty text). One pass over the column's ends; its texts
    // are read only when the column holds a line break at all.
    void maxLines(int c, std::vector<int> &lines) const
    {
        if (c < 0 || c >= cols() || !cols_[size_t(c)].p)
            return;
        const Column &col = *cols_[size_t(c)].p;
        const size_t n = std::min(lines.size(), size_t(rows_));
        bool breaks = std::find(col.text.begin(), col.text.end(), u'\r') != col.text.end();
        for (const QString &s : col.escapes)
            breaks = breaks || s.contains(u'\r');
        for (size_t r = 0; r < n; ++r) {
            const uint16_t e = col.ends[r];
            const uint32_t s = startOf(col, r);
            if ((e & kPos) <= s)
                continue;
            int m = 1;
            if (breaks) {
                const QStringView v = view(int(r), c);
                m += int(std::count(v.begin(), v.end(), u'\r'));
            }
            lines[r] = std::max(lines[r], m);
        }
    }
    // Makes room for chars more UTF-16 units in column c (a load knows roughly what comes).
    void reserve(int c, size_t chars)
    {
        if (c >= 0 && c < cols() && cols_[size_t(c)].p)
            cols_[size_t(c)].p->text.reserve(cols_[size_t(c)].p->text.size() + chars);
    }
    size_t bytes() const
    {
        size_t b = cols_.capacity() * sizeof(Slot);
        for (const Slot &slot : cols_) {
            if (!slot.p)
                continue;
            const Column &col = *slot.p;
            b += sizeof(Column) + col.ends.capacity() * sizeof(uint16_t) + col.bases.capacity() * sizeof(uint32_t) + col.text.capacity() * sizeof(char16_t) + col.escapes.capacity() * sizeof(QString) + col.freeSlots.capacity() * sizeof(uint32_t);
            for (const QString &s : col.escapes)
                b += size_t(s.capacity()) * sizeof(char16_t);
        }
        return b;
    }

private:
    // Rows are kept in groups of kGroupRows: a group's texts lie one after another in row order
    // in the column's block from the group's base, and each row keeps only where its text ends
    // in the group (16 bits; it starts where the row before it ends). A text longer than
    // kInlineMax lives in a block of its own (an escape): the group holds its slot number in two
    // units and the row's end carries kEscape. A group thus never holds more than
    // kGroupRows * kInlineMax units, within the 15 bits of an end.
    static constexpr size_t kShift = 7;
    static constexpr size_t kGroupRows = size_t(1) << kShift;
    static constexpr size_t kMask = kGroupRows - 1;
    static constexpr size_t kInlineMax = 255;
    static constexpr uint16_t kEscape = 0x8000;
    static constexpr uint16_t kPos = 0x7fff;
    // How many rows ahead a pass in no order asks for what it reads.
    static constexpr size_t kAhead = 8;
    static_assert(kGroupRows * kInlineMax <= kPos);

    struct Column {
        PlainArray<uint16_t> ends;  // one per row; empty while the column holds no text at all
        PlainArray<uint32_t> bases; // one per group: where its texts start in the block
        PlainArray<char16_t> text;
        std::vector<QString> escapes;    // the long texts; a free slot holds a null string
        std::vector<uint32_t> freeSlots; // never shorter in capacity than escapes
        size_t live = 0;                 // units the groups hold
        size_t tail = 0;                 // while ordered: no group after this one holds text
        // The groups that hold text lie in group order in the block, each after the one before
        // (with dead units between them, maybe), and the block ends with the last: rows inserted
        // or removed then move the groups' boundaries and a few texts across the gaps, never a
        // group to a new place, and need no memory.
        bool ordered = true;
    };

    // A column that holds no text at all has no storage.
    struct Slot {
        std::unique_ptr<Column> p;
        Slot() = default;
        Slot(const Slot &o) : p(o.p ? std::make_unique<Column>(*o.p) : nullptr) {}
        Slot &operator=(const Slot &o)
        {
            if (this != &o)
                p = o.p ? std::make_unique<Column>(*o.p) : nullptr;
            return *this;
        }
        Slot(Slot &&) noexcept = default;
        Slot &operator=(Slot &&) noexcept = default;
    };

    static size_t groupCount(int rows) { return (size_t(rows) + kMask) >> kShift; }
    size_t lastRowOfGroup(size_t g) const { return std::min(size_t(rows_), (g + 1) << kShift) - 1; }
    static uint32_t startOf(const Column &col, size_t r) { return (r & kMask) ? col.ends[r - 1] & kPos : 0; }
    static uint32_t slotAt(const char16_t *p)
    {
        uint32_t k;
        std::memcpy(&k, p, sizeof k);
        return k;
    }
    bool hasText() const
    {
        return std::any_of(cols_.begin(), cols_.end(), [](const Slot &c) { return bool(c.p); });
    }
    // A column takes its first text: every row empty, no block yet.
    void start(Slot &slot) const
    {
        allocationPoint();
        auto col = std::make_unique<Column>();
        col->ends.assignZero(size_t(rows_));
        col->bases.assignZero(groupCount(rows_));
        slot.p = std::move(col);
    }
    static void grow(PlainArray<char16_t> &text, size_t more)
    {
        if (text.size() + more > text.capacity()) {
            allocationPoint();
            text.reserve(std::max(text.size() + more, text.size() + text.size() / 2));
        }
    }
    static uint32_t takeSlot(Column &col, QString &&s)
    {
        if (!col.freeSlots.empty()) {
            const uint32_t k = col.freeSlots.back();
            col.freeSlots.pop_back();
            col.escapes[k] = std::move(s);
            return k;
        }
        if (col.escapes.size() == col.escapes.capacity()) {
            allocationPoint();
            const size_t cap = col.escapes.size() + col.escapes.size() / 2 + 4;
            col.freeSlots.reserve(cap);
            col.escapes.reserve(cap);
        }
        col.escapes.push_back(std::move(s));
        return uint32_t(col.escapes.size() - 1);
    }
    static void dropSlot(Column &col, uint32_t k) noexcept
    {
        col.escapes[k] = QString();
        col.freeSlots.push_back(k); // within its capacity
    }
    // Lets go of row r's text (its escape's block); gives the units it held in its group.
    static size_t release(Column &col, size_t r) noexcept
    {
        const uint16_t e = col.ends[r];
        const uint32_t s = startOf(col, r);
        if ((e & kPos) <= s)
            return 0;
        if (e & kEscape)
            dropSlot(col, slotAt(col.text.data() + col.bases[r >> kShift] + s));
        return (e & kPos) - s;
    }
    // Row r's units [s, e) in its group become the m units at src (not in the block); the ends
    // are the caller's to change. Whole or nothing.
    void place(Column &col, size_t r, uint32_t s, uint32_t e, const char16_t *src, uint32_t m)
    {
        const size_t g = r >> kShift;
        const uint32_t used = col.ends[lastRowOfGroup(g)] & kPos;
        const int64_t delta = int64_t(m) - int64_t(e - s);
        if (used == 0)
            col.bases[g] = uint32_t(col.text.size()); // an empty group lies wherever it is put
        uint32_t base = col.bases[g];
        // A group that shrinks keeps its place (the units it lets go stay until a compaction).
        // The last group of an ordered column has nothing but dead units after it.
        const bool atEnd = (base + used == col.text.size() && delta >= 0) || (used && col.ordered && g >= col.tail);
        if (atEnd) {
            // The last in the block: grows or shrinks where it lies. Still in group order when
            // no group after it holds text.
            const size_t last = size_t(int64_t(base + used) + delta);
            if (last > col.text.size())
                grow(col.text, last - col.text.size());
            char16_t *p = col.text.data() + base;
            if (used != e) // an empty block has no data to move within
                std::memmove(p + s + m, p + e, (used - e) * sizeof(char16_t));
            if (m)
                std::memcpy(p + s, src, m * sizeof(char16_t));
            col.text.setSize(last);
            col.ordered = col.ordered && g >= col.tail;
            col.tail = std::max(col.tail, g);
            return;
        }
        if (delta <= 0) {
            char16_t *p = col.text.data() + base;
            if (m)
                std::memcpy(p + s, src, m * sizeof(char16_t));
            std::memmove(p + s + m, p + e, (used - e) * sizeof(char16_t));
            return;
        }
        // Laid anew at the block's end. The block is laid out again first (with room for the
        // group) when its dead text outweighs the live; either way it grows before the group
        // lets go of its old place.
        const size_t grown = size_t(used + delta);
        const size_t dead = col.text.size() - col.live;
        if (dead + used > col.live - used + grown && dead + used > 4096) {
            compact(col, grown + col.live / 8);
            base = col.bases[g];
        } else {
            grow(col.text, grown);
        }
        const char16_t *old = col.text.data() + base;
        const size_t at = col.text.size();
        col.text.append(old, s);
        col.text.append(src, m);
        col.text.append(col.text.data() + base + e, used - e);
        col.bases[g] = uint32_t(at);
        col.ordered = false;
    }
    // Keeps only the groups' texts, in group order, with room for `more` units after them.
    static void compact(Column &col, size_t more)
    {
        PlainArray<char16_t> next;
        allocationPoint();
        next.reserve(col.live + more);
        const size_t rows = col.ends.size();
        size_t tail = 0;
        for (size_t g = 0; g < col.bases.size(); ++g) {
            const size_t last = std::min(rows, (g + 1) << kShift) - 1;
            const uint32_t used = col.ends[last] & kPos;
            const uint32_t at = uint32_t(next.size());
            next.append(col.text.data() + col.bases[g], used);
            col.bases[g] = at;
            if (used)
                tail = g;
        }
        col.text = std::move(next);
        col.ordered = true;
        col.tail = tail;
    }
    // Where the texts of an ordered column of `rows` rows end: the end of its last group that
    // holds text.
    static size_t usedEnd(const Column &col, size_t rows)
    {
        for (size_t g = std::min(col.tail + 1, groupCount(int(rows))); g-- > 0;) {
            const uint32_t used = col.ends[std::min(rows, (g + 1) << kShift) - 1] & kPos;
            if (used)
                return col.bases[g] + used;
        }
        return 0;
    }
    // An ordered column's groups moved up against each other, in place: its dead units leave the
    // block.
    static void closeGaps(Column &col) noexcept
    {
        const size_t rows = col.ends.size();
        char16_t *text = col.text.data();
        size_t to = 0, tail = 0;
        for (size_t g = 0; g < col.bases.size(); ++g) {
            const uint32_t used = col.ends[std::min(rows, (g + 1) << kShift) - 1] & kPos;
            if (!used) {
                col.bases[g] = uint32_t(to);
                continue;
            }
            if (col.bases[g] != to)
                std::memmove(text + to, text + col.bases[g], used * sizeof(char16_t));
            col.bases[g] = uint32_t(to);
            to += used;
            tail = g;
        }
        col.text.setSize(to);
        col.tail = tail;
    }
    // Room for n places, grown by an eighth so that rows taken one at a time do not move a long
    // column each time.
    template <typename T>
    static void roomFor(PlainArray<T> &a, size_t n)
    {
        if (n > a.capacity()) {
            allocationPoint();
            a.reserve(n + n / 8);
        }
    }
    // n empty rows inserted before row at, or rows at..at+n-1 removed (their texts already let
    // go), in an ordered column with the room it needs; rows_ is still the old count. Each new
    // group from at's on is made from the rows that come to it: their lengths are read from the
    // old ends (a group read whole before it is written, and the groups taken in the order in
    // which no group reads ends another has written: from the last for an insert, from the first
    // for a removal), and their texts, which lie in at most three stretches with dead units
    // between them, are moved up against the first stretch. Needs no memory.
    void shiftRows(Column &col, size_t at, size_t n, bool insert) noexcept
    {
        const size_t rows = size_t(rows_), now = insert ? rows + n : rows - n;
        const size_t g0 = at >> kShift, groups = groupCount(int(now));
        if (insert) {
            col.ends.setSize(now);
            col.bases.setSize(groups);
        }
        uint16_t *ends = col.ends.data();
        uint32_t *bases = col.bases.data();
        char16_t *text = col.text.data();
        size_t tail = g0 ? std::min(col.tail, g0 - 1) : 0;
        // A group past the rows inserted or removed: old rows src.. in a row, the rest of one old
        // group x and the first rows of the next. Their ends move as they are, less where the
        // first begins in x, or plus what comes from x: a copy and an addition, in vectors.
        const auto shifted = [&](size_t g) {
            const size_t first = g << kShift, count = std::min(now, first + kGroupRows) - first;
            const size_t src = insert ? first - n : first + n, x = src >> kShift, k = src & kMask;
            const size_t head = std::min(count, kGroupRows - k);
            uint16_t old[kGroupRows];
            std::memcpy(old, ends + src, count * sizeof(uint16_t));
            const uint16_t from = k ? uint16_t(ends[src - 1] & kPos) : 0;
            const uint16_t part = uint16_t((old[head - 1] & kPos) - from);
            uint16_t *to = ends + first;
            for (size_t t = 0; t < head; ++t)
                to[t] = uint16_t(old[t] - from);
            for (size_t t = head; t < count; ++t)
                to[t] = uint16_t(old[t] + part);
            const uint32_t rest = head < count ? old[count - 1] & kPos : 0;
            const uint32_t at0 = bases[x] + from;
            if (part && rest) {
                const uint32_t next = bases[x + 1];
                if (next != at0 + part)
                    std::memmove(text + at0 + part, text + next, rest * sizeof(char16_t));
                bases[g] = at0;
            } else {
                bases[g] = part ? at0 : rest ? bases[x + 1]
                                             : 0;
            }
            if (part || rest)
                tail = std::max(tail, g);
        };
        const auto group = [&](size_t g) {
            const size_t first = g << kShift, count = std::min(now, first + kGroupRows) - first;
            if (first >= (insert ? at + n : at)) {
                shifted(g);
                return;
            }
            uint16_t len[kGroupRows];
            struct Stretch {
                uint32_t from, units;
            } stretches[4];
            size_t made = 0;
            for (size_t k = 0; k < count; ++k) {
                const size_t j = first + k;
                if (insert && j >= at && j < at + n) {
                    len[k] = 0;
                    continue;
                }
                const size_t i = j < at ? j : insert ? j - n
                                                     : j + n;
                const uint16_t e = ends[i];
                const uint32_t s = (i & kMask) ? ends[i - 1] & kPos : 0, u = e & kPos;
                if (u <= s) {
                    len[k] = 0;
                    continue;
                }
                len[k] = uint16_t((u - s) | (e & kEscape));
                const uint32_t from = bases[i >> kShift] + s;
                if (made && stretches[made - 1].from + stretches[made - 1].units == from)
                    stretches[made - 1].units += u - s;
                else if (made < 4)
                    stretches[made++] = {from, u - s};
            }
            uint32_t to = made ? stretches[0].from + stretches[0].units : 0;
            for (size_t m = 1; m < made; ++m) {
                if (stretches[m].from != to)
                    std::memmove(text + to, text + stretches[m].from, stretches[m].units * sizeof(char16_t));
                to += stretches[m].units;
            }
            bases[g] = made ? stretches[0].from : 0;
            uint32_t off = 0;
            for (size_t k = 0; k < count; ++k) {
                off += len[k] & kPos;
                ends[first + k] = uint16_t(off | (len[k] & kEscape));
            }
            if (made)
                tail = std::max(tail, g);
        };
        if (insert) {
            for (size_t g = groups; g-- > g0;)
                group(g);
        } else {
            for (size_t g = g0; g < groups; ++g)
                group(g);
            col.ends.setSize(now);
            col.bases.setSize(groups);
        }
        col.tail = tail;
    }
    // A load's group left part filled (the load stopped or failed in its middle): the rows not
    // reached end where the rows before them end, as empty rows do.
    void settle() noexcept
    {
        if (loadNext_ <= 0)
            return;
        const int r = std::min(loadNext_, rows_ - 1);
        loadNext_ = -1;
        if (r < 0)
            return;
        const size_t from = size_t(r) & ~kMask, last = lastRowOfGroup(size_t(r) >> kShift);
        for (Slot &slot : cols_) {
            if (!slot.p)
                continue;
            Column &col = *slot.p;
            uint32_t end = 0;
            for (size_t j = from; j <= last; ++j) {
                if ((col.ends[j] & kPos) < end)
                    col.ends[j] = uint16_t(end);
                else
                    end = col.ends[j] & kPos;
            }
        }
    }

public:
    // The room a new row order needs, taken before anything moves: with it, taking the order
    // needs no memory, so that the stores of a table can take it one after the other. It holds
    // one column's worth (the largest): each column is laid out in the new order into the room
    // and hands its old blocks on as the room for the next, largest first.
    class OrderRoom {
        friend class TextTable;
        PlainArray<char16_t> text;
        PlainArray<uint16_t> ends;
        PlainArray<uint32_t> bases;
        std::vector<int> columns; // the columns with text, largest first
    };
    OrderRoom orderRoom() const
    {
        OrderRoom room;
        if (!hasText())
            return room;
        allocationPoint();
        size_t most = 0;
        for (size_t c = 0; c < cols_.size(); ++c)
            if (cols_[c].p) {
                room.columns.push_back(int(c));
                most = std::max(most, cols_[c].p->live);
            }
        std::stable_sort(room.columns.begin(), room.columns.end(),
                         [this](int a, int b) { return cols_[size_t(a)].p->live > cols_[size_t(b)].p->live; });
        room.ends.reserve(size_t(rows_));
        room.bases.reserve(groupCount(rows_));
        room.text.reserve(std::max<size_t>(most, 1));
        return room;
    }
    // Row r of the result is old row order[r], with the room made by orderRoom(): each column's
    // texts are gathered into the room in the new order, which then takes the column's old
    // blocks for the next.
    void permuteRows(const std::vector<int> &order, OrderRoom &room) noexcept
    {
        if (order.size() != size_t(rows_))
            return;
        settle();
        changedRows.markAll();
        const size_t rows = size_t(rows_), groups = groupCount(rows_);
        for (const int c : room.columns) {
            if (c < 0 || c >= cols())
                continue;
            if (!cols_[size_t(c)].p)
                continue;
            Column &col = *cols_[size_t(c)].p;
            if (room.ends.capacity() < rows || room.bases.capacity() < groups || room.text.capacity() < col.live)
                continue; // not the table the room was made for
            room.ends.setSize(rows);
            room.bases.setSize(groups);
            room.text.setSize(0);
            char16_t *to = room.text.data();
            uint32_t off = 0, base = 0;
            size_t tail = 0;
            const uint16_t *ends = col.ends.data();
            for (size_t r = 0; r < rows; ++r) {
                // The rows come in no order: where a row's text lies is asked for well before it
                // is copied, and its text a little later, so that neither waits on memory.
                if (r + 2 * kAhead < rows)
                    __builtin_prefetch(ends + order[r + 2 * kAhead]);
                if (r + kAhead < rows) {
                    const size_t ahead = size_t(order[r + kAhead]);
                    __builtin_prefetch(col.text.data() + col.bases[ahead >> kShift] + startOf(col, ahead));
                }
                if ((r & kMask) == 0) {
                    base = off;
                    room.bases[r >> kShift] = off;
                }
                const size_t from = size_t(order[r]);
                const uint16_t e = col.ends[from];
                const uint32_t s = startOf(col, from);
                if ((e & kPos) > s) {
                    const uint32_t len = (e & kPos) - s;
                    copyUnits(to + off, col.text.data() + col.bases[from >> kShift] + s, len);
                    off += len;
                    tail = r >> kShift;
                }
                room.ends[r] = uint16_t((off - base) | ((e & kPos) > s ? e & kEscape : 0));
            }
            room.text.setSize(off);
            col.text.swap(room.text);
            col.ends.swap(room.ends);
            col.bases.swap(room.bases);
            col.ordered = true;
            col.tail = tail;
        }
    }

private:
    std::vector<Slot> cols_;
    int rows_ = 0;
    // The next row a load gives (loadRow's road); -1 when the table is not being loaded.
    int loadNext_ = 0;
};

} // namespace model
