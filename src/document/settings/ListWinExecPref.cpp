// The document settings command.
#include "document/settings/ListWinExec.h"

#include "common/ClrCanvas.h"
#include "common/FontDescent.h"
#include "common/Globals.h"
#include "common/ValueCodes.h"
#include "document/settings/ListWinPref.h"
#include "document/settings/SettingsText.h"
#include "document/window/ListWinBase.h"
#include "fw/Val.h"
#include "grid/CanvasHeaderBase.h"
#include "grid/ColumnModel.h"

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
    d->fillFonts(pPref.fontName());
    d->fillSizes(pPref.fontSize());
    (pPref.headerLook() == 0 ? d->RadioButton3 : d->RadioButton4)->setChecked(true);
    // A code outside the list leaves the popup without a selection.
    const int32_t linesH = pPref.horizontalBorder(), linesV = pPref.verticalBorder();
    d->PopupMenu1->setCurrentIndex(linesH >= 1 && linesH <= 5 ? linesH - 1 : -1);
    d->PopupMenu2->setCurrentIndex(linesV >= 1 && linesV <= 5 ? linesV - 1 : -1);
    d->CheckBox1->setChecked(gConvIB(pPref.stripesOn(), true));
    d->BGColorStat(d->CheckBox1->isChecked());
    (pPref.stripedRows() == 0 ? d->RadioButton1 : d->RadioButton2)->setChecked(true);
    d->Canvas1->Clr = pPref.stripeColour();
    const int32_t mode = pPref.rowHeightMode();
    (mode == 2 ? d->RadioButton7 : mode == 1 ? d->RadioButton6 : d->RadioButton5)->setChecked(true);
    if (Globals::gTarget == QLatin1String("Quelmo")) {
        d->RadioButton5->setEnabled(false);
        d->RadioButton6->setEnabled(false);
        d->RadioButton7->setEnabled(false);
    }
    d->CheckBox2->setChecked(gConvIB(pPref.ownHighlight(), true));
    d->Canvas2->Clr = pPref.highlightColour();

    d->ShowModal();

    if (d->pReturn) {
        pPref.setFontName(d->FontName->currentText());
        pPref.setFontSize(settingsText::toInt32(fw::Val(d->FontSize->currentText())));
        int32_t rowHeight = 0, offset = 0;
        Globals::gGerFontDescent(pPref.fontName(), pPref.fontSize(), rowHeight, offset);
        if (ColumnModel *g = grid()) {
            g->FontDefault = pPref.fontName();
            g->FontSizeDefault = pPref.fontSize();
            // The multi-line grid resets its row heights by the mode it has now, the one in force
            // before the dialog; the window applies the new mode afterwards.
            pWindow->gridSetDefaultRowHeight(rowHeight);
            g->vMargin = offset;
        }
        pPref.setHeaderLook(d->RadioButton4->isChecked() ? 1 : 0);
        if (CanvasHeaderBase *h = header())
            h->BgImage = pPref.headerLook();
        pPref.setHorizontalBorder(d->PopupMenu1->currentIndex() + 1);
        pPref.setVerticalBorder(d->PopupMenu2->currentIndex() + 1);
        pPref.setStripesOn(gConvBI(d->CheckBox1->isChecked(), true));
        pPref.setStripedRows(d->RadioButton2->isChecked() ? 1 : 0);
        pPref.setStripeColour(d->Canvas1->Clr);
        if (ColumnModel *g = grid()) {
            g->CellBorderB = pPref.horizontalBorder();
            g->CellBorderR = pPref.verticalBorder();
        }
        pPref.setRowHeightMode(d->RadioButton7->isChecked()   ? 2
                               : d->RadioButton6->isChecked() ? 1
                                                              : 0);
        pPref.setOwnHighlight(gConvBI(d->CheckBox2->isChecked(), true));
        pPref.setHighlightColour(d->Canvas2->Clr);
        pDone = true;
        // The font and the border codes are the table's looks: the grid puts them on its cells.
        if (ColumnModel *g = grid())
            g->tableModel().notifyLooksChanged();
    }
    d->Close();
}
