// The application's preference and key-assignment dialogs, as the application starts them.
#include "app/App.h"
#include "common/Globals.h"
#include "dialogs/PrefDlg.h"
#include "dialogs/ShortCutDlg.h"
#include "fw/KeyMap.h"
#include "printing/PrintJob.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>

void App::ShowPrefDlg()
{
    using namespace Globals;
    auto *d = new PrefDlg();
    switch (gPref[26]) {
    case 0: d->RadioButton4->setChecked(true); break;
    case 1: d->RadioButton1->setChecked(true); break;
    case 2: d->RadioButton2->setChecked(true); break;
    case 3: d->RadioButton3->setChecked(true); break;
    default: break;
    }
    d->SetDocPopUp2(gPrefS[14]);
    d->ChkDocFolder->setChecked(gConvIB(gPref[20], true));
    d->SetDocPopUp1(gPrefS[19]);
    const printing::HeaderFooterDigits printed = printing::headerFooterDigits(gPref[27]);
    d->CheckPname->setChecked(gConvIB(printed.name, true));
    d->CheckPdate->setChecked(gConvIB(printed.date, true));
    d->CheckPpage->setChecked(gConvIB(printed.page, true));
    d->CheckPline->setChecked(gConvIB(gPref[28], true));
    (gPref[29] == 0 ? d->RadioButton7 : d->RadioButton8)->setChecked(true);
    d->CheckPdlg->setChecked(gConvIB(gPref[30], true));
    (gPref[21] == 0 ? d->RadioButton5 : d->RadioButton6)->setChecked(true);
    d->EditCre->setText(gPrefS[10]);
    d->CheckBeep->setChecked(gConvIB(gPref[10], true));
    d->CheckWinPos->setChecked(gConvIB(gPref[22], false));
    // The smaller minimum height is offered only with Option (Alt) held as the dialog opens.
    const bool optionHeld = fw::KeyState::instance().isDown(fw::mackey::Option) ||
                            (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier);
    if (optionHeld) {
        d->CheckBox1->setEnabled(true);
        d->CheckBox1->setVisible(true);
        d->CheckBox1->setChecked(gConvIB(gPref[41], true));
    }
    d->ApplyEnablingRules();

    d->ShowModal();
    if (d->pReturn) {
        gPref[26] = d->RadioButton1->isChecked()   ? 1
                    : d->RadioButton2->isChecked() ? 2
                    : d->RadioButton3->isChecked() ? 3
                                                   : 0;
        gPrefS[14] = d->pDpath;
        gPref[20] = gConvBI(d->ChkDocFolder->isChecked(), true);
        gPrefS[19] = d->pRpath;
        gPref[27] = 100 * gConvBI(d->CheckPpage->isChecked(), true) + 10 * gConvBI(d->CheckPdate->isChecked(), true) +
                    gConvBI(d->CheckPname->isChecked(), true);
        gPref[28] = gConvBI(d->CheckPline->isChecked(), true);
        gPref[29] = d->RadioButton7->isChecked() ? 0 : 1;
        gPref[30] = gConvBI(d->CheckPdlg->isChecked(), true);
        gPref[21] = d->RadioButton5->isChecked() ? 0 : 1;
        gPrefS[10] = d->EditCre->text();
        gPref[10] = gConvBI(d->CheckBeep->isChecked(), true);
        gPref[22] = gConvBI(d->CheckWinPos->isChecked(), false);
        if (d->pDone) {
            for (int k = 1; k <= 7; ++k)
                gPref[size_t(30 + k)] = d->pPref[size_t(k)];
            gPrefS[11] = d->pPrefS[0];
        }
        // Only when the box was offered: otherwise an ordinary "保存" would erase the setting.
        if (optionHeld)
            gPref[41] = gConvBI(d->CheckBox1->isChecked(), true);
    }
    d->Close();
}

void App::ShowShortCutDlg()
{
    ShortCutDlg *d = ShortCutDlg::Instance();
    d->SetColumnWidths(QStringLiteral("50%,50%"));
    for (int i = 0; i <= 7; ++i) {
        d->AddRow(Globals::gKeyItem[size_t(i)]);
        d->SetCell(i, 1, ShowShortCutDlgDecode(i));
        d->SetCell(i, 2, QString::number(Globals::gKeyCode[size_t(i)]));
    }
    d->ShowModal();
    if (d->pReturn) {
        // The user may have sorted the list by a heading: rows are matched by their labels.
        for (int r = 0; r < d->RowCount(); ++r) {
            const QString label = d->Cell(r, 0);
            for (int i = 0; i <= 7; ++i)
                if (Globals::gKeyItem[size_t(i)] == label) {
                    Globals::gKeyCode[size_t(i)] = int32_t(d->Cell(r, 2).toDouble());
                    break;
                }
        }
    }
    d->Close();
}
