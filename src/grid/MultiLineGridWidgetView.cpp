// The canvas grid as the window's grid: what the window and the column layout ask of it.
#include "grid/MultiLineGridWidget.h"

#include "model/ColumnTable.h"
#include "model/TableDocument.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <algorithm>

QString MultiLineGridWidget::shownCellText(int row, int column) const { return table().text(row, column); }

void MultiLineGridWidget::applyDocumentFont()
{
    cells_->setTextFont(layout_.documentFont());
    cells_->setTextSize(layout_.documentFontSize());
}

void MultiLineGridWidget::showColumnLooks(const std::vector<ColumnCellLook> &looks)
{
    coverColumns(looks.size());
    for (size_t i = 0; i < looks.size(); ++i) {
        const ColumnCellLook &k = looks[i];
        const int c = int(i);
        // A column of check boxes has no text to edit: an editor on it closes.
        if (k.checkbox && c == editColumn_ && editRow_ >= 0)
            editCell(-1, -1);
        if (!k.checkbox) {
            // A parked editor keeps the DrawMode that closing it leaves.
            if (editorParked())
                drawMode_ = highlightFrame_ == HighlightFrame::None ? DrawMode::Scrolled : DrawMode::Editing; // as editCell(-1, -1) leaves it
            cells_->setCellBold(0, c, k.bold);
            cells_->setCellItalic(0, c, k.italic);
            cells_->setCellUnderline(0, c, k.underline);
        }
        ColumnStyle style = cells_->columnStyle(c);
        style.kind = k.checkbox ? model::ColumnKind::CheckBox : model::ColumnKind::Text;
        if (!k.checkbox) {
            style.align = k.align;
            style.offset = k.offset;
        }
        style.borderRight = k.right;
        style.borderBottom = k.bottom;
        cells_->setColumnStyle(c, style);
    }
}

bool MultiLineGridWidget::editorParked() const
{
    return editRow_ < 0 && editColumn_ < 0 &&
           (!editor_ || (editor_->y() == -500 && editor_->size() == QSize(1, 1)));
}

void MultiLineGridWidget::commitEdit()
{
    if (editRow() >= 0 && editColumn() >= 0)
        editCell(-1, -1);
}

void MultiLineGridWidget::editorShowsCell(int row, int column)
{
    // The editor stores its text into its cell when it closes. Showing what the cell holds is no
    // edit: the document changed through the table, if at all.
    if (editRow() == row && editColumn() == column)
        showCellInEditor();
}

void MultiLineGridWidget::scrollRowsTo(int32_t y)
{
    const int64_t maxY = std::max<int64_t>(0, geometry_->totalHeight() - height());
    const int32_t yy = int32_t(std::clamp<int64_t>(y, 0, maxY));
    setScrollPosition(yy);
    if (rowScrollBar())
        rowScrollBar()->setValue(yy);
}
