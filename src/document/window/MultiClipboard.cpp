// What the Edit menu's Copy, Cut, Clear and Paste (SharedClipboardCommands.cpp) need of the
// multi-line window: its cell editor EditField1, and cells written past an editor open on them.
#include "document/window/ListWinM.h"

#include <QPlainTextEdit>
#include <QTextCursor>

void ListWinM::writeCellText(int32_t row, int32_t column, const QString &text)
{
    // Through the table, which the grid follows.
    grid()->tableModel().setText(row, column, text);
    // The editor stores its text into its cell when it closes; it shows a cell's line breaks
    // as LF.
    if (grid()->editRow() == row && grid()->editColumn() == column)
        EditField1->setPlainText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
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
    case EditorClip::Clear: EditField1->clear(); break;
    case EditorClip::Insert: EditField1->insertPlainText(text); break;
    }
}
