#pragma once
// The decimal places an automatic decimal-point column shows: the widest fraction among its
// cells. Worked out once by a pass over the column, then kept as the cells change, so that
// leaving an edited cell of a million-row column looks at that cell alone: each row's fraction
// width is kept (a byte a row, for the columns asked about only) with how many rows have each
// width, and the widest is the highest width some row has; a narrower cell in place of the
// widest one needs no pass to find the next widest. Changes the fit cannot follow row by row (the
// rows took a new order, the columns changed, everything changed) make the next question pass
// over the column again.

#include "model/TableListener.h"

#include <array>
#include <cstdint>
#include <vector>

namespace model {

class CellView; // model/CellView.h
class TableModel;

// The bytes the fraction of a number in text takes as the document stores it: what stands
// between its first '.' and the next one (or the end), ASCII and half-width katakana a byte each,
// any other character two (a surrogate pair as one character); 0 without a '.'.
int fractionBytes(CellView text);

class DecimalFit final : public TableListener {
public:
    // Widths from kCap on count as kCap: a column with a fraction that wide is made left-aligned
    // (63 places at most are shown).
    static constexpr int kCap = 64;

    // Follows table's changes from now on until destroyed; table must outlive it.
    explicit DecimalFit(TableModel &table);
    ~DecimalFit() override;
    DecimalFit(const DecimalFit &) = delete;
    DecimalFit &operator=(const DecimalFit &) = delete;

    // The widest fraction of column c's cells (fractionBytes, at most kCap); 0 for a column the
    // table does not have.
    int widest(int c);

    void cellsChanged(int r1, int c1, int r2, int c2) override;
    void rowsInserted(int at, int count) override;
    void rowsRemoved(int at, int count) override;
    void rowsPermuted() override { forget(); }
    void columnsChanged() override { forget(); }
    void reset() override { forget(); }

private:
    struct Column {
        bool known = false;              // width and count describe the column's cells
        std::vector<uint8_t> width;      // each row's fraction bytes, at most kCap
        std::array<int, kCap + 1> count; // how many rows have each width
    };
    // Column c worked out from every row.
    void fit(Column &col, int c);
    // Rows r1..r2 of a known column c read again.
    void reread(Column &col, int c, int r1, int r2);
    void forget() noexcept;
    int widthOf(int r, int c) const;

    TableModel &table_;
    std::vector<Column> columns_; // by column; only those asked about are known
};

} // namespace model
