#pragma once
// The grid of single-line documents, the window's grid (GridView) itself: a list box of one-line
// cells that draws itself on a scroll area, so that painting costs only the rows and columns on
// screen. It shows the document's table (a model::RowTable), which the document keeps while the
// grid lives, laid out by the shared column layout it owns.
//
// Rows scroll vertically by whole rows (its own vertical bar); horizontally it scrolls by pixels
// through scrollPositionX, which the owning window drives from its own scroll bar. The display
// attributes (type, alignment and offset, styles, borders) are the list box's own, kept per
// column: every row of a column is drawn alike, and the table holds none of it. The list box
// never shapes its table: its column count and rows follow the table's notifications.
//
// Events go out as signals; what needs an answer (a press, a click or a key the owner may take,
// the painting of a cell) is asked of the Owner, where one was set.
//
// Its parts, each its own class: the cells as it reads and writes them with the looks it keeps
// (cells()), where they stand and how it scrolls (geometry()), how it draws them (painter()),
// and the mouse (mouse(), whose signals tell the pointer's moves and a check box's click). The
// in-place editor is its own: a view of the open edit (edit()).

#include "grid/EditedCellText.h"
#include "grid/GridView.h"
#include "grid/SingleLineCells.h"
#include "grid/SingleLineGeometry.h"
#include "grid/SingleLineMouse.h"
#include "grid/SingleLinePainter.h"
#include "model/ColumnLooks.h"
#include "model/TableListener.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QLineEdit;
class QPainter;
class QKeyEvent;

namespace model {
class CellView;
class RowTable;
class TableDocument;
} // namespace model

class SingleLineGridWidget : public QAbstractScrollArea, public GridView, private model::TableListener, private EditedCellText::Field {
    Q_OBJECT

public:
    // Cell types: the column kinds of model/ColumnLooks.h (a link is drawn as text).
    static constexpr int TypeText = int(model::ColumnKind::Text), TypeCheckbox = int(model::ColumnKind::CheckBox);
    // Cell alignments (0 the control's default, which is left).
    static constexpr int AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3, AlignDecimal = 4;
    // Border codes (0 the control's default: no line).
    static constexpr int BorderDefault = 0, BorderNone = 1, BorderDotted = 2, BorderThinSolid = 3,
                         BorderThickSolid = 4, BorderDouble = 5;

    // What the list box asks of the one who shows it, where it needs an answer: whether the
    // owner took a press, a click or a key itself, and how a cell is painted. Without an owner
    // every answer is false: the list box does it all itself.
    class Owner {
    public:
        // A press at x, y in the viewport, while an open editor is still open; true: the owner
        // took it (the list box does nothing more with it).
        virtual bool mousePressed(int x, int y) = 0;
        // A click on a cell, x and y inside it; false lets the list box toggle a check-box cell
        // (and select the row otherwise).
        virtual bool cellClicked(int row, int column, int x, int y) = 0;
        // A key typed in the open editor of a cell, and one typed on the list box; true: taken.
        virtual bool cellKeyPressed(int row, int column, const QString &key) = 0;
        virtual bool keyPressed(const QString &key) = 0;
        // The painter's origin is the cell's top-left corner; its clip is the cell. True: the
        // owner painted the background.
        virtual bool paintCellBackground(QPainter &p, int row, int column) = 0;
        // text: what the cell shows (the part of its text that fits, or a number whole or as
        // "#" marks); x, y: where it goes (baseline), after alignment and offset; the painter
        // carries the cell's font, and its clip is what the text may cover. True: the list box
        // draws no text itself.
        virtual bool paintCellText(QPainter &p, int row, int column, const QString &text, int x, int y) = 0;

    protected:
        ~Owner() = default;
    };
    Owner *owner() const { return owner_; }
    void setOwner(Owner *owner) { owner_ = owner; }

Q_SIGNALS:
    // First shown.
    void opened();
    // The selected row (listIndex) changed.
    void listIndexChanged();
    // The editor's text changed its cell's, as typed or stored.
    void cellTextChanged(int row, int column);
    // The editor's text went into its cell, changing it.
    void editorTextStored(int row, int column);
    // The editor left its cell.
    void cellLostFocus(int row, int column);
    // The in-place editor opened on a cell (true) or closed (false), whoever opened or closed
    // it: the owner's idea of whether a cell is being edited follows this alone.
    void editorOpenChanged(bool open);

public:
    // The list box shows the document's table, which the document keeps while the list box
    // lives. The table is kept by rows: a document of the other kind stops the making of the grid
    // (std::bad_cast) rather than be read as the wrong stores.
    // The editor shows edit, the window's open edit (none: an edit of the grid's own).
    explicit SingleLineGridWidget(model::TableDocument &document, QWidget *parent = nullptr,
                                  EditedCellText *edit = nullptr);
    ~SingleLineGridWidget() override;

    // ---- its parts -----------------------------------------------------------------------
    SingleLineCells &cells() const { return *cells_; }
    const SingleLineGeometry &geometry() const { return *geometry_; }
    const SingleLinePainter &painter() const { return *painter_; }
    const SingleLineMouse &mouse() const { return *mouse_; }

    ColumnLayout &columnLayout() override { return layout_; }
    const ColumnLayout &columnLayout() const override { return layout_; }
    // A cell's text, an edit in progress as typed (cells() reads and writes them as stored).
    QString shownCellText(int row, int column) const override;

    // ---- whole control -------------------------------------------------------------------
    // The cells' font, by name and size (the document's, once the column layout applies it).
    void setCellFont(const QString &name, int size);
    int defaultRowHeight() const override { return geometry_->rowHeight(); }
    int listIndex() const override { return listIndex_; }
    void setListIndex(int row);
    // The row chosen stays chosen (for "一行削除" and "一行挿入") until the next click that is
    // not swallowed; the list box never keeps a row selected of its own accord.
    void chooseRow(int row) override;
    // A row is being chosen through chooseRow: the list box's selection is meant to stay.
    bool choosingRow() const { return choosingRow_; }
    int scrollPosition() const override;
    int scrollPositionX() const override { return geometry_->scrollX(); }
    void setScrollPositionX(int px) override;
    // The list box draws its rows whole.
    void redrawCells(int, int, int, int) override { redrawGrid(); }
    // Scrolls the rows so that the row shows whole, and gives the horizontal position at which
    // the column shows whole (its left part when it is wider than the grid); the owner's
    // horizontal scroll bar drives that position.
    int revealCell(int row, int column) override;

    // ---- in-place editor -----------------------------------------------------------------
    // Opens the editor over the cell with its text; a cell outside the table only closes it.
    // Closing stores the editor's text into its cell and raises CellLostFocus.
    void editCell(int row, int column) override;
    int editRow() const override { return editRow_; }
    int editColumn() const override { return editColumn_; }
    // The open edit: the cell, its text as typed, the caret and the selection.
    EditedCellText &edit() override { return edit_; }
    const EditedCellText &edit() const override { return edit_; }
    // With no editor open there is no caret to place.
    void placeEditorCaret(int32_t position) override;
    // The editor open on the cell closes, storing what was typed.
    void closeEditorOn(int row, int column) override;
    QLineEdit *activeCell() const;
    bool editorOpen() const { return editRow_ >= 0; }

#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // The cell's text without a copy, and columns 0..count-1 of a row so (count may pass the
    // columns: those read empty), an edit in progress as shownCellText reads it.
    model::CellView cellView(int row, int column) const;
    void rowViews(int row, model::CellView *out, int count) const;
    // The program's rows follow the document's line height (followLines).
    void setDefaultRowHeight(int h);
#endif

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *e) override;

private:
    // ---- what the window and the column layout ask through their interfaces ----------------
    QWidget *widget() override { return this; }
    void showColumnWidths(const QString &text) override;
    // The open editor shows its cell's text again (after the cell was written through the
    // table), as it does when it opens.
    void editorShowsCell(int row, int column) override;
    // Before the document replaces the table: the edited cell and the selected row belong to
    // the table that goes (the rest follows the table's reset).
    void beforeTableReplaced() override;
    // Each column's look (check box, or text with an alignment and style; borders) for every
    // row, those to come too, one entry a column; columns past the list keep theirs. Drawn at
    // the next repaint. An open editor stays as it is, with what was typed in it.
    void showColumnLooks(const std::vector<ColumnCellLook> &looks) override;
    // Every row stands one line of the document's font high.
    void followLines() override;
    void applyDocumentFont() override;
    bool menuChoosesRow() const override { return true; }
    void scrollRowsTo(int32_t row) override;
    void setAutoHideScrollbars(bool on) override;
    // Redraws every cell.
    void redrawGrid() override;
    int gridWidth() const override { return width(); }
    // The list box's own frame and scroll bar take room beside the columns.
    int scrollAllowance() const override { return 16; }
    // The draw mode, which the canvas grid acts on, is only kept here, and the highlight frame's
    // state not even that: the list box draws the same whatever they are.
    DrawMode drawMode() const override { return drawMode_; }
    void setDrawMode(DrawMode mode) override { drawMode_ = mode; }
    void setHighlightFrame(HighlightFrame) override {}
    // Stores the open editor's text into its cell and leaves the editor open; true when the
    // cell's text changed.
    bool storeEdit() override;
    // The open editor holds a text other than its cell's: storing it would change the cell.
    bool editorHoldsChange() const override;
    // A cell outside the table only closes the editor, storing what was typed.
    void commitEdit() override
    {
        if (editorOpen())
            editCell(-1, -1);
    }
    // The window's redraw ends an edit on a text column, storing what was typed.
    void endEditForRedraw() override;
    // The list box's editor ends when it loses the focus; in a window that is not active the
    // focus does not move, and the edit ends all the same.
    void editorLeft() override { commitEdit(); }

    // What the list box does when its table changes: the picture, the scroll range and the
    // column count follow, drawn at the next paint.
    void cellsChanged(int r1, int c1, int r2, int c2) override;
    void rowsInserted(int at, int count) override;
    void rowsRemoved(int at, int count) override;
    void rowsPermuted(const model::RowOrder &order) override;
    void columnsChanged(const model::ColumnMoves &moves) override;
    void reset() override;
    // A change of the columns' looks: the widths and the looks the list box draws follow.
    void looksChanged() override { layout_.followLooks(); }
    void followTable();
    void setRowHeight(int h);
    // After the cells took n columns: headings, sort directions and widths follow.
    void columnsReshaped(int n);
    void repaintCells();

    // The open editor's text, the cell's whole text (the edit field holds only a part of a huge
    // cell).
    QString editorText() const;
    // The open editor's selection onto the clipboard, and taken away when cutting; and a text put
    // in place of the selection, the caret after it. A selection in a huge cell may reach past
    // the part the edit field holds: these act on all of it.
    void copyEditorSelection(bool cut);
    void insertEditorText(const QString &text);
    // The open editor shows its cell's text again, as it does when it opens.
    void showCellInEditor();
    void placeEditor();
    void closeEditor(bool store);
    // What the open editor shows now (its text as typed, a conversion under way) decides whether
    // its cell shows something to the numbers beside it: while it shows nothing a number may run
    // over it, and the editor lets the number show through; once it shows anything the number
    // is marks, before the edit is stored.
    bool editorShowsNothing() const;
    void followEditorEmptiness();
    bool editorSeeThrough_ = false;

    // The table shown (its cells read through it, each write one of its operations) and the
    // parts of the list box.
    model::RowTable &table_;
    ColumnLayout layout_;
    std::unique_ptr<SingleLineGeometry> geometry_;
    std::unique_ptr<SingleLineCells> cells_;
    std::unique_ptr<SingleLinePainter> painter_;
    std::unique_ptr<SingleLineMouse> mouse_;
    bool choosingRow_ = false;
    DrawMode drawMode_ = DrawMode::Normal;
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    mutable QString editText_; // what cellView shows of an edit in progress
#endif
    int listIndex_ = -1;
    bool opened_ = false;

    Owner *owner_ = nullptr;
    QPointer<QLineEdit> editor_;
    EditedCellText ownEdit_; // the grid's own open edit when no edit session hands it one
    // The open edit, of which the edit field is a view (a huge cell's text is edited through a
    // part of it around the caret: the edit field lays its whole text out as one line, which for
    // millions of characters takes minutes).
    EditedCellText &edit_;
    // The edit field as the open edit's view.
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
    QString pastedText(const QString &text) const override;
    void changedBesideField() override;
    // Before the edit field sees a key: the part moves when the caret nears one of its cut
    // ends, or goes where Home and End go; true when the key was acted on here.
    bool editorWindowForKey(const QKeyEvent *key);
    // The cell the open edit stands on: the edit's own place, which the grid moves with its cell.
    int &editRow_;
    int &editColumn_;
    bool editorChanged_ = false;
    bool closing_ = false;
};
