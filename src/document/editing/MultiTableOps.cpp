// The table commands of the multi-line window: adding, generating, inserting and deleting rows
// and columns, sorting rows and ordering columns, moving a column, clearing texts and checking
// all boxes of a column.
#include "document/window/ListWinM.h"

#include "common/Globals.h"
#include "document/editing/MultiTableOps.h"
#include "fw/Val.h"
#include "grid/ListBoxCanvasText.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace MultiTableOps {

void message(QWidget *owner, const QString &text)
{
    Globals::gCautionDlg1(owner, text, QString());
}

int32_t countOf(const QString &text)
{
    const double v = fw::Val(text);
    if (!std::isfinite(v))
        return 0;
    return static_cast<int32_t>(std::clamp(v, -1.0e9, 1.0e9));
}

void addOneColumn(ListWinM &w)
{
    // The header's Column flag tells whether the table has a column yet: the first goes in through
    // AddColumn0 and sets it, later ones through AddColumn; ListRemoveCol and ListDelAll clear it
    // again.
    if (!w.header()->Column) {
        w.grid()->AddColumn0(w.grid()->ColumnWidthDefault);
        w.header()->Column = true;
    } else {
        w.grid()->AddColumn(w.grid()->ColumnWidthDefault);
    }
}

} // namespace MultiTableOps

namespace {

using MultiTableOps::addOneColumn;
using MultiTableOps::kMaxColumns;
using MultiTableOps::message;

// Only "キャンセル" (or dismissing the question) stops the command.
bool confirmed(QWidget *owner, const QString &question)
{
    return Globals::gCautionDlg(owner, 2, QStringLiteral("実行"), QStringLiteral("キャンセル"),
                                QString(), question,
                                QStringLiteral("実行後の取り消しはできません。")) != 1;
}

} // namespace

// ---- helpers --------------------------------------------------------------------------------------

namespace {

// The editor's text is stored before cells it may stand on go or change under it.
void commitEditor(ListWinM &w)
{
    // EditCell(-1, -1) is called only while an edit is open; pEditCell is cleared either way.
    if (w.grid()->editRow() >= 0 && w.grid()->editColumn() >= 0)
        w.grid()->EditCell(-1, -1);
    w.pEditCell = false;
}

// A block that reaches beyond the rows or columns that are left ends: commands read it cell by
// cell and must never see rows or columns that are gone.
void endBlockOutside(ListWinM &w, int32_t rows, int32_t columns)
{
    // Only the block's end is checked: with 10 rows and a block ending on row 9, removing a row
    // leaves 9 rows, 9 >= 9, and the block ends.
    if (w.pHighLight && (w.pHighEdRow >= rows || w.pHighEdCol >= columns)) {
        w.pHighLight = false;
        w.grid()->xHighLight = -1;
    }
}

} // namespace

// ---- rows -----------------------------------------------------------------------------------------

void ListWinM::ListAddRow()
{
    grid()->AddRow(QString());
    SetDone();
}

// The new empty row goes in at the selected row's index.
void ListWinM::ListInsRow()
{
    const int32_t index = grid()->ListIndex;
    // A selection left behind by removed rows counts as none.
    if (index >= 0 && index < grid()->ListCount)
        grid()->InsertRow(index, QString());
    else
        grid()->AddRow(QString());
    SetDone();
}

void ListWinM::ListRemoveRow()
{
    const int32_t index = grid()->ListIndex;
    if (index < 0 || index >= grid()->ListCount) {
        message(this, QStringLiteral("削除したい行を選択して下さい。"));
        return;
    }
    commitEditor(*this);
    grid()->RemoveRow(index);
    // Removing the last row leaves the index one past the end: with 5 rows and row 4 removed, 4 >=
    // 4 and the selection is dropped.
    if (grid()->ListIndex >= grid()->ListCount)
        grid()->ListIndex = -1;
    endBlockOutside(*this, grid()->ListCount, realColumnCount());
    SetDone();
}

void ListWinM::ListDelAllRow()
{
    if (!confirmed(this, QStringLiteral("本当に全ての行を削除しますか？")))
        return;
    commitEditor(*this);
    grid()->DeleteAllRows();
    grid()->ListIndex = -1;
    // With 0 rows any block ends at or past the count, so an open block always ends here.
    endBlockOutside(*this, 0, realColumnCount());
    SetDone();
}

// ---- columns --------------------------------------------------------------------------------------

void ListWinM::ListAddCol()
{
    // Refuses once the grid already holds kMaxColumns columns; nothing is added then.
    if (grid()->ColumnCount() >= kMaxColumns) {
        message(this, QStringLiteral("作成できる列は最大６４列迄です。"));
        return;
    }
    addOneColumn(*this);
    header()->DrawCanvas();
    SetDone();
}

void ListWinM::ListInsCol()
{
    const int32_t column = grid()->myHeadingIndex;
    if (column < 0 || column >= realColumnCount()) {
        message(this, QStringLiteral("列を指定して下さい。"));
        return;
    }
    // Inserting needs at least one row as well as a selected column.
    if (grid()->ListCount <= 0) {
        message(this, QStringLiteral("行がないと、挿入はできません。"));
        return;
    }
    // Focus, row selection and block are dropped before the editor's text is stored and the new
    // column goes in at the selected index.
    DmyField->setFocus();
    grid()->ListIndex = -1;
    if (pHighLight) {
        pHighLight = false;
        ListBox1Refresh(-1, -1, 0, 0);
    }
    commitEditor(*this);
    grid()->InsertColumn(column, QString(), grid()->ColumnWidthDefault);
    header()->DrawCanvas();
    SetDone();
}

void ListWinM::ListRemoveCol()
{
    const int32_t column = grid()->myHeadingIndex;
    if (column < 0 || column >= realColumnCount()) {
        message(this, QStringLiteral("削除したい列を選択して下さい。"));
        return;
    }
    commitEditor(*this);
    // Taking the single column clears the header's Column flag, so the next added column goes
    // through AddColumn0, and drops block, highlight and row index as well.
    if (realColumnCount() == 1) {
        // The grid cannot be without columns: removing the last one empties the document, as
        // deleting everything does, without asking.
        pHighLight = false;
        grid()->DeleteAllRows();
        header()->Column = false;
        grid()->resetToNoColumns(false);
        grid()->xHighLight = -1;
        grid()->ListIndex = -1;
        header()->DrawCanvas();
        SetDone();
        return;
    }
    grid()->RemoveColumn(column);
    // The selection named the removed column; nothing is selected now.
    grid()->myHeadingIndex = -1;
    endBlockOutside(*this, grid()->ListCount, realColumnCount());
    header()->DrawCanvas();
    SetDone();
}

void ListWinM::ListDelAll()
{
    if (!confirmed(this, QStringLiteral("本当に全ての行列を削除しますか？")))
        return;
    commitEditor(*this);
    grid()->DeleteAllRows();
    header()->Column = false;
    header()->DrawCanvas();
    grid()->resetToNoColumns(false);
    // Font defaults come back from the preferences, and the default row height and vertical margin
    // are derived from that font through gGerFontDescent.
    grid()->FontDefault = pPrefS[0];
    grid()->FontSizeDefault = pPref[50];
    int32_t height = 0, offset = 0;
    Globals::gGerFontDescent(pPrefS[0], pPref[50], height, offset);
    grid()->setDefaultRowHeight(height);
    grid()->vMargin = offset;
    grid()->myHeadingIndex = -1;
    grid()->ListIndex = -1;
    if (pHighLight) {
        pHighLight = false;
        grid()->xHighLight = -1;
    }
    grid()->ResetScroll();
    // The status line is rewritten to show an empty table.
    pRCinfo = QStringLiteral("0列 x 0行");
    StaticText1->setText(QStringLiteral("[0,0] ") + pRCinfo);
    grid()->DrawList();
    // Changed flag and modified mark together, so that closing asks to save.
    wChanged(true);
}

// ---- sorting --------------------------------------------------------------------------------------

void ListWinM::rowSort(bool text, int direction)
{
    const int32_t column = grid()->myHeadingIndex;
    if (column < 0 || column >= realColumnCount()) {
        message(this, QStringLiteral("列を指定して下さい。"));
        return;
    }
    // pSort records whether this sort compares text; ListBox1_CompareRows reads it when the grid
    // asks.
    pSort = text;
    // The direction list grows with zeros up to this column, so a column never sorted before can
    // still take a direction.
    if (grid()->ColumnSortDirection.size() <= size_t(column))
        grid()->ColumnSortDirection.resize(size_t(column) + 1, 0);
    grid()->ColumnSortDirection[size_t(column)] = direction;
    // The rows move under the editor: its text is stored first and the edit ends.
    commitEditor(*this);
    // setHeadingIndex comes last, after the direction is stored and the editor closed.
    grid()->setHeadingIndex(column);
    wChanged(true);
}

void ListWinM::SortA(bool text)
{
    // Ascending is direction 1; SortD passes -1 for descending.
    rowSort(text, 1);
}

void ListWinM::SortD(bool text)
{
    rowSort(text, -1);
}

bool ListWinM::ListBox1_CompareRows(int32_t row1, int32_t row2, int32_t column, int32_t &result)
{
    // Returning false leaves the comparison to the grid's own text order; otherwise both cells are
    // read as numbers, so "10" against "9" gives 1, where text order would put "10" first.
    if (pSort)
        return false;
    const double a = fw::Val(grid()->Cell(row1, column));
    const double b = fw::Val(grid()->Cell(row2, column));
    result = a == b ? 0 : (a > b ? 1 : -1);
    return true;
}

void ListWinM::SortCol(bool ascending, bool numeric)
{
    // Orders the columns by their headings, by number or by text; with fewer than two columns
    // there is nothing to order.
    const int32_t n = realColumnCount();
    if (n < 2)
        return;
    const int direction = ascending ? 1 : -1;
    std::vector<int> order;
    QStringList headings;
    for (int32_t c = 0; c < n; ++c)
        headings << grid()->Heading.value(c);
    if (numeric) {
        std::vector<double> keys;
        for (const QString &h : headings)
            keys.push_back(fw::Val(h));
        order = grid::stableOrderByNumber(keys, direction);
    } else {
        // The pointers lead into headings, which lives until the method returns.
        std::vector<const QString *> texts;
        for (const QString &h : headings)
            texts.push_back(&h);
        order = grid::stableOrderByText(grid::TextSortKeys(texts), direction);
    }
    bool moved = false;
    // An order that leaves every column in place, as with headings already sorted, ends the
    // command without closing the editor or calling SetDone.
    for (int32_t c = 0; c < n && !moved; ++c)
        moved = order[size_t(c)] != c;
    if (!moved)
        return;
    commitEditor(*this);
    grid()->SortColumn(n - 1, QList<int32_t>(order.begin(), order.end()));
    header()->DrawCanvas();
    SetDone();
}

// ---- moving a column, clearing, checking all ------------------------------------------------------

void ListWinM::ListMoveCol(int32_t target)
{
    const int32_t from = grid()->myHeadingIndex;
    if (from < 0 || from >= realColumnCount()) {
        message(this, QStringLiteral("列を指定して下さい。"));
        return;
    }
    if (grid()->ListCount <= 0) {
        message(this, QStringLiteral("行がないと、入れ替えはできません。"));
        return;
    }
    // A target outside the columns is ignored without a message; block, row selection and editor
    // are dropped before the move.
    if (target < 0 || target >= realColumnCount())
        return;
    DmyField->setFocus();
    grid()->ListIndex = -1;
    if (pHighLight) {
        pHighLight = false;
        ListBox1Refresh(-1, -1, 0, 0);
    }
    commitEditor(*this);
    grid()->MoveColumn(from, target);
    // The current cell and the editor's cell moved with their columns.
    auto follow = [from, target](int32_t &c) {
        // For from = 1 and target = 3: column 1 becomes 3, columns 2 and 3 shift down to 1 and 2,
        // and columns 0 and 4 stay.
        if (c == from)
            c = target;
        else if (from < target && c > from && c <= target)
            --c;
        else if (target < from && c >= target && c < from)
            ++c;
    };
    follow(pPosCol);
    follow(pPosCellCol);
    grid()->myHeadingIndex = -1;
    header()->DrawCanvas();
    SetDone();
}

void ListWinM::ClearCol()
{
    const int32_t column = grid()->myHeadingIndex;
    // Without a selected column nothing happens and no question is asked; after confirmation the
    // editor's text is stored first, so the emptying that follows also covers its cell.
    if (column < 0 || column >= realColumnCount())
        return;
    if (!confirmed(this, QStringLiteral("本当に列の全ての内容をクリアしますか？")))
        return;
    commitEditor(*this);
    for (int32_t r = 0; r < grid()->ListCount; ++r)
        grid()->Cell(r, column).clear();
    wChanged(true);
    grid()->DrawList();
}

void ListWinM::ClearAll()
{
    if (!confirmed(this, QStringLiteral("本当に行列の全ての内容をクリアしますか？")))
        return;
    commitEditor(*this);
    // Every cell of every row and column is emptied; the rows and columns themselves stay.
    const int32_t columns = realColumnCount();
    for (int32_t r = 0; r < grid()->ListCount; ++r)
        for (int32_t c = 0; c < columns; ++c)
            grid()->Cell(r, c).clear();
    wChanged(true);
    grid()->DrawList();
}

void ListWinM::CheckAllCell(bool flag)
{
    const int32_t column = grid()->myHeadingIndex;
    if (column < 0 || column >= realColumnCount())
        return;
    // Only cells that differ are written, and the document is marked changed only then: checking a
    // column whose boxes are all checked already leaves it unmarked, though the view is still
    // redrawn.
    bool changed = false;
    for (int32_t r = 0; r < grid()->ListCount; ++r) {
        if (bool(grid()->CellCheck(r, column)) != flag) {
            grid()->CellCheck(r, column) = flag;
            changed = true;
        }
    }
    ListBox1Refresh(-1, -1, 0, 0);
    // New marks are stored with the document: offer them for saving.
    if (changed)
        wChanged(true);
}
