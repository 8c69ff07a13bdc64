#pragma once
// The document's data: cells (text and check mark), headings, column looks and row heights,
// with the row and column operations. No widget: a grid is a view of one, and saving, loading,
// import, export and printing read and write the model, not the grid.
//
// Two kinds keep the cells in two layouts, each fit for its grid: ColumnTable (multi-line
// documents, texts in one block per column) and RowTable (single-line documents, one block per
// row). Both answer this interface.
//
// Indices outside the table read empty/0 and writes there are dropped. A text view stays valid
// until the next write to the table.
//
// Every change of cells, check marks, headings, row heights, rows and columns goes
// through the operations below, which tell the listeners; the grids' own roads (the editor's
// commit, row insert and remove, sort) take them too, so a second view or the document hears
// what the grid does. The stores are the kinds' own: a view reads them through const accessors
// and writes through these operations, each of which moves the stamp and tells each listener
// once. The column looks are read through looks() and written by setColumnLook or
// setColumnLooks, which change the table as any other change does. The document font and the
// border codes every cell is drawn with are the document's settings (model::TableDocument), not
// the table's; the document tells the table's views when they change. How each cell is drawn
// (check box or text, alignment, decimal point's place, borders, styles) the views derive from
// these when they draw: the table keeps nothing of it.

#include "model/ColumnLooks.h"
#include "model/TableListener.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace model {

class CellRollback;
class CellView; // model/CellView.h, for those who read the cells
class EmptyTexts;
class Transaction;

class TableModel {
public:
    virtual ~TableModel();
    TableModel() = default;
    TableModel(const TableModel &) = delete;
    TableModel &operator=(const TableModel &) = delete;

    // ---- the whole table -------------------------------------------------------------------
    // The column looks (width, colour, alignment, ...).
    const ColumnLooks &looks() const { return looks_; }
    // Column c takes these looks (a column's settings, saved with the document): the table
    // changes as by any other change, and the listeners hear looksChanged once. Nothing happens
    // when the looks do not describe column c.
    void setColumnLook(int c, const ColumnLook &look);
    // Every column's looks at once (a column command's, made aside): taken in without
    // allocating, told as setColumnLook is.
    void setColumnLooks(ColumnLooks looks);

    virtual int rows() const = 0;
    virtual int columns() const = 0;
    bool contains(int r, int c) const { return r >= 0 && c >= 0 && r < rows() && c < columns(); }

    // ---- cells -----------------------------------------------------------------------------
    virtual CellView textView(int r, int c) const = 0;
    // Column c's texts in rows[0 .. count) (each inside the table), as textView gives them, into
    // out: a pass that reads rows far apart (a sort's ties) lets the table fetch them together.
    virtual void textViews(const int *rows, size_t count, int c, CellView *out) const;
    QString text(int r, int c) const;
    // Row r's cell texts from column `from` (0 or more) on, each as textView gives it (in the form the table
    // keeps it), into views[0 .. columns() - from): a pass over many rows, such as a search, reads
    // a row at one call. Valid as textView's views are.
    virtual void rowTextViews(int r, int from, CellView *views) const;
    // The text the cell holds already is no change: the stamp stays and no listener is told.
    void setText(int r, int c, QStringView t);
    virtual bool check(int r, int c) const = 0;
    void setCheck(int r, int c, bool on);
    // Every cell of column c emptied (Texts) or unchecked (Marks), told as one change of the
    // column's cells. Whole or not at all: memory running out part way puts back what went.
    enum class ColumnPart { Texts,
                            Marks };
    void clearColumn(int c, ColumnPart part);

    virtual QString heading(int c) const = 0;
    void setHeading(int c, const QString &text);

    // ---- rows ------------------------------------------------------------------------------
    virtual int rowHeight(int r) const = 0;
    void setRowHeight(int r, int h);
    // count empty rows of height h before row at (at == rows() appends).
    void insertRows(int at, int count, int h);
    // Rows of these texts (row i's texts at texts[i * n .. i * n + n - 1]; columns past n empty)
    // at the end, each of height h: the road of a bulk import.
    void appendRows(const QStringView *texts, int rowCount, int n, int h);
    void removeRows(int at, int count);
    // Row r of the result is old row order[r]; order must be a permutation of 0..rows()-1.
    void permuteRows(const std::vector<int> &order);

    // ---- columns ---------------------------------------------------------------------------
    // n columns: new ones empty with default headings, dropped ones gone with their cells. The
    // looks are the caller's to size (they may describe no columns while the table shows one).
    void setColumnCount(int n);
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // Cell texts and check marks move between columns: column c takes what column src[c] held
    // (src[c] < 0: empty and unchecked). The headings and looks stay where they are.
    void permuteColumnCells(const std::vector<int> &src);
#endif
    // Whole columns move: cells, headings and looks; src a permutation of 0..columns()-1.
    void permuteColumns(const std::vector<int> &src);
    // A column before at, empty, default heading, default looks of width w.
    void insertColumn(int at, int w);
    void removeColumn(int at);
    // Column from, with its cells, heading and looks, moves to index to; the ones between shift
    // by one. Whole or not at all, as permuteColumns.
    void moveColumn(int from, int to);
    // The cells' part of a column inserted before at (at == columns() appends): a column of
    // empty, unchecked cells, the later ones one place right, and a numbered heading at the end;
    // the headings, the column looks and the looks a store keeps per cell stay where they are.
    // In one pass over the rows where the store can. goOn, when given, is asked now and then
    // with the rows done and all of them; false stops the insert with the cells as they were,
    // and the answer is false. Memory running out leaves them as they were too.
    bool insertColumnCells(int at, const std::function<bool(qint64, qint64)> &goOn = {});
    // The cells' part of column at removed: the later ones one place left, the last column
    // dropped with its heading. The only column stays (a table goes without columns by a clear).
    void removeColumnCells(int at);

    // No rows; the columns, headings and looks stay.
    void clearRows();

    // ---- the bulk road of a load -----------------------------------------------------------
    // A table without rows takes rows of these heights, every cell empty; then loadRow gives
    // each row its texts (the first n columns), once per row, rows in order. Listeners are not
    // told: a table is filled this way before anything shows it.
    virtual void beginLoad(std::vector<int> heights) = 0;
    // The same for rows that all have height h: no list of a height a row is made to say so.
    virtual void beginLoadSame(int rows, int h) = 0;
    virtual void loadRow(int r, const QStringView *texts, int n) = 0;

    // ---- listeners -------------------------------------------------------------------------
    void addListener(TableListener *l);
    void removeListener(TableListener *l);

    // Changes made while a batch is open are told once, when the last open batch closes: changes
    // of cells only as one cellsChanged over the block they span; one change of the rows alone
    // as itself (rows inserted each after the last are one insert, texts then written into the
    // new rows are part of it); changes of the columns (with or without cells: a view reads every cell again
    // after columnsChanged) as one columnsChanged; any other mix as one reset; and a change of
    // the looks as one looksChanged after those.
    // A command that writes many cells opens one, so that a view reacts once, not per cell.
    // Telling the listeners may itself run out of memory. A batch closes without throwing: the
    // failure is kept instead, for the command to check (close() answers false) and for whoever
    // runs the command (takeListenersFailure(), which the program's command runner asks after
    // every command and turns into the shortage message), unless the batch closes while another
    // failure is already on its way out, which is told instead. The table itself is whole either
    // way; only a listener may have missed the change.
    class Batch {
    public:
        explicit Batch(TableModel &t) : t_(t), unwinding_(std::uncaught_exceptions()) { ++t_.batch_; }
        ~Batch() { close(); }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
        // Closes the batch now (once; later calls and the destructor do nothing more). False
        // when telling the listeners failed.
        bool close() noexcept;

    private:
        TableModel &t_;
        int unwinding_; // failures on their way out when it opened
        bool open_ = true;
        bool failed_ = false;
    };
    // Whether telling the listeners at a batch's close failed since the last call (process-wide:
    // the tables live on the main thread), and forgets it.
    static bool takeListenersFailure() { return std::exchange(listenersFailed_, false); }

    // What the table holds, told apart: every change of cells, rows or columns takes a stamp
    // never given before, and a road that put back everything it changed since it read the
    // stamp gives that stamp back (putBackTo), the listeners told that the cells changed again
    // (in a batch, at its close). Two moments with the same stamp see the same table: a
    // document knows whether a change stands after a command stopped. Putting back is for the
    // model's own whole-or-none roads (CellRollback, EmptyTexts, Transaction).
    uint64_t stamp() const { return stamp_; }

    // Heap bytes the cells hold (texts, checks, looks per cell, row heights).
    virtual size_t bytes() const = 0;
    // Gives back the room the stores keep beyond what they hold, where a kind can do so cheaply;
    // after a command that ran out of memory was undone.
    virtual void giveBackRoom() {}

    // Takes from's whole content (cells, heights, headings, looks) in place of its own; from, a
    // table of the same kind (std::bad_cast otherwise), is left empty. Listeners stay this
    // table's and hear that everything changed: a load shows the table it read this way.
    virtual void takeContent(TableModel &&from) = 0;
    // Every cell's text emptied, made aside the way this kind keeps its texts before anything
    // changes (model/EmptyTexts.h); goOn, asked with the rows done and all of them where the
    // making takes a pass through the rows, may stop it.
    virtual std::unique_ptr<EmptyTexts> emptyTextsAside(const std::function<bool(qint64, qint64)> &goOn) = 0;

protected:
    // Takes what every kind holds besides its cells (the column looks) from o; the
    // listeners stay this table's.
    void takeCommon(TableModel &o);

    // The stores' own writes, bounds already checked where the caller says so.
    virtual void storeText(int r, int c, QStringView t) = 0;
    virtual void storeCheck(int r, int c, bool on) = 0;
    virtual void storeHeading(int c, const QString &text) = 0;
    virtual void storeRowHeight(int r, int h) = 0;
    virtual void storeInsertRows(int at, int count, int h) = 0;
    virtual void storeAppendRows(const QStringView *texts, int rowCount, int n, int h) = 0;
    virtual void storeRemoveRows(int at, int count) = 0;
    virtual void storePermuteRows(const std::vector<int> &order) = 0;
    virtual void storeColumnCount(int n) = 0;
    virtual void storePermuteColumnCells(const std::vector<int> &src) = 0;
    virtual void storeClearRows() = 0;
    // By default through the count and a permutation of the cells; a store may do either in one
    // pass over its rows. Memory running out leaves the cells as they were.
    virtual bool storeInsertColumnCells(int at, const std::function<bool(qint64, qint64)> &goOn);
    virtual void storeRemoveColumnCells(int at);

    // What a change other than of cells only is, so that a batch can tell it as itself.
    enum class Change { RowsInserted,
                        RowsRemoved,
                        RowsPermuted,
                        Columns,
                        Reset };
    // Tells the listeners of a change other than of cells only (at, count: the rows inserted or
    // removed; order: the rows' new order, or where each column comes from).
    void tellChange(Change kind, int at = 0, int count = 0, const std::vector<int> *order = nullptr);
    // A change of headings or looks alone: every column stays where it was.
    void tellColumnsStay();
    // One column made (change 1) or taken away (change -1) at at, of a table that had before.
    void tellColumnsShift(int before, int at, int change);
    bool hasListeners() const { return !listeners_.empty(); }
    // Tells the listeners that the cells of rows r1..r2 and columns c1..c2 changed.
    void tellCells(int r1, int c1, int r2, int c2);
    // Tells every listener that everything changed (after a store was filled or taken whole).
    void notifyReset();
    // Tells (or in a batch, keeps for its close) that the cells changed, under the stamp as it is.
    void passOnCells(int r1, int c1, int r2, int c2);

private:
    friend class CellRollback;
    friend class EmptyTexts;
    friend class Transaction;
    // The document tells the views when its font or border codes change.
    friend class TableDocument;
    // A road that put back everything it changed since it read stamp gives that stamp back.
    void putBackTo(uint64_t stamp);
    // Tells every listener that the cells changed, after texts made aside were swapped in.
    void notifyCellsChanged() { tellCells(0, 0, rows() - 1, columns() - 1); }
    // Tells every listener that the looks, or the document's font or border codes, changed
    // (after writing them). In a batch it is told once at the close, after the other changes.
    void notifyLooksChanged();

    // An empty column's room made at at (count and cells; headings and looks are the caller's):
    // whole or none when memory runs short.
    void moveCellsForColumnAt(int at);
    void closeBatch();
    void tellNow(Change kind, int at, int count, const std::vector<int> *order);
    void keepBatchedMoves(Change kind, const std::vector<int> *order);
    // Calls f on every listener.
    template <typename F>
    void tell(F f)
    {
        if (listeners_.size() == 1) {
            f(*listeners_.front()); // the usual case: the grid that shows the table
            return;
        }
        // A listener may remove itself while being told.
        const std::vector<TableListener *> ls = listeners_;
        for (TableListener *l : ls)
            f(*l);
    }

    ColumnLooks looks_;
    std::vector<TableListener *> listeners_;
    uint64_t stamp_ = 0;
    uint64_t stampsGiven_ = 0;
    int batch_ = 0;
    // Changes other than of cells seen in the open batch: how many, the last one, and whether
    // all were of the columns.
    int batchedOther_ = 0;
    bool batchedAllColumns_ = true;
    bool batchedCellsFirst_ = false; // cells changed before the first other change
    Change batchedKind_ = Change::Reset;
    int batchedAt_ = 0, batchedCount_ = 0;
    bool batchedCells_ = false;
    bool batchedLooks_ = false;
    int batchR1_ = 0, batchC1_ = 0, batchR2_ = 0, batchC2_ = 0;
    // The rows' order of a batch's one permutation, and where its columns come from over all its
    // column changes: kept only while someone listens.
    std::vector<int> batchedRowOrder_;
    std::vector<int> batchedColumnsFrom_;
    bool batchedColumns_ = false;
    static inline bool listenersFailed_ = false;
};

} // namespace model
