// The list box's construction, its shape (rows, columns, widths), the settings of the whole
// control and sorting. Cells are in SingleLineGridWidgetModel.cpp, drawing in SingleLineGridWidgetDraw.cpp, the in-place
// editor and keys in SingleLineGridWidgetEdit.cpp, geometry, scrolling and the mouse in SingleLineGridWidgetMouse.cpp.
#include "grid/SingleLineGridWidget.h"

#include "model/RowTable.h"

#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <algorithm>
#include <numeric>

namespace fw {

namespace {
constexpr int kDefaultWidth = 100;
} // namespace

SingleLineGridWidget::SingleLineGridWidget(model::RowTable &table, QWidget *parent)
    : QAbstractScrollArea(parent), m_table(table), m_cells(table.cells()), m_headings(table.headings())
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(pal);
    viewport()->installEventFilter(this);
    verticalScrollBar()->setSingleStep(1);
    m_sortDir = {1};
    m_fontName = QStringLiteral("System");
    if (m_cells.columns() > 1)
        columnsReshaped(m_cells.columns());
    else
        layoutWidths();
    m_table.addListener(this);
}

SingleLineGridWidget::~SingleLineGridWidget()
{
    m_table.removeListener(this);
}

int SingleLineGridWidget::ListCount() const { return m_cells.rows(); }

void SingleLineGridWidget::reserveRows(int n) { m_table.reserveRows(n); }

size_t SingleLineGridWidget::cellBytes() const { return m_cells.bytes(); }

// ---- shape -------------------------------------------------------------------------------

void SingleLineGridWidget::setColumnCount(int n)
{
    if (n < 1)
        n = 1; // the list box always shows at least one column
    if (m_editCol >= n)
        closeEditor(true);
    // Through the table, which tells every listener (this list box too) of the new count.
    if (n != m_cells.columns())
        m_table.setColumnCount(n);
    columnsReshaped(n);
}

bool SingleLineGridWidget::insertColumnCells(int column, const std::function<bool(qint64, qint64)> &goOn)
{
    if (column < 0 || column > m_columns)
        return false;
    const int n = m_columns + 1;
    if (m_editCol >= column)
        closeEditor(true);
    // Rows half-way through the pass read wrong until it ends: a pause for the progress window
    // must not paint them.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    bool done = false;
    try {
        done = m_table.insertColumnCells(column, goOn);
    } catch (...) {
        setUpdatesEnabled(updates);
        throw;
    }
    setUpdatesEnabled(updates);
    // In a batch the table tells its listeners at the close; the count follows now.
    if (done && m_columns != n)
        columnsReshaped(n);
    return done;
}

void SingleLineGridWidget::removeColumnCells(int column)
{
    if (column < 0 || column >= m_columns || m_columns == 1)
        return;
    const int n = m_columns - 1;
    if (m_editCol >= column)
        closeEditor(true);
    m_table.removeColumnCells(column);
    if (m_columns != n)
        columnsReshaped(n);
}

void SingleLineGridWidget::columnsReshaped(int n)
{
    // The table's headings follow its columns: dropped ones go, new ones are numbered.
    m_sortDir.resize(n);
    for (int &d : m_sortDir)
        if (d == 0)
            d = 1;
    m_columns = n;
    layoutWidths();
    repaintCells();
}

void SingleLineGridWidget::setColumnWidths(const QString &text)
{
    m_widthText = text;
    layoutWidths();
    placeEditor();
    repaintCells();
}

void SingleLineGridWidget::layoutWidths()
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

int SingleLineGridWidget::columnPixelWidth(int column) const
{
    return column >= 0 && column < m_columns ? m_widths[size_t(column)] : 0;
}

int SingleLineGridWidget::totalPixelWidth() const
{
    return m_lefts.back();
}
// ---- whole control -----------------------------------------------------------------------

void SingleLineGridWidget::setTextFont(const QString &name)
{
    if (m_fontName == name)
        return;
    m_fontName = name;
    if (m_editor)
        m_editor->setFont(cellFont(0));
    repaintCells();
}

void SingleLineGridWidget::setTextSize(int size)
{
    if (m_fontSize == size)
        return;
    m_fontSize = size;
    if (m_editor)
        m_editor->setFont(cellFont(0));
    repaintCells();
}

void SingleLineGridWidget::setDefaultRowHeight(int h)
{
    if (h < 1)
        h = 1;
    if (m_rowHeight == h)
        return;
    m_rowHeight = h;
    updateVerticalRange();
    placeEditor();
    repaintCells();
}

void SingleLineGridWidget::setListIndex(int row)
{
    if (row < -1 || row >= ListCount())
        row = -1;
    if (m_listIndex == row)
        return;
    m_listIndex = row;
    repaintCells();
    if (ev.Change)
        ev.Change();
}

int SingleLineGridWidget::ScrollPosition() const
{
    return verticalScrollBar()->value();
}

void SingleLineGridWidget::setScrollPosition(int row)
{
    verticalScrollBar()->setValue(row);
}

void SingleLineGridWidget::setScrollPositionX(int px)
{
    if (px < 0)
        px = 0;
    if (m_scrollX == px)
        return;
    m_scrollX = px;
    placeEditor();
    repaintCells();
}

void SingleLineGridWidget::Refresh(bool)
{
    repaintCells();
}

void SingleLineGridWidget::InvalidateCell(int row, int column)
{
    const QRect r = cellRect(row, column);
    if (r.isValid())
        viewport()->update(r);
    else
        repaintCells();
}

void SingleLineGridWidget::repaintCells()
{
    viewport()->update();
}

// ---- sorting -----------------------------------------------------------------------------

int SingleLineGridWidget::ColumnSortDirection(int column) const
{
    return column >= 0 && column < m_sortDir.size() ? m_sortDir[column] : 1;
}

void SingleLineGridWidget::setColumnSortDirection(int column, int direction)
{
    if (column >= 0 && column < m_sortDir.size())
        m_sortDir[column] = direction < 0 ? -1 : 1;
}

void SingleLineGridWidget::setHeadingIndex(int column)
{
    m_headingIndex = column;
    if (column < 0 || column >= m_columns || ListCount() < 2)
        return;
    closeEditor(true);
    const int dir = ColumnSortDirection(column);
    // Rows are compared by their original index so that the owner's comparison sees the rows
    // as they stand; the permutation is applied once at the end.
    std::vector<int> order(static_cast<size_t>(ListCount()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        int result = 0;
        if (!(ev.CompareRows && ev.CompareRows(a, b, column, result)))
            result = m_cells.textView(a, column).visit([&](auto x) {
                return m_cells.textView(b, column).visit([&](auto y) { return QtPrivate::compareStrings(x, y); });
            });
        return dir * result < 0;
    });
    applyRowOrder(order);
}

void SingleLineGridWidget::sortRowsInOrder(int column, const std::vector<int> &order)
{
    m_headingIndex = column;
    if (column < 0 || column >= m_columns || ListCount() < 2 || order.size() != size_t(ListCount()))
        return;
    closeEditor(true);
    applyRowOrder(order);
}

void SingleLineGridWidget::applyRowOrder(const std::vector<int> &order)
{
    // Through the table, which moves the cells and their row heights together or not at all.
    m_table.permuteRows(order);
    m_listIndex = -1;
    repaintCells();
}
} // namespace fw
