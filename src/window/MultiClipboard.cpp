// What the Edit menu's Copy, Cut, Clear and Paste (SharedClipboardCommands.cpp) need of the
// multi-line window: its cell editor (cellEditField), and an editor open on a written cell.
#include "window/MultiLineWindow.h"

#include <QPlainTextEdit>

void MultiLineWindow::editorShowsCell(int32_t row, int32_t column)
{
    // The editor stores its text into its cell when it closes. Showing what the cell holds is no
    // edit: the document changed through the table, if at all.
    if (grid()->editRow() == row && grid()->editColumn() == column)
        grid()->showCellInEditor();
}

void MultiLineWindow::editorClip(EditorClip op, const QString &text)
{
    switch (op) {
    // Through the grid: in a huge cell the selection may reach past the part the field holds.
    case EditorClip::Copy: grid()->copyEditorSelection(false); break;
    case EditorClip::Cut: grid()->copyEditorSelection(true); break;
    case EditorClip::Clear: grid()->replaceEditorText(QString()); break;
    case EditorClip::Insert:
        grid()->removeEditorSelection();
        cellEditField->insertPlainText(text);
        break;
    }
}
