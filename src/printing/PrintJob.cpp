#include "printing/PrintJob.h"

#include "printing/PrintRenderers.h"

#include <algorithm>

namespace printing {

HeaderFooterDigits headerFooterDigits(int32_t value)
{
    HeaderFooterDigits d;
    d.page = value / 100;
    d.date = (value - 100 * d.page) / 10;
    d.name = value - 10 * (value / 10);
    return d;
}

PrintOptions optionsFromPrefs(int32_t headerFooter, int32_t frames, int32_t mode)
{
    PrintOptions o;
    const HeaderFooterDigits d = headerFooterDigits(headerFooter);
    o.name = d.name == 1;
    o.date = d.date == 1;
    o.page = d.page == 1;
    o.frames = frames >= 1;
    o.quality = mode >= 1;
    return o;
}

std::vector<int> pageBreaks(const std::vector<int32_t> &rowHeights, int printableHeight)
{
    std::vector<int> breaks{0};
    int64_t remainder = printableHeight;
    const int rows = int(rowHeights.size());
    for (int i = 0; i < rows; ++i) {
        remainder -= rowHeights[size_t(i)];
        if (remainder < 0) {
            breaks.push_back(i);
            remainder = int64_t(printableHeight) - rowHeights[size_t(i)];
        }
    }
    breaks.push_back(rows - 1);
    return breaks;
}

namespace {

// Layout-first: a strip begins at a column's left edge or, inside a column wider than the
// printable width, where the previous sheet ended; the pictures then place that column at its
// remaining part and are shown from its width.
Strip layoutStrip(const std::vector<int64_t> &lefts, const std::vector<int32_t> &widths, int c,
                  int offset)
{
    Strip s;
    s.firstColumn = c;
    s.offset = offset;
    s.left = int(lefts[size_t(c)]);
    if (offset > 0) {
        s.xOrigin = widths[size_t(c)] - offset;
        s.sourceX = widths[size_t(c)];
    }
    return s;
}

} // namespace

std::vector<Strip> columnStrips(const std::vector<int32_t> &widths, int printableWidth, bool quality)
{
    const int W = printableWidth;
    const int columns = int(widths.size());
    std::vector<int64_t> lefts(size_t(columns) + 1, 0);
    for (int c = 0; c < columns; ++c)
        lefts[size_t(c) + 1] = lefts[size_t(c)] + std::max<int32_t>(0, widths[size_t(c)]);
    auto right = [&](int c) { return lefts[size_t(c) + 1]; };
    // The first column from c on whose right edge lies beyond the position, or none (columns).
    auto firstBeyond = [&](int c, int64_t position) {
        while (c < columns && right(c) <= position)
            ++c;
        return c;
    };

    std::vector<Strip> strips;
    int c = 0;
    int offset = 0;
    while (true) {
        if (quality) {
            Strip s;
            s.firstColumn = c;
            s.offset = offset;
            s.left = c < columns ? int(lefts[size_t(c)]) : 0;
            s.width = W;
            s.limit = W;
            if (c < columns && widths[size_t(c)] - offset > 0
                && (offset > 0 || widths[size_t(c)] > W)) {
                // Too wide for a sheet: cut at the sheet's edge and continued on the next, the
                // columns after it beginning a sheet of their own.
                s.alone = true;
                strips.push_back(s);
                if (widths[size_t(c)] - offset > W) {
                    offset += W;
                } else {
                    ++c;
                    offset = 0;
                }
                if (c >= columns)
                    break;
                continue;
            }
            strips.push_back(s);
            if (c >= columns)
                break;
            const int next = firstBeyond(c, lefts[size_t(c)] + W);
            if (next >= columns)
                break;
            c = next;
            offset = 0;
            continue;
        }

        Strip s = c < columns ? layoutStrip(lefts, widths, c, offset) : Strip{};
        const int64_t start = (c < columns ? lefts[size_t(c)] : 0) + offset;
        const int next = c < columns ? firstBeyond(c, start + W) : columns;
        if (next >= columns) {
            s.width = W;
            s.limit = s.sourceX + W;
            strips.push_back(s);
            break;
        }
        if (widths[size_t(next)] > W) {
            // A column too wide for any sheet goes on from this sheet's edge to the next.
            s.width = W;
            s.limit = s.sourceX + W;
            strips.push_back(s);
            offset = int(start + W - lefts[size_t(next)]);
        } else {
            // The sheet ends before the column that would not fit whole, showing the frame edge
            // of the last column it holds.
            const int64_t room = lefts[size_t(next)] - start;
            s.width = int(std::min<int64_t>(W, room + 1));
            s.limit = s.sourceX + int(room) - 1;
            strips.push_back(s);
            offset = 0;
        }
        c = next;
    }
    return strips;
}

bool printSheets(const PrintSource &src, const PrintOptions &opt, const SheetText &sheet,
                 PageSink &sink)
{
    const int W = sheet.pageWidth - 60;
    const int H = sheet.pageHeight - 100;
    if (W <= 0 || H <= 0)
        return false;
    const std::vector<int> breaks = pageBreaks(src.rowHeight, H);
    if (!sink.keepGoing())
        return false;
    const std::vector<Strip> strips = columnStrips(src.width, W, opt.quality);
    const int pages = int(breaks.size()) - 1;

    PrintGraphics &g = sink.page();
    g.setTextFont(QStringLiteral("osaka"));
    g.setTextSize(9);
    g.setForeColor(QColor(0, 0, 0));

    for (int p = 0; p < pages; ++p) {
        const int firstRow = breaks[size_t(p)];
        const int lastRow = p < pages - 1 ? breaks[size_t(p) + 1] - 1 : src.rowCount - 1;
        for (size_t k = 0; k < strips.size(); ++k) {
            const Strip &s = strips[k];
            PrintGraphics &page = sink.page();
            if (opt.name)
                page.DrawString(sheet.title, 40, 30);
            if (opt.date)
                page.DrawString(sheet.date, 440, 30);
            if (opt.quality) {
                if (s.alone) {
                    // A column wider than the sheet: this sheet shows the next printable width
                    // of it, cut at the edges of the printable area.
                    page.setView(-s.offset, QRect(45, 0, W + 1, sheet.pageHeight));
                }
                PrintFileQHeader(page, src, s.firstColumn, s.xOrigin, W, opt.frames);
                PrintFileQList(page, src, firstRow, lastRow, s.firstColumn, s.xOrigin, W, H,
                               opt.frames);
                if (s.alone)
                    page.clearView();
            } else {
                const auto head = PrintFileLHeader(src, s.firstColumn, s.xOrigin, s.limit, opt.frames);
                page.DrawPicture(*head, 46, 50, s.width, H, s.sourceX, 0, s.width, H);
                const auto rows = PrintFileLList(src, firstRow, lastRow, s.firstColumn, s.xOrigin,
                                                 s.limit, H, opt.frames);
                page.DrawPicture(*rows, 46, 70, s.width, H, s.sourceX, 0, s.width, H);
            }
            if (opt.page)
                page.DrawString(QStringLiteral("page ") + QString::number(p + 1),
                                int(sheet.pageWidth / 2.0), sheet.pageHeight - 14);
            if (!sink.keepGoing())
                return false;
            const bool last = p == pages - 1 && k + 1 == strips.size();
            if (!last && !sink.newPage())
                return false;
        }
    }
    return true;
}

} // namespace printing
