#include "grid/SingleLineGrid.h"

#include "model/RowTable.h"
#include "model/TableDocument.h"
#include "grid/PastedText.h"

#include <algorithm>

// The list box draws from the stores of a table kept by rows: a document of the other kind stops
// the making of the grid (std::bad_cast) rather than be read as the wrong stores.
SingleLineGrid::SingleLineGrid(model::TableDocument &document, QWidget *parent)
    : SingleLineGridBase(dynamic_cast<model::RowTable &>(document.table()), parent), layout_(document, *this)
{
}

void SingleLineGrid::followLines() { setDefaultRowHeight(layout_.document().lineHeight()); }

void SingleLineGrid::applyDocumentFont()
{
    setTextFont(layout_.documentFont());
    setTextSize(layout_.documentFontSize());
}

bool SingleLineGrid::readEditorCaret(int32_t &pos) const
{
    if (!editorOpen())
        return false;
    pos = editorCaret();
    return true;
}

void SingleLineGrid::placeEditorCaret(int32_t pos)
{
    if (editorOpen())
        setEditorCaret(pos);
}

bool SingleLineGrid::editorSelection(qsizetype &anchor, qsizetype &caret) const
{
    if (editRow() < 0)
        return false;
    anchor = editorSelectionAnchor();
    caret = editorCaret();
    return true;
}

void SingleLineGrid::editorShowsCell(int row, int column)
{
    if (editorOpen() && row == editRow() && column == editColumn())
        showCellInEditor();
}

void SingleLineGrid::editorClip(Clip op, const QString &text)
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

void SingleLineGrid::scrollRowsTo(int32_t row)
{
    setScrollPosition(std::clamp(row, 0, std::max(0, listCount() - 1)));
}

void SingleLineGrid::setAutoHideScrollbars(bool on)
{
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
}

void SingleLineGrid::chooseRow(int row)
{
    choosingRow_ = true;
    setListIndex(row);
    choosingRow_ = false;
}
