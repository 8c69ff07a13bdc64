// The list box as the window's grid: what the window and the column layout ask of it.
#include "grid/SingleLineGridWidget.h"

#include "grid/PastedText.h"
#include "model/TableDocument.h"

#include <QScrollBar>
#include <algorithm>

void SingleLineGridWidget::followLines() { setRowHeight(layout_.document().lineHeight()); }

void SingleLineGridWidget::applyDocumentFont()
{
    setCellFont(layout_.documentFont(), layout_.documentFontSize());
}

void SingleLineGridWidget::endEditForRedraw()
{
    const int e = editColumn();
    // Only an edit in a column the layout describes, and not a check-box column, is closed;
    // closeEditorOn stores the editor's text before closing.
    if (editRow() >= 0 && e >= 0 && e < layout_.describedColumns() && !layout_.looks().isCheckBoxColumn(e))
        closeEditorOn(editRow(), e);
}

void SingleLineGridWidget::editorShowsCell(int row, int column)
{
    if (editorOpen() && row == editRow() && column == editColumn())
        showCellInEditor();
}

void SingleLineGridWidget::scrollRowsTo(int32_t row)
{
    // Clamped to the last row: with 50 rows, 80 becomes 49; with no rows, the range is 0 to 0.
    verticalScrollBar()->setValue(std::clamp(row, 0, std::max(0, cells_->rowCount() - 1)));
}

void SingleLineGridWidget::setAutoHideScrollbars(bool on)
{
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
}

void SingleLineGridWidget::chooseRow(int row)
{
    // The flag is set only while setListIndex runs, so code reached from that call can tell the
    // row was chosen here.
    choosingRow_ = true;
    setListIndex(row);
    choosingRow_ = false;
}

int SingleLineGridWidget::revealCell(int row, int column)
{
    if (row >= 0 && row < cells_->rowCount()) {
        const int first = scrollPosition(), shown = geometry_->visibleRows();
        // The view scrolls only as far as needed: with first 10, shown 5 and row 17, the value
        // becomes 13, so rows 13 to 17 show.
        if (row < first)
            verticalScrollBar()->setValue(row);
        else if (row >= first + shown)
            verticalScrollBar()->setValue(row - shown + 1);
    }
    return geometry_->scrollXShowing(column);
}
