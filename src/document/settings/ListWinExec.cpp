#include "document/settings/ListWinExec.h"

#include "document/window/ListWin.h"
#include "document/window/ListWinM.h"

QWidget *ListWinExec::ownerWindow() const
{
    if (pKind == 1)
        return pListWin;
    return pListWinM;
}

// The dialogs behind these commands come with the settings work; until then a command changes
// nothing, and pDone says so.
void ListWinExec::ShowRowInfoDlg()
{
    pDone = false;
}

void ListWinExec::ShowPrefDlg()
{
    pDone = false;
}

void ListWinExec::ShowRowInsDlg(int32_t, int32_t)
{
    pDone = false;
}

void ListWinExec::Calc(bool, int32_t, int32_t, int32_t, int32_t)
{
}
