// A cell's text as the single-line window's person sees it: an edit in progress counts.
#include "window/SingleLineWindow.h"

QString SingleLineWindow::liveCellText(int row, int column) const
{
    // The cell under the editor holds what was there when the edit began; the editor has what
    // the user sees.
    const SingleLineGrid *g = grid();
    if (g->editorOpen() && row == g->editRow() && column == g->editColumn())
        return g->editorText();
    return g->cellText(row, column);
}
