// The document settings command.
#include "document/settings/ListWinExec.h"

#include "common/ClrCanvas.h"
#include "common/Globals.h"
#include "document/settings/ListWinPref.h"
#include "document/settings/SettingsText.h"
#include "fw/Val.h"
#include "grid/CanvasHeaderBase.h"
#include "grid/ListBoxEx.h"
#include "grid/ListBoxExM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

void ListWinExec::ShowPrefDlg()
{
    using Globals::gConvBI;
    using Globals::gConvIB;
    pDone = false;
    ListWinPref *d = ListWinPref::Instance();
    // A font or size the lists lack (a Mac font name, a size typed elsewhere) stays the
    // document's unless the user picks another.
    d->fillFonts(pPrefS[0]);
    d->fillSizes(pPref[50]);
    (pPref[20] == 0 ? d->RadioButton3 : d->RadioButton4)->setChecked(true);
    // A code outside the list leaves the popup without a selection.
    d->PopupMenu1->setCurrentIndex(pPref[15] >= 1 && pPref[15] <= 5 ? pPref[15] - 1 : -1);
    d->PopupMenu2->setCurrentIndex(pPref[16] >= 1 && pPref[16] <= 5 ? pPref[16] - 1 : -1);
    d->CheckBox1->setChecked(gConvIB(pPref[17], true));
    d->BGColorStat(d->CheckBox1->isChecked());
    (pPref[18] == 0 ? d->RadioButton1 : d->RadioButton2)->setChecked(true);
    d->Canvas1->Clr = pPref[19];
    (pPref[3] == 2 ? d->RadioButton7 : pPref[3] == 1 ? d->RadioButton6 : d->RadioButton5)->setChecked(true);
    if (Globals::gTarget == QLatin1String("Quelmo")) {
        d->RadioButton5->setEnabled(false);
        d->RadioButton6->setEnabled(false);
        d->RadioButton7->setEnabled(false);
    }
    d->CheckBox2->setChecked(gConvIB(pPref[21], true));
    d->Canvas2->Clr = pPref[22];

    d->ShowModal();

    if (d->pReturn) {
        pPrefS[0] = d->FontName->currentText();
        pPref[50] = settingsText::toInt32(fw::Val(d->FontSize->currentText()));
        int32_t rowHeight = 0, offset = 0;
        Globals::gGerFontDescent(pPrefS[0], pPref[50], rowHeight, offset);
        if (ColumnModel *g = grid()) {
            g->FontDefault = pPrefS[0];
            g->FontSizeDefault = pPref[50];
            // The multi-line grid resets its row heights by the mode it has now, the one in force
            // before the dialog; the window applies the new mode afterwards.
            if (pKind == 1)
                ListBoxS->setDefaultRowHeight(rowHeight);
            else
                ListBoxM->setDefaultRowHeight(rowHeight);
            g->vMargin = offset;
        }
        pPref[20] = d->RadioButton4->isChecked() ? 1 : 0;
        if (CanvasHeaderBase *h = header())
            h->BgImage = pPref[20];
        pPref[15] = d->PopupMenu1->currentIndex() + 1;
        pPref[16] = d->PopupMenu2->currentIndex() + 1;
        pPref[17] = gConvBI(d->CheckBox1->isChecked(), true);
        pPref[18] = d->RadioButton2->isChecked() ? 1 : 0;
        pPref[19] = d->Canvas1->Clr;
        if (ColumnModel *g = grid()) {
            g->CellBorderB = pPref[15];
            g->CellBorderR = pPref[16];
        }
        pPref[3] = d->RadioButton7->isChecked() ? 2 : d->RadioButton6->isChecked() ? 1 : 0;
        pPref[21] = gConvBI(d->CheckBox2->isChecked(), true);
        pPref[22] = d->Canvas2->Clr;
        pDone = true;
        if (ColumnModel *g = grid())
            g->DrawList();
    }
    d->Close();
}
