// What the Edit menu's Copy, Cut, Clear and Paste (SharedClipboardCommands.cpp) need of the
// multi-line window: its cell editor EditField1, and an editor open on a written cell.
#include "document/window/ListWinM.h"

#include <QPlainTextEdit>
#include <QTextCursor>

void ListWinM::editorShowsCell(int32_t row, int32_t column)
{
    // The editor stores its text into its cell when it closes.
    if (grid()->editRow() == row && grid()->editColumn() == column)
        grid()->replaceEditorText(grid()->tableModel().text(row, column));
}

void ListWinM::editorClip(EditorClip op, const QString &text)
{
    switch (op) {
    case EditorClip::Copy: EditField1->copy(); break;
    case EditorClip::Cut: {
        EditField1->copy();
        QTextCursor c = EditField1->textCursor();
        c.removeSelectedText();
        EditField1->setTextCursor(c);
        break;
    }
    case EditorClip::Clear: grid()->replaceEditorText(QString()); break;
    case EditorClip::Insert: EditField1->insertPlainText(text); break;
    }
}
