#pragma once
// The cells of the list box, kept so that a cell costs what its text costs.
//
// Each row is one block: for every column the end of its text and the index of its look, then
// the texts of the row's cells back to back in UTF-16. A row whose cells are all empty and plain
// holds no block at all. The blocks lie one after another in a few large regions, not each in a
// heap block of its own: a row costs no more than its bytes and a word for its size, a long table
// lies in huge pages, and the rows can be laid out again in their order (after a sort, or when
// replaced rows leave too much dead room), so that a pass over the rows reads memory in its
// order, as in a fresh table. Emptied, the table gives its regions back to the system at once. The looks (type, alignment, offset, borders, font styles) are few
// and shared: a cell stores an index into a palette of distinct looks, and its check mark in the
// index's top bit, since the check mark moves with the text while the look stays in its place.
//
// Texts are read as views into the row's block: a view holds until that row is next written.

#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace model {

struct CellLook {
    int32_t alignOffset = 0;
    int8_t type = 0;
    int8_t align = 0;
    int8_t borderR = 0;
    int8_t borderB = 0;
    uint8_t styles = 0; // bit 1 bold, 2 italic, 3 underline
    bool operator==(const CellLook &o) const
    {
        return alignOffset == o.alignOffset && type == o.type && align == o.align && borderR == o.borderR &&
               borderB == o.borderB && styles == o.styles;
    }
};

class ListBoxCells {
public:
    ListBoxCells();
    ~ListBoxCells();
    ListBoxCells(const ListBoxCells &) = delete;
    ListBoxCells &operator=(const ListBoxCells &) = delete;

    int rows() const { return int(rows_.size()); }
    int columns() const { return cols_; }
    // Every row takes n cells: new ones empty and plain, dropped ones gone with their content.
    void setColumns(int n);
    void reserveRows(size_t n) { rows_.reserve(n); }
    // The row table no bigger than its rows (after rows appended without a count known first);
    // a long load of rows ends here.
    void fitRows();
    // Every row's block no bigger than what it holds, after columns were made and taken away
    // again: a road for memory running short, not for every column command.
    void fitBlocks();
    // An empty, plain row before row at (at == rows() appends).
    void insertRow(int at);
    // A row of these texts (missing ones empty), appended; the first n cells' texts only.
    void appendRow(const QStringView *texts, int n);
    // count empty, plain rows at the end.
    void appendEmptyRows(int count);
    // Row r holds these texts (the first n cells; the others empty), plain and unchecked.
    void setRowTexts(int r, const QStringView *texts, int n);
    void removeRow(int at);
    void clear();
    // This table's cells for the other's, in no time.
    void swap(ListBoxCells &other) noexcept;
    // Row i takes what row order[i] held; order is a permutation of 0..rows()-1.
    void permuteRows(const std::vector<int> &order);
    // Moves texts and check marks between columns in every row: column c takes what column src[c]
    // held (src[c] < 0: empty, unchecked); the looks stay where they are.
    void permuteTexts(const std::vector<int> &src);
    // A column before column at, in one pass over the rows: what setColumns(columns() + 1) then
    // permuteTexts moving the texts from at on one place right leave (the looks stay where they
    // are; the last column's is plain). goOn, when given, is asked before each row with the
    // rows done and all of them; false stops the pass and leaves the cells as they were, and
    // the answer is false.
    bool insertColumn(int at, const std::function<bool(qint64, qint64)> &goOn = {});
    // Column at's texts and check marks gone, the later ones moved one place left, the last
    // column dropped, in one pass over the rows: what permuteTexts moving them, then
    // setColumns(columns() - 1), leave (the looks stay where they are).
    void removeColumn(int at);

    // Reads and writes inside the table only (the caller checks the bounds).
    QStringView text(int r, int c) const
    {
        const uint32_t *b = rows_[size_t(r)];
        if (!b)
            return {};
        const uint32_t start = c ? b[c - 1] : 0;
        return QStringView(chars(b) + start, qsizetype(b[c] - start));
    }
    void setText(int r, int c, QStringView t);
    // The texts of all the row's cells, back to back.
    QStringView rowTexts(int r) const
    {
        const uint32_t *b = rows_[size_t(r)];
        return b ? QStringView(chars(b), qsizetype(textLength(b))) : QStringView();
    }
    bool check(int r, int c) const
    {
        const uint32_t *b = rows_[size_t(r)];
        return b && (b[cols_ + c] & kCheckBit);
    }
    void setCheck(int r, int c, bool on);
    const CellLook &look(int r, int c) const
    {
        const uint32_t *b = rows_[size_t(r)];
        return palette_[b ? (b[cols_ + c] & ~kCheckBit) : 0];
    }
    void setLook(int r, int c, const CellLook &l);
    // Every row's look in column c changed as change[c] changes it, for the first change.size()
    // columns, in one pass over the rows; each change runs once per distinct look, not per row.
    void changeColumnLooks(const std::vector<std::function<void(CellLook &)>> &change);

    // Bytes held: the row table, the regions' bytes taken so far and the palette.
    size_t bytes() const;
    // The rows' blocks laid out again in row order in new regions; the old ones go back to the
    // system. Memory running short leaves the rows where they are (as they were, or some moved).
    void layOutInRowOrder() noexcept;

private:
    static constexpr uint32_t kCheckBit = 0x80000000u;
    const char16_t *chars(const uint32_t *b) const { return reinterpret_cast<const char16_t *>(b + 2 * cols_); }
    char16_t *chars(uint32_t *b) const { return reinterpret_cast<char16_t *>(b + 2 * cols_); }
    uint32_t textLength(const uint32_t *b) const { return b && cols_ ? b[cols_ - 1] : 0; }
    // A new block for a row of textChars UTF-16 units (words for cols_ columns); not filled.
    uint32_t *allocate(uint32_t textChars);
    // A new block of bytes bytes (a multiple of 4).
    uint32_t *allocateBytes(size_t bytes);
    // The block b's bytes go back to its region; a region no block uses any more goes back.
    void release(uint32_t *b) noexcept;
    // The bytes a block may hold.
    static size_t usable(const uint32_t *b) { return b[-1]; }
    // The row's block moved to one of at least bytes bytes, its content kept.
    void grow(uint32_t *&b, size_t bytes);
    // Lays the rows out again when replaced blocks outweigh the live ones.
    void tidy() noexcept;
    void freeRegions() noexcept;
    // The region at base goes back when no block lies in it and blocks are no longer taken
    // from it.
    void dropIfEmpty(const char *base) noexcept;
    // A row's block holding these texts (the first n cells), plain; null when all are empty.
    uint32_t *makeRow(const QStringView *texts, int n);
    // The row's block, made when the row had none.
    uint32_t *block(int r);
    void setWord(int r, int c, uint32_t word);
    uint32_t lookIndex(const CellLook &l);

    struct LookHash {
        size_t operator()(const CellLook &l) const
        {
            return std::hash<uint64_t>()((uint64_t(uint32_t(l.alignOffset)) << 32) ^
                                         (uint64_t(uint8_t(l.type)) << 24) ^ (uint64_t(uint8_t(l.align)) << 16) ^
                                         (uint64_t(uint8_t(l.borderR)) << 8) ^ uint64_t(uint8_t(l.borderB)) ^
                                         (uint64_t(l.styles) << 28));
        }
    };

    // A region of blocks, each block after a word that holds its size; taken from the front.
    struct Region {
        char *base = nullptr;
        size_t room = 0;  // bytes
        size_t used = 0;  // bytes handed out from the front
        size_t live = 0;  // bytes of blocks still in use
        bool big = false; // a big block (BigBlocks.h), else a heap block
    };
    std::vector<Region> regions_;   // ordered by base
    const char *current_ = nullptr; // the base of the region blocks are taken from
    size_t live_ = 0;               // bytes of all blocks in use
    size_t dead_ = 0;               // bytes of blocks let go of in regions still held

    std::vector<uint32_t *> rows_;
    int cols_ = 1;
    std::vector<CellLook> palette_;
    std::unordered_map<CellLook, uint32_t, LookHash> index_;
    // The last looks asked for: bulk passes give a run of cells the same look or two.
    struct Recent {
        CellLook look;
        uint32_t index = 0;
    };
    Recent recent_[4];
    unsigned recentNext_ = 0;
};

} // namespace model
