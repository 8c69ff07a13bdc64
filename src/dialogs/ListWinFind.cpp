// The find window as a document window reaches it.
#include "document/window/ListWinBase.h"

void ListWinBase::ShowFindWin() {}
void ListWinBase::FindNext() {}
