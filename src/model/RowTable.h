#pragma once
// The table of single-line documents, kept by row: each row's texts and check marks in one block
// (RowStore, which only the model sees: it is declared here, not included, so that an edit of the
// store recompiles the model and not the grids and windows that read the table), the headings, and
// a height per row. How a cell looks the list box grid derives from
// its column's looks when it draws; the cells, check marks, rows and headings change through
// TableModel, which tells the listeners. The table always has at least one column, as the list box
// always shows one.

#include "model/TableModel.h"

#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace model {

class RowStore;

// Row heights of a single-line document, one entry per row and never fewer than 101 (the loader,
// the saver and printing read one per row, so the list follows the rows as they are added,
// inserted, removed and sorted). Reads past the end give 0; writes past the end are dropped.
// While every entry has the same height, as in most documents, the list keeps that height and
// the count only: a million rows cost no more than one.
class RowHeightArray {
public:
    static constexpr int kMinimum = 101;

    // A write to one entry, read back as a height (past the end: dropped, read as 0).
    class Entry {
    public:
        Entry(RowHeightArray &a, int i) : a_(a), i_(i) {}
        Entry &operator=(int32_t h)
        {
            a_.set(i_, h);
            return *this;
        }
        operator int32_t() const { return a_.at(i_); }

    private:
        RowHeightArray &a_;
        int i_;
    };
    int32_t operator()(int i) const { return at(i); }
    int32_t operator[](int i) const { return at(i); }
    Entry operator()(int i) { return Entry(*this, i); }
    Entry operator[](int i) { return Entry(*this, i); }
    int32_t at(int i) const
    {
        if (i < 0 || i >= count_)
            return 0;
        return h_.empty() ? same_ : h_[size_t(i)];
    }
    int size() const { return count_; }
    void set(int i, int32_t h);
    // Entry at takes h, the list growing to hold it (new entries between are 0).
    void put(int at, int32_t h);

    void insert(int at, int32_t h);
    void remove(int at);
    void clear();
    void ensureRows(int rows);
    // The first entries these heights, the rest 0, of a list that had no rows.
    void assign(const std::vector<int> &h);
    // The same for n entries of height h.
    void assignSame(int n, int32_t h);
    // Drops entries past both the rows and the minimum.
    void fit(int rows);
    void permute(const std::vector<int> &order);
    // The heights in that order, made aside; take() puts them in place and cannot fail.
    RowHeightArray permuted(const std::vector<int> &order) const;
    void take(RowHeightArray &&h) noexcept
    {
        h_.swap(h.h_);
        std::swap(count_, h.count_);
        std::swap(same_, h.same_);
    }
    size_t bytes() const { return h_.capacity() * sizeof(int32_t); }
    // Whether the list keeps one height for all its entries.
    bool uniform() const { return h_.empty(); }

private:
    // One entry per row from here on.
    void spell();
    int count_ = kMinimum;
    int32_t same_ = 0;       // every entry's height while h_ is empty
    std::vector<int32_t> h_; // one per entry once they differ
};

class RowTable final : public TableModel {
public:
    RowTable();
    ~RowTable() override;

    int rows() const override;
    int columns() const override;
    CellView textView(int r, int c) const override;
    void textViews(const int *rows, size_t count, int c, CellView *out) const override;
    // The row's views taken from its block directly, without asking for the bounds cell by cell.
    void rowTextViews(int r, int from, CellView *views) const override;
    // Columns from..to-1 of row r (inside the table) into views[0 .. to - from).
    void rowTextViews(int r, int from, int to, CellView *views) const;
    bool check(int r, int c) const override;
    QString heading(int c) const override { return headings_.value(c); }
    int rowHeight(int r) const override { return heights_.at(r); }
    size_t bytes() const override;
    void giveBackRoom() override;
    std::unique_ptr<EmptyTexts> emptyTextsAside(const std::function<bool(qint64, qint64)> &goOn) override;

    // ---- read only, no copies (for the list box's drawing and the readers) -------------------
    // The store itself, for the model and its tests (a reader includes model/RowStore.h).
    const RowStore &cells() const { return *cells_; }
    const QStringList &headings() const { return headings_; }
    const RowHeightArray &heights() const { return heights_; }

    // Room for n rows, kept ahead of a long run of appends; the table holds what it held.
    void reserveRows(int n);

    void beginLoad(std::vector<int> heights) override;
    void beginLoadSame(int rows, int h) override;
    void loadRow(int r, const QStringView *texts, int n) override;
    void takeContent(TableModel &&from) override;
    // The bulk road of an import: a table without rows takes cells read aside whole, with n
    // columns (at least one), the first headings these (the rest numbered) and a height entry
    // per row. Listeners are not told: a table is filled this way before anything shows it.
    void takeCells(RowStore &&cells, int n, const QStringList &headings);
    // Row r's texts and marks let go of, for a table no view shows that hands its rows
    // over to another one by one (as an import does to a multi-line window): what no row needs any
    // more goes back to the system as the pass goes. Listeners are not told.
    void releaseRowCells(int r);

private:
    friend class EmptyTexts;

    // n columns (at least one), headings following: dropped ones go, new ones are numbered.
    void resizeColumns(int n);
    // Takes t's whole content in place of its own (t is left empty); the listeners, told
    // everything changed, stay.
    void adopt(RowTable &&t);

    void storeText(int r, int c, QStringView t) override;
    void storeCheck(int r, int c, bool on) override;
    void storeHeading(int c, const QString &text) override;
    void storeRowHeight(int r, int h) override { heights_.set(r, h); }
    void storeInsertRows(int at, int count, int h) override;
    void storeAppendRows(const QStringView *texts, int rowCount, int n, int h) override;
    void storeRemoveRows(int at, int count) override;
    void storePermuteRows(const std::vector<int> &order) override;
    void storeColumnCount(int n) override { resizeColumns(n); }
    void storePermuteColumnCells(const std::vector<int> &src) override;
    void storeClearRows() override;
    // Each in one pass over the rows.
    bool storeInsertColumnCells(int at, const std::function<bool(qint64, qint64)> &goOn) override;
    void storeRemoveColumnCells(int at) override;

    std::unique_ptr<RowStore> cells_; // never null
    QStringList headings_{QStringLiteral("0")};
    RowHeightArray heights_;
};

} // namespace model
