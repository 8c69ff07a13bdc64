// What the Edit menu's Copy, Cut, Clear and Paste (SharedClipboardCommands.cpp) need of the
// single-line window: its one-line cell editor, and an editor open on a written cell.
#include "window/SingleLineWindow.h"

#include "grid/PastedText.h"

#include <QLineEdit>

QString SingleLineWindow::liveCellText(int row, int column) const
{
    // The cell under the editor holds what was there when the edit began; the editor has what
    // the user sees.
    const SingleLineGrid *g = grid();
    if (g->editorOpen() && row == g->editRow() && column == g->editColumn())
        return g->editorText();
    return g->cellText(row, column);
}

void SingleLineWindow::editorShowsCell(int32_t row, int32_t column)
{
    SingleLineGrid *g = grid();
    if (g->editorOpen() && row == g->editRow() && column == g->editColumn())
        g->showCellInEditor(); // the editor shows the cell
}

void SingleLineWindow::editorClip(EditorClip op, const QString &text)
{
    SingleLineGrid *g = grid();
    if (!g->editorOpen())
        return;
    QLineEdit *ed = g->activeCell();
    switch (op) {
    case EditorClip::Copy: ed->copy(); break;
    case EditorClip::Cut:
        ed->copy();
        if (ed->hasSelectedText())
            ed->del();
        break;
    case EditorClip::Clear: g->replaceEditorText(QString()); break;
    // Its one line, whatever the clipboard's text holds.
    case EditorClip::Insert: ed->insert(grid::pastedLine(text)); break;
    }
}
