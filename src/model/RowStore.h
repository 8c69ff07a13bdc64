#pragma once
// The cells of the list box, kept so that a cell costs what its text costs.
//
// Each row is one block of UTF-16 units: a head telling where each column's text ends, then the
// texts of the row's cells back to back, then, only in a row where some cell is checked, a word per
// column holding the cell's check mark. The head's first unit carries the row's flags (its
// form, and whether it keeps words). The head takes one of three forms, the smallest the row's
// texts allow, so that a row of the same texts always costs the same: a row of a few dozen
// characters, as most are, keeps its ends a byte each behind one unit of flags that also holds
// which cells keep bytes (short); a longer one keeps them a unit each, with that flag in each
// (narrow); a row whose texts pass kNarrowLimit units keeps them in two units each (wide). A
// cell whose characters all lie in its column's page keeps them one byte a character, two to a
// unit (the last unit of an odd count holding one), its head saying so: numbers, dates and codes
// (Latin-1), and a list's readings (the kana's page, U+3000-U+30FF), then cost a byte a
// character, while every text still takes whole units, so that the layout passes move units as
// before. A column's page is told once for the whole column, by the first text it takes that is
// not empty: the kana's page when that text lies in it, Latin-1 otherwise, until the table is
// emptied; a text outside its column's page is kept as UTF-16. The head's ends count bytes: a text kept as bytes ends where its last byte
// does, and the next text begins at the unit after it, so that what a cell holds is read from
// the head alone, whatever its characters. A row without words has no cell checked, as most
// rows have none. A row whose cells are all empty and unchecked holds no block at all.
//
// A row is named by a 32-bit handle: a region and the place in it. The blocks lie one after
// another in a few large regions, with nothing between them: a row costs its bytes and its
// handle, a long table lies in huge pages, and the rows can be laid out again in their order
// (after a sort, or when replaced rows leave too much dead room) in one pass of copies, so that
// a pass over the rows reads memory in its order, as in a fresh table. Emptied, the table gives
// its regions back to the system at once. A cell's word holds its check mark in the top bit,
// which moves with the cell's text. How a cell looks is its column's to say, not the store's.
//
// Texts are read as views into the row's block: a view holds until that row is next written, or
// until the rows are laid out again (a sort, a column inserted or removed, a write that finds the
// dead room outweighing the live rows).

#include "model/CellView.h"

#include <QStringView>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace model {

class RowStore {
public:
    RowStore();
    ~RowStore();
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    int rows() const { return int(rows_.size()); }
    int columns() const { return cols_; }
    // Every row takes n cells: new ones empty and plain, dropped ones gone with their content.
    void setColumns(int n);
    void reserveRows(size_t n) { rows_.reserve(n); }
    // The row table no bigger than its rows (after rows appended without a count known first);
    // a long load of rows ends here.
    void fitRows();
    // The region rows were last added to gives back its pages past its last block: a long load
    // of rows ends here, and a table that is not added to again costs what its rows hold, not the
    // rest of a region taken for more (in huge pages, up to two megabytes of it resident).
    void fitLastRegion() noexcept;
    // Up to bytes of the room the next rows appended will be written into, in the region they
    // are taken from: {null, 0} when that is no big block. Memory another thread may make
    // resident ahead of the writes (fw::pages::prefault), as long as no region goes meanwhile.
    std::pair<void *, size_t> roomAhead(size_t bytes) const noexcept;
    // Every row's block no bigger than what it holds, after columns were made and taken away
    // again: a road for memory running short, not for every column command.
    void fitBlocks();
    // An empty, plain row before row at (at == rows() appends).
    void insertRow(int at);
    // A row of these texts (missing ones empty), appended; the first n cells' texts only.
    void appendRow(const CellView *texts, int n);
    void appendRow(const QStringView *texts, int n);
    // count empty, plain rows at the end.
    void appendEmptyRows(int count);
    // Row r holds these texts (the first n cells; the others empty), plain and unchecked.
    void setRowTexts(int r, const CellView *texts, int n);
    void setRowTexts(int r, const QStringView *texts, int n);
    void removeRow(int at);
    // Row r empty and plain, its block let go of: a region no row's block lies in any more goes
    // back to the system at once. A pass that hands the rows over to another store one after
    // another holds little of them twice this way.
    void releaseRow(int r) noexcept;
    void clear();
    // This table's cells for the other's, in no time.
    void swap(RowStore &other) noexcept;
    // Row i takes what row order[i] held; order is a permutation of 0..rows()-1. The blocks are
    // then laid out in the new order; rows already in that order stay where they lie.
    void permuteRows(const std::vector<int> &order);
    // Moves texts and check marks between columns in every row: column c takes what column src[c]
    // held (src[c] < 0: empty, unchecked).
    void permuteTexts(const std::vector<int> &src);
    // A column before column at, in one pass over the rows: what setColumns(columns() + 1) then
    // permuteTexts moving the texts from at on one place right leave. goOn, when given, is asked
    // before each row with the rows done and all of them; false stops the pass and leaves the
    // cells as they were, and the answer is false.
    bool insertColumn(int at, const std::function<bool(qint64, qint64)> &goOn = {});
    // Column at's texts and check marks gone, the later ones moved one place left, the last
    // column dropped, in one pass over the rows: what permuteTexts moving them, then
    // setColumns(columns() - 1), leave.
    void removeColumn(int at);

    // Reads and writes inside the table only (the caller checks the bounds). A text as it is
    // kept: bytes of Latin-1 or of the kana's page, or UTF-16 (CellUtf16 widens it where UTF-16
    // is needed).
    CellView textView(int r, int c) const
    {
        const uint32_t h = rows_[size_t(r)];
        return h ? textIn(at(h), c) : CellView();
    }
    QString text(int r, int c) const { return textView(r, c).toString(); }
    // Column c's texts in rows[0 .. count) (each inside the table), into out: textView of each,
    // the later rows' memory asked for while the earlier ones are read, so that rows lying far
    // apart (a long table read in another order than its own) cost little more than near ones.
    void textViews(const int *rows, size_t count, int c, CellView *out) const;
    // Columns from..to-1 of row r as textView gives them, into views[0 .. to - from): the row's
    // head read once, for passes over every cell.
    void rowViews(int r, int from, int to, CellView *views) const;
    void setText(int r, int c, CellView t);
    void setText(int r, int c, QStringView t) { setText(r, c, CellView(t)); }
    void setText(int r, int c, const QString &t) { setText(r, c, CellView(t)); }
    // The units of all the row's texts, back to back (a cell kept as bytes two to a unit).
    QStringView rowTexts(int r) const
    {
        const uint32_t h = rows_[size_t(r)];
        if (!h)
            return {};
        const char16_t *b = at(h);
        return QStringView(b + headUnits(b), qsizetype(textLength(b)));
    }
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // Whether some cell of row r keeps its text as bytes (rowTexts is then no UTF-16 text).
    bool rowHoldsBytes(int r) const;
#endif
    bool check(int r, int c) const { return word(r, c) & kCheckBit; }
    void setCheck(int r, int c, bool on);

    // Bytes held: the row table and the regions' bytes taken so far.
    size_t bytes() const;
    // The rows' blocks laid out again in row order in new regions, in one pass of copies; the old
    // ones go back to the system. Memory running short leaves the rows where they were.
    void layOutInRowOrder() noexcept;

    // Longest texts of a row (units) kept with one unit an end (its bytes in kEndMask); a longer
    // row takes two units an end.
    static constexpr uint32_t kNarrowLimit = 0xfff;
    // The units before a row's texts in its block, for n columns of texts taking these units:
    // where the texts begin, behind the block's start (rowTexts), as a column comes or goes.
    static size_t headUnits(int n, size_t textUnits) { return headFor(formFor(n, textUnits), n); }

private:
    static constexpr uint32_t kCheckBit = 0x80000000u;
    // How a text is kept in a block: its UTF-16 units, or its bytes two to a unit (the last unit
    // of an odd count holding one), Latin-1 or the kana's page as its column's page says. The
    // head says bytes or units, cell by cell, and where the text's last byte lies.
    using Kept = CellView::Form;
    // The flags in a row's first unit (kWide, kWords; kShort with kWide), and in each column's
    // head unit whether the cell keeps its text as bytes (in a wide row the head units hold only
    // these flags). A short row's first unit holds, below kShort, the bytes flags of its first
    // kShortFlagsInFirst cells; the flags of the others follow its ends, sixteen to a unit.
    static constexpr char16_t kWide = 0x8000, kWords = 0x4000, kBytes = 0x2000, kEndMask = 0x1fff;
    static constexpr char16_t kShort = 0x1000;
    // One bit a cell tells bytes from units; which bytes, the column's page (bytesForm_): a form
    // more needs a head or a column that keeps it.
    static_assert(CellView::kForms == 3, "a cell's form is kept in one bit of the head and its column's page");
    static constexpr int kShortFlagsInFirst = 12;
    // Longest texts of a row (units) kept with a byte an end (its bytes in a byte).
    static constexpr uint32_t kShortLimit = 0x7f;
    enum class Form : uint8_t { Narrow,
                                Wide,
                                Short };
    static Form formOf(const char16_t *b)
    {
        return !(b[0] & kWide) ? Form::Narrow : (b[0] & kShort) ? Form::Short
                                                                : Form::Wide;
    }
    static size_t shortHeadUnits(int n)
    {
        return 1 + size_t(n + 1) / 2 +
               (n > kShortFlagsInFirst ? size_t(n - kShortFlagsInFirst + 15) / 16 : 0);
    }
    static size_t headFor(Form f, int n)
    {
        return f == Form::Short ? shortHeadUnits(n) : f == Form::Wide ? 3 * size_t(n)
                                                                      : size_t(n);
    }
    // The form a row of n columns and these units of texts takes: the one with the smallest head.
    static Form formFor(int n, size_t total)
    {
        if (total <= kShortLimit && shortHeadUnits(n) < size_t(n))
            return Form::Short;
        return total > kNarrowLimit ? Form::Wide : Form::Narrow;
    }
    static const uint8_t *shortEnds(const char16_t *b) { return reinterpret_cast<const uint8_t *>(b + 1); }
    // Where column c's text ends, in bytes from the texts' start: twice its units' end, less one
    // where its last unit holds one byte of it.
    static uint32_t byteEndIn(const char16_t *b, int n, Form f, int c)
    {
        switch (f) {
        case Form::Narrow:
            return b[c] & kEndMask;
        case Form::Short:
            return shortEnds(b)[c];
        case Form::Wide:
            break;
        }
        return wideEnd(b, n, c);
    }
    // The units up to a byte end: the next text begins there.
    static uint32_t unitEnd(uint32_t byteEnd) { return (byteEnd + 1) >> 1; }
    // Where column c's text ends in units (the next one begins there).
    static uint32_t endIn(const char16_t *b, int n, Form f, int c) { return unitEnd(byteEndIn(b, n, f, c)); }
    // The byte end of text t kept in this form, ending at unit end.
    static uint32_t byteEnd(uint32_t end, CellView t, Kept form)
    {
        return 2 * end - (form != Kept::Utf16 ? uint32_t(t.size() & 1) : 0u);
    }
    static bool bytesIn(const char16_t *b, int n, Form f, int c)
    {
        if (f != Form::Short)
            return b[c] & kBytes;
        if (c < kShortFlagsInFirst)
            return (b[0] >> c) & 1;
        const int i = c - kShortFlagsInFirst;
        return (b[1 + size_t(n + 1) / 2 + size_t(i / 16)] >> (i % 16)) & 1;
    }
    // A head of n columns in form f at to: byteEndOf(c) each, bytesOf(c) whether the cell keeps
    // bytes. Only the head's units are written; the words flag is the caller's.
    template <typename EndOf, typename BytesOf>
    static void writeHead(char16_t *to, int n, Form f, const EndOf &byteEndOf, const BytesOf &bytesOf) noexcept;
    // A handle: the region's slot above kSlotShift, the block's place in it (units) below.
    static constexpr int kSlotShift = 24;
    static constexpr uint32_t kPlaceMask = (uint32_t(1) << kSlotShift) - 1;
    static constexpr size_t kSlots = size_t(1) << (32 - kSlotShift);

    const char16_t *at(uint32_t h) const { return regions_[h >> kSlotShift].base + (h & kPlaceMask); }
    char16_t *at(uint32_t h) { return regions_[h >> kSlotShift].base + (h & kPlaceMask); }
    static uint32_t wideEnd(const char16_t *b, int n, int c)
    {
        uint32_t e;
        std::memcpy(&e, b + n + 2 * c, sizeof e);
        return e;
    }
    uint32_t wideEnd(const char16_t *b, int c) const { return wideEnd(b, cols_, c); }
    // Units before the texts.
    size_t headUnits(const char16_t *b) const { return headFor(formOf(b), cols_); }
    uint32_t textLength(const char16_t *b) const { return endIn(b, cols_, formOf(b), cols_ - 1); }
    // A row's block in units.
    size_t blockUnits(const char16_t *b) const
    {
        return headUnits(b) + textLength(b) + ((b[0] & kWords) ? 2 * size_t(cols_) : 0);
    }
    // The row's words, where it keeps them (null: no cell checked).
    const char16_t *wordsOf(const char16_t *b) const
    {
        return (b[0] & kWords) ? b + headUnits(b) + textLength(b) : nullptr;
    }
    uint32_t word(int r, int c) const
    {
        const uint32_t h = rows_[size_t(r)];
        const char16_t *w = h ? wordsOf(at(h)) : nullptr;
        if (!w)
            return 0;
        uint32_t x;
        std::memcpy(&x, w + 2 * c, sizeof x);
        return x;
    }

    // One row as it is read and written whole: its texts (views into its block or elsewhere)
    // and a word per column.
    struct RowParts {
        std::vector<CellView> texts;
        std::vector<uint32_t> words;
    };
    // Columns from..to-1 of the row whose block is at b, into views[0 .. to - from).
    void viewsIn(const char16_t *b, int from, int to, CellView *views) const;
    // Row h's parts (cols_ of each).
    void readRow(uint32_t h, RowParts &p) const;
    CellView textIn(const char16_t *b, int c) const
    {
        uint32_t from, to; // byte ends
        const char16_t *texts;
        bool bytes;
        const Kept page = bytesFormOf(c);
        if (!(b[0] & kWide)) {
            from = c ? b[c - 1] & kEndMask : 0;
            to = b[c] & kEndMask;
            texts = b + cols_;
            bytes = b[c] & kBytes;
        } else if (b[0] & kShort) {
            const uint8_t *e = shortEnds(b);
            from = c ? e[c - 1] : 0;
            to = e[c];
            texts = b + shortHeadUnits(cols_);
            bytes = bytesIn(b, cols_, Form::Short, c);
        } else {
            from = c ? wideEnd(b, c - 1) : 0;
            to = wideEnd(b, c);
            texts = b + 3 * cols_;
            bytes = b[c] & kBytes;
        }
        return keptBetween(texts, from, to, bytes ? page : Kept::Utf16);
    }
    // The text kept from the unit after byte end from to byte end to, in this form: its bytes, or
    // its units.
    static CellView keptBetween(const char16_t *texts, uint32_t from, uint32_t to, Kept form)
    {
        const uint32_t start = unitEnd(from);
        return keptView(texts + start, form != Kept::Utf16 ? to - 2 * start : to / 2 - start, form);
    }
    // The text of length characters kept at units, in this form.
    static CellView keptView(const char16_t *units, uint32_t length, Kept form)
    {
        switch (form) {
        case Kept::Latin1:
            if (length == 0)
                break;
            return QLatin1String(reinterpret_cast<const char *>(units), qsizetype(length));
        case Kept::Kana:
            if (length == 0)
                break;
            return CellView::kana(reinterpret_cast<const char *>(units), qsizetype(length));
        case Kept::Utf16:
            break;
        }
        return QStringView(units, qsizetype(length));
    }
    // How t is kept in a column whose bytes are of this form (Latin1 or Kana): as bytes where
    // every character lies in that page.
    static Kept keptForm(CellView t, Kept bytes) noexcept;
    // The form of column c's texts kept as bytes (a column no text came to yet reads Latin-1).
    Kept bytesFormOf(int c) const { return bytesForm_[size_t(c)] == kKanaColumn ? Kept::Kana : Kept::Latin1; }
    // A column no text came to yet takes the page of t, when t is its first text that is not
    // empty: the kana's when all of t lies in it, else Latin-1.
    void columnTakes(int c, CellView t) noexcept;
    // Every column open again (the table emptied); the open ones counted again.
    void openAllColumns() noexcept;
    void countOpenColumns() noexcept
    {
        openColumns_ = size_t(std::count(bytesForm_.begin(), bytesForm_.end(), kOpenColumn));
    }
    // Where a text read from a block (keptView) begins: its first unit.
    static const char16_t *keptStart(CellView t) noexcept { return static_cast<const char16_t *>(t.data()); }
    // The units t takes kept in this form.
    static size_t unitsOf(CellView t, Kept form) noexcept
    {
        const size_t n = size_t(t.size());
        switch (form) {
        case Kept::Latin1:
        case Kept::Kana:
            return (n + 1) / 2;
        case Kept::Utf16:
            break;
        }
        return n;
    }
    // t written at to in this form: unitsOf(t, form) units. t may overlap them, starting where
    // they start.
    static void putKept(char16_t *to, CellView t, Kept form) noexcept;
    // Whether a row of these words needs them stored: some cell is checked.
    static bool needsWords(const uint32_t *words, int n);
    // The units a block of n columns takes.
    static size_t unitsFor(int n, size_t total, bool withWords)
    {
        return headFor(formFor(n, total), n) + total + (withWords ? 2 * size_t(n) : 0);
    }
    // Writes a block of n columns at to: units unitsFor(n, total, words != null). known, when
    // given, holds the form each of the first kNotedForms texts is kept in (Kept); the others
    // are kept as keptForm says in their columns.
    static constexpr int kNotedForms = 64;
    void writeBlock(char16_t *to, int n, const CellView *texts, size_t total, const uint32_t *words,
                    const uint8_t *known = nullptr) const;
    // A block holding these parts for n columns, in this table's regions; 0 when
    // it would hold nothing.
    uint32_t makeBlock(int n, const CellView *texts, const uint32_t *words);

    // A new block of units units; not filled.
    uint32_t allocate(size_t units);
    // A region for at least units units, with a free slot; its slot.
    uint32_t newRegion(size_t units, size_t want);
    // The region in slot goes back to the system: with its dead room counted off, or not.
    void freeRegion(size_t slot) noexcept;
    void freeSlot(size_t slot) noexcept;
    // The block h's units go back to its region; a region no block uses any more goes back.
    void release(uint32_t h) noexcept;
    void releaseUnits(uint32_t h, size_t units) noexcept;
    // The block h keeps only its first units units: the rest is dead room.
    void shrunk(uint32_t h, size_t from, size_t to) noexcept;
    // Lays the rows out again when replaced blocks outweigh the live ones.
    void tidy() noexcept;
    // layOutInRowOrder for a long table, in two passes that hold little of it twice; false when
    // memory ran short on the way (every row then still holds its block, wherever it lies).
    bool layOutThroughBuckets() noexcept;
    // Its steps: firstOf[s] is where region s's rows begin in byRegion, which lists the rows by
    // the region their block lies in; row r's block copied to the end of the region in slot (a
    // new one of want units when it is full); the regions marked laidOut in bucketOf kept and
    // counted, every other one let go.
    void rowsByRegion(std::vector<uint32_t> &firstOf, std::vector<uint32_t> &byRegion) const;
    size_t copyBlockTo(uint32_t &slot, size_t r, size_t want);
    // The buckets' blocks (bucket k's regions marked k in bucketOf, rows of bucket k those from
    // r * buckets / rows() == k on) copied in row order into new regions, each bucket let go of
    // once the next one's rows begin; the rows' handles are read and written at rows_[at(r)].
    template <typename At>
    void gatherBuckets(std::vector<int8_t> &bucketOf, size_t buckets, const At &at);
    // A long table's rows taken in the new order and laid out in it through buckets, the old
    // regions given back as their blocks leave them: the rows are read in their old order, so that
    // a region laid out in row order goes back a huge page at a time behind the copies. False,
    // with nothing changed, when the rows' blocks lie too far from their order for that to hold
    // little twice. Memory running short on the way leaves every row holding its text, in the new
    // order, the blocks only partly laid out; it throws only before anything changed.
    bool permuteThroughBuckets(const std::vector<int> &order);
    // rows_ in the new order: row r takes what row order[r] held. moved has a flag a row, for when
    // no room is left for the new list.
    void takeOrder(const std::vector<int> &order, std::vector<bool> &moved) noexcept;
    void keepLaidOutRegions(const std::vector<int8_t> &bucketOf, int8_t laidOut) noexcept;
    // Each region's live units, and the table's live and dead ones, counted from the rows; a
    // region no row's block lies in goes back (the one rows are added to stays).
    void recountRegions() noexcept;
    void freeRegions() noexcept;
    // Every row rebuilt through make (row, its handle, the new regions' allocator) into fresh
    // regions taken beside the old ones; then the old ones go. Memory running short leaves the
    // rows as they were and throws; goOn, when given, may stop the pass (false: as they were).
    template <typename Make>
    bool rebuild(Make make, const std::function<bool(qint64, qint64)> &goOn = {});
    // Row r rewritten where it stands with n columns of these texts (which may lie in its own
    // block) and words; the block must not grow. scratch holds the longest row's texts, views n.
    void rewriteInPlace(size_t r, int n, const CellView *texts, const uint32_t *words,
                        std::vector<char16_t> &scratch,
                        std::vector<CellView> &views) noexcept;
    // Units of the longest row's texts.
    size_t longestRow() const;
    // Whether in every region the rows' blocks lie in the rows' order.
    bool blocksInRowOrder() const;
    // What a row's block becomes without one column: worked out from the old block, read whole
    // before anything is written, so that the new block may be written over the old one (at or
    // before it: the new one is never longer). Sized for the table's columns before a pass
    // begins, so that the pass itself needs no memory.
    struct Narrowing {
        int at = 0;                      // the column that goes
        int columns = 0;                 // the columns after it (columns() - 1)
        std::vector<uint32_t> ends;      // the old block's byte ends, one a column
        std::vector<uint8_t> bytes;      // whether each of the old block's cells keeps bytes
        std::vector<uint32_t> words;     // the new block's words
        const char16_t *texts = nullptr; // the old block's texts
        uint32_t cutFrom = 0, cutTo = 0, total = 0, kept = 0;
        bool own = false;
        size_t units = 0; // the new block's; 0: the row holds nothing and needs no block
    };
    void readNarrowed(const char16_t *b, Narrowing &k) const noexcept;
    // Writes the new block at to; the units it takes are k.units.
    static void writeNarrowed(char16_t *to, const Narrowing &k) noexcept;
    // A few rows whose blocks lie out of their order (written again at a region's end: a longer
    // text, a row inserted under styled columns), set aside without the column before the other
    // rows move: their rows, each new block's units, the blocks one after another.
    struct RowsAside {
        std::vector<uint32_t> rows;
        std::vector<uint32_t> units;
        std::vector<char16_t> blocks;
    };
    // Whether all rows but a few (at most limit) lie in their order in every region: those few
    // are listed in aside.rows. Allocates; nothing changes.
    bool fewRowsOutOfOrder(RowsAside &aside, size_t limit) const;
    // aside.units and aside.blocks for aside.rows: the rows narrowed into the side buffer.
    // Allocates; nothing changes in the table.
    void setAside(RowsAside &aside, Narrowing &k) const;
    // Every row without the column, written over its old block moved down to follow the row
    // before it in its region; the rows set aside, if any, follow the others in their regions.
    // The regions give back the room left at their ends. The blocks of the rows not set aside
    // must lie in row order.
    void narrowInPlace(Narrowing &k, const RowsAside *aside = nullptr) noexcept;
    // Its steps: the rows not set aside, in their order; the rows set aside after them; the
    // regions' counts and their pages past the last block.
    struct NarrowingCursors;
    void narrowRowsInOrder(Narrowing &k, const RowsAside *aside, NarrowingCursors &cursors) noexcept;
    void placeRowsAside(const RowsAside &aside, NarrowingCursors &cursors) noexcept;
    void settleNarrowedRegions(const NarrowingCursors &cursors) noexcept;
    // What a row's block becomes with an empty column before column at: room for the old block's
    // ends and the new block's words, sized before a pass begins so that the pass itself needs no
    // memory.
    struct Widening {
        int at = 0;
        std::vector<uint32_t> ends; // byte ends
        std::vector<uint8_t> bytes;
        std::vector<uint32_t> words;
    };
    // The units row block b gains with the column; false when it would not simply gain them (its
    // words would mark no cell, so that it would drop them).
    bool widenedGrowth(const char16_t *b, const Widening &w, size_t &grow) const noexcept;
    // Writes block b with the column at to, at or after b (they may overlap): everything the new
    // block takes from the old one is read or moved before its place is written over.
    void writeWidened(char16_t *to, const char16_t *b, Widening &w) const noexcept;
    // The column inserted with each row's block widened where it lies, moved up by what the rows
    // before it in its region gained; the last rows of a region that no longer fit in it (its
    // room, the places a handle names) and a few rows out of their order follow the others in one
    // new region, the only memory taken. False (nothing changed) when the
    // rows do not allow it: more of them out of their order, or a row that would drop its words;
    // also false with stopped set when goOn stopped it. Memory running short throws with nothing
    // changed.
    bool widenInPlace(Widening &w, const std::function<bool(qint64, qint64)> &goOn, bool &stopped);
    // Its steps: what it takes, read with nothing changed (false: the rows do not allow it, or
    // goOn stopped it); the rows that move out, written to region out; the others widened where
    // they lie; the regions' counts.
    struct WideningPlan;
    bool planWidening(WideningPlan &p, const Widening &w, const std::function<bool(qint64, qint64)> &goOn,
                      bool &stopped) const;
    void moveOutWidened(const WideningPlan &p, Widening &w, uint32_t out) noexcept;
    void widenKeptRows(const WideningPlan &p, Widening &w, uint32_t out) noexcept;
    void settleWidenedRegions(const WideningPlan &p) noexcept;
    // Row r's block made with words, if it has none; the row's words then.
    char16_t *ownWords(int r);
    // Row r's block without its words when they mark no cell.
    void dropWordsIfPlain(int r) noexcept;
    void setWord(int r, int c, uint32_t word);

    // A region of blocks, one after another; taken from the front. Units of UTF-16.
    struct Region {
        char16_t *base = nullptr; // null: a free slot
        size_t room = 0;          // units
        size_t used = 0;          // units handed out from the front
        size_t live = 0;          // units of blocks still in use
        size_t bytes = 0;         // the bytes taken from the system
        bool big = false;         // a big block (BigBlocks.h), else a heap block
    };
    std::vector<Region> regions_; // by slot; slot 0 is never used, so that handle 0 is no block
    uint32_t current_ = 0;        // the slot blocks are taken from (0: none)
    size_t live_ = 0;             // units of all blocks in use
    size_t dead_ = 0;             // units of blocks let go of in regions still held

    std::vector<uint32_t> rows_;
    int cols_ = 1;
    // Each column's page for the texts it keeps as bytes: told by its first text (columnTakes).
    static constexpr uint8_t kOpenColumn = 0, kLatin1Column = 1, kKanaColumn = 2;
    std::vector<uint8_t> bytesForm_ = std::vector<uint8_t>(1, kOpenColumn);
    size_t openColumns_ = 1; // of bytesForm_
    size_t rebuildWant_ = 0; // during a rebuild, the size of each new region (units)
    RowParts scratchRow_;    // one row's parts for a write to one cell
    std::vector<CellView> scratchViews_; // a row of UTF-16 views given, as cell views
};

} // namespace model
