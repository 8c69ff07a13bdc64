// Printing a document window.
#include "document/window/ListWinBase.h"

void ListWinBase::PrintFile() {}
