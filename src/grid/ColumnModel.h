#pragma once
// The column layer that both document grids carry: the per-column style arrays, the widths and
// their total, the selected column, the horizontal scroll bar, and the column operations (add,
// insert, remove, move, reorder) that keep all of them in step with the grid's cells.
//
// It is written once. The cells, check marks, headings and borders are read and written in the
// grid's table (tableModel()), which the grid follows as a listener; what is the grid's own
// (its column count and width list, the cell looks it draws, its editor, its width and scroll)
// goes through the small set of cm* calls below; everything else is shared.
//
// Two states: with no columns the grid shows one placeholder column while the eight style
// arrays and ColumnWidth are empty (hasColumns() false); with n real columns the grid's column
// count is n and all nine arrays hold n entries.
//
// The column looks are the table's plain field: each operation here that changes them tells the
// table (TableModel::notifyLooksChanged), and the grid, a listener of it, puts them on its cells
// and draws them (DrawList). The font and the border codes the cells are drawn with are the
// document's settings, read where they are kept; whoever writes the looks, the font or the border
// codes tells the table the same way; nobody redraws the grid by hand after a change of its table.
//
// The operations never yield to the event loop: a handler run in the middle of a column move
// could change the very rows being moved.

#include "model/TableDocument.h"
#include "model/TableModel.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QScrollBar>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class ColumnModel {
    // The document the grid shows: its settings hold the font and the border codes, its table
    // the column looks (under the names below) and the cells, reached through it or through the
    // cm* hooks.
    model::TableDocument &document_;
    model::TableModel &table_;

public:
    explicit ColumnModel(model::TableDocument &document) : document_(document), table_(document.table()) {}
    virtual ~ColumnModel() = default;
    ColumnModel(const ColumnModel &) = delete;
    ColumnModel &operator=(const ColumnModel &) = delete;

    model::TableModel &tableModel() { return table_; }
    const model::TableModel &tableModel() const { return table_; }
    model::TableDocument &document() { return document_; }
    const model::TableDocument &document() const { return document_; }

    // The document font and the border codes of the vertical (right) and horizontal (bottom)
    // lines, as the document's settings hold them.
    const QString &documentFont() const { return document_.settings().fontName(); }
    int32_t documentFontSize() const { return document_.settings().fontSize(); }
    int32_t borderCodeRight() const { return document_.settings().verticalBorder(); }
    int32_t borderCodeBottom() const { return document_.settings().horizontalBorder(); }

    // ---- properties, read and written directly by the windows ----------------------------
    QList<QColor> &tColors = table_.looks.colors;     // text colour per column
    QList<int32_t> &tAlign = table_.looks.align;      // 0 left, 1 centre, 2 right, 3 decimal point
    QList<bool> &myBold = table_.looks.bold;
    QList<bool> &myUnderline = table_.looks.underline;
    QList<bool> &myItalic = table_.looks.italic;
    QList<int32_t> &ColumnWidth = table_.looks.width; // pixels per column
    int32_t ResizeBuffer = 0;               // grab zone around a column edge in the header
    int32_t totWidth = 0;                   // sum of ColumnWidth
    QPointer<QScrollBar> hScroll;           // the window's horizontal scroll bar (not owned)
    int32_t myHeadingIndex = 0;             // selected column, -1 none
    int32_t ColumnWidthDefault = 0;
    int32_t vMargin = 0;
    int32_t hMargin = 0;
    QList<int32_t> &tAlignOff = table_.looks.decimals;      // decimal places per column
    QList<bool> &tAlignOffA = table_.looks.autoDecimals;    // automatic decimal places per column
    QList<int32_t> &myCellKind = table_.looks.kind;         // 0 text, 1 check box, 2 link

    // ---- operations ----------------------------------------------------------------------
    virtual void AddColumn(int32_t width);
    // The cells take their columns' looks (applyColumnLooks) and the grid is drawn again.
    virtual void DrawList();
    virtual void ResetScroll();
    virtual void CalcColWidth();
    virtual void RemoveColumn(int32_t column);
    virtual void RedimArrays(int32_t lastRow, int32_t lastColumn);
    virtual void InsertColumn(int32_t column, const QString &text, int32_t width);
    virtual void InitApp();
    virtual void AddColumn0(int32_t width);
    // The columns past the first keep (at least 1) go, as AddColumn made them (empty, default
    // looks): the undoing of columns a command made before memory ran out. Costs no pass over
    // the rows in the multi-line table.
    void DropColumnsPast(int32_t keep);
    virtual int32_t PeriodOffset(int32_t decimals);
    virtual void MoveColumn(int32_t from, int32_t to);
    virtual void SortColumn(int32_t lastColumn, const QList<int32_t> &order);

    // The document replaces the table (replace): the grid gets ready before (cmPrepareForNewTable)
    // and follows its reset; then the columns' widths and the scroll range follow it, every cell
    // takes its column's look, no column is selected, and the grid is drawn again.
    void followNewTable(const std::function<void()> &replace);

    // The grid part of "delete everything": no columns, one placeholder column, no selection.
    // With dropRows the rows go as well (removing the only column leaves no table to keep).
    void resetToNoColumns(bool dropRows);
    // Every cell takes its column's looks, the font and the border codes, without a redraw
    // (rows added by the grid's own roads start with plain cells). False with no real columns.
    bool applyColumnLooks();
    // The same for rows from..to (inclusive) alone, cell by cell: rows just added or inserted,
    // which start plain, while the others keep the looks they have and the font is as it was.
    // Costs those rows, not the table's.
    bool applyRowLooks(int from, int to);
    // Real columns exist (the style arrays are not empty).
    bool hasColumns() const { return !tAlignOff.isEmpty(); }
    // The width list built from ColumnWidth: "100,80,120".
    QString widthText() const;
    // How many columns the layer can describe safely: the grid's count, bounded by ColumnWidth.
    int describedColumns() const;

    // Asked now and then during a long pass over the cells, with the work done and the whole;
    // false stops an insert of a column before anything changed. Unset: nothing is asked.
    std::function<bool(qint64, qint64)> cmProgress;

    // ---- the grid under the layer --------------------------------------------------------
    virtual void cmSetColumnCount(int n) = 0;
    virtual void cmSetWidthText(const QString &text) = 0;
    // Before the document replaces the table: what the grid keeps of the table that goes (the
    // editor) is put away; the column count and row range follow the table's reset.
    virtual void cmPrepareForNewTable() = 0;
    // A cell's text as the grid shows it: an edit in progress counts in a grid that keeps its
    // editor's text apart from the cell until it is committed. Every other read and write of
    // the cells, check marks, headings and borders goes to the table itself (tableModel()).
    virtual QString cmText(int row, int column) const { return table_.text(row, column); }
    // The same text without a copy, for passes over every cell (saving, exporting): valid until
    // that cell is next written.
    virtual QStringView cmTextView(int row, int column) const { return table_.textView(row, column); }
    // The cells' part of inserting a column before column (n columns becoming n + 1): the
    // count raised, then the cells from column on moved one place right, the new column's
    // empty and unchecked. And of removing column (n columns becoming n - 1): the later cells
    // moved one place left, the last column's heading reset and its borders cleared, then the
    // count lowered. By default through the table; a grid may do either in one pass.
    // False when the insert was stopped through cmProgress: the cells are as they were.
    virtual bool cmInsertColumnCells(int column, int n);
    virtual void cmRemoveColumnCells(int column, int n);
    // DrawList's writers: the cells' font, a check-box cell, a text cell's style.
    virtual void cmApplyFont() = 0;
    virtual void cmSetCheckboxCell(int row, int column) = 0;
    virtual void cmSetTextCell(int row, int column, int align, int offset, bool bold, bool italic,
                               bool underline) = 0;
    // One column's looks for rows 0..rows-1 at once: a check-box or a styled text cell each,
    // with the given borders. By default cell by cell through the writers above; a grid that
    // keeps looks by column sets them in one step.
    virtual void cmSetColumnLooks(int column, int rows, bool checkbox, int align, int offset, bool bold,
                                  bool italic, bool underline, int right, int bottom);
    // Every column's looks at once (looks[c], the look every cell of column c takes); by default
    // column by column.
    struct ColumnCellLook {
        bool checkbox = false;
        int align = 0, offset = 0;
        bool bold = false, italic = false, underline = false;
        int right = 0, bottom = 0;
    };
    virtual void cmSetAllColumnLooks(int rows, const std::vector<ColumnCellLook> &looks);
    virtual void cmRefresh() = 0;
    virtual void cmDeleteAllRows() = 0;
    // The grid control's own width and the allowance its scroll maximum adds.
    virtual int cmWidth() const = 0;
    virtual int cmScrollAllowance() const = 0;
    virtual void cmAfterResetScroll() {}
    // Ends an edit in progress, storing its text in the cell it belongs to. Called before cells
    // move between columns: an editor left open would afterwards write into whatever cell has
    // taken the edited one's place.
    virtual void cmCommitEdit() {}
    // Stores the text of an edit in progress into its cell and goes on editing; true when the
    // cell's text changed.
    virtual bool cmStoreEdit() = 0;

protected:
    // Moves cell texts and check marks between columns: afterwards column c holds what column
    // src[c] held, and a column with src[c] < 0 is empty and unchecked. Each old column appears
    // in src at most once. A clearBorders of 0 or more also gives that column's cells border
    // code 0. Every other cell attribute stays where it is.
    void permuteCells(const std::vector<int> &src, int clearBorders);

private:
    // The nine arrays cover every column the grid shows.
    bool coversColumns() const;
    void appendDefaults(int32_t width);
};
