// What the Edit menu's Copy, Cut, Clear and Paste (SharedClipboardCommands.cpp) need of the
// single-line window: its one-line cell editor, and cells written past an editor open on them.
#include "document/window/ListWin.h"

#include <QLineEdit>

QString ListWin::liveCellText(int row, int column) const
{
    // The cell under the editor holds what was there when the edit began; the editor has what
    // the user sees.
    const ListBoxEx *g = grid();
    if (g->editorOpen() && row == g->editRow() && column == g->editColumn())
        return g->editorText();
    return g->Cell(row, column);
}

void ListWin::writeCellText(int32_t row, int32_t column, const QString &text)
{
    ListBoxEx *g = grid();
    // Through the table, which the grid follows.
    g->tableModel().setText(row, column, text);
    if (g->editorOpen() && row == g->editRow() && column == g->editColumn())
        g->setCell(row, column, text); // keeps the editor showing the cell
}

void ListWin::editorClip(EditorClip op, const QString &text)
{
    ListBoxEx *g = grid();
    if (!g->editorOpen())
        return;
    QLineEdit *ed = g->ActiveCell();
    switch (op) {
    case EditorClip::Copy: ed->copy(); break;
    case EditorClip::Cut:
        ed->copy();
        if (ed->hasSelectedText())
            ed->del();
        break;
    case EditorClip::Clear: g->replaceEditorText(QString()); break;
    case EditorClip::Insert: ed->insert(text); break;
    }
}
