// The list box as the window's grid: what the window and the column layout ask of it.
#include "grid/SingleLineGridWidget.h"

#include "grid/PastedText.h"
#include "model/TableDocument.h"

#include <QScrollBar>
#include <algorithm>

namespace fw {

void SingleLineGridWidget::followLines() { setDefaultRowHeight(layout_.document().lineHeight()); }

void SingleLineGridWidget::applyDocumentFont()
{
    setTextFont(layout_.documentFont());
    setTextSize(layout_.documentFontSize());
}

void SingleLineGridWidget::endEditForRedraw()
{
    const int e = editColumn();
    if (editRow() >= 0 && e >= 0 && e < layout_.describedColumns() && !layout_.looks().isCheckBoxColumn(e))
        closeEditorOn(editRow(), e);
}

bool SingleLineGridWidget::readEditorCaret(int32_t &pos) const
{
    if (!editorOpen())
        return false;
    pos = editorCaret();
    return true;
}

bool SingleLineGridWidget::editorSelection(qsizetype &anchor, qsizetype &caret) const
{
    if (editRow() < 0)
        return false;
    anchor = editorSelectionAnchor();
    caret = editorCaret();
    return true;
}

void SingleLineGridWidget::editorShowsCell(int row, int column)
{
    if (editorOpen() && row == editRow() && column == editColumn())
        showCellInEditor();
}

void SingleLineGridWidget::editorClip(Clip op, const QString &text)
{
    if (!editorOpen())
        return;
    switch (op) {
    // In a huge cell the selection may reach past the part the field holds.
    case Clip::Copy: copyEditorSelection(false); break;
    case Clip::Cut: copyEditorSelection(true); break;
    case Clip::Clear: replaceEditorText(QString()); break;
    // Its one line, whatever the clipboard's text holds.
    case Clip::Insert: insertEditorText(grid::pastedLine(text)); break;
    }
}

void SingleLineGridWidget::scrollRowsTo(int32_t row)
{
    setScrollPosition(std::clamp(row, 0, std::max(0, listCount() - 1)));
}

void SingleLineGridWidget::setAutoHideScrollbars(bool on)
{
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
}

void SingleLineGridWidget::chooseRow(int row)
{
    choosingRow_ = true;
    setListIndex(row);
    choosingRow_ = false;
}

} // namespace fw
