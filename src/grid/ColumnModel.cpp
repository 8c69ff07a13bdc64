#include "grid/ColumnModel.h"

#include "common/FontDescent.h"
#include "fw/Fonts.h"
#include "model/Transaction.h"

#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// What a column command gives the columns besides their cells: the looks, the headings of the
// columns it leaves, their width list and its total. Made aside, before anything changes, so that
// memory running out while it is made leaves the columns as they were; taken in without
// allocating.
struct ColumnsAside {
    model::ColumnLooks looks;
    QStringList headings;
    QString widths;
    int32_t total = 0;
};

// The table's looks cut to its n columns, to be arranged aside.
model::ColumnLooks looksOf(const model::TableModel &t, int n)
{
    model::ColumnLooks looks = t.looks;
    looks.resizeStyles(n);
    looks.width.resize(std::min<qsizetype>(looks.width.size(), n));
    return looks;
}

QStringList headingsOf(const model::TableModel &t, int n)
{
    QStringList h;
    h.reserve(n);
    for (int c = 0; c < n; ++c)
        h.append(t.heading(c));
    return h;
}

ColumnsAside layAside(model::ColumnLooks looks, QStringList headings)
{
    ColumnsAside a{std::move(looks), std::move(headings), QString(), 0};
    const qsizetype n = a.headings.size();
    a.widths = a.looks.widthText(n);
    a.total = a.looks.totalWidth(n);
    return a;
}

// Takes what was laid aside, allocating nothing: the looks' lists are moved in, the headings'
// texts shared.
void takeAside(ColumnModel &m, ColumnsAside &a)
{
    model::TableModel &t = m.tableModel();
    t.looks = std::move(a.looks);
    for (int c = 0; c < int(a.headings.size()); ++c)
        t.setHeading(c, a.headings[c]);
    m.totWidth = a.total;
}

} // namespace

// ---- set-up ------------------------------------------------------------------------------

void ColumnModel::InitApp()
{
    ResizeBuffer = 2;
    myHeadingIndex = -1;
    ColumnWidthDefault = 100;
    int32_t height = 0, offset = 0;
    Globals::gGerFontDescent(QStringLiteral("osaka"), 12, height, offset);
    vMargin = offset;
    hMargin = 2;
}

void ColumnModel::RedimArrays(int32_t, int32_t lastColumn)
{
    table_.looks.resizeStyles(std::max<int32_t>(0, lastColumn + 1));
}

void ColumnModel::resetToNoColumns(bool dropRows)
{
    const model::TableModel::Batch batch(table_); // the grid follows once
    // What needs memory is made first: once the rows have gone, nothing can fail.
    model::ColumnLooks none = model::ColumnLooks::defaults(0, 0);
    const int n = table_.columns();
    QStringList numbers;
    numbers.reserve(n);
    for (int c = 0; c < n; ++c)
        numbers.append(QString::number(c));
    const QString width = QString::number(ColumnWidthDefault);
    if (dropRows)
        cmDeleteAllRows();
    table_.looks = std::move(none);
    // A grid that keeps its storage past the column count must not hand the old headings and
    // marks to the columns added later.
    for (int c = 1; c < n; ++c) {
        for (int r = 0; r < table_.rows(); ++r) {
            table_.setText(r, c, QString());
            table_.setCheck(r, c, false);
            table_.setCellBorders(r, c, 0, 0);
        }
        table_.setHeading(c, numbers[c]);
    }
    cmSetColumnCount(1);
    // The placeholder's cells must not show what the last real column held.
    for (int r = 0; r < table_.rows(); ++r) {
        table_.setText(r, 0, QString());
        table_.setCheck(r, 0, false);
        table_.setCellBorders(r, 0, 0, 0);
    }
    table_.setHeading(0, numbers.value(0, QStringLiteral("0")));
    cmSetWidthText(width);
    totWidth = ColumnWidthDefault;
    myHeadingIndex = -1;
    ResetScroll();
    table_.notifyLooksChanged();
}

int ColumnModel::describedColumns() const
{
    return std::max(0, std::min<int>(table_.columns(), int(ColumnWidth.size())));
}

bool ColumnModel::coversColumns() const
{
    const qsizetype n = table_.columns();
    return ColumnWidth.size() >= n && tAlign.size() >= n && tAlignOff.size() >= n
        && tAlignOffA.size() >= n && tColors.size() >= n && myBold.size() >= n
        && myItalic.size() >= n && myUnderline.size() >= n && myCellKind.size() >= n;
}

QString ColumnModel::widthText() const
{
    return table_.looks.widthText(describedColumns());
}

void ColumnModel::permuteCells(const std::vector<int> &src, int clearBorders)
{
    // Each table moves its cells the way it keeps them: whole columns, or each row in one pass.
    table_.permuteColumnCells(src);
    if (clearBorders >= 0)
        table_.clearColumnBorders(clearBorders);
}

bool ColumnModel::cmInsertColumnCells(int column, int n)
{
    // The columns from `column` on move one place right; the new column starts clean, empty
    // and unchecked in every row.
    std::vector<int> src(size_t(n) + 1);
    for (int c = 0; c <= n; ++c)
        src[size_t(c)] = c < column ? c : c == column ? -1 : c - 1;
    // The count is raised first, growing the stores; the cells then move whole or not at all.
    // Memory running out on either step lowers the count again, which needs none (a table
    // keeps stores wider than its count).
    model::Transaction change(table_); // left by a failure: the table as it was, its stamp too
    try {
        cmSetColumnCount(n + 1);
        permuteCells(src, -1);
    } catch (...) {
        cmSetColumnCount(n);
        // A grid may lay its columns out anew with the count: they get their widths back if
        // memory allows, or at the next change of the widths.
        try {
            cmSetWidthText(widthText());
        } catch (...) {
        }
        throw;
    }
    change.commit();
    return true;
}

void ColumnModel::cmRemoveColumnCells(int column, int n)
{
    // The columns right of the removed one move one place left. The vacated last index is left
    // clean, so that a column added there later inherits neither text, check marks, borders
    // nor the heading of the one that stood there. The cells move whole or not at all, before
    // anything else changes: memory running out leaves the table as it was. The vacated
    // column's borders are cleared after; without memory even for that they stay, out of the
    // table (a column made there takes its borders with its looks).
    std::vector<int> src(static_cast<size_t>(n));
    for (int c = 0; c < n - 1; ++c)
        src[size_t(c)] = c < column ? c : c + 1;
    src[size_t(n) - 1] = -1;
    const QString heading = QString::number(n - 1);
    permuteCells(src, -1);
    try {
        table_.clearColumnBorders(n - 1);
    } catch (...) {
    }
    table_.setHeading(n - 1, heading);
    cmSetColumnCount(n - 1);
}

void ColumnModel::followNewTable(const std::function<void()> &replace)
{
    cmPrepareForNewTable();
    replace();
    myHeadingIndex = -1;
    CalcColWidth();
    cmSetWidthText(widthText());
    ResetScroll();
    DrawList();
}

// ---- display -----------------------------------------------------------------------------

void ColumnModel::DrawList()
{
    if (applyColumnLooks())
        cmRefresh();
}

bool ColumnModel::applyColumnLooks()
{
    if (tAlignOff.isEmpty())
        return false;
    cmApplyFont();
    const int columns = std::min<int>(table_.columns(), int(tAlignOff.size()));
    const int rows = table_.rows();
    std::vector<ColumnCellLook> looks;
    for (int c = 0; c < columns && c < myCellKind.size() && c < tAlign.size(); ++c)
        looks.push_back({myCellKind[c] == 1, tAlign[c] + 1, PeriodOffset(tAlignOff[c]), myBold.value(c),
                         myItalic.value(c), myUnderline.value(c), borderCodeRight(), borderCodeBottom()});
    {
        const model::TableModel::Batch batch(table_); // the grid follows once
        cmSetAllColumnLooks(rows, looks);
    }
    return true;
}

bool ColumnModel::applyRowLooks(int from, int to)
{
    if (tAlignOff.isEmpty())
        return false;
    from = std::max(from, 0);
    to = std::min(to, table_.rows() - 1);
    const int columns = std::min<int>(table_.columns(), int(tAlignOff.size()));
    const model::TableModel::Batch batch(table_); // the grid follows once
    for (int c = 0; c < columns && c < myCellKind.size() && c < tAlign.size(); ++c) {
        const bool checkbox = myCellKind[c] == 1;
        const int offset = checkbox ? 0 : PeriodOffset(tAlignOff[c]);
        for (int r = from; r <= to; ++r) {
            if (checkbox)
                cmSetCheckboxCell(r, c);
            else
                cmSetTextCell(r, c, tAlign[c] + 1, offset, myBold.value(c), myItalic.value(c), myUnderline.value(c));
            // Written only where they differ: the row's insert is what its listeners hear.
            if (table_.cellBorderRight(r, c) != borderCodeRight() || table_.cellBorderBottom(r, c) != borderCodeBottom())
                table_.setCellBorders(r, c, borderCodeRight(), borderCodeBottom());
        }
    }
    return true;
}

void ColumnModel::cmSetAllColumnLooks(int rows, const std::vector<ColumnCellLook> &looks)
{
    for (size_t c = 0; c < looks.size(); ++c) {
        const ColumnCellLook &k = looks[c];
        cmSetColumnLooks(int(c), rows, k.checkbox, k.align, k.offset, k.bold, k.italic, k.underline, k.right,
                         k.bottom);
    }
}

void ColumnModel::cmSetColumnLooks(int column, int rows, bool checkbox, int align, int offset, bool bold,
                                   bool italic, bool underline, int right, int bottom)
{
    for (int r = 0; r < rows; ++r) {
        if (checkbox)
            cmSetCheckboxCell(r, column);
        else
            cmSetTextCell(r, column, align, offset, bold, italic, underline);
        table_.setCellBorders(r, column, right, bottom);
    }
}

int32_t ColumnModel::PeriodOffset(int32_t decimals)
{
    return fw::decimalPointOffset(documentFont(), documentFontSize(), hMargin, decimals);
}

void ColumnModel::CalcColWidth()
{
    totWidth = 0;
    const int n = describedColumns();
    for (int i = 0; i < n; ++i)
        totWidth += ColumnWidth[i];
}

void ColumnModel::ResetScroll()
{
    if (hScroll) {
        hScroll->setMaximum(std::max(0, totWidth - cmWidth() + cmScrollAllowance()));
        // With no width at all there is no meaningful page; keep the one the bar has.
        if (totWidth > 0) {
            const double w = hScroll->width();
            hScroll->setPageStep(int(w * (w / double(totWidth))));
        }
    }
    cmAfterResetScroll();
}

// ---- adding and inserting ------------------------------------------------------------------

void ColumnModel::appendDefaults(int32_t width)
{
    table_.looks.appendDefault(width);
}

void ColumnModel::AddColumn(int32_t width)
{
    const model::TableModel::Batch batch(table_); // the grid's count and the layer's: one change
    const int n = table_.columns();
    cmSetColumnCount(n + 1);
    appendDefaults(width);
    cmSetWidthText(widthText());
    CalcColWidth();
    ResetScroll();
    table_.notifyLooksChanged();
}

void ColumnModel::DropColumnsPast(int32_t keep)
{
    const model::TableModel::Batch batch(table_); // the grid follows once
    if (keep < 1 || keep >= table_.columns())
        return;
    cmCommitEdit();
    cmSetColumnCount(keep);
    ColumnWidth.resize(keep);
    RedimArrays(table_.rows() - 1, keep - 1);
    cmSetWidthText(widthText());
    CalcColWidth();
    ResetScroll();
    table_.notifyLooksChanged();
}

void ColumnModel::AddColumn0(int32_t width)
{
    const model::TableModel::Batch batch(table_); // the grid's count and the layer's: one change
    cmSetColumnCount(1);
    cmSetWidthText(QString::number(width));
    // The lists are empty in the state this is meant for; emptying them first keeps one entry
    // per column even when a caller arrives with leftovers.
    ColumnWidth.clear();
    RedimArrays(-1, -1);
    appendDefaults(width);
    CalcColWidth();
    ResetScroll();
    // A change of the columns even where the count was one already (the placeholder column).
    table_.setColumnCount(table_.columns());
    table_.notifyLooksChanged();
}

void ColumnModel::InsertColumn(int32_t column, const QString &text, int32_t width)
{
    const model::TableModel::Batch batch(table_); // the grid follows once
    const int n = table_.columns();
    if (column < 0 || column > n || !hasColumns() || !coversColumns())
        return;
    cmCommitEdit();
    // The columns' looks, headings and widths are made aside; then the cells move, whole or not
    // at all, and the rest is taken in without allocating.
    const int32_t w = width >= 1 ? width : ColumnWidthDefault;
    model::ColumnLooks looks = looksOf(table_, n);
    looks.insertDefault(column, w);
    QStringList headings = headingsOf(table_, n);
    headings.insert(column, QString::number(column));
    ColumnsAside aside = layAside(std::move(looks), std::move(headings));
    const bool placed = text.isEmpty() || table_.rows() == 0;
    model::Transaction change(table_); // left by a failure: the table as it was, its stamp too
    if (!cmInsertColumnCells(column, n))
        return;
    if (!placed) {
        // The one text the new column starts with: memory running out for it takes the column
        // out again (a removal needs none).
        try {
            table_.setText(0, column, text);
        } catch (...) {
            cmRemoveColumnCells(column, n + 1);
            throw;
        }
    }
    change.commit();
    takeAside(*this, aside);
    cmSetWidthText(aside.widths);
    ResetScroll();
    table_.notifyLooksChanged();
}

// ---- removing ----------------------------------------------------------------------------

void ColumnModel::RemoveColumn(int32_t column)
{
    const model::TableModel::Batch batch(table_); // the grid follows once
    const int n = table_.columns();
    if (column < 0 || column >= n || !hasColumns() || !coversColumns())
        return;
    cmCommitEdit();
    if (n == 1) {
        // The only column: back to the state of a table without columns.
        resetToNoColumns(true);
        return;
    }
    model::ColumnLooks looks = looksOf(table_, n);
    looks.removeAt(column);
    QStringList headings = headingsOf(table_, n);
    headings.removeAt(column);
    ColumnsAside aside = layAside(std::move(looks), std::move(headings));
    cmRemoveColumnCells(column, n);
    takeAside(*this, aside);
    cmSetWidthText(aside.widths);
    ResetScroll();
    table_.notifyLooksChanged();
}

// ---- moving ------------------------------------------------------------------------------

void ColumnModel::MoveColumn(int32_t from, int32_t to)
{
    const model::TableModel::Batch batch(table_); // the grid follows once
    const int n = table_.columns();
    if (from < 0 || to < 0 || from >= n || to >= n || !hasColumns() || !coversColumns())
        return;
    cmCommitEdit();
    // The widths made aside; the table moves the cells, the heading and the looks (column `to`
    // takes `from`, the ones between shift by one) whole or not at all.
    model::ColumnLooks looks = looksOf(table_, n);
    looks.move(from, to);
    const QString widths = looks.widthText(n);
    const int32_t total = looks.totalWidth(n);
    table_.moveColumn(from, to);
    totWidth = total;
    cmSetWidthText(widths);
    table_.notifyLooksChanged();
}

// ---- reordering --------------------------------------------------------------------------

void ColumnModel::SortColumn(int32_t lastColumn, const QList<int32_t> &order)
{
    const model::TableModel::Batch batch(table_); // the grid follows once
    const int n = lastColumn + 1;
    if (n <= 0 || n != table_.columns() || order.size() < n || !hasColumns() || !coversColumns())
        return;
    for (int c = 0; c < n; ++c)
        if (order[c] < 0 || order[c] >= n)
            return;
    // Everything is read before anything is written, so any permutation works.
    std::vector<int> src(order.begin(), order.begin() + n);
    for (int c = 0; c < n; ++c)
        for (int d = 0; d < c; ++d)
            if (src[size_t(c)] == src[size_t(d)])
                return; // not a permutation
    cmCommitEdit();
    // The widths made aside; the table reorders the cells, headings and looks whole or not at
    // all.
    model::ColumnLooks looks = looksOf(table_, n);
    looks.permute(src);
    const QString widths = looks.widthText(n);
    const int32_t total = looks.totalWidth(n);
    table_.permuteColumns(src);
    totWidth = total;
    cmSetWidthText(widths);
    table_.notifyLooksChanged();
}
