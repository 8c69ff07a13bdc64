#pragma once
// Where the cells of the multi-line grid stand on its canvas, in pixels: the columns' widths as
// the width list lays them out and their running left edges, the rows' tops (the running sums of
// the table's row heights, so that finding row 900 000 costs what finding row 9 does), the scroll
// offsets, and whether the rows overflow the canvas.
//
// The grid owns it and writes it; the rest of the program reads it through the grid.

#include <cstdint>
#include <vector>

namespace model {
class ColumnTable;
} // namespace model

class MultiLineGeometry {
public:
    explicit MultiLineGeometry(const model::ColumnTable &table);

    // A column's laid-out width (0 outside the columns), its left edge counted from the first
    // column's (a column outside them gives the nearest edge), and the width of them all.
    int columnWidth(int column) const;
    int64_t columnLeft(int column) const;
    int64_t totalWidth() const { return lefts_.back(); }
    // The laid-out widths, one a column of the width list.
    const std::vector<int> &laidOutWidths() const { return widths_; }
    // A row's top counted from the first row's, and the height of them all.
    int64_t rowTop(int row) const;
    int64_t totalHeight() const;
    // The scroll offsets.
    int scrollX() const { return scrollX_; }
    int scrollY() const { return scrollY_; }
    // The rows are taller than the canvas: the owner's vertical bar scrolls them.
    bool rowsOverflow() const { return rowsOverflow_; }

    // The row under content height y (the line between two rows is the upper one's), and the
    // column under the canvas's x at the horizontal scroll (both its edges are its own): -1 for
    // none.
    int rowAt(int64_t y) const;
    int columnAt(int x) const;

    // ---- written by the grid, which redraws after ----
    void setColumnWidths(std::vector<int> widths);
    void setScrollX(int pixels) { scrollX_ = pixels; }
    void setScrollY(int pixels) { scrollY_ = pixels; }
    void setRowsOverflow(bool overflow) { rowsOverflow_ = overflow; }

private:
    const model::ColumnTable &table_;
    std::vector<int> widths_ = std::vector<int>(1, 0);
    std::vector<int64_t> lefts_; // running sums of widths_ (one more than entries)
    int scrollX_ = 0;
    int scrollY_ = 0;
    bool rowsOverflow_ = false;
};
