#pragma once
// The controls the window's parts act on: the grid, the column header, the bar that moves the
// columns and the key holder. The parts are made before the controls (the window lays itself out
// after); the window hands the controls in here once it made them, and every part holds this
// and reaches a control at its use. Also the facts the parts read of the grid and the document
// together: the selected column, the real columns, the scroll offsets.

#include <QPoint>
#include <cstdint>
#include <functional>

class ColumnHeader;
class ColumnLayout;
class GridView;
class QScrollBar;
class QWidget;
namespace model {
class TableDocument;
}

class WindowControls {
public:
    explicit WindowControls(model::TableDocument &document) : document_(document) {}
    WindowControls(const WindowControls &) = delete;
    WindowControls &operator=(const WindowControls &) = delete;

    // The window's controls, once made.
    void take(GridView &grid, ColumnHeader &header, QScrollBar &columnBar, QWidget &keyHolder);

    GridView &grid() const;
    ColumnLayout &columns() const;
    ColumnHeader &header() const;
    QScrollBar &columnBar() const;

    // The key holder takes the focus: no cell stands where the keys go.
    void holdKeys() const;
    // The header drawn again (the columns moved, or their looks changed).
    void drawHeader() const;
    // The grid drawn again whole for what it shows beside its table, which it cannot follow by
    // itself: the highlighted block, the stripes, the highlight colour.
    void redrawGrid() const;

    // Real columns only: a table without columns (its placeholder shown) has none.
    int32_t tableColumns() const;
    int32_t tableRows() const;
    // The selected column when it names a column of the table, else -1 (a selection left past
    // the last column after the rightmost went is none).
    int32_t selectedColumn() const;

    // The grid's scroll offsets: horizontal in pixels; vertical in rows (single-line) or pixels
    // (multi-line). Setting them holds them to the grid's ranges, and the bar follows.
    QPoint scrollOffsets() const;
    void scrollTo(QPoint offsets) const;
    // Moves the columns to x, held to the bar, which follows.
    void scrollColumnsTo(int32_t x) const;

    // The rows' default height and the cells' margin from the document's font (settings 0, 50).
    void fitToDocumentFont() const;
    // The document takes a new table whole (replace: a table read from a file or imported) and
    // the grid shows it in one step, with these row metrics: the header counts real columns, no
    // column is selected, the widths, scroll ranges and cell looks follow the table, and the
    // grid is drawn once.
    void showTable(const std::function<void()> &replace, int32_t defaultRowHeight, int32_t vMargin) const;

private:
    model::TableDocument &document_;
    GridView *grid_ = nullptr;
    ColumnHeader *header_ = nullptr;
    QScrollBar *columnBar_ = nullptr;
    QWidget *keyHolder_ = nullptr;
};
