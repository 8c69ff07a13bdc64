// Text export of a document window.
#include "document/window/ListWinBase.h"

void ListWinBase::ShowExportDlg() {}
