#pragma once
// Where the cells of the single-line grid stand on its viewport: the columns' pixel widths as the
// width list gives them, their running left edges, the one row height, and the horizontal scroll
// in pixels, which the window's own bar drives. Rows scroll by whole rows through the grid's
// vertical bar, so a row stands where it does counted from the first row shown.
//
// The grid owns it and writes it; the rest of the program reads it through the grid.

#include <QRect>
#include <QString>
#include <vector>

class QPoint;
class SingleLineGridWidget;

class SingleLineGeometry {
public:
    explicit SingleLineGeometry(SingleLineGridWidget &grid);

    int columnCount() const { return columns_; }
    // The width list: pixel widths joined by ","; a field ending in "%" is a share of the
    // viewport's width. Columns without a field get the width of the last field (100 when empty).
    QString columnWidths() const { return widthText_; }
    // The laid-out width of a column in pixels (0 outside the columns), its left edge counted
    // from the first column's, and the width of them all.
    int columnPixelWidth(int column) const;
    int columnLeft(int column) const;
    int totalPixelWidth() const { return lefts_.back(); }
    int rowHeight() const { return rowHeight_; }
    int scrollX() const { return scrollX_; }

    // A cell's rectangle in viewport coordinates (invalid outside the columns).
    QRect cellRect(int row, int column) const;
    // The cell under a viewport point; false when the point lies on no cell.
    bool cellAt(const QPoint &p, int &row, int &column) const;
    // The column that meets x, counted from the first column's left edge (0 before them).
    int columnAt(int x) const;
    // The whole rows the viewport shows, at least one.
    int visibleRows() const;
    // The horizontal position at which the column shows whole (its left part when it is wider
    // than the viewport), the position kept as near as that allows.
    int scrollXShowing(int column) const;

    // ---- written by the grid, which redraws after ----
    void setColumnCount(int n);
    void setColumnWidths(const QString &text);
    // The widths again from the width list, for the viewport's width now.
    void layOut();
    void setRowHeight(int h) { rowHeight_ = h; }
    void setScrollX(int px) { scrollX_ = px; }
    // The vertical bar's range and page follow the rows and the viewport's height.
    void updateVerticalRange();

private:
    SingleLineGridWidget &grid_;
    int columns_ = 1;
    QString widthText_;
    std::vector<int> widths_; // laid-out widths, one per column
    std::vector<int> lefts_;  // running left edges, columns_ + 1 entries
    int rowHeight_ = 18;
    int scrollX_ = 0;
};
