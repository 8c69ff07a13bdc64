#pragma once
// The grid control of multi-line documents, drawn by this program on a canvas: the window's grid
// (GridView) itself, laid out by the shared column layout it owns over the document's table (a
// model::ColumnTable), which the document keeps while the grid lives. It offers the list
// box vocabulary (rows, cells, headings, check states, cell types, click and paint events) plus
// what multi-line tables need: cells of several lines separated by CR, a height per row, per-cell
// alignment and decimal offsets, grid-line codes, check-box pictures, an in-place editor supplied
// by the owner, and a highlight frame around the owner's block.
//
// Events. The grid tells what happens as signals; what it must ask while it draws (the cells'
// colours, the highlighted block) it asks its Owner, where one was set (without one: the grid's
// own colours, and the block judged by them).
//
// Drawing. The table is drawn into an off-screen picture that covers the visible area, not the
// whole table: painting and memory cost what is on screen. The picture is blitted onto the canvas
// at minus the scroll offsets. Every redraw request repaints what it names, so the screen never
// shows a table that no longer exists; a highlight frame is drawn over the correct picture. The
// DrawMode (drawMode()) is kept as state the windows set (normal, scrolled, editing) and only
// Held acts: requests then wait for the control's next paint. Row operations, which come in runs,
// always wait for it. Whenever the picture must show content it does not hold yet (after a scroll
// or a resize) the missing part is painted from the current table, so the screen never shows a
// hole. Input is never refused because of a DrawMode.
//
// Rows. Row positions come from the running sums of the row heights (a Fenwick tree), so that hit
// testing, scrolling and painting at row 900 000 cost what they cost at row 9. Where rows and
// columns stand, the scroll offsets and the hit tests are the grid's geometry (geometry()).
//
// Its parts, each its own class: the cells as it reads and writes them with the looks it keeps
// per column (cells()), and how it draws them into its picture (painter()).
//
// Indices. Owners keep rows within 0..rows-1 and columns within 0..columnCount-1; an index
// outside the tables never crashes the grid: reads give empty/0 and writes are dropped.

#include "fw/Canvas.h"
#include "fw/Graphics.h"
#include "fw/ShownNumber.h"
#include "grid/EditedCellText.h"
#include "grid/GridView.h"
#include "grid/MultiLineCells.h"
#include "grid/MultiLineGeometry.h"
#include "grid/MultiLineGridPicture.h"
#include "grid/MultiLinePainter.h"
#include "model/TableListener.h"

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
namespace model {
class CellView;
class ColumnTable;
class TableDocument;
struct RowFit;
} // namespace model

class MultiLineGridWidget : public fw::Canvas, public GridView, private model::TableListener, private EditedCellText::Field {
    Q_OBJECT

    // The document this grid shows, handed in at construction by its owner (a window, or a
    // test), which keeps it while the grid lives; and its table. The cells, check marks,
    // headings, row heights, alignments and borders are read in the table (table()), and every
    // write goes through its operations. The rule the row heights follow (the row height mode
    // and the line height) is the document's. The vertical lines' border code is cell (0, 0)'s.
    model::TableDocument &document_;
    model::ColumnTable &table_;
    ColumnLayout layout_;
    // Its parts: the cells with the looks kept per column (cells()), their drawing (painter())
    // and where they stand (geometry()).
    std::unique_ptr<MultiLineCells> cells_;
    std::unique_ptr<MultiLinePainter> painter_;
    std::unique_ptr<MultiLineGeometry> geometry_;

public:
    // The document's table is kept by column: a document of the other kind stops the making of
    // the grid (std::bad_cast) rather than be read as the wrong stores.
    // The editor shows edit, the window's open edit (none: an edit of the grid's own).
    explicit MultiLineGridWidget(model::TableDocument &document, QWidget *parent = nullptr,
                                 EditedCellText *edit = nullptr);
    ~MultiLineGridWidget() override;

    model::TableDocument &document() { return document_; }
    model::ColumnTable &table() { return table_; }
    const model::ColumnTable &table() const { return table_; }
    ColumnLayout &columnLayout() override { return layout_; }
    const ColumnLayout &columnLayout() const override { return layout_; }

    // ---- its parts ----
    MultiLineCells &cells() { return *cells_; }
    const MultiLineCells &cells() const { return *cells_; }
    using ColumnStyle = MultiLineCells::ColumnStyle;
    MultiLinePainter &painter() { return *painter_; }
    const MultiLinePainter &painter() const { return *painter_; }
    // Where the cells stand on the canvas, how far it is scrolled, and which cell a point hits.
    const MultiLineGeometry &geometry() const { return *geometry_; }
    // What the grid asks of its owner while it draws (painter().setOwner).
    using Owner = MultiLinePainter::Owner;

    // ---- settings the owner gives, and what the grid keeps for it ----
    // The owner's edit field used as the in-place editor.
    QPlainTextEdit *editor() const { return editor_; }
    void setEditor(QPlainTextEdit *editor) { editor_ = editor; }
    // The owner's vertical scroll bar, which scrolls the rows.
    QScrollBar *rowScrollBar() const { return rowScrollBar_; }
    void setRowScrollBar(QScrollBar *bar) { rowScrollBar_ = bar; }
    // How rows get their heights, the document's: 0 fixed, 1 by their lines, 2 by dragging
    // their edges.
    int rowHeightMode() const;
    // The highlight frame (shown, to be erased at the next drawing, or none) and its colour.
    HighlightFrame highlightFrame() const { return highlightFrame_; }

Q_SIGNALS:
    // ---- events (see the header comment) ----
    // The grid opened (Event_Open): the owner hands it its editor and scroll bar.
    void opened();
    void mousePressed(int x, int y);
    // A click on a cell, after the press (and its mousePressed).
    void cellClicked(int row, int column, int x, int y);
    // A click toggled a check-box cell (after cellClicked), so that the owner can mark the
    // document changed and spread the state over a selected block.
    void checkBoxClicked(int row, int column);
    void mouseReleased(int row, int column);
    void mouseMoved(int x, int y);
    void pointerLeft();
    // A cell was left: the one being edited (else the one pressed last) as a press lands on
    // another cell, before the owner closes the editor; or as the grid loses the focus, after
    // the editor closed.
    void cellLostFocus(int row, int column);
    void focusLost();
    // The in-place editor opened on a cell (true) or closed (false), whoever opened or closed
    // it: the owner's idea of whether a cell is being edited follows this alone.
    void editorOpenChanged(bool open);
    // The editor's text went into its cell, changing it.
    void cellTextChanged(int row, int column);
    // Raised at every change made to the editor's text while it stands on a cell; not when the
    // grid itself fills the editor with a cell's text.
    void editorTextChanged(int row, int column);

protected:
    // ---- what the window asks of its grid, through GridView (the window holds it as one) ----
    QWidget *widget() override { return this; }
    // The row of the last accepted press (-1 below the rows).
    int listIndex() const override { return listIndex_; }
    void chooseRow(int row) override { listIndex_ = row; }
    // The DrawMode (see the header comment).
    DrawMode drawMode() const override { return drawMode_; }
    void setDrawMode(DrawMode mode) override { drawMode_ = mode; }
    void setHighlightFrame(HighlightFrame state) override { highlightFrame_ = state; }
    void redrawCells(int row1, int column1, int row2, int column2) override;
    void editCell(int row, int column) override;
    // Stores the open editor's text into its cell and leaves the editor open over it; true when
    // the cell's text changed (CellTextChange has then been raised).
    bool storeEdit() override;
    // The open editor holds a text other than its cell's: storing it would change the cell.
    bool editorHoldsChange() const override;
    // The editor open on the cell closes, storing what was typed.
    void closeEditorOn(int row, int column) override;
    // A command wrote the cell the editor stands on: the editor shows what the cell holds now.
    void editorShowsCell(int row, int column) override;
    // The open edit: the cell, its text as typed, the caret and the selection.
    EditedCellText &edit() override { return edit_; }
    const EditedCellText &edit() const override { return edit_; }
    void placeEditorCaret(int32_t position) override;
    int editRow() const override { return editRow_; }
    int editColumn() const override { return editColumn_; }
    void setScrollPositionX(int pixels) override;
    int scrollPositionX() const override { return geometry_->scrollX(); }
    int scrollPosition() const override { return geometry_->scrollY(); }
    // The vertical offset held to the rows' range, the owner's bar in step.
    void scrollRowsTo(int32_t y) override;
    // Scrolls the rows (through the owner's vertical bar when there is one) so that the row
    // shows whole, its top where it is taller than the grid, and gives the horizontal position
    // at which the column shows whole (its left part when it is wider); the owner's horizontal
    // scroll bar drives that position.
    int revealCell(int row, int column) override;
    // The height of one line, the document's (model::TableDocument::lineHeight).
    int defaultRowHeight() const override;
    // Rows whose heights follow a rule (modes 0 and 1) take the heights their texts call for
    // now (the table fits them to the document's rule), and the row of an open editor stays as
    // tall as the editor's lines: the owner calls it after each of its commands, so that
    // whatever a command wrote (a paste, an automatic insertion) shows whole, and when the
    // document's line height or mode changed.
    void followLines() override;
    // The owner's vertical bar and the grid's note of whether the rows overflow follow the rows'
    // height and the grid's.
    void updateVerticalScroll();

public:
    // ---- operations ----
    void setScrollPosition(int pixels);
    // The caret position in the cell's text (lines joined by CR) nearest to the point (x, y) of
    // the grid, as the cell shows its text: where a click there falls between two characters.
    int characterAt(int row, int column, int x, int y) const;

protected:
    // ---- canvas events handled by the grid (the canvas calls them) ----
    void Event_LostFocus() override;
    void Event_MouseUp(int x, int y) override;
    void Event_MouseMove(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Paint(fw::Graphics &g) override;
    void Event_Open() override;

    // ---- under the column layout, which calls them through ColumnLayoutGrid ----
    // Before the document replaces the table: the edited cell belongs to the table that goes, so
    // the editor is parked (the columns, row heights and scroll range follow the table's reset).
    void beforeTableReplaced() override { parkEditor(); }
    void showColumnWidths(const QString &text) override;
    QString shownCellText(int row, int column) const override;
    void applyDocumentFont() override;
    // Kept per column: the look of every row, those to come too, costs one entry a column.
    void showColumnLooks(const std::vector<ColumnCellLook> &looks) override;
    void redrawGrid() override { Refresh(); }
    // The editor closes, storing a changed text into the cell it stands on.
    void commitEdit() override;
    int gridWidth() const override { return width(); }
    // The canvas scrolls through the window's own bars: they take no room beside the columns.
    int scrollAllowance() const override { return 0; }
    // Also without the window's vertical bar: the canvas still notes whether its rows overflow.
    void scrollRangeUpdated() override { updateVerticalScroll(); }

    // The in-place editor, drawing, rows and mouse handling.
    virtual void initState();
    // What a redraw request asks for: the whole table, the block of cells named, or only the
    // picture moved to the scroll offsets (what it did not hold yet is painted as it shows).
    enum class Redraw { All,
                        Block,
                        Scroll };
    virtual void drawList(Redraw what, int row1, int column1, int row2, int column2);
    virtual void resizeColumnArrays(int lastRow, int lastColumn);
    // What the grid keeps per column covers n columns at least.
    void coverColumns(size_t n);
    virtual void finishEdit(bool hide, bool redraw);
    // Draws a cell with the given text into the picture, and onto the canvas unless drawing is
    // held.
    virtual void drawCell(int row, int column, const QString &text);
    virtual void forceRedraw();

    // ---- private state (protected so that test owners can reach it) ----
    DrawMode drawMode_ = DrawMode::Normal;
    HighlightFrame highlightFrame_ = HighlightFrame::None;
    int listIndex_ = 0;
    QPlainTextEdit *editor_ = nullptr;
    QScrollBar *rowScrollBar_ = nullptr;
    int marginV_ = 0;
    int marginH_ = 0;
    int resizeBuffer_ = 0;
    int doubleClickTicks_ = 0;
    bool wrapText_ = false;
    int pressRow_ = 0;
    int pressColumn_ = 0;
    bool allowResize_ = false;
    bool resizeMode_ = false;
    bool resizingRow_ = false;
    bool allowResizeRows_ = false;
    int resizeRowNumber_ = 0;
    int lastX_ = 0;
    int lastY_ = 0;
    int64_t lastClicked_ = 0;
    bool previousFlag_ = false;
    int previousRow_ = 0;
    int previousColumn_ = 0;
    int pressX_ = 0;
    int pressY_ = 0;
    // The grid's own open edit when no edit session hands it one (a grid made alone), and the
    // cell the open edit stands on: the edit's own place, which the grid moves with its cell.
    EditedCellText ownEdit_;
    int &editRow_;
    int &editColumn_;

    // Hit test of a press: the row and column under (x, y) in control coordinates, -1 for none.
    int hitRow(int y) const;
    int hitColumn(int x) const;
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    // The editor leaves its cell without a commit, moved out of sight.
    void parkEditor();
    // What the grid does when its table changes through the table's own operations (its own
    // roads write the stores and draw by themselves): the changed table is drawn at the next
    // paint, and the row heights and scroll range follow it.
    void cellsChanged(int r1, int c1, int r2, int c2) override;
    void rowsInserted(int at, int count) override;
    void rowsRemoved(int at, int count) override;
    void rowsPermuted(const model::RowOrder &order) override;
    void columnsChanged(const model::ColumnMoves &moves) override;
    void reset() override;
    // A change of the columns' looks: the widths and the looks the grid draws follow.
    void looksChanged() override;
    // The in-place editor is closed and parked: closing it again would change only the DrawMode.
    bool editorParked() const;
    void followTable();
    void followStoreWidth();
    // What the grid keeps per column (widths and styles) for count columns.
    void layOutColumns(int count);
    int wheelRest_ = 0;
    int lastClickX_ = 0, lastClickY_ = 0; // where the last accepted press was
    bool edgeCursorShown_ = false;   // the row-edge pointer is up              // wheel turns not yet a whole notch
    bool stale_ = false;             // a redraw was put off (DrawMode::Held)
    // Shows the picture, with the frame drawn over it (Shown) or gone from now on (Erasing).
    void blit(HighlightFrame frame);
    // The open editor's cell, as the painter is to draw it.
    MultiLinePainter::EditedCell editedCell() const;
    void forceRepaintShowingFrame();
    void placeEditor(int row, int column);
    void dressEditor(int row, int column);
    void matchCellLayout();
    QFont cellFont(int column) const; // the font a column's cells are drawn in
    // What the open editor shows now (its text as typed, a conversion under way) decides whether
    // its cell shows something to the numbers beside it: while it shows nothing a number may run
    // over it, and the editor lets the number show through (the cell's stored text is not drawn
    // under it); once it shows anything the number is marks, before the edit is stored.
    bool editorShowsNothing() const;
    void followEditorEmptiness();
    bool editorSeeThrough_ = false;
    void followEditor();
    void fitEditorHeight();
    // The lines of the open editor's whole text, and the growth of its row to them where rows
    // follow their lines (mode 1): the editor then stays inside its cell as lines are typed.
    int editorLineCount() const;
    void growRowForEditor();
    // Rows follow their lines and the editor is open on a cell of the table.
    bool editorFollowedByRow() const;
    // The document's rule for the rows, with the open editor's row and lines where rows follow
    // their lines (model::RowFit).
    model::RowFit rowFit() const;
    // Where rows follow their lines, row `row` takes the height of the lines its cells hold now
    // (the edited text stored), and the grid shows it.
    void fitStoredRow(int row);
    qsizetype breaksOutsidePart_ = 0; // line breaks of a huge text outside the editor's part (mode 1)
    int editorCellHeight_ = 0;       // the height of the edited cell's interior
    QPlainTextEdit *watchedEditor_ = nullptr;
    bool fillingEditor_ = false;     // the grid is putting a cell's text into the editor
    QString editorText() const;
    // The open editor shows its cell's text again (after the cell was written through the
    // table), caret first: not an edit of the cell, so no EditorTextChange.
    void showCellInEditor();
    // The open edit, of which the edit field is a view: a huge cell is edited through a part of
    // its text around the caret (the edit field lays out and shapes all it holds, which for a
    // line of millions of characters takes minutes), and a huge text is never copied to move
    // the part.
    EditedCellText &edit_;
    // The edit field as the open edit's view (lines broken by LF in the field, by CR outside).
    QString fieldText() const override;
    qsizetype fieldSize() const override;
    qsizetype fieldCaret() const override;
    qsizetype fieldAnchor() const override;
    void fillField(QStringView text, qsizetype anchor, qsizetype caret, bool moving) override;
    void selectInField(qsizetype anchor, qsizetype caret) override;
    void copyFieldSelection() override;
    void removeFieldSelection() override;
    void insertInField(const QString &text) override;
    qsizetype partThreshold() const override;
    std::pair<qsizetype, qsizetype> partAround(QStringView whole, qsizetype caret) const override;
    QString clipboardText(QString text) const override;
    void changedBesideField() override;
    // Moves the part when the caret came near one of its cut ends.
    void keepCaretInsideWindow();
    int editorPageLines() const; // the lines the editor shows at once
    // The keys that reach past the part (line start and end, text start and end, all of the
    // text, a word that runs past a cut end) first move the part to where they go, or act on the
    // whole text themselves (true: the key is done).
    bool windowForKey(const QKeyEvent *key);
    // Ctrl+Backspace and Ctrl+Delete where the word runs past a cut end of the part.
    bool deleteWordAcrossCut(bool backwards);
    void dropEditorWindow();
    // A long line of the editor keeps its laid-out shapes between paints.
    static void keepShaped(const QTextBlock &block);
    // Lands the input method's conversion under way in the open editor's text.
    void commitEditorInput();
};
