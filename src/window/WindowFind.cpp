// The find window as a document window reaches it.
#include "dialogs/FindDialog.h"
#include "window/DocumentWindow.h"

void DocumentWindow::ShowFindDialog()
{
    FindDialog::NoteDocumentInFront(&findTarget_);
    FindDialog *w = FindDialog::Instance();
    w->show();
    w->raise();
    w->activateWindow();
}

void DocumentWindow::FindNext()
{
    FindDialog::NoteDocumentInFront(&findTarget_);
    FindDialog::Instance()->DoFindNext();
}

void DocumentWindow::ShowFoundCell(int32_t row, int32_t column, qsizetype from, qsizetype length)
{
    // The editor now stands on the match: the cell keys, and the reopening of the editor when
    // the window comes back to the front, start from there.
    cursor.editRow = row;
    cursor.editColumn = column;
    gridRevealCell(row, column);
    gridEditCell(row, column);
    // The match shows selected, the caret at its end: what is found is what the person looks
    // at. The window may come to the front only after this: its editor comes back so too.
    if (gridEditorOn(row, column)) {
        setEditorSelection(from, from + length);
        cellEditor.pCellAnchor = from;
        cellEditor.pCellSst = int32_t(from + length);
    }
}
