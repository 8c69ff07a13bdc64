// The canvas grid and the rows' heights: the rule is the document's (its row height mode and the
// line height of its font) and the table fits its rows to it; the grid asks for the fit where the
// rows may have to follow (after a command, when the rule changed), and adds the one thing the
// table does not hold: the lines typed into the open editor, which keep its row as tall as the
// editor where rows follow their lines (mode 1).
#include "grid/MultiLineGridWidget.h"

#include "model/ColumnTable.h"
#include "model/RowFit.h"
#include "model/TableDocument.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <climits>

int MultiLineGridWidget::rowHeightMode() const { return document_.settings().rowHeightMode(); }

int MultiLineGridWidget::defaultRowHeight() const { return document_.lineHeight(); }

model::RowFit MultiLineGridWidget::rowFit() const
{
    model::RowFit fit = document_.rowFit();
    if (editorFollowedByRow()) {
        fit.editedRow = editRow_;
        fit.editedLines = editorLineCount();
    }
    return fit;
}

void MultiLineGridWidget::followLines()
{
    table_.fitRowHeights(rowFit());
    // A command that left the editor open with lines its cell does not hold yet (one that does
    // not store the editor) leaves its row as tall as the editor.
    growRowForEditor();
}

void MultiLineGridWidget::fitStoredRow(int row)
{
    // The row stands as high as its lines, taller or lower than the editor left it.
    if (table_.fitRowHeight(document_.rowFit(), row))
        forceRedraw();
}

int MultiLineGridWidget::editorLineCount() const
{
    // A paragraph of the edit field is a line of the cell.
    const qsizetype lines = editor_->document()->blockCount() + (edit_.inPart() ? breaksOutsidePart_ : 0);
    return int(std::min<qsizetype>(lines, INT_MAX));
}

bool MultiLineGridWidget::editorFollowedByRow() const
{
    return rowHeightMode() == 1 && editor_ && editRow_ >= 0 && editColumn_ >= 0 && editRow_ < table_.heights().size() &&
           editColumn_ < cells_->columnCount();
}

void MultiLineGridWidget::growRowForEditor()
{
    // Only growth: a line taken away while typing leaves the row as it is until the text is
    // stored, when the row takes the height of the lines it then holds.
    if (!editorFollowedByRow() || !table_.growRowHeight(document_.rowFit(), editRow_, editorLineCount()))
        return;
    // The rows below move down at once, as when a stored text grows its row.
    forceRedraw();
    followEditor();
}
