// The list box's construction, its shape (rows, columns, widths), the settings of the whole
// control. Cells are in SingleLineGridWidgetModel.cpp, drawing in SingleLineGridWidgetDraw.cpp, the in-place
// editor and keys in SingleLineGridWidgetEdit.cpp, geometry, scrolling and the mouse in SingleLineGridWidgetMouse.cpp.
#include "grid/SingleLineGridWidget.h"

#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <algorithm>

namespace fw {

namespace {
constexpr int kDefaultWidth = 100;
} // namespace

SingleLineGridWidget::SingleLineGridWidget(model::RowTable &table, QWidget *parent) : QAbstractScrollArea(parent), m_table(table)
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
    m_fontName = QStringLiteral("System");
    // A view made on a table that has columns already (a second view of a document) shows them.
    m_columns = std::max(1, m_cells.columns());
    layoutWidths();
    m_table.addListener(this);
}

SingleLineGridWidget::~SingleLineGridWidget()
{
    m_table.removeListener(this);
}

// ---- shape -------------------------------------------------------------------------------

void SingleLineGridWidget::columnsReshaped(int n)
{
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
    Q_EMIT listIndexChanged();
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

} // namespace fw
