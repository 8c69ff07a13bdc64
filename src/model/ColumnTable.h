#pragma once
// The table of multi-line documents, kept by column: each column's texts in one block
// (TextTable), the per-cell looks as runs down a column (LookArray), the check marks, and the row
// heights with their running sums. The canvas grid draws it and puts the columns' looks on its
// cells directly (looks derived from the columns, nothing of the document's own); every change of
// cells, check marks, rows, heights and columns goes through TableModel, which tells the listeners.
//
// The stores may be wider than columns() (a lowered column count keeps the cells of the columns
// dropped until a row operation), never narrower once a row operation ran.

#include "model/Array2D.h"
#include "model/LookArray.h"
#include "model/RowHeightList.h"
#include "model/TableModel.h"
#include "model/TextTable.h"

#include <QStringList>

namespace model {

class ColumnTable : public TableModel {
public:
    ColumnTable() = default;

    int rowCount = 0;                  // rows (the grid's ListCount)
    int columnCount = 0;               // columns shown (the grid's ColumnCount)
    TextTable cells{1, 1};             // texts, lines separated by CR
    Array2D<Flag> checks{1, 1};        // check marks of check-box cells
    LookArray<int> cellType{1, 1};     // 0 text, 2 check box
    LookArray<int> alignment{1, 1};    // 1 left, 2 centre, 3 right, 4 decimal point, 0 left
    LookArray<int> alignmentOffset{1, 1}; // pixel offset for decimal-point alignment
    LookArray<int> bordersRight{1, 1};    // border code of the cell's vertical line
    LookArray<int> bordersBottom{1, 1};   // border code of the cell's horizontal line
    RowHeightList heights;             // one per row
    QStringList headings;

    int rows() const override { return rowCount; }
    int columns() const override { return columnCount; }
    QStringView textView(int r, int c) const override { return contains(r, c) ? cells.view(r, c) : QStringView(); }
    bool check(int r, int c) const override { return contains(r, c) && checks(r, c); }
    int cellBorderRight(int r, int c) const override { return contains(r, c) ? bordersRight(r, c) : 0; }
    int cellBorderBottom(int r, int c) const override { return contains(r, c) ? bordersBottom(r, c) : 0; }
    QString heading(int c) const override { return headings.value(c); }
    int rowHeight(int r) const override { return heights.at(r); }
    size_t bytes() const override;
    void giveBackRoom() override { cells.fitBlocks(); }

    // Every per-cell store to rows 0..lastRow and columns 0..lastColumn.
    void redim(int lastRow, int lastColumn);
    // count empty rows before row at in every per-cell store (not the heights, not the count),
    // all or none of them.
    void insertStoreRows(int at, int count);
    void removeStoreRows(int at, int count);
    // A heading for every column up to n, numbered as the grid numbers new ones.
    void extendHeadings(int n);

    // Row i of every store (the heights too) takes what row order[i] held, all or none of them
    // (order a permutation of the stores' rows).
    void permuteStoreRows(const std::vector<int> &order);

    void beginLoad(std::vector<int> heights) override;
    void beginLoadSame(int rows, int h) override;
    void loadRow(int r, const QStringView *texts, int n) override;
    // Takes t's whole content in place of its own (t is left empty); the listeners, told
    // everything changed, stay.
    void adopt(ColumnTable &&t);

protected:
    // One empty row before row at in every per-cell store but the texts, all or none of them.
    void insertLookRow(int at);
    void removeLookRow(int at);
    void storeText(int r, int c, QStringView t) override { cells.set(r, c, t); }
    void storeCheck(int r, int c, bool on) override { checks(r, c) = on; }
    void storeBorders(int r, int c, int right, int bottom) override;
    void storeClearColumnBorders(int c) override;
    void storeHeading(int c, const QString &text) override;
    void storeRowHeight(int r, int h) override { heights.set(r, h); }
    void storeInsertRows(int at, int count, int h) override;
    void storeAppendRows(const QStringView *texts, int rowCount, int n, int h) override;
    void storeRemoveRows(int at, int count) override;
    void storePermuteRows(const std::vector<int> &order) override;
    void storeColumnCount(int n) override;
    void storePermuteColumnCells(const std::vector<int> &src) override;
    void storeClearRows() override;
};

} // namespace model
