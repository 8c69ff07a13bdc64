// The canvas grid: construction, opening, columns, widths, text size, cell types and styles,
// scroll offsets.
#include "grid/MultiLineGridWidget.h"

#include "fw/core/Val.h"
#include "model/ColumnTable.h"
#include "model/TableDocument.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

MultiLineGridWidget::MultiLineGridWidget(model::TableDocument &document, QWidget *parent, EditedCellText *edit)
    : fw::Canvas(parent), document_(document), table_(dynamic_cast<model::ColumnTable &>(document.table())),
      layout_(document, *this), cells_(std::make_unique<MultiLineCells>(table_)),
      painter_(std::make_unique<MultiLinePainter>(*this)), geometry_(std::make_unique<MultiLineGeometry>(table_)),
      editRow_((edit ? *edit : ownEdit_).rowPlace()),
      editColumn_((edit ? *edit : ownEdit_).columnPlace()), edit_(edit ? *edit : ownEdit_)
{
    // A view made on a table that has columns already (a second view of a document) shows them.
    if (table_.columns() > 0)
        layOutColumns(table_.columns());
    table_.addListener(this);
}

MultiLineGridWidget::~MultiLineGridWidget()
{
    table_.removeListener(this);
    // The open edit may outlive the grid (the window's edit session keeps it).
    edit_.dropField(*this);
    // The editor, the scroll bar and the window belong to the owner; only forget them.
    editor_ = nullptr;
    rowScrollBar_ = nullptr;
}


void MultiLineGridWidget::Event_Open()
{
    initState();
    Q_EMIT opened();
}

void MultiLineGridWidget::initState()
{
    previousRow_ = -1;
    previousColumn_ = -1;
    editRow_ = -1;
    editColumn_ = -1;
    allowResize_ = true;
    allowResizeRows_ = true;
    resizeBuffer_ = 2;
    doubleClickTicks_ = 40;
    wrapText_ = true;
    painter_->setBorderColour(QColor(192, 192, 192));
    marginH_ = 5;
    marginV_ = -2;
    drawMode_ = DrawMode::Normal;
}

void MultiLineGridWidget::resizeColumnArrays(int, int lastColumn)
{
    // The table keeps its own stores in shape; what the grid keeps per column follows.
    cells_->resizeColumns(size_t(std::max(0, lastColumn + 1)));
}

void MultiLineGridWidget::coverColumns(size_t n)
{
    cells_->coverColumns(n);
}

void MultiLineGridWidget::layOutColumns(int count)
{
    geometry_->setColumnWidths(std::vector<int>(size_t(std::max(0, count)), 100));
    // The per-column arrays are always at least count columns wide, as the table's stores are:
    // a count lowered, a row operation, then the count raised again must still find room for
    // every column.
    if (cells_->columnsKept() < size_t(count))
        resizeColumnArrays(table_.rows() - 1, std::max(count, table_.cellTexts().cols()) - 1);
}

void MultiLineGridWidget::showColumnWidths(const QString &text)
{
    cells_->setColumnWidths(text);
    if (text.isEmpty()) {
        layOutColumns(0);
        return;
    }
    const QStringList fields = text.split(QLatin1Char(','));
    const int n = std::max<int>(1, int(fields.size()));
    std::vector<int> widths(size_t(n), 0);
    for (int i = 0; i < int(fields.size()); ++i) {
        const QString &f = fields[i];
        const double v = fw::Val(f);
        double w;
        if (f.endsWith(QLatin1Char('%')))
            w = double(width()) * v / 100.0;
        else
            w = v;
        // Cut to whole pixels; a value out of the int range (or not a number) gives 0.
        if (!std::isfinite(w) || std::fabs(w) > 1e9)
            w = 0;
        widths[size_t(i)] = int(std::trunc(w));
    }
    geometry_->setColumnWidths(std::move(widths));
}

void MultiLineGridWidget::closeEditorOn(int, int)
{
    // The one editor closes wherever it stands: the cell named is where its window last saw it.
    editCell(-1, -1);
}

void MultiLineGridWidget::setScrollPositionX(int pixels)
{
    geometry_->setScrollX(pixels);
    drawMode_ = DrawMode::Scrolled;
    followEditor();
    drawList(Redraw::Scroll, 0, 0, table_.rows() - 1, cells_->columnCount() - 1);
}

void MultiLineGridWidget::setScrollPosition(int pixels)
{
    geometry_->setScrollY(pixels);
    drawMode_ = DrawMode::Scrolled;
    followEditor();
    drawList(Redraw::Scroll, 0, 0, table_.rows() - 1, cells_->columnCount() - 1);
}

int MultiLineGridWidget::revealCell(int row, int column)
{
    if (row >= 0 && row < table_.rows()) {
        const int64_t top = table_.heights().top(row), bottom = table_.heights().top(row + 1);
        int64_t y = geometry_->scrollY();
        if (bottom - y > height())
            y = bottom - height();
        if (top < y)
            y = top;
        const int to = int(std::clamp<int64_t>(y, 0, INT32_MAX));
        if (to != geometry_->scrollY()) {
            if (rowScrollBar_)
                rowScrollBar_->setValue(to);
            else
                setScrollPosition(to);
        }
    }
    int64_t x = geometry_->scrollX();
    if (column >= 0 && column < cells_->columnCount()) {
        const int64_t left = geometry_->columnLeft(column), right = left + geometry_->columnWidth(column);
        if (right - x > width())
            x = right - width();
        if (left < x)
            x = left;
    }
    return int(std::clamp<int64_t>(x, 0, INT32_MAX));
}
