/*
 * Draws and edits a grid of text cells inside a scroll area, painting every cell itself instead of
 * using item widgets. Cell text, check state and look live in m_cells; column geometry comes from
 * a comma-separated width text turned into m_widths and the running left edges m_lefts. The
 * vertical scroll bar's value is the first shown row, while the horizontal offset is the separate
 * m_scrollX. One QLineEdit, made on first use, lies over the cell being edited, and m_editRow,
 * m_editCol, m_editorChanged and m_closing tie its text to the store. Calls that change rows or
 * geometry keep one order (scroll range, editor place, repaint), and the callbacks in ev may take
 * over painting, clicks, keys and row comparison.
 */
#include "fw/ListBox.h"

#include "fw/Fonts.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <limits>
#include <numeric>

namespace fw {

namespace {
// Bits of CellLook::styles, which combine (bold plus underline is 2 | 8 = 10); kCheck is only a
// tag that setFlag routes to the cell's separate check state.
constexpr uint8_t kCheck = 1, kBold = 2, kItalic = 4, kUnderline = 8;
// Width of every column when the width text is empty; otherwise columns past the text repeat the
// last width given.
constexpr int kDefaultWidth = 100;
} // namespace

// Only the vertical bar scrolls, one row per step; horizontal scrolling is m_scrollX, set through
// setScrollPositionX. The filter on the viewport lets eventFilter report the mouse leaving the
// cells.
ListBox::ListBox(QWidget *parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Tracking makes mouseMoveEvent arrive without a button held, so MouseMove hears every move
    // over the cells.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(pal);
    viewport()->installEventFilter(this);
    // A step of 1 makes the bar's value a row index, which ScrollPosition, cellRect and paintEvent
    // read as the first shown row.
    verticalScrollBar()->setSingleStep(1);
    m_headings = {QStringLiteral("0")};
    m_sortDir = {1};
    m_fontName = QStringLiteral("System");
    // Fills m_widths and m_lefts from the start; totalPixelWidth reads m_lefts.back(), so m_lefts
    // must never be empty.
    layoutWidths();
}

ListBox::~ListBox() = default;

// ---- shape -------------------------------------------------------------------------------

void ListBox::setColumnCount(int n)
{
    if (n < 1)
        n = 1; // the list box always shows at least one column
    // The editor's column is about to go; its typed text is stored while the column still exists.
    if (m_editCol >= n)
        closeEditor(true);
    m_cells.setColumns(n);
    // Headings of dropped columns go with them; a new column is named by its index.
    while (m_headings.size() > n)
        m_headings.removeLast();
    while (m_headings.size() < n)
        m_headings.append(QString::number(m_headings.size()));
    // New entries come in as 0 and become 1 (ascending); existing directions of 1 or -1 are kept.
    m_sortDir.resize(n);
    for (int &d : m_sortDir)
        if (d == 0)
            d = 1;
    m_columns = n;
    layoutWidths();
    repaintCells();
}

void ListBox::AddRow(const QString &text)
{
    InsertRow(ListCount(), text, 0);
}

// Out-of-range rows are clamped, so -5 inserts first and anything past the end appends. The editor
// row and the list index at or after the insertion point move down with their rows: index 3 with
// an insert at 3 becomes 4.
void ListBox::InsertRow(int row, const QString &text, int)
{
    row = std::clamp(row, 0, ListCount());
    m_cells.insertRow(row);
    m_cells.setText(row, 0, text);
    if (m_editRow >= row)
        ++m_editRow;
    if (m_listIndex >= row)
        ++m_listIndex;
    updateVerticalRange();
    placeEditor();
    repaintCells();
}

// The editor on the removed row closes without storing and the list index on it is cleared to -1;
// later rows' indices shift up by one.
void ListBox::RemoveRow(int row)
{
    if (row < 0 || row >= ListCount())
        return;
    if (m_editRow == row)
        closeEditor(false);
    m_cells.removeRow(row);
    if (m_editRow > row)
        --m_editRow;
    if (m_listIndex == row)
        m_listIndex = -1;
    else if (m_listIndex > row)
        --m_listIndex;
    updateVerticalRange();
    placeEditor();
    repaintCells();
}

void ListBox::DeleteAllRows()
{
    // Closed without storing, since its cell goes with the rows; no placeEditor is needed
    // afterwards.
    closeEditor(false);
    m_cells.clear();
    m_listIndex = -1;
    updateVerticalRange();
    repaintCells();
}

void ListBox::setColumnWidths(const QString &text)
{
    m_widthText = text;
    layoutWidths();
    placeEditor();
    repaintCells();
}

// Each field is a pixel count or a percentage of the viewport width; a field that is not a number
// gives 0 and negatives become 0. With a 400 px viewport, four columns and "50, 25%", widths are
// 50,100,100,100 and m_lefts is 0,50,150,250,350: m_lefts[c] is column c's left edge and its last
// entry the total width.
void ListBox::layoutWidths()
{
    const QStringList fields = m_widthText.isEmpty() ? QStringList() : m_widthText.split(QLatin1Char(','));
    const int avail = viewport() ? viewport()->width() : width();
    m_widths.assign(size_t(m_columns), kDefaultWidth);
    int last = kDefaultWidth;
    for (int c = 0; c < m_columns; ++c) {
        if (c < fields.size()) {
            const QString f = fields[c].trimmed();
            int w;
            if (f.endsWith(QLatin1Char('%')))
                w = int(double(avail) * f.chopped(1).toDouble() / 100.0);
            else
                w = f.toInt();
            last = std::max(0, w);
        }
        m_widths[size_t(c)] = last;
    }
    m_lefts.assign(size_t(m_columns) + 1, 0);
    for (int c = 0; c < m_columns; ++c)
        m_lefts[size_t(c) + 1] = m_lefts[size_t(c)] + m_widths[size_t(c)];
}

// Columns out of range have width 0.
int ListBox::columnPixelWidth(int column) const
{
    return column >= 0 && column < m_columns ? m_widths[size_t(column)] : 0;
}

int ListBox::totalPixelWidth() const
{
    return m_lefts.back();
}

// ---- cells -------------------------------------------------------------------------------

template <typename F>
bool ListBox::editLook(int row, int column, F change)
{
    if (!inside(row, column))
        return false;
    // The look is changed on a copy and written back only when it differs, so the result tells
    // callers whether a repaint is due; this method never repaints.
    CellLook l = m_cells.look(row, column);
    const CellLook before = l;
    change(l);
    if (l == before)
        return false;
    m_cells.setLook(row, column, l);
    return true;
}

QString ListBox::Cell(int row, int column) const
{
    // Only once the user has typed does the editor's text stand for the cell; an editor merely
    // opened shows the stored text anyway.
    if (row == m_editRow && column == m_editCol && m_editor && m_editorChanged)
        return m_editor->text(); // the edit in progress is the cell's text
    return inside(row, column) ? m_cells.text(row, column).toString() : QString();
}

QStringView ListBox::CellView(int row, int column) const
{
    // The returned view must outlive this call, so the editor's text is copied into m_editText and
    // viewed there; the next such call replaces that copy and with it the earlier view's data.
    if (row == m_editRow && column == m_editCol && m_editor && m_editorChanged) {
        m_editText = m_editor->text();
        return m_editText;
    }
    return inside(row, column) ? m_cells.text(row, column) : QStringView();
}

void ListBox::setCell(int row, int column, const QString &text)
{
    if (!inside(row, column))
        return;
    m_cells.setText(row, column, text);
    if (row == m_editRow && column == m_editCol && m_editor) {
        m_closing = true; // a programmatic change is not the user's edit
        m_editor->setText(text);
        m_closing = false;
        // Editor and store now agree, so a later close has nothing of the user's to write back.
        m_editorChanged = false;
    }
    repaintCells();
}

// The put methods write the store and do not repaint, for callers filling many cells who repaint
// once at the end.
void ListBox::putText(int row, int column, QStringView text)
{
    if (inside(row, column))
        m_cells.setText(row, column, text);
}

// The scroll range, editor and paint are not updated here; endAppendRows must follow a batch of
// appends.
void ListBox::appendRowTexts(const QStringView *texts, int n)
{
    m_cells.appendRow(texts, n);
}

void ListBox::endAppendRows()
{
    updateVerticalRange();
    placeEditor();
    repaintCells();
}

void ListBox::putCheck(int row, int column, bool on)
{
    if (inside(row, column))
        m_cells.setCheck(row, column, on);
}

void ListBox::permuteCellContents(const std::vector<int> &src, int clearBorders)
{
    // Only texts go through permuteTexts; when clearBorders names a column, that column's right
    // and bottom borders are reset on every row. No repaint follows.
    m_cells.permuteTexts(src);
    if (clearBorders >= 0 && clearBorders < m_columns)
        for (int r = 0; r < ListCount(); ++r)
            editLook(r, clearBorders, [](CellLook &l) { l.borderR = l.borderB = 0; });
}

void ListBox::putType(int row, int column, int type)
{
    editLook(row, column, [type](CellLook &l) { l.type = int8_t(type); });
}

void ListBox::putStyle(int row, int column, int type, int align, int offset, bool bold, bool italic,
                       bool underline)
{
    // The styles byte is replaced whole, not merged: bold and underline give 10 and clear an
    // earlier italic bit.
    editLook(row, column, [&](CellLook &l) {
        l.type = int8_t(type);
        l.align = int8_t(align);
        l.alignOffset = offset;
        uint8_t f = 0;
        if (bold)
            f |= kBold;
        if (italic)
            f |= kItalic;
        if (underline)
            f |= kUnderline;
        l.styles = f;
    });
}

void ListBox::putBorders(int row, int column, int right, int bottom)
{
    editLook(row, column, [&](CellLook &l) {
        l.borderR = int8_t(right);
        l.borderB = int8_t(bottom);
    });
}

bool ListBox::CellCheck(int row, int column) const
{
    return inside(row, column) && m_cells.check(row, column);
}

void ListBox::setCellCheck(int row, int column, bool on)
{
    setFlag(row, column, kCheck, on);
}

void ListBox::setFlag(int row, int column, uint8_t bit, bool on)
{
    // The check state is kept apart from the style bits, so kCheck goes to setCheck and the rest
    // through editLook; repaints only on a real change.
    if (!inside(row, column))
        return;
    bool changed;
    if (bit == kCheck) {
        changed = m_cells.check(row, column) != on;
        if (changed)
            m_cells.setCheck(row, column, on);
    } else {
        changed = editLook(row, column, [&](CellLook &l) {
            l.styles = on ? uint8_t(l.styles | bit) : uint8_t(l.styles & ~bit);
        });
    }
    if (changed)
        repaintCells();
}

int ListBox::CellType(int row, int column) const
{
    return inside(row, column) ? m_cells.look(row, column).type : 0;
}

void ListBox::setCellType(int row, int column, int type)
{
    if (!inside(row, column))
        return;
    // Setting type 0 on the cell being edited closes the editor first, keeping what was typed.
    if (type == 0 && row == m_editRow && column == m_editCol)
        closeEditor(true);
    if (m_cells.look(row, column).type != type) {
        editLook(row, column, [type](CellLook &l) { l.type = int8_t(type); });
        repaintCells();
    }
}

int ListBox::CellAlignment(int row, int column) const
{
    return inside(row, column) ? m_cells.look(row, column).align : 0;
}

void ListBox::setCellAlignment(int row, int column, int align)
{
    if (inside(row, column) && m_cells.look(row, column).align != align) {
        editLook(row, column, [align](CellLook &l) { l.align = int8_t(align); });
        repaintCells();
    }
}

int ListBox::CellAlignmentOffset(int row, int column) const
{
    return inside(row, column) ? m_cells.look(row, column).alignOffset : 0;
}

void ListBox::setCellAlignmentOffset(int row, int column, int offset)
{
    if (editLook(row, column, [offset](CellLook &l) { l.alignOffset = offset; }))
        repaintCells();
}

bool ListBox::CellBold(int row, int column) const
{
    return inside(row, column) && (m_cells.look(row, column).styles & kBold);
}
void ListBox::setCellBold(int row, int column, bool on) { setFlag(row, column, kBold, on); }

bool ListBox::CellItalic(int row, int column) const
{
    return inside(row, column) && (m_cells.look(row, column).styles & kItalic);
}
void ListBox::setCellItalic(int row, int column, bool on) { setFlag(row, column, kItalic, on); }

bool ListBox::CellUnderline(int row, int column) const
{
    return inside(row, column) && (m_cells.look(row, column).styles & kUnderline);
}
void ListBox::setCellUnderline(int row, int column, bool on) { setFlag(row, column, kUnderline, on); }

int ListBox::CellBorderRight(int row, int column) const
{
    return inside(row, column) ? m_cells.look(row, column).borderR : 0;
}

void ListBox::setCellBorderRight(int row, int column, int code)
{
    if (inside(row, column) && m_cells.look(row, column).borderR != code) {
        editLook(row, column, [code](CellLook &l) { l.borderR = int8_t(code); });
        repaintCells();
    }
}

int ListBox::CellBorderBottom(int row, int column) const
{
    return inside(row, column) ? m_cells.look(row, column).borderB : 0;
}

void ListBox::setCellBorderBottom(int row, int column, int code)
{
    if (inside(row, column) && m_cells.look(row, column).borderB != code) {
        editLook(row, column, [code](CellLook &l) { l.borderB = int8_t(code); });
        repaintCells();
    }
}

QString ListBox::Heading(int column) const
{
    // Headings are only stored; paintEvent draws none, so setHeading does not repaint.
    // Out-of-range columns give an empty string.
    return column >= 0 && column < m_headings.size() ? m_headings[column] : QString();
}

void ListBox::setHeading(int column, const QString &text)
{
    if (column >= 0 && column < m_headings.size())
        m_headings[column] = text;
}

// ---- whole control -----------------------------------------------------------------------

void ListBox::setTextFont(const QString &name)
{
    if (m_fontName == name)
        return;
    m_fontName = name;
    // The editor takes the plain font (no style bits), whatever the edited cell's bold or italic.
    if (m_editor)
        m_editor->setFont(cellFont(0));
    repaintCells();
}

void ListBox::setTextSize(int size)
{
    if (m_fontSize == size)
        return;
    m_fontSize = size;
    if (m_editor)
        m_editor->setFont(cellFont(0));
    repaintCells();
}

void ListBox::setDefaultRowHeight(int h)
{
    // At least 1, which also keeps visibleRows and cellAt from dividing by zero.
    if (h < 1)
        h = 1;
    if (m_rowHeight == h)
        return;
    m_rowHeight = h;
    updateVerticalRange();
    placeEditor();
    repaintCells();
}

void ListBox::setListIndex(int row)
{
    // Any out-of-range row, as 7 in a 5-row list or -3, means no selection. Change fires only on a
    // real change and only from here; row inserts, removals and sorting adjust m_listIndex
    // directly and stay silent.
    if (row < -1 || row >= ListCount())
        row = -1;
    if (m_listIndex == row)
        return;
    m_listIndex = row;
    repaintCells();
    if (ev.Change)
        ev.Change();
}

int ListBox::ScrollPosition() const
{
    return verticalScrollBar()->value();
}

void ListBox::setScrollPosition(int row)
{
    verticalScrollBar()->setValue(row);
}

void ListBox::setScrollPositionX(int px)
{
    // Only negative values are clamped (to 0).
    if (px < 0)
        px = 0;
    if (m_scrollX == px)
        return;
    m_scrollX = px;
    placeEditor();
    repaintCells();
}

// The argument is not used; the whole viewport is scheduled for a repaint.
void ListBox::Refresh(bool)
{
    repaintCells();
}

void ListBox::InvalidateCell(int row, int column)
{
    // cellRect is invalid for a bad column, a negative row or a zero-width column; each of those
    // repaints everything.
    const QRect r = cellRect(row, column);
    if (r.isValid())
        viewport()->update(r);
    else
        repaintCells();
}

void ListBox::repaintCells()
{
    // update() schedules one paint; many calls before it runs cost one paint.
    viewport()->update();
}

// ---- sorting -----------------------------------------------------------------------------

int ListBox::ColumnSortDirection(int column) const
{
    // Columns out of range read as ascending (1).
    return column >= 0 && column < m_sortDir.size() ? m_sortDir[column] : 1;
}

void ListBox::setColumnSortDirection(int column, int direction)
{
    if (column >= 0 && column < m_sortDir.size())
        m_sortDir[column] = direction < 0 ? -1 : 1;
}

void ListBox::setHeadingIndex(int column)
{
    // The column is recorded even when it is out of range or there is nothing to sort.
    m_headingIndex = column;
    if (column < 0 || column >= m_columns || ListCount() < 2)
        return;
    // Stores the typed text before rows move, so it lands in the cell it was typed for.
    closeEditor(true);
    const int dir = ColumnSortDirection(column);
    // Rows are compared by their original index so that the owner's comparison sees the rows
    // as they stand; the permutation is applied once at the end.
    std::vector<int> order(static_cast<size_t>(ListCount()));
    std::iota(order.begin(), order.end(), 0);
    // order ends up listing the old row indices in their new order: texts "b","a","c" ascending
    // give {1,0,2}. The stable sort keeps rows that compare equal in their former order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        int result = 0;
        // CompareRows returns true when it has set result (negative puts a first); otherwise the
        // cell texts are compared case-sensitively.
        if (!(ev.CompareRows && ev.CompareRows(a, b, column, result)))
            result = m_cells.text(a, column).compare(m_cells.text(b, column));
        // A direction of -1 flips the sign, so a row comparing greater sorts first.
        return dir * result < 0;
    });
    m_cells.permuteRows(order);
    // The selection does not follow its row through the sort; it is cleared without a Change
    // event.
    m_listIndex = -1;
    rowsPermuted(order);
    repaintCells();
}

// ---- editor ------------------------------------------------------------------------------

QLineEdit *ListBox::ActiveCell() const
{
    // Created lazily from a const method, hence the const_cast. The one editor is a child of the
    // viewport so it clips with the cells, and the filter sends its keys, presses and focus loss
    // through eventFilter.
    if (!m_editor) {
        auto *self = const_cast<ListBox *>(this);
        self->m_editor = new QLineEdit(self->viewport());
        self->m_editor->setFrame(false);
        // A cell holds text of any length (imports and pastes make very long ones); the edit
        // field's own limit would cut it when the editor opens.
        self->m_editor->setMaxLength(std::numeric_limits<int>::max());
        self->m_editor->setContextMenuPolicy(Qt::NoContextMenu);
        self->m_editor->hide();
        self->m_editor->installEventFilter(self);
        self->m_editor->setFont(cellFont(0));
        QObject::connect(self->m_editor, &QLineEdit::textChanged, self, [self] {
            // Text set by the list box itself happens under m_closing and is ignored, so only the
            // user's typing marks the editor changed and fires CellTextChange.
            if (self->m_closing || self->m_editRow < 0)
                return;
            self->m_editorChanged = true;
            if (self->ev.CellTextChange)
                self->ev.CellTextChange(self->m_editRow, self->m_editCol);
        });
    }
    return m_editor;
}

void ListBox::EditCell(int row, int column)
{
    // Any open editor closes first, keeping its typed text; an invalid cell leaves no editor open.
    closeEditor(true);
    if (!inside(row, column))
        return;
    QLineEdit *ed = ActiveCell();
    m_editRow = row;
    m_editCol = column;
    m_editorChanged = false;
    // The loaded text must not count as the user's change; the cursor then goes to 0 so a long
    // text shows its start.
    m_closing = true;
    ed->setText(m_cells.text(row, column).toString());
    m_closing = false;
    ed->setCursorPosition(0);
    placeEditor();
    ed->show();
    ed->setFocus(Qt::OtherFocusReason);
}

bool ListBox::storeEditor()
{
    // Writes typed text back while leaving the editor open; true only when the stored text
    // actually changed.
    if (m_editRow < 0 || m_closing || !m_editor || !m_editorChanged || !inside(m_editRow, m_editCol))
        return false;
    const QString text = m_editor->text();
    if (m_cells.text(m_editRow, m_editCol) == text)
        return false;
    m_cells.setText(m_editRow, m_editCol, text);
    return true;
}

void ListBox::closeEditor(bool store)
{
    // m_closing stops re-entry: hiding the editor sends it a FocusOut, which eventFilter would
    // otherwise turn into another close.
    if (m_editRow < 0 || m_closing)
        return;
    m_closing = true;
    const int row = m_editRow, col = m_editCol;
    if (store && m_editorChanged && m_editor)
        if (inside(row, col))
            m_cells.setText(row, col, m_editor->text());
    // State is cleared before CellLostFocus runs, so the handler sees no open editor and may open
    // another; it still gets the old row and column.
    m_editRow = m_editCol = -1;
    m_editorChanged = false;
    if (m_editor) {
        const bool hadFocus = m_editor->hasFocus();
        m_editor->hide();
        // Focus returns to the list box only when the editor had it, so a close caused by the
        // focus leaving does not pull it back.
        if (hadFocus && isVisible())
            setFocus(Qt::OtherFocusReason);
    }
    m_closing = false;
    repaintCells();
    if (ev.CellLostFocus)
        ev.CellLostFocus(row, col);
}

void ListBox::placeEditor()
{
    if (!m_editor || m_editRow < 0)
        return;
    // The edited cell has gone (rows or columns reduced), so the editor closes without storing.
    if (m_editRow >= ListCount() || m_editCol >= m_columns) {
        closeEditor(false);
        return;
    }
    // Inset by a pixel on each side so the field sits inside the cell's edge lines.
    m_editor->setGeometry(cellRect(m_editRow, m_editCol).adjusted(1, 1, -1, -1));
}

// ---- geometry ----------------------------------------------------------------------------

int ListBox::visibleRows() const
{
    // Whole rows only, at least 1: a height of 50 with 16 px rows gives 3.
    return std::max(1, viewport()->height() / m_rowHeight);
}

void ListBox::updateVerticalRange()
{
    QScrollBar *vb = verticalScrollBar();
    // The top is limited so the last row can sit at the bottom: 20 rows with 3 shown give 0..17.
    vb->setRange(0, std::max(0, ListCount() - visibleRows()));
    vb->setPageStep(visibleRows());
}

QRect ListBox::cellRect(int row, int column) const
{
    // Rows past the end still get a rectangle, which paintEvent uses for the empty rows; rows
    // above the scroll position get a negative y.
    if (column < 0 || column >= m_columns || row < 0)
        return {};
    const int x = m_lefts[size_t(column)] - m_scrollX;
    const int y = (row - ScrollPosition()) * m_rowHeight;
    return QRect(x, y, m_widths[size_t(column)], m_rowHeight);
}

bool ListBox::cellAt(const QPoint &p, int &row, int &column) const
{
    row = column = -1;
    if (p.y() < 0)
        return false;
    const int r = p.y() / m_rowHeight + ScrollPosition();
    const int x = p.x() + m_scrollX;
    // Points left of the cells, right of the last column or below the last row hit nothing.
    if (r >= ListCount() || x < 0 || x >= totalPixelWidth())
        return false;
    // The first column whose right edge lies beyond x.
    const auto it = std::upper_bound(m_lefts.begin() + 1, m_lefts.end(), x);
    row = r;
    column = int(it - m_lefts.begin()) - 1;
    return column >= 0 && column < m_columns;
}

// ---- painting ----------------------------------------------------------------------------

QFont ListBox::cellFont(uint8_t f) const
{
    return fw::fontFor(m_fontName, m_fontSize, f & kBold, f & kItalic, f & kUnderline);
}

// Returns the text's left offset within a cell of the given width. Centred: width 100 and a 40 px
// text give 30. Decimal: the part before the first dot ends 4 px from the right edge. Otherwise 2
// px, or past the check box: with 20 px rows, 3 + min(12,16) + 3 = 18. The cell's alignOffset is
// added in every case.
int ListBox::textLeft(int row, int column, const QString &text, const QFontMetrics &fm, int width) const
{
    const CellLook &c = m_cells.look(row, column);
    int x;
    switch (c.align) {
    case AlignCenter: x = (width - fm.horizontalAdvance(text)) / 2; break;
    case AlignRight: x = width - 3 - fm.horizontalAdvance(text); break;
    case AlignDecimal: {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        x = width - 4 - fm.horizontalAdvance(dot < 0 ? text : text.left(dot));
        break;
    }
    default:
        // A check box stands at the left; the text follows it.
        x = c.type == TypeCheckbox ? 3 + std::min(12, m_rowHeight - 4) + 3 : 2;
        break;
    }
    return x + c.alignOffset;
}

// x is measured from the cell's left edge; the result is a cursor index between characters,
// clamped to 0..length of the text.
int ListBox::CharacterAt(int row, int column, int x) const
{
    if (!inside(row, column))
        return 0;
    const QString text = m_cells.text(row, column).toString();
    const QFont font = cellFont(m_cells.look(row, column).styles);
    const int left = textLeft(row, column, text, QFontMetrics(font), m_widths[size_t(column)]);
    // Laid out as the cell draws it, so that the click finds the character it fell on whatever
    // part of the text the alignment puts in the cell.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Without a line there is no position to find, and 0 is returned.
    if (!line.isValid()) {
        layout.endLayout();
        return 0;
    }
    // A width no text reaches keeps the whole text on one line, as paintCell draws it.
    line.setLineWidth(std::numeric_limits<int>::max() / 4);
    layout.endLayout();
    return std::clamp(line.xToCursor(x - left, QTextLine::CursorBetweenCharacters), 0, int(text.size()));
}

// Scrolls vertically itself but only computes the horizontal offset and returns it. With a 200 px
// viewport, m_scrollX 0 and a column spanning 250..350, the result is 150; a column wider than the
// viewport is shown from its left edge.
int ListBox::RevealCell(int row, int column)
{
    if (row >= 0 && row < ListCount()) {
        const int first = ScrollPosition(), shown = visibleRows();
        if (row < first)
            setScrollPosition(row);
        else if (row >= first + shown)
            setScrollPosition(row - shown + 1);
    }
    int x = m_scrollX;
    if (column >= 0 && column < m_columns) {
        const int left = m_lefts[size_t(column)], right = m_lefts[size_t(column) + 1];
        if (right - x > viewport()->width())
            x = right - viewport()->width();
        if (left < x)
            x = left;
    }
    return x;
}

void ListBox::paintEvent(QPaintEvent *e)
{
    QPainter p(viewport());
    const QRect clip = e->rect();
    p.fillRect(clip, Qt::white);
    if (m_columns <= 0 || m_rowHeight <= 0)
        return;
    const int first = ScrollPosition();
    // One row more than fits, and the loop runs one past that, so a partly shown last row is
    // covered.
    const int rowsShown = viewport()->height() / m_rowHeight + 1;
    // Columns that meet the painted area only.
    const int xFrom = clip.left() + m_scrollX, xTo = clip.right() + m_scrollX;
    // The first column whose right edge lies beyond the painted area's left edge; columns are
    // painted until one starts past its right edge.
    int c0 = int(std::upper_bound(m_lefts.begin() + 1, m_lefts.end(), xFrom) - m_lefts.begin()) - 1;
    c0 = std::max(0, c0);
    for (int i = 0; i <= rowsShown; ++i) {
        const int row = first + i;
        const QRect rowRect(0, i * m_rowHeight, viewport()->width(), m_rowHeight);
        if (!rowRect.intersects(clip))
            continue;
        // The empty rows below the last one get their backgrounds too.
        for (int c = c0; c < m_columns && m_lefts[size_t(c)] <= xTo; ++c)
            paintCell(p, row, c, cellRect(row, c), row < ListCount());
    }
}

void ListBox::paintCell(QPainter &p, int row, int column, const QRect &r, bool realRow)
{
    if (r.width() <= 0)
        return;
    p.save();
    p.setClipRect(r);
    p.translate(r.topLeft());
    // The painter is moved to the cell's corner, so the callback draws in cell coordinates;
    // returning true replaces the selection highlight.
    bool painted = ev.CellBackgroundPaint && ev.CellBackgroundPaint(p, row, column);
    if (!painted && realRow && row == m_listIndex)
        p.fillRect(QRect(0, 0, r.width(), r.height()), palette().color(QPalette::Highlight));
    p.restore();
    // Empty rows below the list get a background only.
    if (!realRow)
        return;
    const CellLook &c = m_cells.look(row, column);
    const QString text = m_cells.text(row, column).toString();
    p.save();
    p.setClipRect(r);
    const QFont font = cellFont(c.styles);
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics fm(font);
    if (c.type == TypeCheckbox) {
        // Box of min(12, height-4) px, vertically centred 3 px from the left: the same space
        // textLeft leaves before the text.
        const int box = std::min(12, r.height() - 4);
        const QRect b(r.left() + 3, r.top() + (r.height() - box) / 2, box, box);
        p.fillRect(b, Qt::white);
        p.drawRect(b.adjusted(0, 0, -1, -1));
        if (m_cells.check(row, column)) {
            QPen pen(Qt::black, 2);
            p.setPen(pen);
            p.drawLine(b.left() + 2, b.center().y(), b.center().x() - 1, b.bottom() - 2);
            p.drawLine(b.center().x() - 1, b.bottom() - 2, b.right() - 2, b.top() + 2);
            p.setPen(Qt::black);
        }
    }
    // The edited cell's text is not drawn; the editor lies over it.
    if (!(row == m_editRow && column == m_editCol)) {
        const int x = r.left() + this->textLeft(row, column, text, fm, r.width());
        const int y = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
        // The lambda runs only when CellTextPaint is set; the callback gets the text origin in
        // cell coordinates, and true skips the plain drawText.
        const bool own = ev.CellTextPaint && [&] {
            p.save();
            p.translate(r.topLeft());
            const bool done = ev.CellTextPaint(p, row, column, x - r.left(), y - r.top());
            p.restore();
            return done;
        }();
        if (!own)
            p.drawText(QPoint(x, y), text);
    }
    p.restore();
    // Borders along the right and bottom edges.
    auto line = [&p](int code, QPoint a, QPoint b, bool vertical) {
        QPen pen(QColor(160, 160, 160));
        switch (code) {
        case BorderDotted: pen.setStyle(Qt::DotLine); break;
        case BorderThinSolid: break;
        case BorderThickSolid: pen.setWidth(2); pen.setColor(Qt::black); break;
        case BorderDouble: {
            p.setPen(pen);
            p.drawLine(a, b);
            const QPoint d = vertical ? QPoint(-2, 0) : QPoint(0, -2);
            p.drawLine(a + d, b + d);
            return;
        }
        default: return;
        }
        p.setPen(pen);
        p.drawLine(a, b);
    };
    line(c.borderR, r.topRight(), r.bottomRight(), true);
    line(c.borderB, r.bottomLeft(), r.bottomRight(), false);
}

void ListBox::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    // Only percentage widths depend on the viewport width, so only those trigger a new layout.
    if (m_widthText.contains(QLatin1Char('%')))
        layoutWidths();
    updateVerticalRange();
    placeEditor();
}

// The viewport's pixels are not scrolled: positions come from ScrollPosition at paint time, so
// everything is repainted and the editor moved.
void ListBox::scrollContentsBy(int, int)
{
    placeEditor();
    repaintCells();
}

void ListBox::showEvent(QShowEvent *e)
{
    QAbstractScrollArea::showEvent(e);
    // Open fires once, at the first show.
    if (!m_opened) {
        m_opened = true;
        if (ev.Open)
            ev.Open();
    }
}

// ---- mouse and keys ----------------------------------------------------------------------

void ListBox::mousePressEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    // m_contextual is true for a right click or a Control-left click, and only while the callbacks
    // below run.
    m_contextual = e->button() == Qt::RightButton
        || (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier));
    m_pressOnCell = false;
    // The owner hears of the press while an open editor is still open (its context menu
    // depends on that); only then does the click take the focus and end the edit.
    if (ev.MouseDown && ev.MouseDown(pos.x(), pos.y())) {
        m_contextual = false;
        return;
    }
    // A press anywhere on the cells but the editor ends the edit, focus events or not.
    closeEditor(true);
    setFocus(Qt::MouseFocusReason);
    int row, column;
    if (!cellAt(pos, row, column)) {
        m_contextual = false;
        return;
    }
    m_pressOnCell = true;
    const QRect r = cellRect(row, column);
    // CellClick gets cell-relative coordinates; true from it stops the check-box toggle and the
    // selection.
    const bool handled = ev.CellClick && ev.CellClick(row, column, pos.x() - r.left(), pos.y() - r.top());
    m_contextual = false;
    if (handled)
        return;
    if (CellType(row, column) == TypeCheckbox) {
        setCellCheck(row, column, !CellCheck(row, column));
        if (ev.CellAction)
            ev.CellAction(row, column);
        return;
    }
    setListIndex(row);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The second click of a double click is an ordinary press here.
    mousePressEvent(e);
}

void ListBox::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    if (ev.MouseMove)
        ev.MouseMove(pos.x(), pos.y());
}

void ListBox::mouseReleaseEvent(QMouseEvent *)
{
    // A release only ends the press on a cell.
    m_pressOnCell = false;
}

void ListBox::leaveEvent(QEvent *e)
{
    QAbstractScrollArea::leaveEvent(e);
}

void ListBox::keyPressEvent(QKeyEvent *e)
{
    // True from KeyDown consumes the key; otherwise the scroll area's own handling runs, which may
    // scroll.
    if (ev.KeyDown && ev.KeyDown(keyString(e))) {
        e->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

bool ListBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && event->type() == QEvent::Leave) {
        if (ev.MouseExit)
            ev.MouseExit();
    } else if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress && m_editRow >= 0) {
            auto *ke = static_cast<QKeyEvent *>(event);
            // The owner sees the editor's keys first; true keeps them from the edit field.
            if (ev.CellKeyDown && ev.CellKeyDown(m_editRow, m_editCol, keyString(ke)))
                return true;
        } else if (event->type() == QEvent::MouseButtonPress) {
            // A contextual click on the open editor is the list box's, not the edit field's.
            auto *me = static_cast<QMouseEvent *>(event);
            const bool contextual = me->button() == Qt::RightButton
                || (me->button() == Qt::LeftButton && (me->modifiers() & Qt::ControlModifier));
            if (contextual) {
                // Mapped into viewport coordinates, as mousePressEvent reports them; the press is
                // swallowed so the edit field neither opens its own menu nor moves its cursor.
                const QPoint pos = m_editor->mapTo(viewport(), me->position().toPoint());
                m_contextual = true;
                if (ev.MouseDown)
                    ev.MouseDown(pos.x(), pos.y());
                m_contextual = false;
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // Losing the window or opening a menu keeps the edit; the focus moving elsewhere in
            // the window ends it. A press on the cells takes the focus before the list box
            // hears of it: the press itself ends the edit, once the owner has seen it with the
            // editor still open (the cell menu is offered only then).
            const bool pressOnCells = reason == Qt::MouseFocusReason && QApplication::focusWidget() == this;
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !pressOnCells
                && !m_closing)
                closeEditor(true);
        }
    }
    // Events not consumed above go on as usual.
    return QAbstractScrollArea::eventFilter(watched, event);
}

QString ListBox::keyString(const QKeyEvent *e)
{
    // Editing and movement keys become one control character each (Tab and Backtab alike give 9),
    // so the owner compares a single character; other keys give their own text, which may be
    // empty.
    switch (e->key()) {
    case Qt::Key_Return: return QString(QChar(13));
    case Qt::Key_Enter: return QString(QChar(3));
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QString(QChar(9));
    case Qt::Key_Backspace: return QString(QChar(8));
    case Qt::Key_Escape: return QString(QChar(27));
    case Qt::Key_Left: return QString(QChar(28));
    case Qt::Key_Right: return QString(QChar(29));
    case Qt::Key_Up: return QString(QChar(30));
    case Qt::Key_Down: return QString(QChar(31));
    case Qt::Key_Delete: return QString(QChar(127));
    case Qt::Key_Home: return QString(QChar(1));
    case Qt::Key_End: return QString(QChar(4));
    case Qt::Key_PageUp: return QString(QChar(11));
    case Qt::Key_PageDown: return QString(QChar(12));
    default: return e->text();
    }
}

} // namespace fw
