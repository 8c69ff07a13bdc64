#pragma once
// How the multi-line grid draws its table into its off-screen picture of the visible area: the
// cells with the colours their owner chooses, check boxes, the part of a long line that shows,
// numbers drawn whole over the empty cells beside them (or as "#" marks), the grid lines (solid
// or dotted) and, on the canvas over the picture, the highlight frame. Only the rows and columns
// that meet the part being painted are drawn, so that painting costs what is on screen.
//
// The grid owns it and says when to paint (the redraw gate and the DrawMode are the grid's);
// where cells stand is the grid's too.

#include "grid/MultiLineGridPicture.h"

#include <QColor>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QFont;
class QPainter;
class MultiLineGridWidget;
namespace fw {
class Graphics;
struct ShownNumber;
} // namespace fw

class MultiLinePainter {
public:
    // What the grid asks of the one who shows it, where it needs an answer: the colours of a cell
    // (left as the drawing colour in g) and the highlighted block.
    class Owner {
    public:
        // The cell's background colour; g's drawing colour comes in as the grid's own choice.
        virtual void chooseCellBackground(fw::Graphics &g, int row, int column) = 0;
        // The colour of the cell's text.
        virtual void chooseCellTextColour(fw::Graphics &g, int row, int column) = 0;
        // The owner names its highlighted block (first row, first column, last row, last column)
        // and returns true; the frame then surrounds exactly that block. False: the grid judges
        // by the background colours the cells are given.
        virtual bool highlightedBlock(int &row1, int &column1, int &row2, int &column2) = 0;

    protected:
        ~Owner() = default;
    };

    explicit MultiLinePainter(MultiLineGridWidget &grid) : grid_(grid) {}

    // What the grid asks of its owner while it draws; null: none (the grid's own colours, and
    // the block judged by them).
    Owner *owner() const { return owner_; }
    void setOwner(Owner *owner) { owner_ = owner; }
    // The highlight frame's colour, and the line along the grid's top edge.
    QColor highlightColour() const { return highlightColour_; }
    void setHighlightColour(const QColor &colour) { highlightColour_ = colour; }
    void setBorderColour(const QColor &colour) { borderColour_ = colour; }

    // The open editor's cell as the grid finds it when it asks for a paint: under an editor that
    // lets its cell show through, the cell's stored text is not drawn; what the editor shows
    // decides whether the cell is empty to the numbers beside it.
    struct EditedCell {
        int row = -1, column = -1;
        bool seeThrough = false;
        bool hasEditor = false;
        bool showsNothing = false;
    };
    // The picture shows the grid's scroll offsets at its size (see MultiLineGridPicture::cover).
    void cover(const EditedCell &edited);
    // Repaints the whole picture (full) or the block of cells named, from the table as it is.
    void repaint(const EditedCell &edited, bool full, int row1, int column1, int row2, int column2);
    // The picture shown on g (the canvas), at its top-left, with the grid's top edge line.
    void show(fw::Graphics &g, const EditedCell &edited);
    // Draws a cell with the given text into the picture, and also onto the canvas (onScreen), a
    // shown frame drawn again over it.
    void drawCell(const EditedCell &edited, int row, int column, const QString &text, bool onScreen, bool frameShown);
    // The highlight frame on the canvas, around the owner's block.
    void drawHighlightFrame();
    // The part of one line of a cell's text that can show in the cell's interior (width pixels
    // wide) and the x at which that part starts, for the cell's alignment, measured in the given
    // font: the whole line unless it is far longer than the interior can show. decimal is where
    // the lines start when the cell aligns on the decimal point (decimalLeft), asked once a cell.
    struct LinePart {
        qsizetype from = 0;
        qsizetype length = 0;
        int left = 0;
    };
    // The part of a line of the cell's text that shows, as the cell is drawn.
    LinePart shownLinePart(int row, int column, QStringView text, QStringView line, int width, const QFont &font) const;
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // The off-screen picture of the visible area, with the repaints of the table that the
    // DrawMode let through and the blits onto the canvas.
    const MultiLineGridPicture &picture() const { return picture_; }
#endif

private:
    void paintRegion(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    // The painter clips to the part from (x0, y0) to (x1, y1) of the content, drawn in the
    // picture's place, and the line passes keep to it.
    void enterRegion(QPainter &p, int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    // The cells of the block that lie in that part.
    void drawCellsIn(fw::Graphics &g, int row1, int column1, int row2, int column2);
    void blockRect(int row1, int column1, int row2, int column2, int64_t &x, int64_t &y, int64_t &w, int64_t &h) const;
    // Draws a cell with the given text, or with its own when text is null.
    void drawCellOn(fw::Graphics &g, int row, int column, const QString *text = nullptr);
    // overEmptyCells: only the lines that are numbers running over the empty cells beside the
    // cell, drawn after the cells; else every other line.
    void drawCellText(fw::Graphics &g, int row, int column, QStringView text, bool overEmptyCells = false);
    void drawCheckBox(fw::Graphics &g, int row, int column) const;
    void setCellTextStyle(fw::Graphics &g, int column) const;
    bool showsNothing(int row, int column) const;
    // The numbers of the row that run over empty cells into the part from x0 to x1 (the
    // content's units), drawn there, once the cells there were drawn: those of these cells that
    // drawCellText left for it (spilling_), and those of the nearest filled cells on either side.
    void drawNumbersOverEmptyCells(fw::Graphics &g, int row, int64_t x0, int64_t x1);
    LinePart linePart(int row, int column, QStringView line, int width, const QFont &font, int decimal) const;
    int decimalLeft(int row, int column, QStringView text, int width, const QFont &font) const;
    // How a line of the cell shows when it is a number (fw::shownNumber), placed as linePart
    // places a line.
    std::optional<fw::ShownNumber> shownNumber(int row, int column, QStringView line, int width, const QFont &font,
                                               int decimal) const;
    // The grid lines of the block (the whole table at full length, else only inside the block).
    void drawGridLines(fw::Graphics &g, int row1, int column1, int row2, int column2);
    void drawSolidLinesFull(fw::Graphics &g, int hCode, int vCode);
    void drawDottedLinesFull(fw::Graphics &g, int hCode, int vCode);
    void drawSolidLinesPart(fw::Graphics &g, int hCode, int vCode, int row1, int column1, int row2, int column2);
    void drawDottedLinesPart(fw::Graphics &g, int hCode, int vCode, int row1, int column1, int row2, int column2);

    MultiLineGridWidget &grid_;
    Owner *owner_ = nullptr;
    QColor highlightColour_ = Qt::black;
    QColor borderColour_;
    MultiLineGridPicture picture_;              // the visible area of the drawn table
    EditedCell edited_;                         // as the paint under way found it
    std::vector<std::pair<int, int>> spilling_; // cells drawn whose numbers run over, by row and column
    // The content rectangle being painted; the line passes draw only inside it.
    int64_t regX0_ = 0, regY0_ = 0, regX1_ = 0, regY1_ = 0;
};
