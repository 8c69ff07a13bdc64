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

#include "grid/EditedCellText.h"
#include "grid/GridView.h"
#include "model/ColumnLooks.h"
#include "model/TableListener.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class QFontMetrics;
class QLineEdit;
class QPainter;
class QKeyEvent;

namespace model {
class CellView;
class RowTable;
class TableDocument;
} // namespace model

namespace fw {

// How the cells of a column are drawn.
struct DrawnLook {
    int32_t alignOffset = 0;
    int8_t type = 0;
    int8_t align = 0;
    int8_t borderR = 0;
    int8_t borderB = 0;
    uint8_t styles = 0; // bit 1 bold, 2 italic, 3 underline
    bool operator==(const DrawnLook &) const = default;
};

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
    // A click toggled a check-box cell.
    void checkBoxClicked(int row, int column);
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
    void mouseMoved(int x, int y);
    void pointerLeft();

public:
    // The list box shows the document's table, which the document keeps while the list box
    // lives. The table is kept by rows: a document of the other kind stops the making of the grid
    // (std::bad_cast) rather than be read as the wrong stores.
    explicit SingleLineGridWidget(model::TableDocument &document, QWidget *parent = nullptr);
    ~SingleLineGridWidget() override;

    ColumnLayout &columnLayout() override { return layout_; }
    const ColumnLayout &columnLayout() const override { return layout_; }
    QWidget *widget() override { return this; }

    // ---- shape ---------------------------------------------------------------------------
    int columnCount() const { return columns_; }
    // The table's column count, at least one.
    int listCount() const;

    // The width list: pixel widths joined by ","; a field ending in "%" is a share of the
    // control's width. Columns without a field get the width of the last field (100 when empty).
    QString columnWidths() const { return widthText_; }
    void showColumnWidths(const QString &text) override;
    // The laid-out width of a column in pixels.
    int columnPixelWidth(int column) const;
    int totalPixelWidth() const;

    // ---- cells (reading past the table gives empty/0; writing past it is ignored) --------
    QString cellText(int row, int column) const;
    // The cell's text without a copy, for passes over many cells (painting, sorting, export,
    // saving): valid until that row is next written. An edit in progress shows as in cellText.
    model::CellView cellView(int row, int column) const;
    // Columns 0..count-1 of a row as cellView gives them (count may pass the columns: those
    // read empty).
    void rowViews(int row, model::CellView *out, int count) const;
    void setCell(int row, int column, const QString &text);
    // An edit in progress shows as its cell's text; the rest of the cells, the check marks,
    // headings and borders are read and written in the table itself.
    QString shownCellText(int row, int column) const override { return cellText(row, column); }
    // The open editor shows its cell's text again (after the cell was written through the
    // table), as it does when it opens.
    void showCellInEditor();
    void editorShowsCell(int row, int column) override;
    bool cellCheck(int row, int column) const;
    void setCellCheck(int row, int column, bool on);
    // A cell's looks are its column's: writing one cell's writes the whole column's.
    int cellType(int row, int column) const;
    void setCellType(int row, int column, int type);
    // The editor open on the cell closes, storing what was typed.
    void closeEditorOn(int row, int column) override;
    int cellAlignment(int row, int column) const;
    void setCellAlignment(int row, int column, int align);
    int cellAlignmentOffset(int row, int column) const;
    void setCellAlignmentOffset(int row, int column, int offset);
    bool cellBold(int row, int column) const;
    void setCellBold(int row, int column, bool on);
    bool cellItalic(int row, int column) const;
    void setCellItalic(int row, int column, bool on);
    bool cellUnderline(int row, int column) const;
    void setCellUnderline(int row, int column, bool on);
    int cellBorderRight(int row, int column) const;
    int cellBorderBottom(int row, int column) const;

    // Writers for bulk passes over many cells: no repaint and no editor bookkeeping; the caller
    // refreshes once at the end.
    void reserveRows(int n);
    // Before the document replaces the table: the edited cell and the selected row belong to
    // the table that goes (the rest follows the table's reset).
    void beforeTableReplaced() override;
    // The table the list box shows.
    model::RowTable &table() { return table_; }
    const model::RowTable &table() const { return table_; }
    // Each column's look (check box, or text with an alignment and style; borders) for every
    // row, those to come too, one entry a column; columns past the list keep theirs. Drawn at
    // the next repaint. An open editor stays as it is, with what was typed in it.
    void showColumnLooks(const std::vector<ColumnCellLook> &looks) override;

    QString heading(int column) const;
    void setHeading(int column, const QString &text);

    // ---- whole control -------------------------------------------------------------------
    QString textFont() const { return fontName_; }
    void setTextFont(const QString &name);
    int textSize() const { return fontSize_; }
    void setTextSize(int size);
    int defaultRowHeight() const override { return rowHeight_; }
    void setDefaultRowHeight(int h);
    // Every row stands one line of the document's font high.
    void followLines() override;
    void applyDocumentFont() override;
    int listIndex() const override { return listIndex_; }
    void setListIndex(int row);
    // The row chosen stays chosen (for "一行削除" and "一行挿入") until the next click that is
    // not swallowed; the list box never keeps a row selected of its own accord.
    void chooseRow(int row) override;
    bool menuChoosesRow() const override { return true; }
    // A row is being chosen through chooseRow: the list box's selection is meant to stay.
    bool choosingRow() const { return choosingRow_; }
    int scrollPosition() const override;
    void setScrollPosition(int row);
    void scrollRowsTo(int32_t row) override;
    void setAutoHideScrollbars(bool on) override;
    int scrollPositionX() const override { return scrollX_; }
    void setScrollPositionX(int px) override;
    // Redraws every cell.
    void redrawGrid() override;
    // The list box draws its rows whole.
    void redrawCells(int, int, int, int) override { redrawGrid(); }
    void invalidateCell(int row, int column);
    int gridWidth() const override { return width(); }
    // The list box's own frame and scroll bar take room beside the columns.
    int scrollAllowance() const override { return 16; }
    // The draw mode and the highlight frame's state, which the canvas grid acts on, are only
    // kept here: the list box draws the same whatever they are.
    DrawMode drawMode() const override { return drawMode_; }
    void setDrawMode(DrawMode mode) override { drawMode_ = mode; }
    HighlightFrame highlightFrame() const { return highlightFrame_; }
    void setHighlightFrame(HighlightFrame state) override { highlightFrame_ = state; }

    // ---- in-place editor -----------------------------------------------------------------
    // Opens the editor over the cell with its text; a cell outside the table only closes it.
    // Closing stores the editor's text into its cell and raises CellLostFocus.
    void editCell(int row, int column) override;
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
    QLineEdit *activeCell() const;
    // The open editor's text and caret in its cell's whole text (the edit field holds only a
    // part of a huge cell), putting the caret there, and a text put in the editor's place as an
    // edit of the cell.
    QString editorText() const;
    int editorCaret() const;
    // With no editor open there is no caret to place.
    void placeEditorCaret(int32_t position) override;
    // Selects the text from anchor to the caret (positions in the cell's whole text), the caret
    // end in view; and the open editor's anchor (the caret itself when nothing is selected).
    void setEditorSelection(qsizetype anchor, qsizetype caret);
    qsizetype editorSelectionAnchor() const { return editorAnchor(); }
    void replaceEditorText(const QString &text);
    // The open editor's selection onto the clipboard, and taken away when cutting; and a text put
    // in place of the selection, the caret after it. A selection in a huge cell may reach past
    // the part the edit field holds: these act on all of it.
    void copyEditorSelection(bool cut);
    void insertEditorText(const QString &text);
    // The caret position in the cell's text nearest to x (pixels from the cell's left edge), as
    // the cell shows its text: where a click at x falls between two characters.
    int characterAt(int row, int column, int x) const;
    bool editorOpen() const { return editRow_ >= 0; }
    // The open edit: the cell, its text as typed, the caret and the selection.
    EditedCellText &edit() override { return edit_; }
    const EditedCellText &edit() const override { return edit_; }
    int editRow() const override { return editRow_; }
    int editColumn() const override { return editColumn_; }

    // The cursor shown over the cells.
    void setMouseCursor(const QCursor &c) { viewport()->setCursor(c); }

    // Whether the press being handled is a contextual click (right button, or Ctrl+left).
    bool isContextualClick() const { return contextual_; }

    // Scrolls the rows so that the row shows whole, and gives the horizontal position at which
    // the column shows whole (its left part when it is wider than the grid); the owner's
    // horizontal scroll bar drives that position.
    int revealCell(int row, int column) override;

    // Geometry of cells in viewport coordinates.
    QRect cellRect(int row, int column) const;
    // The cell under a viewport point; false when the point lies on no cell.
    bool cellAt(const QPoint &p, int &row, int &column) const;

    // The key text of an event, as the key events pass it (control characters for Return,
    // Tab, the arrows and the like).
    static QString keyString(const QKeyEvent *e);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *e) override;

private:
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

    // The look of the cell's column, if the cell exists, changed by change. True when it changed.
    template <typename F>
    bool editLook(int row, int column, F change);
    // What column's cells are drawn with (plain past the columns looked at so far).
    const DrawnLook &look(int column) const
    {
        static const DrawnLook plain;
        return column >= 0 && size_t(column) < columnLooks_.size() ? columnLooks_[size_t(column)] : plain;
    }
    bool inside(int row, int column) const
    {
        return row >= 0 && row < listCount() && column >= 0 && column < columns_;
    }
    void setFlag(int row, int column, uint8_t bit, bool on);
    // After the cells took n columns: headings, sort directions and widths follow.
    void columnsReshaped(int n);
    void layoutWidths();
    void updateVerticalRange();
    void placeEditor();
    void closeEditor(bool store);
    void repaintCells();
    void paintCell(QPainter &p, int row, int column, const QRect &r, bool realRow);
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
    // What the open editor shows now (its text as typed, a conversion under way) decides whether
    // its cell shows something to the numbers beside it: while it shows nothing a number may run
    // over it, and the editor lets the number show through; once it shows anything the number
    // is marks, before the edit is stored.
    bool editorShowsNothing() const;
    void followEditorEmptiness();
    bool editorSeeThrough_ = false;
    // The numbers of the row that run over empty cells into the columns c0 to c1, which were
    // just painted: those of their cells that paintCell left for it (spilling_), and those of the
    // nearest filled cells on either side.
    void paintNumbersOverEmptyCells(QPainter &p, int row, int c0, int c1);
    std::vector<int> spilling_; // the columns of the row being painted whose numbers run over
    QFont cellFont(uint8_t styles) const;
    // Where the cell's text starts (from the cell's left edge) for its alignment and offset.
    int textLeft(int row, int column, const QString &text, const QFontMetrics &fm, int width) const;
    int visibleRows() const;

    // The table shown (its cells read through it, each write one of its operations) and its
    // headings under the name the list box's code uses.
    model::RowTable &table_;
    ColumnLayout layout_;
    bool choosingRow_ = false;
    DrawMode drawMode_ = DrawMode::Normal;
    HighlightFrame highlightFrame_ = HighlightFrame::None;
    int columns_ = 1;
    std::vector<DrawnLook> columnLooks_; // one per column, the view's own
    mutable QString editText_;           // what CellView shows of an edit in progress
    const QStringList &headings_;
    QString widthText_;
    std::vector<int> widths_; // laid-out widths, one per column
    std::vector<int> lefts_;  // running left edges, columns_ + 1 entries
    QString fontName_;
    int fontSize_ = 12;
    int rowHeight_ = 18;
    int listIndex_ = -1;
    int scrollX_ = 0;
    bool opened_ = false;
    bool contextual_ = false;
    bool pressOnCell_ = false;

    Owner *owner_ = nullptr;
    QPointer<QLineEdit> editor_;
    // The open edit, of which the edit field is a view (a huge cell's text is edited through a
    // part of it around the caret: the edit field lays its whole text out as one line, which for
    // millions of characters takes minutes).
    EditedCellText edit_;
    qsizetype editorAnchor() const { return edit_.anchor(); }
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
    int editRow_ = -1;
    int editColumn_ = -1;
    bool editorChanged_ = false;
    bool closing_ = false;
};

} // namespace fw
