#pragma once
// The cells of the single-line grid as it reads and writes them: their texts and check marks in
// the document's table, and the display attributes the grid keeps per column (type, alignment and
// offset, styles, borders), so that every row of a column, those to come too, is drawn alike and
// the table holds none of it. Reading past the table gives empty/0; writing past it is ignored.
//
// An edit in progress is the grid's: these are the cells as stored (the grid's shownCellText
// reads an edit in progress as its cell's text).

#include "grid/ColumnLayout.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace model {
class CellView;
class RowTable;
} // namespace model

class SingleLineGridWidget;

// How the cells of a column are drawn.
struct DrawnLook {
    int32_t alignOffset = 0;
    int8_t type = 0;
    int8_t align = 0;
    int8_t borderR = 0;
    int8_t borderB = 0;
    uint8_t styles = 0; // bit 1 bold, 2 italic, 3 underline
    bool operator==(const DrawnLook &) const = default;
};

class SingleLineCells {
public:
    SingleLineCells(SingleLineGridWidget &grid, model::RowTable &table);

    // The table shown (its cells read through it, each write one of its operations).
    model::RowTable &table() const { return table_; }
    // The table's row count.
    int rowCount() const;
    // Whether the cell lies in the table and the grid's columns.
    bool inside(int row, int column) const;
    // Room for n rows, before a bulk pass writes them.
    void reserveRows(int n);

    QString cellText(int row, int column) const;
    // The cell's text without a copy, for passes over many cells: valid until that row is next
    // written.
    model::CellView cellView(int row, int column) const;
    // Writes through the table; an editor open on the cell shows the new text.
    void setCell(int row, int column, const QString &text);
    bool cellCheck(int row, int column) const;
    void setCellCheck(int row, int column, bool on);
    QString heading(int column) const;
    void setHeading(int column, const QString &text);

    // What the column's cells are drawn with (plain past the columns looked at so far).
    const DrawnLook &look(int column) const;
    // Each column's look for every row, one entry a column; columns past the list keep theirs.
    void showColumnLooks(const std::vector<ColumnLayoutGrid::ColumnCellLook> &looks);
    // A cell's looks are its column's: writing one cell's writes the whole column's.
    int cellType(int row, int column) const;
    int cellAlignment(int row, int column) const;
    int cellAlignmentOffset(int row, int column) const;
    bool cellBold(int row, int column) const;
    bool cellItalic(int row, int column) const;
    bool cellUnderline(int row, int column) const;
    int cellBorderRight(int row, int column) const;
    int cellBorderBottom(int row, int column) const;
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // The program sets the looks of whole columns (showColumnLooks); these set one look.
    void setCellType(int row, int column, int type);
    void setCellAlignment(int row, int column, int align);
    void setCellAlignmentOffset(int row, int column, int offset);
    void setCellBold(int row, int column, bool on);
    void setCellItalic(int row, int column, bool on);
    void setCellUnderline(int row, int column, bool on);
#endif

private:
    // The look of the cell's column, if the cell exists, changed by change. True when it changed.
    template <typename F>
    bool editLook(int row, int column, F change);
    void setFlag(int row, int column, uint8_t bit, bool on);
    void repaint();

    SingleLineGridWidget &grid_;
    model::RowTable &table_;
    std::vector<DrawnLook> columnLooks_; // one per column, the view's own
};
