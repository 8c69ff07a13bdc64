#pragma once
// What a print reads of a document: its table model (cells, check marks, headings, column
// looks, row heights), its settings (the font), and the few measures the grid showing it keeps
// of its own. The
// shape (rows, columns, the height each row gets on paper, the widths and the decimal-point
// offsets) is worked out once when the print starts; texts, marks, headings and looks are read
// from the document as each sheet is drawn. While printing runs the user cannot reach the
// window (see the print job), so the document stays as it was taken.

#include "model/CellView.h"

#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

namespace model {
enum class CellAlign : int32_t;
enum class ColumnKind : int32_t;
class TableDocument;
class TableModel;
}

namespace printing {

// The grid's own measures, not kept in the document.
struct PrintMetrics {
    int defaultRowHeight = 0;
    int hMargin = 2; // left and right of a cell's text
    int vMargin = 0; // added to the text's baseline
    // A row without a usable height (none stored, or 0 or less: the single-line grid stores
    // heights only for the rows its loader read) gets the default row height, so every row has
    // its own place on paper. The multi-line grid's rows print at the heights they have.
    bool defaultForUnsetRows = false;
};

class PrintSource {
public:
    PrintSource(const model::TableDocument &document, const PrintMetrics &metrics);

    int rowCount = 0;
    std::vector<int32_t> rowHeight;    // one per row, each the height a row gets on paper
    int defaultRowHeight = 0;
    // How far apart a cell's lines stand: one line of the document's font
    // (model::TableDocument::lineHeight), as the grids draw them and fit rows to them, so that a
    // row prints its lines as the screen shows them. At least one.
    int lineHeight = 1;
    int columnCount = 0;               // the columns the looks describe
    std::vector<int32_t> width;        // per column
    int32_t totWidth = 0;
    std::vector<int32_t> periodOffset; // fw::decimalPointOffset of the column's decimal places
    int hMargin = 2;
    int vMargin = 0;

    // The document's, read as the sheets are drawn. A column the looks do not cover reads
    // black, left, plain text.
    const QString &font() const;
    int fontSize() const;
    QString text(int r, int c) const;
    // The cell's text where the model keeps it, valid while the model is unchanged: a cell of
    // millions of characters is not copied to print the part of it a sheet shows.
    model::CellView textView(int r, int c) const;
    bool check(int r, int c) const;
    QString heading(int c) const;
    QColor color(int c) const;
    model::CellAlign align(int c) const;
    bool bold(int c) const;
    bool italic(int c) const;
    bool underline(int c) const;
    model::ColumnKind kind(int c) const;

private:
    const model::TableDocument *document_;
    const model::TableModel *table_;
};

} // namespace printing
