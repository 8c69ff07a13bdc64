// The application's preference and key-assignment dialogs, as the application starts them.
#include "app/App.h"
#include "common/Globals.h"
#include "dialogs/ShortCutDlg.h"

void App::ShowPrefDlg() {}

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
