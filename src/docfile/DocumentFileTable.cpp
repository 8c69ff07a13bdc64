#include "docfile/DocumentFileTable.h"

#include "model/ColumnLooks.h"
#include "model/TableModel.h"
#include "model/ValueCodes.h"

#include <algorithm>
#include <vector>

namespace docfile {

void fillLooks(const QList<int32_t> &rinfo, const QList<int32_t> &colours, model::ColumnLooks &l,
               int32_t defaultWidth)
{
    const auto C = int32_t(rinfo.size());
    l.resizeStyles(C);
    l.width.resize(C);
    for (int32_t c = 0; c < C; ++c) {
        const ColumnInfo i = ColumnInfo::unpack(rinfo.value(c)).forGrid(defaultWidth);
        l.align[c] = model::cellAlignFromCode(i.align);
        l.decimals[c] = i.decimals;
        l.autoDecimals[c] = i.autoDecimals;
        l.bold[c] = i.bold;
        l.italic[c] = i.italic;
        l.underline[c] = i.underline;
        l.kind[c] = model::columnKindFromCode(i.kind);
        l.width[c] = i.width;
        l.colors[c] = Globals::colourFromCode(colours.value(c));
    }
}

bool fillTable(Document &&doc, model::TableModel &t, const std::function<bool(qint64 done, qint64 total)> &progress)
{
    const int32_t C = doc.columns(), R = doc.rows();
    // Without columns the table keeps the placeholder a new document has, and no rows.
    t.setColumnCount(std::max(C, 1));
    if (C <= 0)
        return true;
    for (int32_t c = 0; c < C; ++c)
        t.setHeading(c, doc.headings[c]);

    if (doc.sameHeight)
        t.beginLoadSame(R, *doc.sameHeight);
    else
        t.beginLoad(std::vector<int>(doc.rowHeights.cbegin(), doc.rowHeights.cend()));
    doc.sameHeight.reset();
    // The table holds the heights now: the document's own list goes before the cells come in,
    // which are the most of a load's memory, and the rows are counted by the table's heights.
    doc.rowHeight = [&t](int32_t r) { return int32_t(t.rowHeight(r)); };
    doc.rowsInPlace = R;
    doc.rowHeights = QList<int32_t>();
    if (doc.cellsAt >= 0) {
        // Decoded from the file's bytes a row at a time, straight into the row's storage: no list
        // of a million texts beside.
        const auto put = [&t, C](int32_t r, const QStringView *texts) { t.loadRow(r, texts, C); };
        if (!readCells(doc, put, progress))
            return false;
    }
    std::vector<QStringView> row(static_cast<size_t>(C));
    for (int32_t r = 0; r < R && !doc.cells.isEmpty(); ++r) {
        if (progress && !progress(r, R))
            return false;
        const qsizetype base = qsizetype(r) * C;
        for (int32_t c = 0; c < C; ++c)
            row[size_t(c)] = doc.cells[base + c];
        t.loadRow(r, row.data(), C);
        for (int32_t c = 0; c < C; ++c)
            doc.cells[base + c] = QString(); // the table holds its own copy now
    }
    doc.cells = QList<QString>();
    for (int32_t c = 0; c < C; ++c) {
        if (ColumnInfo::unpack(doc.rinfo.value(c)).kind != KindCheck)
            continue;
        for (int32_t r = 0; r < R; ++r)
            if (doc.isChecked(r, c))
                t.setCheck(r, c, true);
    }
    return true;
}

} // namespace docfile
