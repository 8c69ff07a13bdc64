// The table commands of the single-line window: adding, inserting and deleting rows and
// columns, sorting rows and columns, and clearing cells wholesale.
#include "document/window/ListWin.h"

#include "common/Globals.h"
#include "dialogs/TextInputDlg.h"
#include "document/settings/ListWinExec.h"
#include "document/storage/DocumentFile.h"
#include "fw/Val.h"
#include "grid/ListBoxCanvasText.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
using docfile::kMaxColumns;

// The count typed into the number dialog: its leading number, fraction dropped; a number out of
// every sensible range reads as 0 so that the callers' limits refuse it.
int64_t typedCount(const QString &text)
{
    const double v = std::trunc(fw::Val(text));
    return std::isfinite(v) && std::fabs(v) < 1e9 ? int64_t(v) : 0;
}
const QString kNoUndo = QStringLiteral("実行後の取り消しはできません。");
} // namespace

void ListWin::caution(const QString &message)
{
    Globals::gCautionDlg1(this, message, QString());
}

void ListWin::dropStaleSelection()
{
    // Rows or columns went away: a block or an editor position past the table must not be used
    // to reach cells that no longer exist.
    const int rows = grid()->ListCount(), cols = grid()->ColumnCount();
    if (pHighLight && (pHighEdRow >= rows || pHighEdCol >= cols || !headerHasColumns())) {
        pHighLight = false;
        pMultiCheck = -1;
    }
    if (pPosRow >= rows || pPosCol >= cols)
        pPosRow = pPosCol = -1;
    if (pPosCellRow >= rows || pPosCellCol >= cols)
        pPosCellRow = pPosCellCol = -1;
    if (grid()->myHeadingIndex >= cols)
        grid()->myHeadingIndex = -1;
}

void ListWin::makeColumn()
{
    ListBoxEx *g = grid();
    if (!headerHasColumns()) {
        // The placeholder becomes the first real column.
        g->AddColumn0(g->ColumnWidthDefault);
        header()->Column = true;
    } else {
        g->AddColumn(g->ColumnWidthDefault);
    }
}

void ListWin::ListAddRow()
{
    grid()->AddRow(QString());
    SetDone();
}

void ListWin::ListAddCol()
{
    if (headerHasColumns() && grid()->ColumnCount() >= kMaxColumns) {
        caution(QStringLiteral("作成できる列は最大６４列迄です。"));
        return;
    }
    makeColumn();
    headerDrawCanvas();
    SetDone();
}

void ListWin::ListRemoveRow()
{
    const int row = grid()->ListIndex();
    if (row < 0 || row >= grid()->ListCount()) {
        caution(QStringLiteral("削除したい行を選択して下さい。"));
        return;
    }
    grid()->RemoveRow(row);
    // The row that moves up into the removed one's place is chosen now, as its highlight shows.
    if (row < grid()->ListCount())
        chooseRow(row);
    dropStaleSelection();
    SetDone();
}

void ListWin::ListRemoveCol()
{
    const int32_t c = selectedColumn();
    if (c < 0) {
        caution(QStringLiteral("削除したい列を選択して下さい。"));
        return;
    }
    ListBoxEx *g = grid();
    const bool last = g->ColumnCount() == 1;
    g->RemoveColumn(c);
    if (last) {
        // The grid went back to its placeholder column; the table has no columns any more.
        header()->Column = false;
        g->myHeadingIndex = -1;
    }
    dropStaleSelection();
    headerDrawCanvas();
    SetDone();
    if (last) {
        pRCinfo = QStringLiteral("0列 x 0行");
        StaticText1->setText(QStringLiteral("[0,0] ") + pRCinfo);
    }
}

void ListWin::ListInsRow()
{
    const int row = grid()->ListIndex();
    if (row >= 0 && row < grid()->ListCount()) {
        grid()->InsertRow(row, QString(), 0);
        // The new row takes the chosen place, where the highlight stays.
        chooseRow(row);
    } else {
        grid()->AddRow(QString());
    }
    SetDone();
}

void ListWin::ListInsCol()
{
    const int32_t c = selectedColumn();
    if (c < 0) {
        caution(QStringLiteral("列を指定して下さい。"));
        return;
    }
    if (grid()->ListCount() < 1) {
        caution(QStringLiteral("行がないと、挿入はできません。"));
        return;
    }
    DmyField->setFocus(Qt::OtherFocusReason);
    grid()->setListIndex(-1);
    if (pHighLight) {
        pHighLight = false;
        ListBox1Refresh(-1, -1, 0, 0);
    }
    grid()->InsertColumn(c, QString(), grid()->ColumnWidthDefault);
    // The editor's and the anchor's cells moved right with their columns; the positions would
    // now name the new empty column.
    if (pPosCol >= c)
        ++pPosCol;
    if (pPosCellCol >= c)
        ++pPosCellCol;
    headerDrawCanvas();
    SetDone();
}

void ListWin::ListDelAllRow()
{
    if (Globals::gCautionDlg(this, 2, QStringLiteral("実行"), QStringLiteral("キャンセル"), QString(),
                             QStringLiteral("本当に全ての行を削除しますか？"), kNoUndo) == Globals::CautionCancel)
        return;
    grid()->DeleteAllRows();
    dropStaleSelection();
    SetDone();
}

void ListWin::ListDelAll()
{
    if (Globals::gCautionDlg(this, 2, QStringLiteral("実行"), QStringLiteral("キャンセル"), QString(),
                             QStringLiteral("本当に全ての行列を削除しますか？"), kNoUndo) == Globals::CautionCancel)
        return;
    ListBoxEx *g = grid();
    g->DeleteAllRows();
    header()->Column = false;
    headerDrawCanvas();
    g->resetToNoColumns(false);
    g->FontDefault = pPrefS[0];
    g->FontSizeDefault = pPref[50];
    int32_t rowHeight = 0, margin = 0;
    Globals::gGerFontDescent(pPrefS[0], pPref[50], rowHeight, margin);
    gridSetDefaultRowHeight(rowHeight);
    g->vMargin = margin;
    g->myHeadingIndex = -1;
    g->ResetScroll();
    pHighLight = false;
    pMultiCheck = -1;
    pPosRow = pPosCol = pPosCellRow = pPosCellCol = -1;
    pRCinfo = QStringLiteral("0列 x 0行");
    StaticText1->setText(QStringLiteral("[0,0] ") + pRCinfo);
    headerDrawCanvas();
    g->DrawList();
    wChanged(true);
}

void ListWin::ListGenRow()
{
    if (const auto typed = TextInputDlg::Ask()) {
        const int64_t n = typedCount(*typed);
        if (n >= 1 && n <= 999)
            for (int64_t i = 0; i < n; ++i)
                grid()->AddRow(QString());
    }
    SetDone();
}

void ListWin::ListGenCol()
{
    const int64_t present = headerHasColumns() ? grid()->ColumnCount() : 0;
    if (const auto typed = TextInputDlg::Ask(QStringLiteral("列数を入力して下さい。(総計64迄)"),
                                             int32_t(kMaxColumns - present),
                                             QStringLiteral("作成できる列は最大６４列迄です。"))) {
        const int64_t n = typedCount(*typed);
        if (n >= 1 && present + n <= kMaxColumns) {
            for (int64_t i = 0; i < n; ++i)
                makeColumn();
            headerDrawCanvas();
        } else {
            caution(QStringLiteral("作成できる列は最大６４列迄です。"));
        }
    }
    SetDone();
}

// ---- sorting --------------------------------------------------------------------------------

void ListWin::sortRows(int direction, bool text)
{
    const int32_t c = selectedColumn();
    if (c < 0) {
        caution(QStringLiteral("列を指定して下さい。"));
        return;
    }
    pSort = text;
    ListBoxEx *g = grid();
    // What is typed in the editor counts: it goes into its cell before the keys are taken.
    g->cmCommitEdit();
    const int n = g->ListCount();
    // Keys are taken once per row; the list box compares rows by their index before the sort.
    if (text) {
        std::vector<QString> texts(static_cast<size_t>(n));
        std::vector<const QString *> ptrs(static_cast<size_t>(n));
        for (int r = 0; r < n; ++r) {
            texts[size_t(r)] = g->Cell(r, c);
            ptrs[size_t(r)] = &texts[size_t(r)];
        }
        sortTextKeys_ = std::make_unique<grid::TextSortKeys>(ptrs);
    } else {
        sortNumKeys_.assign(size_t(n), 0.0);
        for (int r = 0; r < n; ++r)
            sortNumKeys_[size_t(r)] = fw::Val(g->Cell(r, c));
    }
    g->setColumnSortDirection(c, direction);
    g->setHeadingIndex(c);
    sortTextKeys_.reset();
    sortNumKeys_.clear();
    wChanged(true);
}

void ListWin::SortA(bool text)
{
    sortRows(1, text);
}

void ListWin::SortD(bool text)
{
    sortRows(-1, text);
}

bool ListWin::ListBox1_CompareRows(int32_t row1, int32_t row2, int32_t column, int32_t &result)
{
    if (pSort) {
        // Text: one collation, by the keys taken for this sort.
        if (!sortTextKeys_ || size_t(std::max(row1, row2)) >= sortTextKeys_->size())
            return false;
        result = sortTextKeys_->compare(size_t(row1), size_t(row2));
        return true;
    }
    double a, b;
    if (size_t(std::max(row1, row2)) < sortNumKeys_.size()) {
        a = sortNumKeys_[size_t(row1)];
        b = sortNumKeys_[size_t(row2)];
    } else {
        a = fw::Val(grid()->Cell(row1, column));
        b = fw::Val(grid()->Cell(row2, column));
    }
    result = a == b ? 0 : (b < a ? 1 : -1);
    return true;
}

void ListWin::SortCol(bool ascending, bool numeric)
{
    ListBoxEx *g = grid();
    if (!headerHasColumns())
        return;
    const int n = g->ColumnCount();
    if (n < 2)
        return;
    std::vector<int> order;
    const int dir = ascending ? 1 : -1;
    if (numeric) {
        std::vector<double> keys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            keys[size_t(i)] = fw::Val(g->Heading(i));
        order = grid::stableOrderByNumber(keys, dir);
    } else {
        std::vector<QString> headings(static_cast<size_t>(n));
        std::vector<const QString *> ptrs(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            headings[size_t(i)] = g->Heading(i);
            ptrs[size_t(i)] = &headings[size_t(i)];
        }
        order = grid::stableOrderByText(grid::TextSortKeys(ptrs), dir);
    }
    bool moved = false;
    for (int i = 0; i < n; ++i)
        moved = moved || order[size_t(i)] != i;
    if (!moved)
        return;
    g->cmCommitEdit();
    QList<int32_t> list(order.begin(), order.end());
    g->SortColumn(n - 1, list);
    headerDrawCanvas();
    SetDone();
}

// ---- clearing -----------------------------------------------------------------------------

void ListWin::ClearCol()
{
    const int32_t c = selectedColumn();
    if (c < 0)
        return;
    if (Globals::gCautionDlg(this, 2, QStringLiteral("実行"), QStringLiteral("キャンセル"), QString(),
                             QStringLiteral("本当に列の全ての内容をクリアしますか？"), kNoUndo) == Globals::CautionCancel)
        return;
    ListBoxEx *g = grid();
    // An edit in progress would put its text back into the emptied cell when it ends.
    g->cmCommitEdit();
    for (int r = 0, n = g->ListCount(); r < n; ++r)
        g->putText(r, c, QString());
    wChanged(true);
    g->DrawList();
}

void ListWin::ClearAll()
{
    if (Globals::gCautionDlg(this, 2, QStringLiteral("実行"), QStringLiteral("キャンセル"), QString(),
                             QStringLiteral("本当に行列の全ての内容をクリアしますか？"), kNoUndo) == Globals::CautionCancel)
        return;
    ListBoxEx *g = grid();
    g->cmCommitEdit();
    const int cols = headerHasColumns() ? g->ColumnCount() : 0;
    for (int r = 0, n = g->ListCount(); r < n; ++r)
        for (int c = 0; c < cols; ++c)
            g->putText(r, c, QString());
    wChanged(true);
    g->DrawList();
}

// ---- column widths ----------------------------------------------------------------------------

void ListWin::ResetColWidth()
{
    // The dialog and the widths are the command object's; the window shows the result.
    if (!headerHasColumns())
        return;
    pLw->ResetColWidth();
    if (pLw->pDone) {
        headerDrawCanvas();
        SetDone();
    }
}
