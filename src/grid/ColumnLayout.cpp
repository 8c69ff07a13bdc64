#include "grid/ColumnLayout.h"

#include "common/FontDescent.h"
#include "fw/Fonts.h"
#include "model/Transaction.h"

#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

// ---- set-up ------------------------------------------------------------------------------

void ColumnLayout::InitApp()
{
    ResizeBuffer = 2;
    myHeadingIndex = -1;
    ColumnWidthDefault = 100;
    int32_t height = 0, offset = 0;
    Globals::gGerFontDescent(QStringLiteral("osaka"), 12, height, offset);
    vMargin = offset;
    hMargin = 2;
}

int ColumnLayout::describedColumns() const
{
    return std::max(0, std::min<int>(table_.columns(), int(looks().width.size())));
}

QString ColumnLayout::widthText() const
{
    return table_.looks().widthText(describedColumns());
}

void ColumnLayout::followNewTable(const std::function<void()> &replace)
{
    grid_.cmPrepareForNewTable();
    replace();
    myHeadingIndex = -1;
    CalcColWidth();
    grid_.cmSetWidthText(widthText());
    ResetScroll();
    DrawList();
}

// ---- display -----------------------------------------------------------------------------

void ColumnLayout::followLooks()
{
    // Without real columns the placeholder shows at the default width.
    const QString widths = hasColumns() ? widthText() : QString();
    if (widths.isEmpty()) {
        grid_.cmSetWidthText(QString::number(ColumnWidthDefault));
        totWidth = ColumnWidthDefault;
        myHeadingIndex = -1; // no column to select
    } else {
        grid_.cmSetWidthText(widths);
        CalcColWidth();
    }
    ResetScroll();
    if (drawnFrom() == drawn_)
        grid_.cmRefresh();
    else
        DrawList();
}

ColumnLayout::DrawnFrom ColumnLayout::drawnFrom() const
{
    DrawnFrom d{looks(), documentFont(), documentFontSize(), borderCodeRight(), borderCodeBottom(),
                table_.columns()};
    d.looks.width.clear();
    return d;
}

void ColumnLayout::DrawList()
{
    if (applyColumnLooks())
        grid_.cmRefresh();
}

bool ColumnLayout::applyColumnLooks()
{
    const model::ColumnLooks &k = looks();
    drawn_ = drawnFrom();
    if (k.decimals.isEmpty())
        return false;
    grid_.cmApplyFont();
    const int columns = std::min<int>(table_.columns(), int(k.decimals.size()));
    const int rows = table_.rows();
    std::vector<ColumnLayoutGrid::ColumnCellLook> cellLooks;
    for (int c = 0; c < columns && c < k.kind.size() && c < k.align.size(); ++c)
        cellLooks.push_back({k.kind[c] == 1, k.align[c] + 1, PeriodOffset(k.decimals[c]), k.bold.value(c),
                             k.italic.value(c), k.underline.value(c), borderCodeRight(), borderCodeBottom()});
    {
        const model::TableModel::Batch batch(table_); // the grid follows once
        grid_.cmSetAllColumnLooks(rows, cellLooks);
    }
    return true;
}

bool ColumnLayout::applyRowLooks(int from, int to)
{
    const model::ColumnLooks &k = looks();
    if (k.decimals.isEmpty())
        return false;
    from = std::max(from, 0);
    to = std::min(to, table_.rows() - 1);
    const int columns = std::min<int>(table_.columns(), int(k.decimals.size()));
    const model::TableModel::Batch batch(table_); // the grid follows once
    for (int c = 0; c < columns && c < k.kind.size() && c < k.align.size(); ++c) {
        const bool checkbox = k.kind[c] == 1;
        const int offset = checkbox ? 0 : PeriodOffset(k.decimals[c]);
        for (int r = from; r <= to; ++r) {
            if (checkbox)
                grid_.cmSetCheckboxCell(r, c);
            else
                grid_.cmSetTextCell(r, c, k.align[c] + 1, offset, k.bold.value(c), k.italic.value(c), k.underline.value(c));
            // Written only where they differ: the row's insert is what its listeners hear.
            if (table_.cellBorderRight(r, c) != borderCodeRight() || table_.cellBorderBottom(r, c) != borderCodeBottom())
                table_.setCellBorders(r, c, borderCodeRight(), borderCodeBottom());
        }
    }
    return true;
}

void ColumnLayout::setAllColumnLooksByColumn(int rows, const std::vector<ColumnLayoutGrid::ColumnCellLook> &looks)
{
    for (size_t c = 0; c < looks.size(); ++c) {
        const ColumnLayoutGrid::ColumnCellLook &k = looks[c];
        grid_.cmSetColumnLooks(int(c), rows, k.checkbox, k.align, k.offset, k.bold, k.italic, k.underline, k.right,
                               k.bottom);
    }
}

void ColumnLayout::setColumnLooksCellByCell(int column, int rows, bool checkbox, int align, int offset, bool bold,
                                            bool italic, bool underline, int right, int bottom)
{
    for (int r = 0; r < rows; ++r) {
        if (checkbox)
            grid_.cmSetCheckboxCell(r, column);
        else
            grid_.cmSetTextCell(r, column, align, offset, bold, italic, underline);
        table_.setCellBorders(r, column, right, bottom);
    }
}

int32_t ColumnLayout::PeriodOffset(int32_t decimals)
{
    return fw::decimalPointOffset(documentFont(), documentFontSize(), hMargin, decimals);
}

void ColumnLayout::CalcColWidth()
{
    totWidth = 0;
    const int n = describedColumns();
    for (int i = 0; i < n; ++i)
        totWidth += looks().width[i];
}

void ColumnLayout::ResetScroll()
{
    if (hScroll) {
        hScroll->setMaximum(std::max(0, totWidth - grid_.cmWidth() + grid_.cmScrollAllowance()));
        // With no width at all there is no meaningful page; keep the one the bar has.
        if (totWidth > 0) {
            const double w = hScroll->width();
            hScroll->setPageStep(int(w * (w / double(totWidth))));
        }
    }
    grid_.cmAfterResetScroll();
}
