// Generating rows and columns: the count is asked for in the number input dialog.
#include "document/window/ListWinM.h"

#include "dialogs/TextInputDlg.h"
#include "document/editing/MultiTableOps.h"

// A typed count from 1 to 999 appends that many empty rows; any other count, or a cancelled
// dialog, adds nothing, and SetDone runs in every case.
void ListWinM::ListGenRow()
{
    if (const auto typed = TextInputDlg::Ask()) {
        const int32_t n = MultiTableOps::countOf(*typed);
        if (n > 0 && n < 1000)
            for (int32_t i = 0; i < n; ++i)
                grid()->AddRow(QString());
    }
    SetDone();
}

void ListWinM::ListGenCol()
{
    if (const auto typed = TextInputDlg::Ask(QStringLiteral("列数を入力して下さい。(総計64迄)"),
                                             MultiTableOps::kMaxColumns - realColumnCount(),
                                             QStringLiteral("作成できる列は最大６４列迄です。"))) {
        const int32_t n = MultiTableOps::countOf(*typed);
        // The whole table must stay within kMaxColumns: with kMaxColumns minus 2 columns present,
        // typing 3 goes one over and shows the message instead, and a count of 0 shows it too.
        if (n >= 1 && n + realColumnCount() <= MultiTableOps::kMaxColumns) {
            for (int32_t i = 0; i < n; ++i)
                MultiTableOps::addOneColumn(*this);
            header()->DrawCanvas();
        } else {
            MultiTableOps::message(this, QStringLiteral("作成できる列は最大６４列迄です。"));
        }
    }
    SetDone();
}
