#pragma once
// A small owner for the canvas grid in tests: a window with the grid, an edit field the grid uses
// as its in-place editor and a vertical scroll bar, handling the grid's events the way the
// multi-line document window does (stripes and highlight backgrounds, black text, a click opens
// the editor on text cells) and logging every event it receives.

#include "grid/MultiLineGridWidget.h"

#include "fw/Fonts.h"
#include "model/ColumnTable.h"
#include "model/DocumentSettings.h"
#include "model/TableDocument.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

// The grid with its internal state visible to the tests, and what the canvas and the column
// layout call through the grid's bases (events, widths, redraws), to be driven by hand.
class TestGrid : public MultiLineGridWidget {
public:
    using MultiLineGridWidget::chooseRow;
    using MultiLineGridWidget::closeEditorOn;
    using MultiLineGridWidget::defaultRowHeight;
    using MultiLineGridWidget::doubleClickTicks_;
    using MultiLineGridWidget::drawCell;
    using MultiLineGridWidget::drawList;
    using MultiLineGridWidget::drawMode;
    using MultiLineGridWidget::edit;
    using MultiLineGridWidget::editCell;
    using MultiLineGridWidget::editColumn;
    using MultiLineGridWidget::editColumn_;
    using MultiLineGridWidget::editorHoldsChange;
    using MultiLineGridWidget::editorShowsCell;
    using MultiLineGridWidget::editRow;
    using MultiLineGridWidget::editRow_;
    using MultiLineGridWidget::Event_LostFocus;
    using MultiLineGridWidget::Event_Paint;
    using MultiLineGridWidget::followLines;
    using MultiLineGridWidget::forceRedraw;
    using MultiLineGridWidget::listIndex;
    using MultiLineGridWidget::MultiLineGridWidget;
    using MultiLineGridWidget::placeEditorCaret;
    using MultiLineGridWidget::pressColumn_;
    using MultiLineGridWidget::pressRow_;
    using MultiLineGridWidget::previousColumn_;
    using MultiLineGridWidget::previousRow_;
    using MultiLineGridWidget::redrawCells;
    using MultiLineGridWidget::redrawGrid;
    using MultiLineGridWidget::resizeBuffer_;
    using MultiLineGridWidget::resizeRowNumber_;
    using MultiLineGridWidget::resizingRow_;
    using MultiLineGridWidget::revealCell;
    using MultiLineGridWidget::scrollPosition;
    using MultiLineGridWidget::scrollPositionX;
    using MultiLineGridWidget::scrollRowsTo;
    using MultiLineGridWidget::setDrawMode;
    using MultiLineGridWidget::setHighlightFrame;
    using MultiLineGridWidget::setScrollPositionX;
    using MultiLineGridWidget::showColumnWidths;
    using MultiLineGridWidget::storeEdit;
    using MultiLineGridWidget::updateVerticalScroll;

    // The rule of the rows' heights as a window hands it to the document: the row height mode
    // (a setting), and the line height measured from the font, which the rows then follow.
    void setRowHeightMode(int mode)
    {
        document().editSettings([mode](DocumentSettings &s) { s.setRowHeightMode(mode); });
    }
    void handLineHeight(int h)
    {
        document().setLineHeight(h);
        followLines();
    }

    // What an owner derives from the document and hands the grid: the border codes (the lines
    // follow the first column's) and a column's alignment and decimal point's offset.
    void setBorders(int right, int bottom)
    {
        ColumnStyle s = cells().columnStyle(0);
        s.borderRight = right;
        s.borderBottom = bottom;
        cells().setColumnStyle(0, s);
    }
    void setAlignment(int column, model::CellAlign align, int offset)
    {
        ColumnStyle s = cells().columnStyle(column);
        s.align = align;
        s.offset = offset;
        cells().setColumnStyle(column, s);
    }

    // The bold, italic and underline looks of every column the grid keeps looks for.
    std::vector<bool> bold() const { return keptFlags(&MultiLineCells::columnBold); }
    std::vector<bool> italic() const { return keptFlags(&MultiLineCells::columnItalic); }
    std::vector<bool> underline() const { return keptFlags(&MultiLineCells::columnUnderline); }

private:
    std::vector<bool> keptFlags(bool (MultiLineCells::*flag)(int) const) const
    {
        std::vector<bool> flags;
        for (size_t c = 0; c < cells().columnsKept(); ++c)
            flags.push_back((cells().*flag)(int(c)));
        return flags;
    }
};

class GridOwner : public QWidget, public MultiLineGridWidget::Owner {
public:
    // The grid sits at (kLeft, kTop) of the window, w x h pixels.
    static constexpr int kLeft = 10;
    static constexpr int kTop = 6;

    explicit GridOwner(int w = 400, int h = 300, bool attachHandlers = true);
    // The grid goes first: its handlers use the owner's members.
    ~GridOwner() override { delete grid; }

    // The grid's document, whose rows start at the heights their person drags (mode 2), and
    // its table.
    model::TableDocument document{std::make_unique<model::ColumnTable>()};
    model::ColumnTable &table = static_cast<model::ColumnTable &>(document.table());
    TestGrid *grid = nullptr;
    QPlainTextEdit *edit = nullptr;
    QScrollBar *vbar = nullptr;

    QStringList log;              // "CellClick 1 2", "MouseUp 1 2", ...
    bool openEditorOnClick = true;
    bool stripes = false;         // even rows get the stripe colour
    QColor stripeColor = QColor(0xED, 0xF3, 0xFE);
    bool highlight = false;       // the block below is highlighted
    int hr1 = 0, hc1 = 0, hr2 = 0, hc2 = 0;
    bool nameBlock = true;        // answer HighlightBlock with the block
    QColor textColor = Qt::black;

    // What the grid asks while it draws, as the window answers it (with attachHandlers; a test
    // may set its own, or none).
    std::function<void(fw::Graphics &, int, int)> background, textColour;
    std::function<bool(int &, int &, int &, int &)> block;
    void chooseCellBackground(fw::Graphics &g, int row, int column) override
    {
        if (background)
            background(g, row, column);
    }
    void chooseCellTextColour(fw::Graphics &g, int row, int column) override
    {
        if (textColour)
            textColour(g, row, column);
    }
    bool highlightedBlock(int &row1, int &column1, int &row2, int &column2) override
    {
        return block && block(row1, column1, row2, column2);
    }

    // A grid of rows x cols with cells "r,c", 17-pixel rows and 100-pixel columns, font size 12,
    // solid lines, past the start-up countdown (DrawMode 0).
    void fill(int rows, int cols, int borders = 3);
    // Makes the grid draw the whole table now and returns what the canvas shows.
    QImage render();
};
