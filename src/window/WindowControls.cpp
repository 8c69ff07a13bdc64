/*
 * Keeps the window's controls, handed in once by take, and answers the parts' questions that need
 * the grid and the document together; the column scroll steps keep the bar in step with the grid's
 * horizontal offset.
 */
#include "window/WindowControls.h"

#include "common/FontDescent.h"
#include "grid/ColumnHeader.h"
#include "grid/ColumnLayout.h"
#include "grid/GridView.h"
#include "model/TableDocument.h"
#include "model/TableModel.h"

#include <QScrollBar>
#include <algorithm>

// Must run before any accessor below: the pointers are only stored, not owned, so the controls
// must outlive this object.
void WindowControls::take(GridView &grid, ColumnHeader &header, QScrollBar &columnBar, QWidget &keyHolder)
{
    grid_ = &grid;
    header_ = &header;
    columnBar_ = &columnBar;
    keyHolder_ = &keyHolder;
}

GridView &WindowControls::grid() const
{
    Q_ASSERT(grid_);
    return *grid_;
}

ColumnLayout &WindowControls::columns() const
{
    return grid().columnLayout();
}

ColumnHeader &WindowControls::header() const
{
    Q_ASSERT(header_);
    return *header_;
}

QScrollBar &WindowControls::columnBar() const
{
    Q_ASSERT(columnBar_);
    return *columnBar_;
}

void WindowControls::holdKeys() const
{
    keyHolder_->setFocus(Qt::OtherFocusReason);
}

void WindowControls::drawHeader() const
{
    header().drawHeadings();
}

void WindowControls::redrawGrid() const
{
    grid().redrawCells(-1, -1, 0, 0);
}

int32_t WindowControls::tableColumns() const
{
    // A document without columns still has a table that shows its placeholder column; that column
    // counts as 0 here.
    return document_.hasColumns() ? document_.table().columns() : 0;
}

int32_t WindowControls::tableRows() const
{
    return document_.table().rows();
}

int32_t WindowControls::selectedColumn() const
{
    const int32_t c = columns().selectedColumn();
    // A stale selection past the end reads as none: with 3 columns, a selected column 3 returns
    // -1.
    return c >= 0 && c < tableColumns() ? c : -1;
}

QPoint WindowControls::scrollOffsets() const
{
    return QPoint(grid().scrollPositionX(), grid().scrollPosition());
}

void WindowControls::scrollTo(QPoint offsets) const
{
    scrollColumnsTo(offsets.x());
    grid().scrollRowsTo(offsets.y());
}

void WindowControls::scrollColumnsTo(int32_t x) const
{
    // Without the bar, the limit is the layout's total width; either way x is clamped into 0..max,
    // so x=-5 becomes 0.
    const int32_t max = columnBar_ ? columnBar_->maximum() : std::max(0, columns().totalWidth());
    grid().setScrollPositionX(std::clamp(x, 0, std::max(0, max)));
    if (columnBar_)
        columnBar_->setValue(grid().scrollPositionX());
}

void WindowControls::fitToDocumentFont() const
{
    int32_t rowHeight = 0, margin = 0;
    Globals::fontRowMetrics(document_.settings().fontName(), document_.settings().fontSize(), rowHeight, margin);
    // The document's line height is set before the grid follows its lines, so the rows are fitted
    // to the new font.
    document_.setLineHeight(rowHeight);
    grid().followLines();
    columns().setVerticalMargin(margin);
}

void WindowControls::showTable(const std::function<void()> &replace, int32_t defaultRowHeight, int32_t vMargin) const
{
    ColumnLayout &g = columns();
    document_.setLineHeight(defaultRowHeight);
    grid().followLines();
    g.setVerticalMargin(vMargin);
    // The grid follows the new table with its drawing held back, then draws once.
    const DrawMode saved = grid().drawMode();
    grid().setDrawMode(DrawMode::Held);
    g.followNewTable(replace);
    grid().setDrawMode(saved);
    g.grid().redrawGrid();
}
