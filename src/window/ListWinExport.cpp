// The export command of a document window: its dialog, then the export of the window's table.
#include "window/ListWinBase.h"

#include "common/CautionDlg.h"
#include "exchange/Exchange.h"
#include "exchange/ExchangeDialogs.h"
#include "grid/ColumnLayout.h"

#include <QCheckBox>
#include <memory>

void ListWinBase::ShowExportDlg()
{
    auto dlg = std::make_unique<exchange::ListWinExport>(this);
    dlg->CheckBox2->setVisible(false);
    const bool confirmed = dlg->ShowModal();
    const exchange::ExportOptions o = dlg->options();
    dlg.reset();
    if (!confirmed)
        return;
    if (o.sepKind == 3 && o.spaceCount > exchange::kMaxSpaceCount) {
        Globals::gCautionDlg1(this, QStringLiteral("スペースの個数が多すぎます。"),
                              QStringLiteral("1000以下の数を指定してください。"));
        return;
    }
    // The export reads the model: what is being typed in a cell goes there first.
    storeEditor();
    exchange::ShowExportDlgTxt(this, Title(), columns()->tableModel(), o);
}
