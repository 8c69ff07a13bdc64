#pragma once
// The table of multi-line documents, kept by column: each column's texts in one block
// (ColumnStore), the check marks, and the row heights with their running sums. How a cell looks
// (its type, alignment, borders) is not kept here: the canvas grid derives it from its column's
// looks when it draws. Every change of cells, check marks, rows, heights and columns goes through
// TableModel, which tells the listeners.
//
// The stores may be wider than columns() (a lowered column count keeps the cells of the columns
// dropped until a row operation), never narrower once a row operation ran.

#include "model/Array2D.h"
#include "model/RowFit.h"
#include "model/RowHeightList.h"
#include "model/TableModel.h"
#include "model/ColumnStore.h"

#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace model {

class ColumnTable : public TableModel {
public:
    ColumnTable() = default;

    int rows() const override { return rowCount_; }
    int columns() const override { return columnCount_; }
    CellView textView(int r, int c) const override { return contains(r, c) ? cells_.view(r, c) : CellView(); }
    void textViews(const int *rows, size_t count, int c, CellView *out) const override
    {
        cells_.views(rows, count, c < columnCount_ ? c : -1, out);
    }
    // The row's views from the store directly, its bounds asked once.
    void rowTextViews(int r, int from, CellView *views) const override
    {
        const bool in = r >= 0 && r < rowCount_;
        for (int c = from; c < columnCount_; ++c)
            views[c - from] = in ? cells_.view(r, c) : CellView();
    }
    bool check(int r, int c) const override { return contains(r, c) && checks_(r, c); }
    QString heading(int c) const override { return headings_.value(c); }
    int rowHeight(int r) const override { return heights_.at(r); }
    size_t bytes() const override;
    void giveBackRoom() override { cells_.fitBlocks(); }
    std::unique_ptr<EmptyTexts> emptyTextsAside(const std::function<bool(qint64, qint64)> &goOn) override;

    // A text given as a string, as TableModel::setText: a long one keeps the string's block
    // (ColumnStore::set), so that storing a huge cell's edit copies nothing.
    using TableModel::setText;
    void setText(int r, int c, const QString &t)
    {
        if (!contains(r, c) || textView(r, c) == CellView(t))
            return;
        cells_.set(r, c, t);
        tellCells(r, c, r, c);
    }

    // ---- the stores, read only ----------------------------------------------------------------
    // For the draw loops and the readers (saving, printing, export): references to the stores
    // themselves, no copies. The stores may be wider than columns() and keep rows of their own
    // past rows() (see above); the cell readers of TableModel read within the table only.
    const int &rowCountRef() const { return rowCount_; }
    const ColumnStore &cellTexts() const { return cells_; }       // lines separated by CR
    const Array2D<Flag> &checkMarks() const { return checks_; }   // of check-box cells
    const RowHeightList &heights() const { return heights_; }                   // one per row
    const QStringList &headings() const { return headings_; }

    // ---- row heights that follow the texts ----------------------------------------------------
    // The heights are the document's, as its texts are: a save writes them. The table fits them
    // to the document's rule (RowFit: its row height mode and its font's line height), so a fit
    // that changes a height is a change of the document like an edit (the stamp moves, a saved
    // document becomes changed), and one that changes none is no change at all; either way the
    // listeners hear once that the rows' cells changed, and only when some height differs. The
    // file a save writes so depends on the document and what its person did, never on whether,
    // or in which window, a fit ran.
    //
    // The rule is applied at the end of every command and on every resize, mostly as it was, and
    // a table may hold millions of rows: so the table remembers the rule and the column count it
    // last fitted every row to, and while those stay the same it fits only the rows whose texts or
    // heights changed since (it notes them); the result is the same as fitting every row again.
    // A rule that sets no heights (mode 2) leaves every row as it is.
    void fitRowHeights(const RowFit &fit);
    // Where rows follow their lines (mode 1): row r as tall as its lines now, taller or lower
    // than it stands (a text stored). True when its height changed.
    bool fitRowHeight(const RowFit &fit, int r);
    // Where rows follow their lines (mode 1): row r at least as tall as `lines` lines (an editor's
    // lines as they are typed); only growth. True when it grew.
    bool growRowHeight(const RowFit &fit, int r, int lines);
    // The spans of rows (sorted, disjoint, within the heights' length) whose heights, and with
    // texts their texts too, changed since the last fit.
    std::vector<ChangedRows::Span> rowsChangedSinceFit(bool texts) const;

    void beginLoad(std::vector<int> heights) override;
    void beginLoadSame(int rows, int h) override;
    void loadRow(int r, const QStringView *texts, int n) override;
    // The same from another table's views: a Latin-1 text stays one byte a character.
    void loadRow(int r, const CellView *texts, int n);
    void takeContent(TableModel &&from) override;

private:
    friend class EmptyTexts;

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
    // Takes t's whole content in place of its own (t is left empty); the listeners, told
    // everything changed, stay.
    void adopt(ColumnTable &&t);
    // The heights a fit worked out: every row h; row r heights[r] (the list as long as the
    // heights); some rows, each pair a row and its height.
    void putRowHeights(int h);
    void putRowHeights(std::vector<int> heights);
    void putRowHeights(const std::vector<std::pair<int, int>> &rowHeights);
    // Forgets the rows noted as changed and tells of the fit of rows first..last (none: first
    // past last).
    void fitted(int first, int last);
    // The largest number of lines among row r's cells (0 when all are empty).
    int linesOfRow(int r) const;

    void storeText(int r, int c, QStringView t) override { cells_.set(r, c, t); }
    void storeCheck(int r, int c, bool on) override { checks_(r, c) = on; }
    void storeHeading(int c, const QString &text) override;
    void storeRowHeight(int r, int h) override { heights_.set(r, h); }
    void storeInsertRows(int at, int count, int h) override;
    void storeAppendRows(const QStringView *texts, int rowCount, int n, int h) override;
    void storeRemoveRows(int at, int count) override;
    void storePermuteRows(const std::vector<int> &order) override;
    void storeColumnCount(int n) override;
    void storePermuteColumnCells(const std::vector<int> &src) override;
    void storeClearRows() override;

    int rowCount_ = 0;                     // rows
    int columnCount_ = 0;                  // columns shown
    ColumnStore cells_{1, 1};              // texts, lines separated by CR
    Array2D<Flag> checks_{1, 1};           // check marks of check-box cells
    RowHeightList heights_;                // one per row
    QStringList headings_;
    // What fitRowHeights last fitted every row to. The rows written since are noted as changed,
    // all of them when the stores were taken whole (a load, a reset: ChangedRows).
    struct LastFit {
        bool valid = false;
        int mode = 0;
        int lineHeight = 0;
        int columns = 0;
    } lastFit_;
};

// The rows a text import read, handed over to a table kept by column, each row of the given
// height, with the rows' headings and column looks. Each row's cells go as soon as the columns
// hold its texts, so that rows and columns lie in memory together only a region of rows at a
// time; the rows are left empty.
class RowTable;
std::unique_ptr<ColumnTable> columnsFromRows(RowTable &rows, int32_t rowHeight);

} // namespace model
