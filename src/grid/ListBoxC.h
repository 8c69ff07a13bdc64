#pragma once
// The list box as the single-line grid uses it: the members that window code written for both
// grid kinds reaches on either grid, so that the single-line window makes the same calls as the
// multi-line one. Here they carry data for the windows and do nothing to the display.

#include "fw/ListBox.h"

#include <cstdint>
#include <vector>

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
    int ubound() const { return size() - 1; }

    void insert(int at, int32_t h);
    void remove(int at);
    void clear();
    void ensureRows(int rows);
    // Drops entries past both the rows and the minimum.
    void fit(int rows);
    void permute(const std::vector<int> &order);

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

class ListBoxC : public fw::ListBox {
public:
    explicit ListBoxC(QWidget *parent = nullptr);

    int32_t MultiLine = 0;   // mirrors the canvas grid's property; unused here
    int32_t xDrawMode = 0;   // written by the window as it writes the canvas grid's
    RowHeightArray RowHeight;
    int32_t xHighLight = 0;  // written by the window's selection code

    // The canvas grid recomputes its total height here; the list box has nothing to do.
    virtual void xRowHeightRefresh() {}

    void AddRow(const QString &text) override;
    void InsertRow(int row, const QString &text, int indent = 0) override;
    void RemoveRow(int row) override;
    void DeleteAllRows() override;

protected:
    void rowsPermuted(const std::vector<int> &order) override;
};
