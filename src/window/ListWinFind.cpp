// The find window as a document window reaches it.
#include "dialogs/FindWin.h"
#include "window/ListWinBase.h"

void ListWinBase::ShowFindWin()
{
    FindWin::NoteDocumentInFront(&findTarget_);
    FindWin *w = FindWin::Instance();
    w->show();
    w->raise();
    w->activateWindow();
}

void ListWinBase::FindNext()
{
    FindWin::NoteDocumentInFront(&findTarget_);
    FindWin::Instance()->DoFindNext();
}

void ListWinBase::ShowFoundCell(int32_t row, int32_t column, qsizetype from, qsizetype length)
{
    // The editor now stands on the match: the cell keys, and the reopening of the editor when
    // the window comes back to the front, start from there.
    cellEditor.pPosCellRow = row;
    cellEditor.pPosCellCol = column;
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
