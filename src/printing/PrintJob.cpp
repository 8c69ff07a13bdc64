#include "printing/PrintJob.h"

#include "printing/PrintRenderers.h"

#include <algorithm>

namespace printing {

PrintOptions optionsFromPrefs(int32_t headerFooter, int32_t frames, int32_t mode)
{
    PrintOptions o;
    const int32_t hundreds = headerFooter / 100;
    const int32_t tens = (headerFooter - 100 * hundreds) / 10;
    const int32_t units = headerFooter - 10 * (headerFooter / 10);
    o.name = units == 1;
    o.date = tens == 1;
    o.page = hundreds == 1;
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

std::vector<Strip> columnStrips(const std::vector<int32_t> &widths, int printableWidth)
{
    int64_t total = 0;
    for (int32_t w : widths)
        total += w;
    // A total that is an exact multiple of the width needs no further strip: there is no column
    // left to begin one.
    const int64_t count = std::max<int64_t>(1, (total + printableWidth - 1) / printableWidth);
    std::vector<Strip> strips{Strip{}};
    const int columns = int(widths.size());
    for (int64_t k = 0; k + 1 < count; ++k) {
        Strip next = strips.back();
        const int64_t boundary = (k + 1) * int64_t(printableWidth);
        int c = next.firstColumn;
        int64_t left = next.left;
        while (c < columns && left + widths[size_t(c)] <= boundary) {
            left += widths[size_t(c)];
            ++c;
        }
        if (c >= columns)
            break;
        next.firstColumn = c;
        next.left = int(left);
        next.xOrigin = int(left + widths[size_t(c)] - boundary);
        next.sourceX = widths[size_t(c)];
        strips.push_back(next);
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
    const std::vector<Strip> strips = columnStrips(src.width, W);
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
                PrintFileQHeader(page, src, s.firstColumn, s.xOrigin, W, opt.frames);
                PrintFileQList(page, src, firstRow, lastRow, s.firstColumn, s.xOrigin, W, H,
                               opt.frames);
            } else {
                // A later strip shows its pictures from the source x over the printable width;
                // the columns that begin anywhere in that window are drawn.
                const int limit = s.sourceX + W;
                const auto head = PrintFileLHeader(src, s.firstColumn, s.xOrigin, limit, opt.frames);
                page.DrawPicture(*head, 46, 50, W, H, s.sourceX, 0, W, H);
                const auto rows = PrintFileLList(src, firstRow, lastRow, s.firstColumn, s.xOrigin,
                                                 limit, H, opt.frames);
                page.DrawPicture(*rows, 46, 70, W, H, s.sourceX, 0, W, H);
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
