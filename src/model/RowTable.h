#pragma once
// The table of single-line documents, kept by row: each row's texts and looks in one block
// (ListBoxCells), the headings, and a height per row. The list box grid draws it and puts the
// columns' looks on its cells directly; the cells, check marks, rows and headings change through
// TableModel, which tells the listeners. The table always has at least one column, as the list box
// always shows one.

#include "model/ListBoxCells.h"
#include "model/TableModel.h"

#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

namespace model {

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

class RowTable : public TableModel {
public:
    RowTable() = default;

    ListBoxCells cells;
    QStringList headings{QStringLiteral("0")};
    RowHeightArray heights;

    int rows() const override { return cells.rows(); }
    int columns() const override { return cells.columns(); }
    QStringView textView(int r, int c) const override { return contains(r, c) ? cells.text(r, c) : QStringView(); }
    bool rowTextsView(int r, QStringView &all) const override
    {
        all = r >= 0 && r < rows() ? cells.rowTexts(r) : QStringView();
        return true;
    }
    bool check(int r, int c) const override { return contains(r, c) && cells.check(r, c); }
    int cellBorderRight(int r, int c) const override { return contains(r, c) ? cells.look(r, c).borderR : 0; }
    int cellBorderBottom(int r, int c) const override { return contains(r, c) ? cells.look(r, c).borderB : 0; }
    QString heading(int c) const override { return headings.value(c); }
    int rowHeight(int r) const override { return heights.at(r); }
    size_t bytes() const override { return cells.bytes() + heights.bytes(); }
    void giveBackRoom() override { cells.fitBlocks(); }

    // n columns (at least one), headings following: dropped ones go, new ones are numbered.
    void resizeColumns(int n);

    void beginLoad(std::vector<int> heights) override;
    void beginLoadSame(int rows, int h) override;
    void loadRow(int r, const QStringView *texts, int n) override;
    // Takes t's whole content in place of its own (t is left empty); the listeners, told
    // everything changed, stay.
    void adopt(RowTable &&t);

protected:
    void storeText(int r, int c, QStringView t) override { cells.setText(r, c, t); }
    void storeCheck(int r, int c, bool on) override { cells.setCheck(r, c, on); }
    void storeBorders(int r, int c, int right, int bottom) override;
    void storeHeading(int c, const QString &text) override;
    void storeRowHeight(int r, int h) override { heights.set(r, h); }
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
};

} // namespace model
