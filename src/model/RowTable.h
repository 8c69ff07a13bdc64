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
#include <vector>

namespace model {

// Row heights of a single-line document, one entry per row and never fewer than 101 (the loader,
// the saver and printing read one per row, so the list follows the rows as they are added,
// inserted, removed and sorted). Reads past the end give 0; writes past the end are dropped.
class RowHeightArray {
public:
    RowHeightArray() : h_(kMinimum, 0) {}
    static constexpr int kMinimum = 101;

    int32_t operator()(int i) const { return at(i); }
    int32_t &operator()(int i) { return ref(i); }
    int32_t operator[](int i) const { return at(i); }
    int32_t &operator[](int i) { return ref(i); }
    int32_t at(int i) const { return i >= 0 && i < size() ? h_[size_t(i)] : 0; }
    int size() const { return int(h_.size()); }

    void insert(int at, int32_t h);
    void remove(int at);
    void clear();
    void ensureRows(int rows);
    // Drops entries past both the rows and the minimum.
    void fit(int rows);
    void permute(const std::vector<int> &order);
    // The heights in that order, made aside; take() puts them in place and cannot fail.
    std::vector<int32_t> permuted(const std::vector<int> &order) const;
    void take(std::vector<int32_t> &&h) noexcept { h_.swap(h); }
    size_t bytes() const { return h_.capacity() * sizeof(int32_t); }

private:
    int32_t &ref(int i)
    {
        if (i >= 0 && i < size())
            return h_[size_t(i)];
        scratch_ = 0;
        return scratch_;
    }
    std::vector<int32_t> h_;
    int32_t scratch_ = 0;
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
    void loadRow(int r, const QStringView *texts, int n) override;
    // Takes t's whole content in place of its own (t is left empty); the listeners, told
    // everything changed, stay.
    void adopt(RowTable &&t);

protected:
    void storeText(int r, int c, QStringView t) override { cells.setText(r, c, t); }
    void storeCheck(int r, int c, bool on) override { cells.setCheck(r, c, on); }
    void storeBorders(int r, int c, int right, int bottom) override;
    void storeHeading(int c, const QString &text) override;
    void storeRowHeight(int r, int h) override { heights[r] = h; }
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
