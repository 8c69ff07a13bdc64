#pragma once
// The two ways of drawing a sheet's column headings and rows. Layout-first draws each cell into
// a picture of its own and copies the part its column shows, so no text leaves its column;
// quality-first draws straight on the page, every column of the strip whole, texts unclipped
// and cut into lines at carriage returns.

#include "printing/PrintGraphics.h"
#include "printing/PrintSource.h"

#include <memory>

namespace printing {

// A dotted outline: dashes of two units every three units along each edge, in the graphics'
// current colour.
void PrintFileDotLine(PrintGraphics &g, int x, int y, int w, int h);

// Layout-first: the heading strip (totWidth + 1 by 20) and the rows picture (totWidth + 1 by
// the printable height) of one sheet.
std::unique_ptr<PrintPicture> PrintFileLHeader(const PrintSource &src, int firstColumn,
                                               int xOrigin, int widthLimit, bool frames);
std::unique_ptr<PrintPicture> PrintFileLList(const PrintSource &src, int firstRow, int lastRow,
                                             int firstColumn, int xOrigin, int widthLimit,
                                             int height, bool frames);

// Quality-first: the heading band at page y 50 to 70 and the rows from page y 70, on a sheet 100
// units taller than the printable height. The rows leave the graphics at "osaka" 9, plain,
// black, in which the page number and the next header line are drawn.
void PrintFileQHeader(PrintGraphics &g, const PrintSource &src, int firstColumn, int xOrigin,
                      int widthLimit, bool frames);
void PrintFileQList(PrintGraphics &g, const PrintSource &src, int firstRow, int lastRow,
                    int firstColumn, int xOrigin, int widthLimit, int height, bool frames);

} // namespace printing
