/*
 * Works out once, from a table document and the grid's metrics, the print's fixed shape: how many
 * columns and rows, each column's width and decimal-point offset, the total width, and each row's
 * paper height. The other accessors read through the stored document and table pointers at every
 * call, so texts, marks and looks are whatever the document holds when a sheet is drawn; the
 * document must outlive this object.
 */
#include "printing/PrintSource.h"

#include "fw/Fonts.h"
#include "model/TableDocument.h"
#include "model/TableModel.h"

#include <algorithm>

namespace printing {

PrintSource::PrintSource(const model::TableDocument &document, const PrintMetrics &metrics)
    : defaultRowHeight(metrics.defaultRowHeight), lineHeight(std::max(1, document.lineHeight())), hMargin(metrics.hMargin), vMargin(metrics.vMargin),
      document_(&document), table_(&document.table())
{
    const model::TableModel &table = document.table();
    const DocumentSettings &settings = document.settings();
    const model::ColumnLooks &looks = table.looks();
    // Bounded by both the table's columns and the looks' widths, so width indexing stays in range:
    // a table of 5 columns with 3 widths prints 3, and a negative count becomes 0.
    columnCount = std::max(0, std::min<int>(table.columns(), int(looks.width.size())));
    const size_t n = size_t(columnCount);
    width.resize(n);
    periodOffset.resize(n);
    for (int c = 0; c < columnCount; ++c) {
        const size_t i = size_t(c);
        width[i] = looks.width.value(c, 0);
        totWidth += width[i];
        periodOffset[i] = fw::decimalPointOffset(settings.fontName(), settings.fontSize(), hMargin,
                                                 looks.decimals.value(c, 0));
    }
    rowCount = std::max(0, table.rows());
    rowHeight.resize(size_t(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        const int32_t h = table.rowHeight(r);
        // A row with no positive height gets the default height only when the metrics ask for it;
        // otherwise it gets 0 and takes no room on paper.
        rowHeight[size_t(r)] = h > 0 ? h : (metrics.defaultForUnsetRows ? defaultRowHeight : 0);
    }
}

const QString &PrintSource::font() const { return document_->settings().fontName(); }
int PrintSource::fontSize() const { return document_->settings().fontSize(); }
QString PrintSource::text(int r, int c) const { return table_->text(r, c); }
model::CellView PrintSource::textView(int r, int c) const { return table_->textView(r, c); }
bool PrintSource::check(int r, int c) const { return table_->check(r, c); }
QString PrintSource::heading(int c) const { return table_->heading(c); }
QColor PrintSource::color(int c) const { return table_->looks().colors.value(c, QColor(0, 0, 0)); }
model::CellAlign PrintSource::align(int c) const { return table_->looks().alignOf(c); }
bool PrintSource::bold(int c) const { return table_->looks().bold.value(c, false); }
bool PrintSource::italic(int c) const { return table_->looks().italic.value(c, false); }
bool PrintSource::underline(int c) const { return table_->looks().underline.value(c, false); }
model::ColumnKind PrintSource::kind(int c) const { return table_->looks().kindOf(c); }

} // namespace printing
