/*
 * Keeps the widths a grid shows, their total and the scroll range in step with the table's column
 * looks, and hands the grid each column's cell looks through ColumnLayoutGrid. A width drag goes
 * through previewColumnWidth, which overrides one column's width for this view only;
 * endWidthPreview drops that and returns to followLooks. followLooks compares what the looks would
 * be drawn from now (drawnFrom) with the snapshot applyColumnLooks stored in drawn_: when they
 * match, only widths changed and a repaint is enough. followNewTable wraps a table replacement.
 */
#include "grid/ColumnLayout.h"

#include "common/FontDescent.h"
#include "fw/Fonts.h"
#include "model/TableDocument.h"
#include "model/TableModel.h"

#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

// ---- set-up ------------------------------------------------------------------------------

ColumnLayout::ColumnLayout(model::TableDocument &document, ColumnLayoutGrid &grid)
    : document_(document), table_(document.table()), grid_(grid)
{
}

// Each of these reads the document on every call, so a settings change is seen the next time looks
// are worked out.
const QString &ColumnLayout::documentFont() const { return document_.settings().fontName(); }
int32_t ColumnLayout::documentFontSize() const { return document_.settings().fontSize(); }
int32_t ColumnLayout::borderCodeRight() const { return document_.settings().verticalBorder(); }
int32_t ColumnLayout::borderCodeBottom() const { return document_.settings().horizontalBorder(); }
const model::ColumnLooks &ColumnLayout::looks() const { return table_.looks(); }
bool ColumnLayout::hasColumns() const { return document_.hasColumns(); }

void ColumnLayout::setDefaults()
{
    resizeGrabZone_ = 2;
    selectedColumn_ = -1;
    defaultColumnWidth_ = 100;
    int32_t height = 0, offset = 0;
    // Only the offset is kept, as the vertical margin; the height is not used.
    Globals::fontRowMetrics(QStringLiteral("osaka"), 12, height, offset);
    verticalMargin_ = offset;
    horizontalMargin_ = 2;
}

int ColumnLayout::describedColumns() const
{
    // The smaller of the table's count and the width entries, never negative: 5 columns with 3
    // widths gives 3.
    return std::max(0, std::min<int>(table_.columns(), int(looks().width.size())));
}

QString ColumnLayout::widthText() const
{
    // During a preview the list is rebuilt from columnWidth: widths 100,80 with column 1 dragged
    // to 95 give "100,95".
    if (previewColumn_ < 0)
        return table_.looks().widthText(describedColumns());
    QStringList fields;
    const int n = describedColumns();
    for (int c = 0; c < n; ++c)
        fields << QString::number(columnWidth(c));
    return fields.join(QLatin1Char(','));
}

int32_t ColumnLayout::columnWidth(int column) const
{
    if (column < 0 || column >= describedColumns())
        return 0;
    return column == previewColumn_ ? previewWidth_ : looks().width[column];
}

void ColumnLayout::previewColumnWidth(int column, int32_t width)
{
    if (column < 0 || column >= describedColumns())
        return;
    previewColumn_ = column;
    previewWidth_ = width;
    // Order matters: the total is summed after the preview is set, and the scroll range is worked
    // out from that total.
    grid_.showColumnWidths(widthText());
    sumColumnWidths();
    updateScrollRange();
    // A width changes no cell's looks: a repaint of what shows is all the grid needs.
    grid_.redrawGrid();
}

void ColumnLayout::endWidthPreview()
{
    if (previewColumn_ < 0)
        return;
    // Cleared first so that followLooks reads the table's widths again.
    previewColumn_ = -1;
    followLooks();
}

void ColumnLayout::followNewTable(const std::function<void()> &replace)
{
    // The grid puts its editor away before the old table goes; afterwards the selection and the
    // preview are reset, as their columns may not exist in the new table.
    grid_.beforeTableReplaced();
    replace();
    selectedColumn_ = -1;
    previewColumn_ = -1;
    sumColumnWidths();
    grid_.showColumnWidths(widthText());
    updateScrollRange();
    applyLooksAndRedraw();
}

// ---- display -----------------------------------------------------------------------------

void ColumnLayout::followLooks()
{
    // Without real columns the placeholder shows at the default width.
    const QString widths = hasColumns() ? widthText() : QString();
    // Empty when there are no real columns or no width entries; the total is set to the
    // placeholder's width so the scroll range covers it.
    if (widths.isEmpty()) {
        grid_.showColumnWidths(QString::number(defaultColumnWidth_));
        totalWidth_ = defaultColumnWidth_;
        selectedColumn_ = -1; // no column to select
    } else {
        grid_.showColumnWidths(widths);
        sumColumnWidths();
    }
    updateScrollRange();
    // The snapshot leaves widths out, so a match means only widths changed and the cells' looks
    // need not be reapplied.
    if (drawnFrom() == drawn_)
        grid_.redrawGrid();
    else
        applyLooksAndRedraw();
}

ColumnLayout::DrawnFrom ColumnLayout::drawnFrom() const
{
    DrawnFrom d{looks(), documentFont(), documentFontSize(), borderCodeRight(), borderCodeBottom(),
                table_.columns()};
    // Widths are cleared so that a width change alone never counts as a change of looks.
    d.looks.width.clear();
    return d;
}

void ColumnLayout::applyLooksAndRedraw()
{
    if (applyColumnLooks())
        grid_.redrawGrid();
}

void ColumnLayout::drawList()
{
    // With no looks the grid keeps its drawing and any edit stays open.
    if (!applyColumnLooks())
        return;
    grid_.endEditForRedraw();
    grid_.redrawGrid();
}

bool ColumnLayout::applyColumnLooks()
{
    const model::ColumnLooks &k = looks();
    // The snapshot is taken even when no looks are applied, so followLooks does not reapply until
    // something other than widths changes.
    drawn_ = drawnFrom();
    if (k.decimals.isEmpty())
        return false;
    grid_.applyDocumentFont();
    // Cell looks are built only as far as the table's columns and the decimals, kind and align
    // lists all reach.
    const int columns = std::min<int>(table_.columns(), int(k.decimals.size()));
    std::vector<ColumnLayoutGrid::ColumnCellLook> cellLooks;
    for (int c = 0; c < columns && c < k.kind.size() && c < k.align.size(); ++c)
        cellLooks.push_back({k.kind[c] == model::ColumnKind::CheckBox, k.align[c], decimalPointOffset(k.decimals[c]), k.bold.value(c),
                             k.italic.value(c), k.underline.value(c), borderCodeRight(), borderCodeBottom()});
    grid_.showColumnLooks(cellLooks);
    return true;
}

int32_t ColumnLayout::decimalPointOffset(int32_t decimals)
{
    // The offset depends on the document's font, its size and the horizontal margin.
    return fw::decimalPointOffset(documentFont(), documentFontSize(), horizontalMargin_, decimals);
}

void ColumnLayout::sumColumnWidths()
{
    totalWidth_ = 0;
    const int n = describedColumns();
    // Summed through columnWidth, so a width under preview counts in the total.
    for (int i = 0; i < n; ++i)
        totalWidth_ += columnWidth(i);
}

void ColumnLayout::updateScrollRange()
{
    if (scrollBar_) {
        // Maximum is total minus grid width plus the allowance, floored at 0: total 500, grid 300,
        // allowance 16 give 216. The page step scales the bar's width by the share shown: bar 200,
        // total 500 give 80.
        scrollBar_->setMaximum(std::max(0, totalWidth_ - grid_.gridWidth() + grid_.scrollAllowance()));
        // With no width at all there is no meaningful page; keep the one the bar has.
        if (totalWidth_ > 0) {
            const double w = scrollBar_->width();
            scrollBar_->setPageStep(int(w * (w / double(totalWidth_))));
        }
    }
    // The grid is told even when there is no scroll bar.
    grid_.scrollRangeUpdated();
}
