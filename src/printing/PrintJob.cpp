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

// The first column from c on whose right edge lies beyond the position, or none (columns).
int firstColumnBeyond(const std::vector<int64_t> &lefts, int c, int64_t position)
{
    const int columns = int(lefts.size()) - 1;
    while (c < columns && lefts[size_t(c) + 1] <= position)
        ++c;
    return c;
}

// Quality-first: each sheet holds the columns that fit whole, and a column wider than a sheet
// has sheets of its own.
std::vector<Strip> qualityStrips(const std::vector<int64_t> &lefts, const std::vector<int32_t> &widths, int W)
{
    const int columns = int(widths.size());
    std::vector<Strip> strips;
    int c = 0;
    int offset = 0;
    while (true) {
        Strip s;
        s.firstColumn = c;
        s.offset = offset;
        s.left = c < columns ? int(lefts[size_t(c)]) : 0;
        s.width = W;
        s.limit = W;
        if (c < columns && widths[size_t(c)] - offset > 0 && (offset > 0 || widths[size_t(c)] > W)) {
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
        const int next = c < columns ? firstColumnBeyond(lefts, c, lefts[size_t(c)] + W) : columns;
        // The column that would cross the sheet's edge begins the next sheet; this one
        // stops before it, so that no column is printed twice.
        if (next < columns)
            s.limit = int(lefts[size_t(next)] - lefts[size_t(c)]) - 1;
        strips.push_back(s);
        if (next >= columns)
            break;
        c = next;
        offset = 0;
    }
    return strips;
}

// Layout-first: the columns go on from sheet to sheet as they lie on one long line.
std::vector<Strip> layoutStrips(const std::vector<int64_t> &lefts, const std::vector<int32_t> &widths, int W)
{
    const int columns = int(widths.size());
    std::vector<Strip> strips;
    int c = 0;
    int offset = 0;
    while (true) {
        Strip s = c < columns ? layoutStrip(lefts, widths, c, offset) : Strip{};
        const int64_t start = (c < columns ? lefts[size_t(c)] : 0) + offset;
        const int next = c < columns ? firstColumnBeyond(lefts, c, start + W) : columns;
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

} // namespace

std::vector<Strip> columnStrips(const std::vector<int32_t> &widths, int printableWidth, bool quality)
{
    const int columns = int(widths.size());
    std::vector<int64_t> lefts(size_t(columns) + 1, 0);
    for (int c = 0; c < columns; ++c)
        lefts[size_t(c) + 1] = lefts[size_t(c)] + std::max<int32_t>(0, widths[size_t(c)]);
    return quality ? qualityStrips(lefts, widths, printableWidth) : layoutStrips(lefts, widths, printableWidth);
}

namespace {

struct Layout {
    int W = 0, H = 0;
    std::vector<int> breaks;
    std::vector<Strip> strips;
    int rowPages() const { return int(breaks.size()) - 1; }
    int sheets() const { return rowPages() * int(strips.size()); }
};

bool layOut(const PrintSource &src, const PrintOptions &opt, const SheetText &sheet, Layout &l)
{
    l.W = sheet.pageWidth - 60;
    l.H = sheet.pageHeight - 100;
    if (l.W <= 0 || l.H <= 0)
        return false;
    l.breaks = pageBreaks(src.rowHeight, l.H);
    l.strips = columnStrips(src.width, l.W, opt.quality);
    return true;
}

// Sheet number n (from 1) of the run's order, skipping the sheets it does not want: calls f with
// each sheet number the run puts on paper, in order, until f returns false.
template <class F> bool forEachRunSheet(int sheets, const SheetRun &run, F &&f)
{
    const int copies = std::max(1, run.copies);
    auto wanted = [&](int n) { return !run.wanted || run.wanted(n); };
    auto nth = [&](int i) { return run.reverse ? sheets - i : i + 1; };
    if (run.collate || copies == 1) {
        for (int copy = 0; copy < copies; ++copy)
            for (int i = 0; i < sheets; ++i)
                if (wanted(nth(i)) && !f(nth(i)))
                    return false;
    } else {
        for (int i = 0; i < sheets; ++i)
            for (int copy = 0; copy < copies && wanted(nth(i)); ++copy)
                if (!f(nth(i)))
                    return false;
    }
    return true;
}

} // namespace

int sheetCount(const PrintSource &src, const PrintOptions &opt, const SheetText &sheet)
{
    Layout l;
    return layOut(src, opt, sheet, l) ? l.sheets() : 0;
}

int64_t runSheetCount(int sheets, const SheetRun &run)
{
    int64_t n = 0;
    for (int i = 1; i <= sheets; ++i)
        if (!run.wanted || run.wanted(i))
            ++n;
    return n * std::max(1, run.copies);
}

bool printSheets(const PrintSource &src, const PrintOptions &opt, const SheetText &sheet,
                 PageSink &sink, const SheetRun &run)
{
    Layout l;
    if (!layOut(src, opt, sheet, l))
        return false;
    if (!sink.keepGoing())
        return false;
    const int W = l.W;
    const int H = l.H;
    const int pages = l.rowPages();
    const int perPage = int(l.strips.size());
    const int64_t total = runSheetCount(l.sheets(), run);
    if (total <= 0)
        return true;

    int64_t printed = 0;
    return forEachRunSheet(l.sheets(), run, [&](int n) {
        if (printed > 0 && !sink.newPage())
            return false;
        ++printed;
        sink.startSheet(int(std::min<int64_t>(printed, INT32_MAX)), int(std::min<int64_t>(total, INT32_MAX)));
        const int p = (n - 1) / perPage;
        const Strip &s = l.strips[size_t((n - 1) % perPage)];
        const int firstRow = l.breaks[size_t(p)];
        const int lastRow = p < pages - 1 ? l.breaks[size_t(p) + 1] - 1 : src.rowCount - 1;
        PrintGraphics &page = sink.page();
        // The header line is "osaka" 9 black on every sheet, whichever sheets came before.
        page.setTextFont(QStringLiteral("osaka"));
        page.setTextSize(9);
        page.setBold(false);
        page.setItalic(false);
        page.setUnderline(false);
        page.setForeColor(QColor(0, 0, 0));
        if (opt.name)
            page.DrawString(sheet.title, 40, 30);
        if (opt.date)
            page.DrawString(sheet.date, 440, 30);
        if (opt.quality) {
            // Quality-first draws on the sheet itself: what it draws stays between the top of
            // the headings and the bottom of the rows area (its last frame line included),
            // above the page number and inside the paper, as layout-first's pictures do.
            const QRect body(0, 50, sheet.pageWidth, 20 + H + 1);
            // A column wider than the sheet: this sheet shows the next printable width of it,
            // cut at the edges of the printable area.
            page.setView(s.alone ? -s.offset : 0, s.alone ? QRect(45, 0, W + 1, sheet.pageHeight) & body : body);
            PrintFileQHeader(page, src, s.firstColumn, s.xOrigin, s.limit, opt.frames);
            PrintFileQList(page, src, firstRow, lastRow, s.firstColumn, s.xOrigin, s.limit, H,
                           opt.frames);
            page.clearView();
        } else {
            const auto head = PrintFileLHeader(src, s.firstColumn, s.xOrigin, s.limit, opt.frames);
            page.DrawPicture(*head, 46, 50, s.width, H, s.sourceX, 0, s.width, H);
            const auto rows = PrintFileLList(src, firstRow, lastRow, s.firstColumn, s.xOrigin,
                                             s.limit, H, opt.frames);
            page.DrawPicture(*rows, 46, 70, s.width, H, s.sourceX, 0, s.width, H);
        }
        // The sheet's number in the document, as the print dialog counts the sheets: the page
        // a user asks for there is the page that carries its number.
        if (opt.page)
            page.DrawString(
                QStringLiteral("page ") + QString::number(n), int(sheet.pageWidth / 2.0), sheet.pageHeight - 14);
        return sink.keepGoing();
    });
}

} // namespace printing
