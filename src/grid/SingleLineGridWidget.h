#pragma once
// The list box the single-line grid stands on: a table of one-line cells that draws itself on a
// scroll area, so that painting costs only the rows and columns on screen.
//
// Rows scroll vertically by whole rows (its own vertical bar); horizontally it scrolls by pixels
// through ScrollPositionX, which the owning window drives from its own scroll bar. The cells keep
// their own display attributes (type, alignment and offset, styles, borders); the list box never
// moves cells between columns by itself: raising the column count adds an empty column at the
// right, lowering it drops the last columns with their cells.
//
// Events go to the owner through the callbacks in `ev`; an unset Boolean event counts as false.

#include "model/RowTable.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QFontMetrics;
class QLineEdit;
class QPainter;
class QKeyEvent;

namespace fw {

using model::CellLook;
using model::RowStore;

class SingleLineGridWidget : public QAbstractScrollArea, private model::TableListener {
public:
    // Cell types.
    static constexpr int TypeDefault = 0, TypeNormal = 1, TypeCheckbox = 2, TypeEditable = 3;
    // Cell alignments (0 the control's default, which is left).
    static constexpr int AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3, AlignDecimal = 4;
    // Border codes (0 the control's default: no line).
    static constexpr int BorderDefault = 0, BorderNone = 1, BorderDotted = 2, BorderThinSolid = 3,
                         BorderThickSolid = 4, BorderDouble = 5;

    struct Events {
        std::function<void()> Open;
        // row, column, x and y inside the cell. False lets the list box toggle a check-box cell.
        std::function<bool(int, int, int, int)> CellClick;
        std::function<void(int, int)> CellAction;
        std::function<void()> Change;
        std::function<bool(int, int, const QString &)> CellKeyDown;
        std::function<bool(const QString &)> KeyDown;
        std::function<void(int, int)> CellTextChange;
        std::function<void(int, int)> CellLostFocus;
        // The in-place editor opened on a cell (true) or closed (false), whoever opened or
        // closed it: the owner's idea of whether a cell is being edited follows this alone.
        std::function<void(bool)> EditorOpenChanged;
        // The painter's origin is the cell's top-left corner; its clip is the cell.
        std::function<bool(QPainter &, int, int)> CellBackgroundPaint;
        // x, y: where the text goes (baseline), after alignment and offset; the painter carries
        // the cell's font. True: the list box draws no text itself.
        std::function<bool(QPainter &, int, int, int, int)> CellTextPaint;
        std::function<void(int, int)> MouseMove;
        std::function<void()> MouseExit;
        std::function<bool(int, int)> MouseDown;
        // row1, row2, column, result: true when the handler compared the rows itself.
        std::function<bool(int, int, int, int &)> CompareRows;
    };
    Events ev;

    // The list box shows table, which its owner (the document, or a test) keeps while the list
    // box lives.
    explicit SingleLineGridWidget(model::RowTable &table, QWidget *parent = nullptr);
    ~SingleLineGridWidget() override;

    // ---- shape ---------------------------------------------------------------------------
    int ColumnCount() const { return m_columns; }
    // At least one; a new count is written through the table, which tells its listeners.
    void setColumnCount(int n);
    int ListCount() const { return m_cells.rows(); }

    // The width list: pixel widths joined by ","; a field ending in "%" is a share of the
    // control's width. Columns without a field get the width of the last field (100 when empty).
    QString ColumnWidths() const { return m_widthText; }
    void setColumnWidths(const QString &text);
    // The laid-out width of a column in pixels.
    int columnPixelWidth(int column) const;
    int totalPixelWidth() const;

    // ---- cells (reading past the table gives empty/0; writing past it is ignored) --------
    QString Cell(int row, int column) const;
    // The cell's text without a copy, for passes over many cells (painting, sorting, export,
    // saving): valid until that row is next written. An edit in progress shows as in Cell.
    model::CellView CellView(int row, int column) const;
    // Columns 0..count-1 of a row as CellView gives them (count may pass the columns: those
    // read empty).
    void RowViews(int row, model::CellView *out, int count) const;
    void setCell(int row, int column, const QString &text);
    // The open editor shows its cell's text again (after the cell was written through the
    // table), as it does when it opens.
    void showCellInEditor();
    bool CellCheck(int row, int column) const;
    void setCellCheck(int row, int column, bool on);
    int CellType(int row, int column) const;
    void setCellType(int row, int column, int type);
    int CellAlignment(int row, int column) const;
    void setCellAlignment(int row, int column, int align);
    int CellAlignmentOffset(int row, int column) const;
    void setCellAlignmentOffset(int row, int column, int offset);
    bool CellBold(int row, int column) const;
    void setCellBold(int row, int column, bool on);
    bool CellItalic(int row, int column) const;
    void setCellItalic(int row, int column, bool on);
    bool CellUnderline(int row, int column) const;
    void setCellUnderline(int row, int column, bool on);
    int CellBorderRight(int row, int column) const;
    int CellBorderBottom(int row, int column) const;

    // Writers for bulk passes over many cells: no repaint and no editor bookkeeping; the caller
    // refreshes once at the end.
    void reserveRows(int n) { m_table.reserveRows(n); }
    // Heap bytes the cells hold.
    size_t cellBytes() const { return m_cells.bytes(); }
    // Before the document replaces the table: the edited cell and the selected row belong to
    // the table that goes (the rest follows the table's reset).
    void prepareForNewTable();
    // The table the list box shows.
    model::RowTable &table() { return m_table; }
    const model::RowTable &table() const { return m_table; }
    void putType(int row, int column, int type);
    void putStyle(int row, int column, int type, int align, int offset, bool bold, bool italic,
                  bool underline);
    void putBorders(int row, int column, int right, int bottom);
    // Every row of each column given the column's look, in one pass over the rows: a check box
    // or text cells with an alignment and style, and borders; what putType or putStyle, then
    // putBorders, cell by cell would leave.
    struct ColumnLook {
        bool checkbox = false;
        int align = 0, offset = 0;
        bool bold = false, italic = false, underline = false;
        int right = 0, bottom = 0;
    };
    void putColumnLooks(const std::vector<ColumnLook> &looks);
    // Through the table, which tells its listeners once, and in one pass over the rows each: a
    // column of empty, unchecked cells before column (what setColumnCount(ColumnCount() + 1),
    // then moving the texts from there one place right, leave), and column's texts and check
    // marks gone with the last column (the later ones moved left, then
    // setColumnCount(ColumnCount() - 1)). The cells' looks stay where they are.
    // goOn, when given, is asked now and then with the rows done and all of them; false stops
    // the insert, leaving the cells as they were, and the answer is false.
    bool insertColumnCells(int column, const std::function<bool(qint64, qint64)> &goOn = {});
    void removeColumnCells(int column);

    QString Heading(int column) const;
    void setHeading(int column, const QString &text);

    // ---- whole control -------------------------------------------------------------------
    QString TextFont() const { return m_fontName; }
    void setTextFont(const QString &name);
    int TextSize() const { return m_fontSize; }
    void setTextSize(int size);
    int DefaultRowHeight() const { return m_rowHeight; }
    void setDefaultRowHeight(int h);
    int ListIndex() const { return m_listIndex; }
    void setListIndex(int row);
    int ScrollPosition() const;
    void setScrollPosition(int row);
    int ScrollPositionX() const { return m_scrollX; }
    void setScrollPositionX(int px);
    // Redraws every cell (the argument is kept for the callers' habit; both redraw all).
    void Refresh(bool eraseBackground = true);
    void InvalidateCell(int row, int column);

    // ---- sorting -------------------------------------------------------------------------
    int ColumnSortDirection(int column) const;
    void setColumnSortDirection(int column, int direction);
    int HeadingIndex() const { return m_headingIndex; }
    // Sorts all rows by that column (stable), whole rows moving with all their cells.
    void setHeadingIndex(int column);
    // The end of a sort by column whose order the owner worked out itself (row i takes old row
    // order[i], a permutation of the rows): the same as setHeadingIndex leaves, without a
    // comparison per pair of rows.
    void sortRowsInOrder(int column, const std::vector<int> &order);

    // ---- in-place editor -----------------------------------------------------------------
    // Opens the editor over the cell with its text; a cell outside the table only closes it.
    // Closing stores the editor's text into its cell and raises CellLostFocus.
    void EditCell(int row, int column);
    // Stores the open editor's text into its cell and leaves the editor open; true when the
    // cell's text changed.
    bool storeEditor();
    // The open editor holds a text other than its cell's: storing it would change the cell.
    bool editorDiffersFromCell() const;
    QLineEdit *ActiveCell() const;
    // The open editor's text and caret in its cell's whole text (the edit field holds only a
    // part of a huge cell), putting the caret there, and a text put in the editor's place as an
    // edit of the cell.
    QString editorText() const;
    int editorCaret() const;
    void setEditorCaret(int position);
    // Selects the text from anchor to the caret (positions in the cell's whole text), the caret
    // end in view; and the open editor's anchor (the caret itself when nothing is selected).
    void setEditorSelection(qsizetype anchor, qsizetype caret);
    qsizetype editorSelectionAnchor() const { return editorAnchor(); }
    void replaceEditorText(const QString &text);
    // The caret position in the cell's text nearest to x (pixels from the cell's left edge), as
    // the cell shows its text: where a click at x falls between two characters.
    int CharacterAt(int row, int column, int x) const;
    bool editorOpen() const { return m_editRow >= 0; }
    int editRow() const { return m_editRow; }
    int editColumn() const { return m_editCol; }

    // The cursor shown over the cells.
    void setMouseCursor(const QCursor &c) { viewport()->setCursor(c); }

    // Whether the press being handled is a contextual click (right button, or Ctrl+left).
    bool IsContextualClick() const { return m_contextual; }

    // Scrolls the rows so that the row shows whole, and gives the horizontal position at which
    // the column shows whole (its left part when it is wider than the grid); the owner's
    // horizontal scroll bar drives that position.
    int RevealCell(int row, int column);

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
    void rowsPermuted() override;
    void columnsChanged() override;
    void reset() override;
    // The list box draws the looks its cells hold; a grid that derives them from its columns'
    // looks puts them on the cells first.
    void looksChanged() override;
    void followTable();

    // The cell's look, if the cell exists; a changed look is stored back. True when it changed.
    template <typename F>
    bool editLook(int row, int column, F change);
    bool inside(int row, int column) const
    {
        return row >= 0 && row < ListCount() && column >= 0 && column < m_columns;
    }
    void setFlag(int row, int column, uint8_t bit, bool on);
    // After the cells took n columns: headings, sort directions and widths follow.
    void columnsReshaped(int n);
    void layoutWidths();
    void applyRowOrder(const std::vector<int> &order);
    void updateVerticalRange();
    void placeEditor();
    void closeEditor(bool store);
    void repaintCells();
    void paintCell(QPainter &p, int row, int column, const QRect &r, bool realRow);
    QFont cellFont(uint8_t styles) const;
    // Where the cell's text starts (from the cell's left edge) for its alignment and offset.
    int textLeft(int row, int column, const QString &text, const QFontMetrics &fm, int width) const;
    int visibleRows() const;

    // The table shown: its cells and headings under the names the list box's code uses.
    model::RowTable &m_table;
    const RowStore &m_cells = m_table.cells(); // read only: writes go through the table
    int m_columns = 1;
    mutable QString m_editText; // what CellView shows of an edit in progress
    const QStringList &m_headings = m_table.headings();
    QList<int> m_sortDir;
    QString m_widthText;
    std::vector<int> m_widths;  // laid-out widths, one per column
    std::vector<int> m_lefts;   // running left edges, m_columns + 1 entries
    QString m_fontName;
    int m_fontSize = 12;
    int m_rowHeight = 18;
    int m_listIndex = -1;
    int m_scrollX = 0;
    int m_headingIndex = -1;
    bool m_opened = false;
    bool m_contextual = false;
    bool m_pressOnCell = false;

    QPointer<QLineEdit> m_editor;
    // A huge cell is edited through a part of its text around the caret: the edit field lays
    // its whole text out as one line, which for millions of characters takes minutes. The whole
    // text waits here, the part [m_editFrom, m_editTo) as it went into the field; the edited
    // part goes back in place whenever the text is read (moving the part copies nothing).
    mutable QString m_editWhole;
    qsizetype m_editFrom = 0;
    mutable qsizetype m_editTo = 0;
    bool editorWindowed() const { return !m_editWhole.isNull(); }
    void syncEditWhole() const;
    void fillEditorWindow(QStringView text, qsizetype caret, qsizetype anchor);
    void placeEditorWindow(qsizetype caret, qsizetype anchor);
    // A selection reaching past the part keeps its anchor here (-1 when none does); the edit
    // field's stands at the cut end.
    qsizetype m_farAnchor = -1;
    qsizetype editorAnchor() const;
    bool dropFarSelection();
    void copyFarSelection(bool cut);
    // Before the edit field sees a key: the part moves when the caret nears one of its cut
    // ends, or goes where Home and End go; true when the key was acted on here.
    bool editorWindowForKey(const QKeyEvent *key);
    int m_editRow = -1;
    int m_editCol = -1;
    bool m_editorChanged = false;
    bool m_closing = false;
};

} // namespace fw
