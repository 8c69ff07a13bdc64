#pragma once
// How the single-line grid draws its cells: each cell's font, where its text stands for its
// column's alignment and offset, the part of a long text that shows, numbers drawn whole over the
// empty cells beside them (or as "#" marks), check boxes and borders. It paints only the rows and
// columns that meet the area to paint, so that painting costs what is on screen.
//
// The grid owns it; the window's owner may paint a cell's background and text itself.

#include <QFont>
#include <QString>
#include <cstdint>
#include <vector>

class QFontMetrics;
class QPainter;
class QRect;
class SingleLineGridWidget;

class SingleLinePainter {
public:
    explicit SingleLinePainter(SingleLineGridWidget &grid) : grid_(grid) {}

    // The font the cells are drawn in, by name and size; a column's styles add to it.
    QString textFont() const { return fontName_; }
    int textSize() const { return fontSize_; }
    QFont cellFont(uint8_t styles) const;
    // True when it changed.
    bool setTextFont(const QString &name, int size);

    // The caret position in the cell's text nearest to x (pixels from the cell's left edge), as
    // the cell shows its text: where a click at x falls between two characters.
    int characterAt(int row, int column, int x) const;

    // The open editor's cell and whether it counts as empty to the numbers beside it (what the
    // editor shows now decides: while it shows nothing a number may run over it).
    struct EditedCell {
        int row = -1, column = -1;
        bool showsNothing = false;
    };
    // Paints the viewport's area clip.
    void paint(QPainter &p, const QRect &clip, const EditedCell &edited);

private:
    // What a cell shows of its text and where, from its left edge: the part of a text that fits
    // it, or a number whole or as marks (fw::shownNumber); [from, to) is what it may cover.
    struct ShownLine {
        QString text;
        int left = 0;
        int from = 0, to = 0;
        bool spills(int width) const { return from < 0 || to > width; }
    };
    ShownLine shownLine(int row, int column, const QFontMetrics &fm) const;
    void drawShownLine(QPainter &p, int row, int column, const QRect &r, const ShownLine &line);
    bool showsNothing(int row, int column) const;
    bool isEdited(int row, int column) const { return row == edited_.row && column == edited_.column; }
    void paintCell(QPainter &p, int row, int column, const QRect &r, bool realRow);
    // The numbers of the row that run over empty cells into the columns c0 to c1, which were
    // just painted: those of their cells that paintCell left for it (spilling_), and those of the
    // nearest filled cells on either side.
    void paintNumbersOverEmptyCells(QPainter &p, int row, int c0, int c1);
    // Where the cell's text starts (from the cell's left edge) for its alignment and offset.
    int textLeft(int column, const QString &text, const QFontMetrics &fm, int width) const;

    SingleLineGridWidget &grid_;
    QString fontName_ = QStringLiteral("System");
    int fontSize_ = 12;
    EditedCell edited_;         // as the paint under way found it
    std::vector<int> spilling_; // the columns of the row being painted whose numbers run over
};
