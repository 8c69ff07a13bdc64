#pragma once
// What a print reads of a document's grid, taken once when the print starts: row heights and
// their running tops, the column widths and formats. Cell texts, check marks and headings are
// read from the grid as each sheet is drawn; while printing runs the user cannot reach the
// window (see the print job), so the rows and columns stay as they were taken.

#include <QColor>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class ColumnModel;

namespace printing {

struct PrintSource {
    int rowCount = 0;
    std::vector<int32_t> rowHeight;   // one per row, each the height a row gets on paper
    int defaultRowHeight = 0;
    int columnCount = 0;
    std::vector<int32_t> width;       // per column
    int32_t totWidth = 0;
    QString font;
    int fontSize = 12;
    std::vector<QColor> color;
    std::vector<int32_t> align;
    std::vector<int32_t> periodOffset; // PeriodOffset of the column's decimal places
    std::vector<bool> bold, italic, underline;
    std::vector<int32_t> kind;         // 0 text, 1 check box, 2 link
    int hMargin = 2;
    int vMargin = 0;

    std::function<QString(int, int)> text;
    std::function<bool(int, int)> check;
    std::function<QString(int)> heading;

    // The columns and formats of a grid's column layer; rows are added by the caller.
    static PrintSource fromColumns(ColumnModel &grid);
    // Row heights as the grid keeps them. With useDefault, a row without a usable height (none
    // stored, or 0 or less: the single-line grid stores heights only for the rows its loader
    // read) gets the default row height, so every row has its own place on paper.
    void setRowHeights(int rows, const std::function<int32_t(int)> &stored, bool useDefault);
};

} // namespace printing
