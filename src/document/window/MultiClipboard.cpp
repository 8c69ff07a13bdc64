// What the Edit menu's Copy, Cut, Clear and Paste (SharedClipboardCommands.cpp) need of the
// multi-line window: its cell editor EditField1, and cells written past an editor open on them.
#include "document/window/ListWinM.h"

#include <QPlainTextEdit>

void ListWinM::writeCellText(int32_t row, int32_t column, const QString &text)
{
    // Through the table, which the grid follows.
    grid()->tableModel().setText(row, column, text);
    // The editor stores its text into its cell when it closes.
    if (grid()->editRow() == row && grid()->editColumn() == column)
        grid()->replaceEditorText(text);
}

void ListWinM::editorClip(EditorClip op, const QString &text)
{
    switch (op) {
    // Through the grid: in a huge cell the selection may reach past the part the field holds.
    case EditorClip::Copy: grid()->copyEditorSelection(false); break;
    case EditorClip::Cut: grid()->copyEditorSelection(true); break;
    case EditorClip::Clear: grid()->replaceEditorText(QString()); break;
    case EditorClip::Insert:
        grid()->removeEditorSelection();
        EditField1->insertPlainText(text);
        break;
    }
}
