#pragma once
// The grid control of multi-line documents, drawn by this program on a canvas. It offers the list
// box vocabulary (rows, cells, headings, check states, cell types, click and paint events) plus
// what multi-line tables need: cells of several lines separated by CR, a height per row, per-cell
// alignment and decimal offsets, grid-line codes, check-box pictures, an in-place editor supplied
// by the owner, and a highlight frame around the owner's block.
//
// Events. The grid talks to its owner only through the public std::function members below. An
// event is raised only when the owner attached a handler (the function is non-empty); with no
// handler nothing happens and a Boolean result counts as false.
//
// Drawing. The table is drawn into an off-screen picture that covers the visible area, not the
// whole table: painting and memory cost what is on screen. The picture is blitted onto the canvas
// at minus the scroll offsets. Every redraw request repaints what it names, so the screen never
// shows a table that no longer exists; a highlight frame is drawn over the correct picture. The
// DrawMode (drawMode()) is kept as state the windows set (0 normal, 1 scrolled, 2 editing) and only
// -1 acts: requests then wait for the control's next paint. Row operations, which come in runs,
// always wait for it. Whenever the picture must show content it does not hold yet (after a scroll
// or a resize) the missing part is painted from the current table, so the screen never shows a
// hole. Input is never refused because of a DrawMode.
//
// Rows. Row positions come from the running sums of the row heights (a Fenwick tree), so that hit
// testing, scrolling and painting at row 900 000 cost what they cost at row 9.
//
// Indices. Owners keep rows within 0..rows-1 and columns within 0..ColumnCount-1; an index
// outside the tables never crashes the grid: reads give empty/0 and writes are dropped.

#include "fw/Canvas.h"
#include "fw/Graphics.h"
#include "model/ColumnTable.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QFont;
class QKeyEvent;
class QPlainTextEdit;
class QTextBlock;
class QScrollBar;
class QWidget;

class MultiLineGridWidget : public fw::Canvas, private model::TableListener {
    // The table this grid shows, handed in at construction by its owner (the document, or a
    // test), which keeps it while the grid lives. The cells, check marks, headings, row heights,
    // alignments and borders are read in it (table()), and every write goes through its
    // operations. The vertical lines' border code is cell (0, 0)'s.
    model::ColumnTable &table_;

public:
    explicit MultiLineGridWidget(model::ColumnTable &table, QWidget *parent = nullptr);
    ~MultiLineGridWidget() override;

    model::ColumnTable &table() { return table_; }
    const model::ColumnTable &table() const { return table_; }
    // Before the document replaces the table: the edited cell belongs to the table that goes, so
    // the editor is parked (the columns, row heights and scroll range follow the table's reset).
    void prepareForNewTable() { parkEditor(); }

    // Cell texts. CellView is valid until the next write to any cell or row; CellText owns its
    // copy. Out-of-range reads give empty text and writes are dropped.
    QString CellText(int row, int column) const { return table_.cellTexts().text(row, column); }
    model::CellView CellView(int row, int column) const { return table_.cellTexts().view(row, column); }
    // Through the table, whose listeners (this grid among them) hear of the change.
    void SetCell(int row, int column, QStringView text) { table_.setText(row, column, text); }
    void SetCell(int row, int column, const QString &text) { table_.setText(row, column, text); }

    // ---- settings the owner gives, and what the grid keeps for it ----
    // The font of the cells and of the in-place editor.
    QString TextFont() const { return textFont_; }
    void setTextFont(const QString &name) { textFont_ = name; }
    // The row of the last accepted press (-1 below the rows).
    int ListIndex() const { return listIndex_; }
    void setListIndex(int row) { listIndex_ = row; }
    // A column's sort direction: 1 up, -1 down, else none (0 outside the columns, where a new
    // direction is dropped).
    int ColumnSortDirection(int column) const;
    void setColumnSortDirection(int column, int direction);
    // The owner's edit field used as the in-place editor.
    QPlainTextEdit *editor() const { return editor_; }
    void setEditor(QPlainTextEdit *editor) { editor_ = editor; }
    // The owner's vertical scroll bar, which scrolls the rows.
    QScrollBar *rowScrollBar() const { return rowScrollBar_; }
    void setRowScrollBar(QScrollBar *bar) { rowScrollBar_ = bar; }
    // How rows get their heights: 0 fixed, 1 by their lines, 2 by dragging their edges.
    int rowHeightMode() const { return rowHeightMode_; }
    void setRowHeightMode(int mode) { rowHeightMode_ = mode; }
    // The DrawMode (see the header comment).
    int drawMode() const { return drawMode_; }
    void setDrawMode(int mode) { drawMode_ = mode; }
    // The highlight frame: 1 shown, -1 to be erased at the next drawing, 0 none; and its colour.
    int highlightFrame() const { return highlightFrame_; }
    void setHighlightFrame(int state) { highlightFrame_ = state; }
    QColor highlightColour() const { return highlightColour_; }
    void setHighlightColour(const QColor &colour) { highlightColour_ = colour; }

    // ---- events (see the header comment) ----
    std::function<void()> Open;
    std::function<void(int row, int column)> MouseUp;
    std::function<void(int x, int y)> MouseMove;
    std::function<void()> xOpen;
    std::function<bool(int row, int column, int x, int y)> CellClick;
    // Raised after a click toggled a check-box cell (after CellClick), so that the owner can
    // mark the document changed and spread the state over a selected block.
    std::function<void(int row, int column)> CellAction;
    // The handler chooses a cell's background by the drawing colour it leaves in g.
    std::function<bool(fw::Graphics &g, int row, int column)> CellBackgroundPaint;
    std::function<void(int row, int column)> CellLostFocus;
    // The in-place editor opened on a cell (true) or closed (false), whoever opened or closed
    // it: the owner's idea of whether a cell is being edited follows this alone.
    std::function<void(bool open)> EditorOpenChanged;
    std::function<void(int row, int column)> CellTextChange;
    // Raised at every change made to the editor's text while it stands on a cell; not when the
    // grid itself fills the editor with a cell's text.
    std::function<void(int row, int column)> EditorTextChange;
    // The handler chooses the text colour by the drawing colour it leaves in g.
    std::function<bool(fw::Graphics &g, int row, int column, int x, int y)> CellTextPaint;
    std::function<void()> Change;            // declared for the list box's vocabulary; not raised
    // Asked once per sort: true compares as numbers, false as text.
    std::function<bool(int row1, int row2, int column, int &result)> CompareRows;
    // Told during a sort how far it has come (rows done of total), every few thousand rows;
    // false stops the sort, the rows left as they were. Done -1: a step over total rows without
    // progress of its own follows (moving the rows); done -2: that step has ended, and false
    // then puts the rows back where they were.
    std::function<bool(int64_t done, int64_t total)> SortProgress;
    // Raised once a sort moved the rows: row i now holds what row order[i] held.
    std::function<void(const std::vector<int> &order)> RowsOrdered;
    std::function<bool(int x, int y)> MouseDown;
    std::function<void()> LostFocus;
    std::function<void(fw::Graphics &g)> Paint; // declared for the list box's vocabulary; not raised
    // The owner names its highlighted block (first row, first column, last row, last column) and
    // returns true; the frame then surrounds exactly that block. Without a handler (or when it
    // returns false) the grid judges by the background colours the owner gives the cells.
    std::function<bool(int &row1, int &column1, int &row2, int &column2)> HighlightBlock;

    // ---- canvas events handled by the grid ----
    void Event_LostFocus() override;
    void Event_MouseUp(int x, int y) override;
    void Event_MouseMove(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Paint(fw::Graphics &g) override;
    void Event_Open() override;

    // ---- operations ----
    virtual void EditCell(int row, int column);
    // Stores the open editor's text into its cell and leaves the editor open over it; true when
    // the cell's text changed (CellTextChange has then been raised).
    bool storeEditor();
    // The open editor holds a text other than its cell's: storing it would change the cell.
    bool editorDiffersFromCell() const;
    virtual void InvalidateCell(int row1, int column1, int row2, int column2);

    virtual void setColumnCount(int count);                 // =ColumnCount
    virtual int ColumnCount() const { return table_.columns(); }
    virtual void setCellUnderline(int row, int column, bool value);
    virtual void setCellItalic(int row, int column, bool value);
    virtual void setCellBold(int row, int column, bool value);
    virtual void setCellType(int row, int column, int type); // =CellType
    virtual int CellType(int row, int column) const;
    virtual void setColumnWidths(const QString &text);       // =ColumnWidths
    virtual QString ColumnWidths() const { return xColumnWidths; }
    virtual void setScrollPositionX(int pixels);
    virtual int ScrollPositionX() const { return xScrollPositionX; }
    virtual void setScrollPosition(int pixels);
    virtual int ScrollPosition() const { return xScrollPosition; }
    // Scrolls the rows (through the owner's vertical bar when there is one) so that the row
    // shows whole, its top where it is taller than the grid, and gives the horizontal position
    // at which the column shows whole (its left part when it is wider); the owner's horizontal
    // scroll bar drives that position.
    int RevealCell(int row, int column);
    // The open editor's caret in its cell's text (lines joined by CR), and putting it there.
    int editorCaret() const;
    void setEditorCaret(int position);
    // Selects the open editor's text from anchor to the caret (positions in the cell's text), the
    // caret end in view; and the open editor's anchor (the caret itself when nothing is selected).
    void setEditorSelection(qsizetype anchor, qsizetype caret);
    qsizetype editorSelectionAnchor() const { return editorAnchor(); }
    // The open editor holds this text (lines joined by CR) instead of what it held, caret first.
    void replaceEditorText(const QString &text);
    // The open editor shows its cell's text again (after the cell was written through the
    // table), caret first: not an edit of the cell, so no EditorTextChange.
    void showCellInEditor();
    // The open editor's selection onto the clipboard (lines broken by LF), and taken away when
    // cutting; and the selection taken away before a text goes in its place. A selection in a
    // huge cell may reach past the part the edit field holds: these act on all of it.
    void copyEditorSelection(bool cut);
    void removeEditorSelection();
    // The caret position in the cell's text (lines joined by CR) nearest to the point (x, y) of
    // the grid, as the cell shows its text: where a click there falls between two characters.
    int CharacterAt(int row, int column, int x, int y) const;
    virtual int TextSize() const { return xTextSize; }
    virtual void setTextSize(int size);
    virtual void xResetScrollV();
    virtual void xRowHeightRefresh();
    virtual void setHeadingIndex(int column);               // =HeadingIndex: sorts
    virtual int HeadingIndex() const { return xHeadingIndex; }
    virtual void setDefaultRowHeight(int height);
    virtual int DefaultRowHeight() const { return xDefaultRowHeight; }
    // Rows whose heights follow a rule (modes 0 and 1) take the heights their texts call for
    // now, where the texts changed since they were last fitted, and the row of an open editor
    // stays as tall as the editor's lines: the owner calls it after each of its commands, so
    // that whatever a command wrote (a paste, an automatic insertion) shows whole.
    void followLines();

    // ---- read access for owners, printers and tests ----
    int columnWidth(int column) const;                       // xColumnWidth(column), 0 outside
    bool columnBold(int column) const;
    bool columnItalic(int column) const;
    bool columnUnderline(int column) const;
    int64_t totalHeight() const { return table_.heights().total(); } // xTotHeight
    // The height of a row whose most lines are `lines` when heights follow the lines (mode 1).
    int rowHeightForLines(int lines) const;
    int64_t totalWidth() const;                              // sum of xColumnWidth
    int64_t rowTop(int row) const { return table_.heights().top(row); } // Y(row)
    int64_t columnLeft(int column) const;                    // X(column)
    bool verticalScrollActive() const { return xVscroll; }   // xVscroll
    int editRow() const { return xEditRow; }
    int editColumn() const { return xEditCol; }
    int pressedColumn() const { return xCol; }
    // The current off-screen picture (the visible area) and the content point of its top-left.
    const QImage &offscreenPicture() const { return xListPic; }
    // Repaints of the table that the DrawMode let through (a full or block repaint each).
    int repaintCount() const { return repaints_; }
    // Blits of the picture onto the canvas.
    int blitCount() const { return blits_; }

    // ---- hooks that the multi-line grid overrides ----
    // The grid's own defaults suffice for a stand-alone grid; MultiLineGrid refines them.
    virtual void applyLooksAndRedraw() { Refresh(); }
    virtual void updateScrollRange() { xResetScrollV(); }

protected:
    // The in-place editor, drawing, rows and mouse handling, in the order of the method table.
    virtual void xInit();
    virtual void xDrawList(const QString &tag, bool full, int row1, int column1, int row2,
                           int column2);
    virtual void xResizeOffScr();
    virtual void xRedimArrays(int lastRow, int lastColumn);
    virtual void xActiveCellDone(bool hide, bool redraw);
    virtual void xDrawCell(int row, int column, const QString &text);
    virtual void drawCellText(fw::Graphics &g, int row, int column, QStringView text);
    virtual void xDrawGridDotPart(fw::Graphics &g, int hCode, int vCode, int row1, int column1,
                                  int row2, int column2);
    virtual void xDrawGrid(fw::Graphics &g, int row1, int column1, int row2, int column2);
    virtual void xRowHeightAutoResize(int row, int column, const QString &text);
    virtual void repaintPicture(bool full, int row1, int column1, int row2, int column2);
    virtual void xSort(bool numeric);
    virtual void xDrawListHighLight();
    virtual void xDrawGridLinePart(fw::Graphics &g, int hCode, int vCode, int row1, int column1,
                                   int row2, int column2);
    virtual void xForceRedraw();
    virtual void xDrawCellChk(fw::Graphics &g, int row, int column);
    virtual void blockRect(int row1, int column1, int row2, int column2, int64_t &x,
                           int64_t &y, int64_t &w, int64_t &h);
    virtual void xDrawGridLineFull(fw::Graphics &g, int hCode, int vCode);
    virtual void xDrawGridDotFull(fw::Graphics &g, int hCode, int vCode);

    // ---- private state (protected so that MultiLineGrid and test owners can reach it) ----
    int drawMode_ = 0;
    int highlightFrame_ = 0;
    QColor highlightColour_ = Qt::black;
    QString textFont_;
    int listIndex_ = 0;
    std::vector<int> sortDirections_ = std::vector<int>(1, 0);
    QPlainTextEdit *editor_ = nullptr;
    QScrollBar *rowScrollBar_ = nullptr;
    int rowHeightMode_ = 2;
    QString xColumnWidths;
    int xTextSize = 0;
    int xDefaultRowHeight = 17;
    int xScrollPositionX = 0;
    int xScrollPosition = 0;
    int xHeadingIndex = 0;
    QImage xListPic;                 // the visible area of the drawn table
    bool xVscroll = false;
    std::vector<int> xColumnWidth = std::vector<int>(1, 0);
    std::vector<bool> xBold = std::vector<bool>(1, false);
    std::vector<bool> xItalic = std::vector<bool>(1, false);
    std::vector<bool> xUnderline = std::vector<bool>(1, false);
    int xMarginV = 0;
    int xMarginH = 0;
    QColor xBorderColor;
    int xResizeBuffer = 0;
    int xDblclickTime = 0;
    bool xWrapText = false;
    int xRow = 0;
    int xCol = 0;
    bool xAllowResize = false;
    bool xResizeMode = false;
    bool xResizeRow = false;
    bool xAllowResizeRows = false;
    int xResizeRowNum = 0;
    int xLastX = 0;
    int xLastY = 0;
    int64_t xLastClicked = 0;
    bool xPrevFlg = false;
    int xRow_prev = 0;
    int xCol_prev = 0;
    int xMousDownX = 0;
    int xMousDownY = 0;
    int xEditRow = 0;
    int xEditCol = 0;

    // Hit test of a press: the row and column under (x, y) in control coordinates, -1 for none.
    int hitRow(int y) const;
    int hitColumn(int x) const;
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    // The editor leaves its cell without a commit, moved out of sight.
    void parkEditor();
    // What the grid does when its table changes through the table's own operations (its own
    // roads write the stores and draw by themselves): the changed table is drawn at the next
    // paint, and the row heights and scroll range follow it.
    void cellsChanged(int r1, int c1, int r2, int c2) override;
    void rowsInserted(int at, int count) override;
    void rowsRemoved(int at, int count) override;
    void rowsPermuted() override;
    void columnsChanged() override;
    void reset() override;
    // The cells take their columns' looks again (the owner's applyLooksAndRedraw) and are drawn.
    void looksChanged() override;
    void followTable();
    void followStoreWidth();
    // What the grid keeps per column (widths, styles, sort directions) for count columns.
    void layOutColumns(int count);
    // The largest number of lines among the row's cells (0 when all are empty).
    int linesOfRow(int row) const;
    // What setDefaultRowHeight last fitted every row to (see MultiLineGridWidgetRowHeights.cpp).
    bool fitted_ = false;
    int fittedMode_ = 0;
    int fittedHeight_ = 0;
    int fittedColumns_ = 0;
    int wheelRest_ = 0;
    int lastClickX_ = 0, lastClickY_ = 0; // where the last accepted press was
    bool edgeCursorShown_ = false;   // the row-edge pointer is up              // wheel turns not yet a whole notch
    bool stale_ = false;             // a redraw was put off (DrawMode -1)
    int64_t picX_ = 0, picY_ = 0;    // content point shown at the picture's top-left
    bool picValid_ = false;
    int repaints_ = 0;
    int blits_ = 0;
    std::vector<int64_t> colLeft_;   // running sums of xColumnWidth (one more than entries)
    // The content rectangle being painted; the line passes draw only inside it.
    int64_t regX0_ = 0, regY0_ = 0, regX1_ = 0, regY1_ = 0;
    void rebuildColumnSums();
    void blit(int action);
    void ensurePictureCovers();
    void paintRegion(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    // Draws a cell with the given text, or with its own when text is null.
    void drawCellOn(fw::Graphics &g, int row, int column, const QString *text = nullptr);
    void forceRepaintShowingFrame();
    void placeEditor(int row, int column);
    void dressEditor(int row, int column);
    void matchCellLayout();
    QFont cellFont(int column) const;        // the font a column's cells are drawn in
    // The part of one line of a cell's text that can show in the cell's interior (width pixels
    // wide) and the x at which that part starts, for the cell's alignment, measured in the given
    // font: the whole line unless it is far longer than the interior can show. decimal is where
    // the lines start when the cell aligns on the decimal point (decimalLeft), asked once a cell.
    struct LinePart {
        qsizetype from = 0;
        qsizetype length = 0;
        int left = 0;
    };
    LinePart linePart(int row, int column, QStringView line, int width, const QFont &font, int decimal) const;
    int decimalLeft(int row, int column, QStringView text, int width, const QFont &font) const;
    void followEditor();
    void fitEditorHeight();
    // The lines of the open editor's whole text, and the growth of its row to them where rows
    // follow their lines (mode 1): the editor then stays inside its cell as lines are typed.
    int editorLineCount() const;
    void growRowForEditor();
    qsizetype breaksOutsidePart_ = 0; // line breaks of a huge text outside the editor's part (mode 1)
    int editorCellHeight_ = 0;       // the height of the edited cell's interior
    QPlainTextEdit *watchedEditor_ = nullptr;
    bool fillingEditor_ = false;     // the grid is putting a cell's text into the editor
    QString editorText() const;
    // A huge cell is edited through a part of its text around the caret: the edit field lays
    // out and shapes all it holds, which for a line of millions of characters takes minutes.
    // The whole text waits here (lines joined by CR), the part [editFrom_, editTo_) as it was
    // when it went into the editor; the edited part is put back in place whenever the cell's
    // text is read, and a huge text is never copied to move the part.
    mutable QString editWhole_;
    qsizetype editFrom_ = 0;
    mutable qsizetype editTo_ = 0;
    bool windowed_ = false;
    void syncEditWhole() const;
    // Puts the part of text around caret (and anchor, where it fits) into the editor; the
    // second keeps the text waiting (after syncEditWhole, or changed in place).
    void fillEditorWindow(QStringView text, qsizetype caret, qsizetype anchor);
    void placeEditorWindow(qsizetype caret, qsizetype anchor);
    // Moves the part when the caret came near one of its cut ends.
    void keepCaretInsideWindow();
    int editorPageLines() const; // the lines the editor shows at once
    // The keys that reach past the part (line start and end, text start and end, all of the
    // text, a word that runs past a cut end) first move the part to where they go, or act on the
    // whole text themselves (true: the key is done).
    bool windowForKey(const QKeyEvent *key);
    // The anchor of a selection that reaches past the part, as a position in the whole text
    // (-1: none); the edit field's own anchor then stands at the part's cut end on that side.
    qsizetype farAnchor_ = -1;
    qsizetype editorAnchor() const;
    bool farSelection() const { return windowed_ && farAnchor_ >= 0; }
    // Takes a selection that reaches past the part out of the text (false: there is none).
    bool dropFarSelection();
    // Ctrl+Backspace and Ctrl+Delete where the word runs past a cut end of the part.
    bool deleteWordAcrossCut(bool backwards);
    void dropEditorWindow();
    // A long line of the editor keeps its laid-out shapes between paints.
    static void keepShaped(const QTextBlock &block);
    // Lands the input method's conversion under way in the open editor's text.
    void commitEditorInput();
};
