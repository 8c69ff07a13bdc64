// The list box's construction, its shape (rows, columns, widths), the settings of the whole
// control. Cells are in SingleLineGridWidgetModel.cpp, drawing in SingleLineGridWidgetDraw.cpp, the in-place
// editor and keys in SingleLineGridWidgetEdit.cpp, geometry, scrolling and the mouse in SingleLineGridWidgetMouse.cpp.
#include "grid/SingleLineGridWidget.h"

#include "model/RowTable.h"
#include "model/TableDocument.h"

#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <algorithm>


namespace {
constexpr int kDefaultWidth = 100;
} // namespace

SingleLineGridWidget::SingleLineGridWidget(model::TableDocument &document, QWidget *parent)
    : QAbstractScrollArea(parent), table_(dynamic_cast<model::RowTable &>(document.table())),
      layout_(document, *this), headings_(table_.headings())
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
    fontName_ = QStringLiteral("System");
    // A view made on a table that has columns already (a second view of a document) shows them.
    columns_ = std::max(1, table_.columns());
    layoutWidths();
    table_.addListener(this);
}

SingleLineGridWidget::~SingleLineGridWidget()
{
    table_.removeListener(this);
}

int SingleLineGridWidget::listCount() const { return table_.rows(); }

void SingleLineGridWidget::reserveRows(int n) { table_.reserveRows(n); }

// ---- shape -------------------------------------------------------------------------------

void SingleLineGridWidget::columnsReshaped(int n)
{
    columns_ = n;
    layoutWidths();
    repaintCells();
}

void SingleLineGridWidget::showColumnWidths(const QString &text)
{
    widthText_ = text;
    layoutWidths();
    placeEditor();
    repaintCells();
}

void SingleLineGridWidget::layoutWidths()
{
    const QStringList fields = widthText_.isEmpty() ? QStringList() : widthText_.split(QLatin1Char(','));
    const int avail = viewport() ? viewport()->width() : width();
    widths_.assign(size_t(columns_), kDefaultWidth);
    int last = kDefaultWidth;
    for (int c = 0; c < columns_; ++c) {
        if (c < fields.size()) {
            const QString f = fields[c].trimmed();
            int w;
            if (f.endsWith(QLatin1Char('%')))
                w = int(double(avail) * f.chopped(1).toDouble() / 100.0);
            else
                w = f.toInt();
            last = std::max(0, w);
        }
        widths_[size_t(c)] = last;
    }
    lefts_.assign(size_t(columns_) + 1, 0);
    for (int c = 0; c < columns_; ++c)
        lefts_[size_t(c) + 1] = lefts_[size_t(c)] + widths_[size_t(c)];
}

int SingleLineGridWidget::columnPixelWidth(int column) const
{
    return column >= 0 && column < columns_ ? widths_[size_t(column)] : 0;
}

int SingleLineGridWidget::totalPixelWidth() const
{
    return lefts_.back();
}
// ---- whole control -----------------------------------------------------------------------

void SingleLineGridWidget::setTextFont(const QString &name)
{
    if (fontName_ == name)
        return;
    fontName_ = name;
    if (editor_)
        editor_->setFont(cellFont(0));
    repaintCells();
}

void SingleLineGridWidget::setTextSize(int size)
{
    if (fontSize_ == size)
        return;
    fontSize_ = size;
    if (editor_)
        editor_->setFont(cellFont(0));
    repaintCells();
}

void SingleLineGridWidget::setDefaultRowHeight(int h)
{
    if (h < 1)
        h = 1;
    if (rowHeight_ == h)
        return;
    rowHeight_ = h;
    updateVerticalRange();
    placeEditor();
    repaintCells();
}

void SingleLineGridWidget::setListIndex(int row)
{
    if (row < -1 || row >= listCount())
        row = -1;
    if (listIndex_ == row)
        return;
    listIndex_ = row;
    repaintCells();
    Q_EMIT listIndexChanged();
}

int SingleLineGridWidget::scrollPosition() const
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
    if (scrollX_ == px)
        return;
    scrollX_ = px;
    placeEditor();
    repaintCells();
}

void SingleLineGridWidget::redrawGrid()
{
    repaintCells();
}

void SingleLineGridWidget::invalidateCell(int row, int column)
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

