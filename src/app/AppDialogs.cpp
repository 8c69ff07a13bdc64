// The application's preference and key-assignment dialogs, as the application starts them.
#include "app/App.h"
#include "model/ValueCodes.h"
#include "dialogs/PreferencesDialog.h"
#include "dialogs/ShortcutDialog.h"
#include "fw/KeyMap.h"
#include "printing/PrintJob.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>

void App::ShowPreferencesDialog()
{
    using namespace Globals;
    auto *d = new PreferencesDialog();
    switch (settings_.startupAction()) {
    case 0: d->RadioButton4->setChecked(true); break;
    case 1: d->RadioButton1->setChecked(true); break;
    case 2: d->RadioButton2->setChecked(true); break;
    case 3: d->RadioButton3->setChecked(true); break;
    default: break;
    }
    d->SetDocPopUp2(settings_.startupDocument());
    d->ChkDocFolder->setChecked(gConvIB(settings_.documentFolderOn(), true));
    d->SetDocPopUp1(settings_.documentFolder());
    const printing::HeaderFooterDigits printed =
        printing::headerFooterDigits(settings_.printHeaderFooter());
    d->CheckPname->setChecked(gConvIB(printed.name, true));
    d->CheckPdate->setChecked(gConvIB(printed.date, true));
    d->CheckPpage->setChecked(gConvIB(printed.page, true));
    d->CheckPline->setChecked(gConvIB(settings_.printGridLines(), true));
    (settings_.printRenderer() == 0 ? d->RadioButton7 : d->RadioButton8)->setChecked(true);
    d->CheckPdlg->setChecked(gConvIB(settings_.printOptionsDialog(), true));
    (settings_.scrollWithPosition() == 0 ? d->RadioButton5 : d->RadioButton6)->setChecked(true);
    d->EditCre->setText(settings_.exportCreator());
    d->CheckBeep->setChecked(gConvIB(settings_.beep(), true));
    d->CheckWinPos->setChecked(gConvIB(settings_.positionOnlyOnSave(), false));
    // The smaller minimum height is offered only with Option (Alt) held as the dialog opens.
    const bool optionHeld = fw::KeyState::instance().isDown(fw::mackey::Option) ||
                            (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier);
    if (optionHeld) {
        d->CheckBox1->setEnabled(true);
        d->CheckBox1->setVisible(true);
        d->CheckBox1->setChecked(gConvIB(settings_.smallWindows(), true));
    }
    d->ApplyEnablingRules();

    d->ShowModal();
    if (d->pReturn) {
        settings_.setStartupAction(d->RadioButton1->isChecked()   ? 1
                                   : d->RadioButton2->isChecked() ? 2
                                   : d->RadioButton3->isChecked() ? 3
                                                                  : 0);
        settings_.setStartupDocument(d->pDpath);
        settings_.setDocumentFolderOn(gConvBI(d->ChkDocFolder->isChecked(), true));
        settings_.setDocumentFolder(d->pRpath);
        settings_.setPrintHeaderFooter(100 * gConvBI(d->CheckPpage->isChecked(), true) +
                                       10 * gConvBI(d->CheckPdate->isChecked(), true) +
                                       gConvBI(d->CheckPname->isChecked(), true));
        settings_.setPrintGridLines(gConvBI(d->CheckPline->isChecked(), true));
        settings_.setPrintRenderer(d->RadioButton7->isChecked() ? 0 : 1);
        settings_.setPrintOptionsDialog(gConvBI(d->CheckPdlg->isChecked(), true));
        settings_.setScrollWithPosition(d->RadioButton5->isChecked() ? 0 : 1);
        settings_.setExportCreator(d->EditCre->text());
        settings_.setBeep(gConvBI(d->CheckBeep->isChecked(), true));
        settings_.setPositionOnlyOnSave(gConvBI(d->CheckWinPos->isChecked(), false));
        if (d->pDone) {
            settings_.setDefaultHorizontalBorder(d->pPref.horizontalBorder);
            settings_.setDefaultVerticalBorder(d->pPref.verticalBorder);
            settings_.setDefaultStripesOn(d->pPref.stripesOn);
            settings_.setDefaultStripedRows(d->pPref.stripedRows);
            settings_.setDefaultStripeColour(d->pPref.stripeColour);
            settings_.setDefaultHeaderLook(d->pPref.headerLook);
            settings_.setDefaultFontSize(d->pPref.fontSize);
            settings_.setDefaultFontName(d->pPref.fontName);
        }
        // Only when the box was offered: otherwise an ordinary "保存" would erase the setting.
        if (optionHeld)
            settings_.setSmallWindows(gConvBI(d->CheckBox1->isChecked(), true));
    }
    d->Close();
}

void App::ShowShortcutDialog()
{
    QList<ShortcutDialog::Assignment> rows;
    for (int i = 0; i <= 7; ++i)
        rows.append({settings_.keyItems[size_t(i)], shortcutKeyText(i), settings_.keyCodes[size_t(i)]});
    const std::optional<QList<ShortcutDialog::Assignment>> chosen = ShortcutDialog::Ask(rows);
    if (!chosen)
        return;
    // The user may have sorted the list by a heading: rows are matched by their labels.
    for (const ShortcutDialog::Assignment &row : *chosen) {
        for (int i = 0; i <= 7; ++i)
            if (settings_.keyItems[size_t(i)] == row.command) {
                settings_.keyCodes[size_t(i)] = row.code;
                break;
            }
    }
}
