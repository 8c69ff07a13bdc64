// The find window as a document window reaches it.
#include "dialogs/FindDialog.h"
#include "window/DocumentWindow.h"

void DocumentWindow::openFindDialog()
{
    FindDialog::NoteDocumentInFront(&findTarget_);
    FindDialog *w = FindDialog::Instance();
    w->show();
    w->raise();
    w->activateWindow();
}

void DocumentWindow::findNext()
{
    FindDialog::NoteDocumentInFront(&findTarget_);
    FindDialog::Instance()->DoFindNext();
}

void DocumentWindow::showFoundCell(int32_t row, int32_t column, qsizetype from, qsizetype length)
{
    EditSession &session = editSession();
    // The editor now stands on the match: the cell keys, and the reopening of the editor when
    // the window comes back to the front, start from there.
    session.cursor().moveEditor(row, column);
    session.gridRevealCell(row, column);
    session.gridEditCell(row, column);
    // The match shows selected, the caret at its end: what is found is what the person looks
    // at. The window may come to the front only after this: its editor comes back so too.
    if (session.gridEditorOn(row, column)) {
        view().setEditorSelection(from, from + length);
        session.keepSelection(from, from + length);
    }
}
