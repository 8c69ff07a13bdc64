#pragma once
// The application's settings: the preferences the preferences file carries (51 numbered integers
// and 21 numbered strings), the palette and the key-assignment table, with a name for every entry
// the program reads or writes. The numbered arrays stay the storage, so the preferences file keeps
// its layout and a spare slot still travels from run to run. Each accessor names its number, so
// the numbering stays searchable.
//
// Flags are 1 for on and 0 for off; any value of 1 or more counts as on. Colours are integers
// red × 65536 + green × 256 + blue.

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>

struct AppSettings {
    static constexpr int kPrefCount = 51;   // integer slots 0..50
    static constexpr int kPrefSCount = 21;  // string slots 0..20
    static constexpr int kClrCount = 21;    // palette entries 0..20
    static constexpr int kKeyCount = 11;    // key-table rows 0..10

    std::array<int32_t, kPrefCount> values{};        // the integer slots, as stored
    std::array<QString, kPrefSCount> strings{};      // the string slots, as stored
    std::array<QColor, kClrCount> palette = black(); // every entry starts black
    std::array<QString, kKeyCount> keyItems{};       // the commands' labels
    std::array<int32_t, kKeyCount> keyCodes{};       // one KeyComboCode per label

    // ---- preferences -------------------------------------------------------------------------
    // Beep before a confirmation dialog shows.
    int32_t beep() const { return values[10]; } // slot 10
    void setBeep(int32_t on) { values[10] = on; }
    // A documents folder is in use (only the preferences dialog reads it).
    int32_t documentFolderOn() const { return values[20]; } // slot 20
    void setDocumentFolderOn(int32_t on) { values[20] = on; }
    // The window position stored with a document carries the grid's scroll position.
    int32_t scrollWithPosition() const { return values[21]; } // slot 21
    void setScrollWithPosition(int32_t on) { values[21] = on; }
    // Inverted: 0 the window position is also written when a window closes, 1 only on a save.
    int32_t positionOnlyOnSave() const { return values[22]; } // slot 22
    void setPositionOnlyOnSave(int32_t on) { values[22] = on; }
    // Start-up without a document: 0 nothing, 1 a new document, 2 the start-up document, 3 the
    // Open dialog.
    int32_t startupAction() const { return values[26]; } // slot 26
    void setStartupAction(int32_t action) { values[26] = action; }
    // Printing: header and footer as three digits (units the name, tens the date, hundreds the
    // page number), grid lines, the renderer (0 layout first, 1 quality first), and whether the
    // print options dialog shows first.
    int32_t printHeaderFooter() const { return values[27]; } // slot 27
    void setPrintHeaderFooter(int32_t digits) { values[27] = digits; }
    int32_t printGridLines() const { return values[28]; } // slot 28
    void setPrintGridLines(int32_t on) { values[28] = on; }
    int32_t printRenderer() const { return values[29]; } // slot 29
    void setPrintRenderer(int32_t renderer) { values[29] = renderer; }
    int32_t printOptionsDialog() const { return values[30]; } // slot 30
    void setPrintOptionsDialog(int32_t on) { values[30] = on; }
    // What a new document takes as its settings: borders, stripes, header look, font size and
    // font name, in the meanings of the document's own settings.
    int32_t defaultHorizontalBorder() const { return values[31]; } // slot 31
    void setDefaultHorizontalBorder(int32_t code) { values[31] = code; }
    int32_t defaultVerticalBorder() const { return values[32]; } // slot 32
    void setDefaultVerticalBorder(int32_t code) { values[32] = code; }
    int32_t defaultStripesOn() const { return values[33]; } // slot 33
    void setDefaultStripesOn(int32_t on) { values[33] = on; }
    int32_t defaultStripedRows() const { return values[34]; } // slot 34
    void setDefaultStripedRows(int32_t which) { values[34] = which; }
    int32_t defaultStripeColour() const { return values[35]; } // slot 35
    void setDefaultStripeColour(int32_t colour) { values[35] = colour; }
    int32_t defaultHeaderLook() const { return values[36]; } // slot 36
    void setDefaultHeaderLook(int32_t look) { values[36] = look; }
    int32_t defaultFontSize() const { return values[37]; } // slot 37
    void setDefaultFontSize(int32_t points) { values[37] = points; }
    const QString &defaultFontName() const { return strings[11]; } // string slot 11
    void setDefaultFontName(const QString &name) { strings[11] = name; }
    // Debug mode: 2 on, 1 off, 0 never switched.
    int32_t debugMode() const { return values[40]; } // slot 40
    void setDebugMode(int32_t mode) { values[40] = mode; }
    // Document windows may shrink to a height of 75.
    int32_t smallWindows() const { return values[41]; } // slot 41
    void setSmallWindows(int32_t on) { values[41] = on; }

    // The creator code given to exported text files.
    const QString &exportCreator() const { return strings[10]; } // string slot 10
    void setExportCreator(const QString &code) { strings[10] = code; }
    // The start-up document: the names of its path below the documents folder, joined by ":".
    const QString &startupDocument() const { return strings[14]; } // string slot 14
    void setStartupDocument(const QString &names) { strings[14] = names; }
    // The documents folder; slots 17 and 18 are stored the same way and nothing reads them.
    const QString &documentFolder() const { return strings[19]; } // string slot 19
    void setDocumentFolder(const QString &path) { strings[19] = path; }

    // ---- palette -----------------------------------------------------------------------------
    // The colours the program uses are fixed; start-up puts them in the palette.
    // Text of an enabled and of a disabled label in the automatic insertion dialog.
    static constexpr QRgb kEnabledLabelRgb = 0x000000;
    static constexpr QRgb kDisabledLabelRgb = 0x7F7F7F;
    // The stripe colour new and older documents get.
    static constexpr QRgb kStripeRgb = 0xEDF3FE;
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    const QColor &enabledLabelColour() const { return palette[1]; } // palette entry 1
    const QColor &disabledLabelColour() const { return palette[10]; } // palette entry 10
#endif
    const QColor &stripePaletteColour() const { return palette[13]; } // palette entry 13
    // The entries the program uses, set at start-up.
    void initPalette()
    {
        palette[1] = QColor(kEnabledLabelRgb);
        palette[10] = QColor(kDisabledLabelRgb);
        palette[13] = QColor(kStripeRgb);
    }

private:
    static std::array<QColor, kClrCount> black()
    {
        std::array<QColor, kClrCount> all;
        all.fill(QColor(0, 0, 0));
        return all;
    }
};
