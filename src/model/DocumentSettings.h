#pragma once
// A document's settings: the 51 numbered integers and 21 numbered strings that its file stores,
// with a name for every entry the program reads or writes. The numbered arrays stay the storage,
// so the file keeps its layout and an entry without a name (a reserved one) still travels from
// file to file unchanged. Each accessor names its number, so the numbering stays searchable.
//
// Colours are integers red × 65536 + green × 256 + blue.

#include <QString>
#include <array>
#include <cstdint>

struct DocumentSettings {
    static constexpr int kCount = 51;        // integer entries 0..50
    static constexpr int kStringCount = 21;  // string entries 0..20

    std::array<int32_t, kCount> values{};        // the integer entries, as stored
    std::array<QString, kStringCount> strings{}; // the string entries, as stored

    bool operator==(const DocumentSettings &) const = default;

    // The grid's column and row counts at the last save; the file's column block is sized from
    // them.
    int32_t columnCount() const { return values[1]; } // entry 1
    void setColumnCount(int32_t n) { values[1] = n; }
    int32_t rowCount() const { return values[2]; } // entry 2
    void setRowCount(int32_t n) { values[2] = n; }
    // RowHeightMode: 0 every row the default height, 1 heights follow the lines, 2 dragged.
    int32_t rowHeightMode() const { return values[3]; } // entry 3
    void setRowHeightMode(int32_t mode) { values[3] = mode; }
    // Carried unchanged; a new document starts with 100.
    void setReserved5(int32_t v) { values[5] = v; }
    // The grid's default row height in pixels at the last save (nothing reads it back).
    int32_t defaultRowHeight() const { return values[7]; } // entry 7
    void setDefaultRowHeight(int32_t h) { values[7] = h; }
    // BorderCode of the line under each cell and right of each cell, which the grids draw every
    // cell with: 1 none, 2 dashed, 3 solid, 4 thick, 5 double.
    int32_t horizontalBorder() const { return values[15]; } // entry 15
    void setHorizontalBorder(int32_t code) { values[15] = code; }
    int32_t verticalBorder() const { return values[16]; } // entry 16
    void setVerticalBorder(int32_t code) { values[16] = code; }
    // Striped rows: on when 1; 0 stripes the 1st, 3rd, ... rows (index 0, 2, ...), 1 the 2nd,
    // 4th, ...; and their colour.
    int32_t stripesOn() const { return values[17]; } // entry 17
    void setStripesOn(int32_t on) { values[17] = on; }
    int32_t stripedRows() const { return values[18]; } // entry 18
    void setStripedRows(int32_t which) { values[18] = which; }
    int32_t stripeColour() const { return values[19]; } // entry 19
    void setStripeColour(int32_t colour) { values[19] = colour; }
    // Header look: 0 plain, any other value the picture header (the header's BgImage).
    int32_t headerLook() const { return values[20]; } // entry 20
    void setHeaderLook(int32_t look) { values[20] = look; }
    // The multi-line grid's block frame: its own colour when 1, else the system's.
    int32_t ownHighlight() const { return values[21]; } // entry 21
    void setOwnHighlight(int32_t on) { values[21] = on; }
    int32_t highlightColour() const { return values[22]; } // entry 22
    void setHighlightColour(int32_t colour) { values[22] = colour; }
    // Font size in points.
    int32_t fontSize() const { return values[50]; } // entry 50
    void setFontSize(int32_t points) { values[50] = points; }
    // Font name.
    const QString &fontName() const { return strings[0]; } // string entry 0
    void setFontName(const QString &name) { strings[0] = name; }

    // Takes the entries the document settings dialog edits from another copy: the row-height
    // mode, borders, stripes, header look, highlight colour, font size and font name.
    void takeDialogEntries(const DocumentSettings &from)
    {
        setRowHeightMode(from.rowHeightMode());
        setHorizontalBorder(from.horizontalBorder());
        setVerticalBorder(from.verticalBorder());
        setStripesOn(from.stripesOn());
        setStripedRows(from.stripedRows());
        setStripeColour(from.stripeColour());
        setHeaderLook(from.headerLook());
        setOwnHighlight(from.ownHighlight());
        setHighlightColour(from.highlightColour());
        setFontSize(from.fontSize());
        setFontName(from.fontName());
    }
};
