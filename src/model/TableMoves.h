#pragma once
// What a change of the rows' order or of the columns did, as the table tells its listeners: a
// view that keeps positions (the editor's cell, a selection) moves them with it, as a persistent
// index follows a Qt model.

#include <vector>

namespace model {

// The rows' new order: row r now holds what row oldRow(r) held. A listener that only redraws
// reads nothing of it; one that keeps a few positions maps them with newRow, whose inverse is
// worked out once, on the first call, for every listener of the change.
class RowOrder {
public:
    explicit RowOrder(const std::vector<int> &order) : order_(order) {}
    RowOrder(const RowOrder &) = delete;
    RowOrder &operator=(const RowOrder &) = delete;

    int rows() const { return int(order_.size()); }
    // The row that row r was before (-1 outside the table).
    int oldRow(int r) const { return r >= 0 && r < rows() ? order_[size_t(r)] : -1; }
    // Where the row that was row old is now (-1 outside the table).
    int newRow(int old) const
    {
        if (old < 0 || old >= rows())
            return -1;
        if (inverse_.empty()) {
            inverse_.resize(order_.size());
            for (size_t r = 0; r < order_.size(); ++r)
                inverse_[size_t(order_[r])] = int(r);
        }
        return inverse_[size_t(old)];
    }

private:
    const std::vector<int> &order_;
    mutable std::vector<int> inverse_;
};

// Where the columns went: column c now holds what column oldColumn(c) held (-1: a column that is
// new). A change of headings or looks alone leaves every column where it was.
class ColumnMoves {
public:
    explicit ColumnMoves(const std::vector<int> &from) : from_(from) {}
    ColumnMoves(const ColumnMoves &) = delete;
    ColumnMoves &operator=(const ColumnMoves &) = delete;

    int columns() const { return int(from_.size()); }
    int oldColumn(int c) const { return c >= 0 && c < columns() ? from_[size_t(c)] : -1; }
    // Where the column that was column old is now (-1: it went). A table has few columns.
    int newColumn(int old) const
    {
        for (size_t c = 0; old >= 0 && c < from_.size(); ++c)
            if (from_[c] == old)
                return int(c);
        return -1;
    }

private:
    const std::vector<int> &from_;
};

} // namespace model
