#pragma once
// The cell texts of the canvas grid, kept in bulk and by column: each column's texts live in one
// block (one byte a character while every text of the column lies in the column's page: Latin-1,
// as in a column of IDs, dates or amounts, or the kana's, as in a column of readings; else
// UTF-16), group of rows after group of rows (128 rows a group, each group's texts one after
// another in row order), and each cell holds only its text's length, in a byte
// (it starts where the rows before it in its group end): a cell costs its text and a byte, and in
// a column whose every text has one length (IDs, postcodes) its text alone. A million cells cost
// a few large allocations instead of a million small ones; a column is a unit of its own, so
// that inserting, removing or moving a column moves one column's storage and nothing else; a
// column that has never held text keeps nothing at all. An edit rewrites its group alone (in
// place, or anew at the block's end, the old place dead until the block is compacted once its
// dead text outweighs the live text). Rows inserted or removed move the groups' boundaries after
// them in one pass over the lengths, a group at a time, and the texts stay where they lie but for
// the few that cross a gap into their new group.
// A sort lays each column out anew in the new order.
//
// A view handed out by view() stays valid until the next write to the table (set, a row or column
// change, clear): a write may move the column's block.

#include "model/AllocationFault.h"
#include "model/CellView.h"
#include "model/ChangedRows.h"
#include "model/ColumnTextBlock.h"
#include "model/PlainArray.h"

#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <new>
#include <utility>
#include <vector>

namespace model {

class ColumnStore {
public:
    ColumnStore() = default;
    ColumnStore(int rows, int cols) { redim(rows - 1, cols - 1); }
    // This table's texts for the other's, in no time and without memory (the rows marked
    // changed stay as they were in each).
    void swapTexts(ColumnStore &o) noexcept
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

    CellView view(int r, int c) const
    {
        if (!contains(r, c))
            return {};
        const Column *p = cols_[size_t(c)].p.get();
        if (!p)
            return {};
        const Column &col = *p;
        const uint8_t l = lenOf(col, size_t(r));
        if (!l)
            return {};
        const char *at = col.text.at(col.bases[size_t(r) >> kShift] + startOf(col, size_t(r)));
        if (l == kEscape)
            return QStringView(col.escapes[slotAt(col, at)]);
        if (col.text.wide())
            return QStringView(reinterpret_cast<const char16_t *>(at), qsizetype(l));
        if (col.text.page())
            return CellView::kana(at, qsizetype(l));
        return QLatin1String(at, qsizetype(l));
    }
    QString text(int r, int c) const { return view(r, c).toString(); }
    // Column c's texts in rows[0 .. count), as view gives them, into out: rows far apart (a
    // sort's ties) fetched together.
    void views(const int *rows, size_t count, int c, CellView *out) const;

    // Writes a cell; an index outside the table is dropped. The text may be a view of this table.
    // Rewrites the cell's group of rows and nothing else: in place when the group lies last in
    // its column's block or does not grow, else laid anew at the block's end.
    void set(int r, int c, CellView t) { setFrom(r, c, t, nullptr); }
    void set(int r, int c, QStringView t) { set(r, c, CellView(t)); }
    // A long text given as a string keeps the string's block, shared rather than copied, when it
    // has little room to spare: a huge cell's edit hands its whole text over as it is stored.
    void set(int r, int c, const QString &t) { setFrom(r, c, CellView(t), &t); }

private:
    void setFrom(int r, int c, CellView t, const QString *given)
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
        if (col.same && n != col.same)
            keepLengths(col, 0);
        if (!col.live && n <= kInlineMax)
            tellPage(col, t);
        const uint8_t was = lenOf(col, size_t(r));
        const uint32_t s = startOf(col, size_t(r)), e = s + unitsOf(was);
        const bool hadEscape = was == kEscape;
        const uint32_t oldSlot = hadEscape ? slotAt(col, col.text.at(col.bases[size_t(r) >> kShift] + s)) : 0;
        const bool escape = n > kInlineMax;
        if (escape && hadEscape) {
            // A long text in place of a long text: only the text's own block changes.
            allocationPoint();
            QString own = ownLongText(t, given);
            col.escapes[oldSlot] = std::move(own);
            return;
        }
        if (!escape && n && col.text.holds(t.data())) {
            // The text lies in this column's block, which moves or changes under the write.
            allocationPoint();
            const QString own = t.toString();
            set(r, c, QStringView(own));
            return;
        }
        // A narrow column takes a wide text (or more long texts than its slot numbers hold) as
        // a wide one, laid out wide first; running out of memory later puts the narrow block back.
        const bool widen = !col.text.wide() && (escape ? col.freeSlots.empty() && col.escapes.size() > kNarrowSlots : !TextBlock::fitsPage(t, col.text.page()));
        TextBlock narrow;
        if (widen)
            narrow = widened(col);
        try {
            write(col, size_t(r), s, e, t, hadEscape, oldSlot, given);
        } catch (...) {
            if (widen)
                col.text.swap(narrow);
            throw;
        }
    }
    // A long text's own block: given's, shared, when it owns one without much room to spare
    // (a block of raw data is no block of its own), else a copy of t.
    static QString ownLongText(CellView t, const QString *given)
    {
        if (given && given->capacity() >= given->size() && given->capacity() - given->size() <= given->size() / 8)
            return *given;
        return t.toString();
    }

public:
    // The bulk road of a load: row r's texts, the first n columns (the others empty), rows given
    // in order from 0 into a table that held no text. Each column's block then only grows at its
    // end, group after group in row order, and is cut to its size with the last row. Any other
    // use goes cell by cell.
    void loadRow(int r, const QStringView *texts, int n) { loadRowOf(r, texts, n); }
    // The same with texts as another table keeps them: a Latin-1 text goes into a narrow column
    // as it is, without a UTF-16 copy on the way.
    void loadRow(int r, const CellView *texts, int n) { loadRowOf(r, texts, n); }
    template <typename View>
    void loadRowOf(int r, const View *texts, int n)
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
            const CellView t = c < n ? CellView(texts[c]) : CellView();
            if (!cols_[size_t(c)].p) {
                if (t.isEmpty())
                    continue;
                start(cols_[size_t(c)]);
            }
            Column &col = *cols_[size_t(c)].p;
            if (first)
                col.bases[g] = uint32_t(col.text.size());
            uint8_t len = 0;
            const size_t n = size_t(t.size());
            // A column loads narrow until its first text outside its page, then widens once and
            // stays wide.
            if (!col.live && n <= kInlineMax)
                tellPage(col, t);
            if (!col.text.wide() && (n > kInlineMax ? col.freeSlots.empty() && col.escapes.size() > kNarrowSlots : !TextBlock::fitsPage(t, col.text.page())))
                widened(col);
            if (n > kInlineMax) {
                allocationPoint();
                const uint32_t slot = takeSlot(col, t.toString());
                char units[4];
                putSlot(col, units, slot);
                try {
                    grow(col.text, 2);
                } catch (...) {
                    dropSlot(col, slot);
                    throw;
                }
                col.text.append(units, 2);
                len = kEscape;
            } else if (n) {
                const size_t had = col.text.size();
                growLoading(col.text, n, r);
                TextBlock::copyInto(col.text.at(had), col.text.wide(), col.text.page(), t);
                col.text.setSize(had + n);
                len = uint8_t(n);
            }
            col.lens[size_t(r)] = len;
            col.live += unitsOf(len);
            if (len)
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
    void redim(int lastRow, int lastCol);
    // Inserts an empty row before row at (at == rows() appends).
    void insertRow(int at) { insertRows(at, 1); }
    // Inserts n empty rows before row at, all or none of them.
    void insertRows(int at, int n);
    // Removes row at.
    void removeRow(int at) { removeRows(at, 1); }
    // Removes rows at..at+n-1 (those inside the table). A column whose groups no longer lie in
    // order (an edit laid one anew after those that follow it) is laid out in order first, which
    // is the only memory a removal may ask for: running out there leaves the table as it was.
    // Once in order, removals need none.
    void removeRows(int at, int n);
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
    void layOutInRowOrder() noexcept;
    // Gives back the room every column's blocks keep past what they hold.
    void fitBlocks() noexcept;
    // Column c of the result is old column src[c], or an empty column where src[c] < 0 or names
    // no column; an old column that src does not name is dropped with its storage. Each old
    // column appears in src at most once. Moves whole columns: costs the column count, not the
    // cell count.
    void permuteColumns(const std::vector<int> &src);
    // For each row r below lines.size(): lines[r] becomes at least the number of CR-separated
    // lines of cell (r, c) (0 for an empty text). One pass over the column's lengths; its texts
    // are read only when the column holds a line break at all.
    void maxLines(int c, std::vector<int> &lines) const
    {
        if (c < 0 || c >= cols() || !cols_[size_t(c)].p)
            return;
        const Column &col = *cols_[size_t(c)].p;
        const size_t n = std::min(lines.size(), size_t(rows_));
        bool breaks = col.text.contains(u'\r');
        for (const QString &s : col.escapes)
            breaks = breaks || s.contains(u'\r');
        for (size_t r = 0; r < n; ++r) {
            if (!lenOf(col, r))
                continue;
            lines[r] = std::max(lines[r], breaks ? lineCount(view(int(r), c)) : 1);
        }
    }
    // Makes room for chars more characters in column c (a load knows roughly what comes).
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
            b += sizeof(Column) + col.lens.capacity() + col.bases.capacity() * sizeof(uint32_t) + col.text.byteCapacity() + col.escapes.capacity() * sizeof(QString) + col.freeSlots.capacity() * sizeof(uint32_t);
            for (const QString &s : col.escapes)
                b += size_t(s.capacity()) * sizeof(char16_t);
        }
        return b;
    }

private:
    // Rows are kept in groups of kGroupRows: a group's texts lie one after another in row order
    // in the column's block from the group's base, and each row keeps only its text's length (a
    // byte): a row starts where the rows before it in its group end, a sum of their lengths, 16
    // at a time. A text longer than kInlineMax lives in a block of its own (an escape): the group
    // holds its slot number in two units and the row's length is kEscape.
    static constexpr size_t kShift = 7;
    static constexpr size_t kGroupRows = size_t(1) << kShift;
    static constexpr size_t kMask = kGroupRows - 1;
    static constexpr size_t kInlineMax = 254;
    static constexpr uint8_t kEscape = 0xff;
    // How many rows ahead a pass in no order asks for what it reads.
    static constexpr size_t kAhead = 8;
    // And how far, where the places are worked out beforehand.
    static constexpr size_t kFar = 16;
    // A narrow column's slot numbers take two bytes: it widens before it holds more long texts.
    static constexpr size_t kNarrowSlots = 0xffff;
    // The rows a load reads before it foretells a column's size from them.
    static constexpr size_t kForetellRows = 8 * kGroupRows;
    static_assert(kInlineMax < kEscape);

    using TextBlock = ColumnTextBlock;

    struct Column {
        PlainArray<uint8_t> lens; // one per row: its units in the group, or kEscape
        // While not 0, every row's length (a column of IDs or postcodes, every text of one
        // length): lens holds nothing then, and sameRows counts the rows.
        uint8_t same = 0;
        size_t sameRows = 0;
        PlainArray<uint32_t> bases; // one per group: where its texts start in the block
        TextBlock text;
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
    // The units a row's text takes in its group.
    static uint32_t unitsOf(uint8_t len) { return len == kEscape ? 2 : len; }
    // The units of n rows' texts from their lengths.
    static uint32_t unitsOf(const uint8_t *lens, size_t n)
    {
        uint32_t s = 0;
        size_t i = 0;
#ifdef __SSE2__
        // 16 lengths at a time: an escape's 255 made 2, then the bytes summed.
        const __m128i escape = _mm_set1_epi8(char(kEscape)), less = _mm_set1_epi8(char(kEscape - 2));
        const auto add = [&](__m128i v) {
            v = _mm_sub_epi8(v, _mm_and_si128(_mm_cmpeq_epi8(v, escape), less));
            const __m128i sums = _mm_sad_epu8(v, _mm_setzero_si128());
            s += uint32_t(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
        };
        for (; i + 16 <= n; i += 16)
            add(_mm_loadu_si128(reinterpret_cast<const __m128i *>(lens + i)));
        if (i < n && n >= 16) {
            // The last few: the 16 lengths that end with them, those already counted masked off.
            alignas(16) static constexpr uint8_t kLast[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                              0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                                              0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(lens + n - 16));
            add(_mm_and_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i *>(kLast + (n - i)))));
            return s;
        }
#endif
        for (; i < n; ++i)
            s += unitsOf(lens[i]);
        return s;
    }
    static size_t rowsOf(const Column &col) { return col.same ? col.sameRows : col.lens.size(); }
    static uint8_t lenOf(const Column &col, size_t r) { return col.same ? col.same : col.lens[r]; }
    // Where row r's text starts in its group, and where it ends.
    static uint32_t startOf(const Column &col, size_t r)
    {
        return col.same ? uint32_t(r & kMask) * col.same : unitsOf(col.lens.data() + (r & ~kMask), r & kMask);
    }
    static uint32_t endOf(const Column &col, size_t r) { return startOf(col, r) + unitsOf(lenOf(col, r)); }
    // The units group g holds (the column's rows counted by its lengths).
    static uint32_t usedOf(const Column &col, size_t g) { return endOf(col, std::min(rowsOf(col), (g + 1) << kShift) - 1); }
    // The column's rows become n (the lengths of rows past the old count are the caller's).
    static void setRows(Column &col, size_t n)
    {
        if (col.same)
            col.sameRows = n;
        else
            col.lens.setSize(n);
    }
    // Every row's length kept again, with room for `room` rows: before a row takes another
    // length, or empty rows come in. Whole or nothing.
    static void keepLengths(Column &col, size_t room)
    {
        if (!col.same)
            return;
        allocationPoint();
        PlainArray<uint8_t> lens;
        const size_t rows = std::max(room, col.sameRows);
        lens.reserve(rows + rows / 8); // as roomFor grows it
        if (col.sameRows)
            std::memset(lens.data(), col.same, col.sameRows);
        lens.setSize(col.sameRows);
        col.lens.swap(lens);
        col.same = 0;
    }
    // A column whose every row holds a text of one length (not kept apart) keeps that length
    // once instead of a byte a row.
    static void keepOneLength(Column &col) noexcept
    {
        if (col.same || col.lens.empty())
            return;
        const uint8_t l = col.lens[0];
        if (!l || l == kEscape || !std::all_of(col.lens.begin(), col.lens.end(), [l](uint8_t k) { return k == l; }))
            return;
        col.sameRows = col.lens.size();
        col.same = l;
        col.lens = PlainArray<uint8_t>();
    }
    // A long text's slot number, two characters in the block in either form.
    static uint32_t slotAt(const Column &col, const char *p)
    {
        if (col.text.wide()) {
            uint32_t k;
            std::memcpy(&k, p, sizeof k);
            return k;
        }
        uint16_t k;
        std::memcpy(&k, p, sizeof k);
        return k;
    }
    static void putSlot(const Column &col, char *to, uint32_t k)
    {
        if (col.text.wide()) {
            std::memcpy(to, &k, sizeof k);
            return;
        }
        const uint16_t narrow = uint16_t(k);
        std::memcpy(to, &narrow, sizeof narrow);
    }
    // A narrow column that holds no text takes the page of the text coming to it: the kana's
    // page for a text all of it (a reading), Latin-1 otherwise.
    static void tellPage(Column &col, CellView t)
    {
        if (col.text.wide() || t.isEmpty())
            return;
        col.text.setPage(TextBlock::fitsPage(t, CellView::kKanaPage) ? CellView::kKanaPage : 0);
    }
    // The column laid out wide, whole or not at all; gives back its narrow block.
    static TextBlock widened(Column &col);
    bool hasText() const
    {
        return std::any_of(cols_.begin(), cols_.end(), [](const Slot &c) { return bool(c.p); });
    }
    // A column takes its first text: every row empty, no block yet.
    void start(Slot &slot) const
    {
        allocationPoint();
        auto col = std::make_unique<Column>();
        col->lens.assignZero(size_t(rows_));
        col->bases.assignZero(groupCount(rows_));
        slot.p = std::move(col);
    }
    static void grow(TextBlock &text, size_t more)
    {
        if (text.size() + more > text.capacity()) {
            allocationPoint();
            text.reserve(std::max(text.size() + more, text.size() + text.size() / 2));
        }
    }
    // A load's column grows to what its rows so far promise for the whole table, once enough
    // rows are in to tell: its texts then come to one block of about their final size rather
    // than a chain of ever larger ones, whose left-behind heap blocks would stand beside the
    // table at the load's end. A promise that finds no memory (the first rows the longest) is
    // given up for the ordinary growth.
    void growLoading(TextBlock &text, size_t more, int r) const
    {
        if (text.size() + more <= text.capacity())
            return;
        if (size_t(r) >= kForetellRows) {
            const uint64_t whole = uint64_t(text.size() + more) * uint64_t(rows_) / uint64_t(r + 1);
            const size_t promised = size_t(whole + whole / 8);
            if (promised > text.size() + text.size() / 2) {
                allocationPoint();
                try {
                    text.reserve(promised);
                    return;
                } catch (const std::bad_alloc &) {
                }
            }
        }
        grow(text, more);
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
        const uint8_t l = lenOf(col, r);
        if (l == kEscape)
            dropSlot(col, slotAt(col, col.text.at(col.bases[r >> kShift] + startOf(col, r))));
        return unitsOf(l);
    }
    // Row r's text [s, e) in its group becomes t, in the column's form (wide enough for it), and
    // its length with it. Whole or nothing.
    void write(Column &col, size_t r, uint32_t s, uint32_t e, CellView t, bool hadEscape, uint32_t oldSlot,
               const QString *given = nullptr)
    {
        const size_t n = size_t(t.size());
        const bool escape = n > kInlineMax;
        char units[2 * kInlineMax];
        const char *src = units;
        uint32_t slot = 0;
        if (escape) {
            // What needs memory comes first: a long text's own block and its slot.
            allocationPoint();
            slot = takeSlot(col, ownLongText(t, given));
            putSlot(col, units, slot);
        } else {
            switch (t.form()) {
            case CellView::Form::Latin1:
                if (col.text.wide())
                    TextBlock::widenUnits(units, t.latin1().data(), n);
                else
                    src = t.latin1().data();
                break;
            case CellView::Form::Kana:
                if (col.text.wide())
                    t.widenInto(reinterpret_cast<char16_t *>(units));
                else
                    src = t.kanaBytes();
                break;
            case CellView::Form::Utf16:
                if (col.text.wide())
                    src = reinterpret_cast<const char *>(t.utf16().utf16());
                else
                    TextBlock::narrowUnits(units, t.utf16().utf16(), n, col.text.page());
                break;
            }
        }
        const uint32_t m = escape ? 2 : uint32_t(n);
        try {
            place(col, r, s, e, src, m);
        } catch (...) {
            if (escape)
                dropSlot(col, slot);
            throw;
        }
        if (hadEscape)
            dropSlot(col, oldSlot);
        const int32_t delta = int32_t(m) - int32_t(e - s);
        if (!col.same) // else the text has the length every row has
            col.lens[r] = escape ? kEscape : uint8_t(n);
        col.live = size_t(int64_t(col.live) + delta);
    }
    // Row r's characters [s, e) in its group become the m characters at src (in the column's
    // form, not in the block); the lengths are the caller's to change. Whole or nothing.
    void place(Column &col, size_t r, uint32_t s, uint32_t e, const char *src, uint32_t m)
    {
        const size_t g = r >> kShift, w = col.text.width();
        const uint32_t used = usedOf(col, g);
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
            char *p = col.text.at(base);
            if (used != e) // an empty block has no data to move within
                std::memmove(p + (s + m) * w, p + e * w, (used - e) * w);
            if (m)
                std::memcpy(p + s * w, src, m * w);
            col.text.setSize(last);
            col.ordered = col.ordered && g >= col.tail;
            col.tail = std::max(col.tail, g);
            return;
        }
        if (delta <= 0) {
            char *p = col.text.at(base);
            if (m)
                std::memcpy(p + s * w, src, m * w);
            std::memmove(p + (s + m) * w, p + e * w, (used - e) * w);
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
        const char *old = col.text.at(base);
        const size_t at = col.text.size();
        col.text.append(old, s);
        col.text.append(src, m);
        col.text.append(col.text.at(base + e), used - e);
        col.bases[g] = uint32_t(at);
        col.ordered = false;
    }
    static size_t liveBytes(const Column &col) { return col.live * col.text.width(); }
    // Keeps only the groups' texts, in group order, with room for `more` units after them.
    static void compact(Column &col, size_t more);
    // Where the texts of an ordered column of `rows` rows end: the end of its last group that
    // holds text.
    static size_t usedEnd(const Column &col, size_t rows);
    // An ordered column's groups moved up against each other, in place: its dead units leave the
    // block.
    static void closeGaps(Column &col) noexcept;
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
    // group from at's on is made from the rows that come to it: their lengths and places are read
    // from the old lengths (a group read whole before it is written, and the groups taken in the
    // order in which no group reads what another has written: from the last for an insert, from
    // the first for a removal), and their texts, which lie in at most three stretches with dead
    // units between them, are moved up against the first stretch. Needs no memory.
    void shiftRows(Column &col, size_t at, size_t n, bool insert) noexcept;
    struct RowShift;
    // A load stopped or failed in its middle: the rows not reached are empty already (a length
    // of 0), and the table is no longer being loaded.
    void settle() noexcept
    {
        if (loadNext_ > 0)
            loadNext_ = -1;
    }

public:
    // The room a new row order needs, taken before anything moves: with it, taking the order
    // needs no memory, so that the stores of a table can take it one after the other. It holds
    // one column's worth (the largest): each column is laid out in the new order into the room
    // and hands its old blocks on as the room for the next, largest first. The room's text block
    // is taken as addresses; memory comes behind them only as the texts arrive (kOrderPasses).
    class OrderRoom {
        friend class ColumnStore;
        TextBlock text;
        PlainArray<uint8_t> lens;
        PlainArray<uint32_t> bases;
        PlainArray<uint32_t> from;     // where each row's text lies in the old block, one stretch of the new order
        PlainArray<uint64_t> gathered; // a bit an old row: its text is in the room already
        std::vector<int> columns;      // the columns with text, largest first
    };
    OrderRoom orderRoom() const;
    // Row r of the result is old row order[r], with the room made by orderRoom(): each column's
    // texts are gathered into the room in the new order, which then takes the column's old
    // blocks for the next.
    void permuteRows(const std::vector<int> &order, OrderRoom &room) noexcept;

private:
    // A column takes a new order in a few stretches of its new rows. After each stretch but the
    // last, the texts gathered into the room are dead in the old block: the living ones move up
    // against each other there, and the memory past them goes back to the system. So a column
    // never stands whole twice: at most the old texts and one stretch of the new beside them, a
    // few moves of the column's texts inside its own block paying for it.
    static constexpr size_t kOrderPasses = 4;
    static size_t orderStretch(size_t rows) { return std::max(kGroupRows, ((rows / kOrderPasses) + kMask) & ~kMask); }
    // New rows first..end-1 (first on a group's edge) laid out from col into the room, after
    // off units; tail follows the last group that holds text.
    static void gatherRows(const Column &col, const std::vector<int> &order, OrderRoom &room, size_t first, size_t end,
                           uint32_t &off, size_t &tail) noexcept;
    // An ordered column's texts whose rows are marked in gathered leave its block (their lengths
    // made 0); the others move up against each other, in row order, and the memory past them goes
    // back to the system.
    static void dropGathered(Column &col, const uint64_t *gathered) noexcept;
    std::vector<Slot> cols_;
    int rows_ = 0;
    // The next row a load gives (loadRow's road); -1 when the table is not being loaded.
    int loadNext_ = 0;
};

} // namespace model
