// The find window as a document window reaches it.
#include "dialogs/FindWin.h"
#include "document/window/ListWinBase.h"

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

void ListWinBase::ShowFoundCell(int32_t row, int32_t column)
{
    // The editor now stands on the match: the cell keys, and the reopening of the editor when
    // the window comes back to the front, start from there.
    cellEditor.pPosCellRow = row;
    cellEditor.pPosCellCol = column;
    gridRevealCell(row, column);
    gridEditCell(row, column);
}
