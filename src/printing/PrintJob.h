#pragma once
// The pagination and the order of one print: rows into row pages by their heights, columns into
// strips of the printable width, one sheet per strip of every row page, each with its header
// line, headings, rows and page number.

#include "printing/PrintGraphics.h"
#include "printing/PrintSource.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace printing {

struct PrintOptions {
    bool name = false;
    bool date = false;
    bool page = false;
    bool frames = false;
    bool quality = false; // quality-first renderer, else layout-first
};

// The header/footer preference's decimal digits: units the document name, tens the date,
// hundreds the page number (each 0 or 1 as the preferences dialog stores them).
struct HeaderFooterDigits {
    int32_t name = 0;
    int32_t date = 0;
    int32_t page = 0;
};
HeaderFooterDigits headerFooterDigits(int32_t value);

// The options the preferences give: header/footer digits, frames, renderer. A digit is on only
// when it is exactly 1.
PrintOptions optionsFromPrefs(int32_t headerFooter, int32_t frames, int32_t mode);

// Where sheets go. newPage ends a sheet and starts the next; keepGoing lets pending work run
// and says whether the print goes on (false: the user cancelled, or the document went away).
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual PrintGraphics &page() = 0;
    virtual bool newPage() = 0;
    virtual bool keepGoing() = 0;
    // A sheet begins: the number-th of the total this print puts on paper (from 1).
    virtual void startSheet(int /*number*/, int /*total*/) {}
};

// Entry 0 is 0, every further entry but the last the first row of a row page, the last entry
// the last row (rows − 1).
std::vector<int> pageBreaks(const std::vector<int32_t> &rowHeights, int printableHeight);

// The part of the columns one sheet shows. Every column that fits the printable width shows
// whole on some sheet: a strip ends before the first column that would not fit whole. A column
// wider than the printable width is cut: layout-first goes on through it, sheet after sheet, in
// the order of the layout; quality-first gives it sheets of its own.
struct Strip {
    int firstColumn = 0;
    int offset = 0;  // units of the first column that earlier sheets showed
    int xOrigin = 0; // layout-first: where the first column's left edge stands in the pictures
    int sourceX = 0; // layout-first: where the pictures are shown from
    int left = 0;    // left edge of the first column across the whole width
    int width = 0;   // units of the pictures the sheet shows (at most the printable width)
    int limit = 0;   // the width limit given to the renderers
    bool alone = false; // quality-first: the first column, too wide for a sheet, fills it alone
};
// One strip per sheet of a row page (at least one).
std::vector<Strip> columnStrips(const std::vector<int32_t> &widths, int printableWidth,
                                bool quality = false);

struct SheetText {
    int pageWidth = 578;
    int pageHeight = 793;
    QString title;
    QString date;
};

// Which of the sheets go on paper, how often and in which order, as the print dialog asks.
// Sheets are numbered from 1 in the order of the document (row page by row page, strip by strip).
struct SheetRun {
    std::function<bool(int)> wanted; // empty: every sheet
    int copies = 1;
    bool collate = true;  // whole copies one after the other, else each sheet copies times
    bool reverse = false; // the last sheet first
};

// The number of sheets of the whole print; 0 when the page has no printable area.
int sheetCount(const PrintSource &src, const PrintOptions &opt, const SheetText &sheet);
// How many sheets the run puts on paper.
int64_t runSheetCount(int sheets, const SheetRun &run);

// Prints the sheets the run asks for; false when the print was stopped before its end or the
// page has no printable area.
bool printSheets(const PrintSource &src, const PrintOptions &opt, const SheetText &sheet,
                 PageSink &sink, const SheetRun &run = {});

} // namespace printing
