// The document settings command.
#include "common/AppHost.h"
#include "window/SettingsCommands.h"

#include "common/ColourSwatch.h"
#include "common/FontDescent.h"
#include "common/Globals.h"
#include "model/ValueCodes.h"
#include "document/settings/DocumentSettingsDialog.h"
#include "document/settings/SettingsText.h"
#include "fw/Val.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

std::optional<DocumentSettings> SettingsCommands::ShowPreferencesDialog(DocumentSettings pPref)
{
    using Globals::gConvBI;
    using Globals::gConvIB;
    DocumentSettingsDialog *d = DocumentSettingsDialog::Instance();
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
    d->Canvas1->setColour(pPref.stripeColour());
    const int32_t mode = pPref.rowHeightMode();
    (mode == 2 ? d->RadioButton7 : mode == 1 ? d->RadioButton6 : d->RadioButton5)->setChecked(true);
    if (AppHost::isEdition(Edition::SingleLine)) {
        d->RadioButton5->setEnabled(false);
        d->RadioButton6->setEnabled(false);
        d->RadioButton7->setEnabled(false);
    }
    d->CheckBox2->setChecked(gConvIB(pPref.ownHighlight(), true));
    d->Canvas2->setColour(pPref.highlightColour());

    d->ShowModal();

    if (!d->pReturn) {
        d->Close();
        return std::nullopt;
    }
    pPref.setFontName(d->FontName->currentText());
    pPref.setFontSize(settingsText::toInt32(fw::Val(d->FontSize->currentText())));
    pPref.setHeaderLook(d->RadioButton4->isChecked() ? 1 : 0);
    pPref.setHorizontalBorder(d->PopupMenu1->currentIndex() + 1);
    pPref.setVerticalBorder(d->PopupMenu2->currentIndex() + 1);
    pPref.setStripesOn(gConvBI(d->CheckBox1->isChecked(), true));
    pPref.setStripedRows(d->RadioButton2->isChecked() ? 1 : 0);
    pPref.setStripeColour(d->Canvas1->colour());
    pPref.setRowHeightMode(d->RadioButton7->isChecked()   ? 2
                           : d->RadioButton6->isChecked() ? 1
                                                          : 0);
    pPref.setOwnHighlight(gConvBI(d->CheckBox2->isChecked(), true));
    pPref.setHighlightColour(d->Canvas2->colour());
    d->Close();
    return pPref;
}
