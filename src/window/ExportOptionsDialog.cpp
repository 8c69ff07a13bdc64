// The export command of a document window: its dialog, then the export of the window's table.
#include "window/DocumentWindow.h"

#include "common/CautionDialog.h"
#include "exchange/Exchange.h"
#include "exchange/ExchangeDialogs.h"
#include "grid/ColumnLayout.h"

#include <QPointer>
#include <memory>

void DocumentWindow::openExportDialog()
{
    auto dlg = std::make_unique<exchange::ExportOptionsDialog>(exchange::ExportOptionsDialog::For::Text, this);
    const std::optional<exchange::ExportAnswer> answer = dlg->ask();
    dlg.reset();
    if (!answer)
        return;
    const exchange::ExportOptions &o = answer->options;
    if (o.sepKind == 3 && o.spaceCount > exchange::kMaxSpaceCount) {
        Globals::gShowCaution(this, QStringLiteral("スペースの個数が多すぎます。"),
                              QStringLiteral("1000以下の数を指定してください。"));
        return;
    }
    // The export reads the model: what is being typed in a cell goes there first.
    storeEditor();
    QPointer<DocumentWindow> self(this);
    const exchange::Exported done = exchange::ShowExportDlgTxt(this, documentTitle(), columns()->tableModel(), o, appSettings());
    if (done.trouble && self)
        Globals::gShowCaution(this, done.trouble->message, done.trouble->explanation);
}
