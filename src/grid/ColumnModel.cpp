#include "grid/ColumnModel.h"

#include "common/FontDescent.h"
#include "fw/Fonts.h"
#include "model/ColumnOrder.h"

#include <algorithm>
#include <vector>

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
    if (dropRows)
        cmDeleteAllRows();
    RedimArrays(-1, -1);
    ColumnWidth.clear();
    // A grid that keeps its storage past the column count must not hand the old headings and
    // marks to the columns added later.
    const int n = table_.columns();
    for (int c = 1; c < n; ++c) {
        for (int r = 0; r < table_.rows(); ++r) {
            table_.setText(r, c, QString());
            table_.setCheck(r, c, false);
            table_.setCellBorders(r, c, 0, 0);
        }
        table_.setHeading(c, QString::number(c));
    }
    cmSetColumnCount(1);
    // The placeholder's cells must not show what the last real column held.
    for (int r = 0; r < table_.rows(); ++r) {
        table_.setText(r, 0, QString());
        table_.setCheck(r, 0, false);
        table_.setCellBorders(r, 0, 0, 0);
    }
    table_.setHeading(0, QStringLiteral("0"));
    cmSetWidthText(QString::number(ColumnWidthDefault));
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
    cmSetColumnCount(n + 1);
    // The columns from `column` on move one place right; the new column starts clean, empty
    // and unchecked in every row.
    std::vector<int> src(size_t(n) + 1);
    for (int c = 0; c <= n; ++c)
        src[size_t(c)] = c < column ? c : c == column ? -1 : c - 1;
    permuteCells(src, -1);
    return true;
}

void ColumnModel::cmRemoveColumnCells(int column, int n)
{
    // The columns right of the removed one move one place left. The vacated last index is left
    // clean, so that a column added there later inherits neither text, check marks, borders
    // nor the heading of the one that stood there.
    std::vector<int> src(static_cast<size_t>(n));
    for (int c = 0; c < n - 1; ++c)
        src[size_t(c)] = c < column ? c : c + 1;
    src[size_t(n) - 1] = -1;
    permuteCells(src, n - 1);
    table_.setHeading(n - 1, QString::number(n - 1));
    cmSetColumnCount(n - 1);
}

void ColumnModel::adoptTable(model::TableModel &&t)
{
    cmAdopt(std::move(t));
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
                         myItalic.value(c), myUnderline.value(c), CellBorderR, CellBorderB});
    {
        const model::TableModel::Batch batch(table_); // the grid follows once
        cmSetAllColumnLooks(rows, looks);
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
    return fw::decimalPointOffset(FontDefault, FontSizeDefault, hMargin, decimals);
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
    const int n = table_.columns();
    cmSetColumnCount(n + 1);
    appendDefaults(width);
    cmSetWidthText(widthText());
    CalcColWidth();
    ResetScroll();
    table_.notifyColumnsChanged();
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
    table_.notifyColumnsChanged();
    table_.notifyLooksChanged();
}

void ColumnModel::AddColumn0(int32_t width)
{
    cmSetColumnCount(1);
    cmSetWidthText(QString::number(width));
    // The lists are empty in the state this is meant for; emptying them first keeps one entry
    // per column even when a caller arrives with leftovers.
    ColumnWidth.clear();
    RedimArrays(-1, -1);
    appendDefaults(width);
    CalcColWidth();
    ResetScroll();
    table_.notifyColumnsChanged();
    table_.notifyLooksChanged();
}

void ColumnModel::InsertColumn(int32_t column, const QString &text, int32_t width)
{
    const model::TableModel::Batch batch(table_); // the grid follows once
    const int n = table_.columns();
    if (column < 0 || column > n || !hasColumns() || !coversColumns())
        return;
    cmCommitEdit();
    if (!cmInsertColumnCells(column, n))
        return;
    RedimArrays(table_.rows() - 1, n);
    const int rows = table_.rows();
    for (int c = n; c > column; --c) {
        tAlign[c] = tAlign[c - 1];
        tAlignOff[c] = tAlignOff[c - 1];
        tAlignOffA[c] = tAlignOffA[c - 1];
        tColors[c] = tColors[c - 1];
        myBold[c] = myBold[c - 1];
        myItalic[c] = myItalic[c - 1];
        myUnderline[c] = myUnderline[c - 1];
        myCellKind[c] = myCellKind[c - 1];
        table_.setHeading(c, table_.heading(c - 1));
    }
    if (rows > 0)
        table_.setText(0, column, text);
    tAlign[column] = 0;
    tAlignOff[column] = 0;
    tAlignOffA[column] = false;
    tColors[column] = QColor(0, 0, 0);
    myBold[column] = false;
    myItalic[column] = false;
    myUnderline[column] = false;
    myCellKind[column] = 0;
    table_.setHeading(column, QString::number(column));
    const int32_t w = width >= 1 ? width : ColumnWidthDefault;
    ColumnWidth.insert(column, w);
    totWidth += w;
    cmSetWidthText(widthText());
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
    const int32_t w = ColumnWidth[column];
    ColumnWidth.removeAt(column);
    const int rows = table_.rows();
    for (int c = column; c < n - 1; ++c) {
        tAlign[c] = tAlign[c + 1];
        tAlignOff[c] = tAlignOff[c + 1];
        tAlignOffA[c] = tAlignOffA[c + 1];
        tColors[c] = tColors[c + 1];
        myBold[c] = myBold[c + 1];
        myItalic[c] = myItalic[c + 1];
        myUnderline[c] = myUnderline[c + 1];
        myCellKind[c] = myCellKind[c + 1];
        table_.setHeading(c, table_.heading(c + 1));
    }
    cmRemoveColumnCells(column, n);
    RedimArrays(rows - 1, n - 2);
    cmSetWidthText(widthText());
    totWidth -= w;
    ResetScroll();
    table_.notifyLooksChanged();
}

// ---- moving ------------------------------------------------------------------------------

void ColumnModel::copyColumn(int from, int to)
{
    myBold[to] = myBold[from];
    myItalic[to] = myItalic[from];
    myUnderline[to] = myUnderline[from];
    myCellKind[to] = myCellKind[from];
    tColors[to] = tColors[from];
    tAlign[to] = tAlign[from];
    tAlignOff[to] = tAlignOff[from];
    tAlignOffA[to] = tAlignOffA[from];
    table_.setHeading(to, table_.heading(from));
    ColumnWidth[to] = ColumnWidth[from];
}

void ColumnModel::MoveColumnUp(int32_t from, int32_t to)
{
    for (int c = from; c > to; --c)
        copyColumn(c - 1, c);
}

void ColumnModel::MoveColumnDown(int32_t from, int32_t to)
{
    for (int c = from; c < to; ++c)
        copyColumn(c + 1, c);
}

void ColumnModel::MoveColumn(int32_t from, int32_t to)
{
    const model::TableModel::Batch batch(table_); // the grid follows once
    const int n = table_.columns();
    if (from < 0 || to < 0 || from >= n || to >= n || !hasColumns() || !coversColumns())
        return;
    cmCommitEdit();
    const bool bold = myBold[from], italic = myItalic[from], underline = myUnderline[from];
    const int32_t kind = myCellKind[from];
    const QColor colour = tColors[from];
    const int32_t align = tAlign[from], places = tAlignOff[from];
    const bool autoPlaces = tAlignOffA[from];
    const QString heading = table_.heading(from);
    const int32_t width = ColumnWidth[from];

    if (from < to)
        MoveColumnDown(from, to);
    else
        MoveColumnUp(from, to);

    // The cells follow in one pass: column `to` takes `from`, the ones between shift by one.
    const std::vector<int> src = model::moveOrder(n, from, to);
    permuteCells(src, -1);
    myBold[to] = bold;
    myItalic[to] = italic;
    myUnderline[to] = underline;
    myCellKind[to] = kind;
    tColors[to] = colour;
    tAlign[to] = align;
    tAlignOff[to] = places;
    tAlignOffA[to] = autoPlaces;
    table_.setHeading(to, heading);
    ColumnWidth[to] = width;
    cmSetWidthText(widthText());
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
    permuteCells(src, -1);
    const QList<bool> bold = myBold, italic = myItalic, underline = myUnderline, autoPlaces = tAlignOffA;
    const QList<int32_t> kind = myCellKind, align = tAlign, places = tAlignOff, widths = ColumnWidth;
    const QList<QColor> colours = tColors;
    QStringList headings;
    for (int c = 0; c < n; ++c)
        headings.append(table_.heading(c));

    for (int c = 0; c < n; ++c) {
        const int s = order[c];
        myBold[c] = bold[s];
        myItalic[c] = italic[s];
        myUnderline[c] = underline[s];
        myCellKind[c] = kind[s];
        tColors[c] = colours[s];
        tAlign[c] = align[s];
        tAlignOff[c] = places[s];
        tAlignOffA[c] = autoPlaces[s];
        table_.setHeading(c, headings[s]);
        ColumnWidth[c] = widths[s];
    }
    cmSetWidthText(widthText());
    table_.notifyLooksChanged();
}
