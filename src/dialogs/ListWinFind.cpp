// The find window as a document window reaches it.
#include "dialogs/FindWin.h"
#include "document/window/ListWinBase.h"

void ListWinBase::ShowFindWin()
{
    FindWin::NoteDocumentInFront(this);
    FindWin *w = FindWin::Instance();
    w->show();
    w->raise();
    w->activateWindow();
}

void ListWinBase::FindNext()
{
    FindWin::NoteDocumentInFront(this);
    FindWin::Instance()->DoFindNext();
}
