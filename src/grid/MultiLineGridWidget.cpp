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
      layout_(document, *this), geometry_(std::make_unique<MultiLineGeometry>(table_)), editRow_((edit ? *edit : ownEdit_).rowPlace()),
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

QString MultiLineGridWidget::cellText(int row, int column) const { return table_.cellTexts().text(row, column); }

model::CellView MultiLineGridWidget::cellView(int row, int column) const { return table_.cellTexts().view(row, column); }

void MultiLineGridWidget::setCell(int row, int column, QStringView text) { table_.setText(row, column, text); }

void MultiLineGridWidget::setCell(int row, int column, const QString &text) { table_.setText(row, column, text); }

int MultiLineGridWidget::columnCount() const { return table_.columns(); }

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
    borderColour_ = QColor(192, 192, 192);
    marginH_ = 5;
    marginV_ = -2;
    drawMode_ = DrawMode::Normal;
}

void MultiLineGridWidget::resizeColumnArrays(int, int lastColumn)
{
    // The table keeps its own stores in shape; what the grid keeps per column follows.
    const size_t n = size_t(std::max(0, lastColumn + 1));
    bold_.resize(n, false);
    italic_.resize(n, false);
    underline_.resize(n, false);
    columnStyles_.resize(n);
}

void MultiLineGridWidget::coverColumns(size_t n)
{
    if (bold_.size() < n)
        bold_.resize(n, false);
    if (italic_.size() < n)
        italic_.resize(n, false);
    if (underline_.size() < n)
        underline_.resize(n, false);
    if (columnStyles_.size() < n)
        columnStyles_.resize(n);
}

void MultiLineGridWidget::layOutColumns(int count)
{
    geometry_->setColumnWidths(std::vector<int>(size_t(std::max(0, count)), 100));
    // The per-column arrays are always at least count columns wide, as the table's stores are:
    // a count lowered, a row operation, then the count raised again must still find room for
    // every column.
    if (int(bold_.size()) < count)
        resizeColumnArrays(table_.rows() - 1, std::max(count, table_.cellTexts().cols()) - 1);
}

void MultiLineGridWidget::showColumnWidths(const QString &text)
{
    widthList_ = text;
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

void MultiLineGridWidget::setCellType(int, int column, model::ColumnKind kind)
{
    if (column >= 0 && size_t(column) < columnStyles_.size())
        columnStyles_[size_t(column)].kind = kind;
}

void MultiLineGridWidget::closeEditorOn(int, int)
{
    // The one editor closes wherever it stands: the cell named is where its window last saw it.
    editCell(-1, -1);
}

model::ColumnKind MultiLineGridWidget::cellType(int, int column) const { return columnStyle(column).kind; }

const MultiLineGridWidget::ColumnStyle &MultiLineGridWidget::columnStyle(int column) const
{
    static const ColumnStyle plain;
    return column >= 0 && size_t(column) < columnStyles_.size() ? columnStyles_[size_t(column)] : plain;
}

void MultiLineGridWidget::setColumnStyle(int column, const ColumnStyle &style)
{
    if (column >= 0 && size_t(column) < columnStyles_.size())
        columnStyles_[size_t(column)] = style;
}

void MultiLineGridWidget::setCellBold(int, int column, bool value)
{
    if (column >= 0 && size_t(column) < bold_.size())
        bold_[size_t(column)] = value;
}

void MultiLineGridWidget::setCellItalic(int, int column, bool value)
{
    if (column >= 0 && size_t(column) < italic_.size())
        italic_[size_t(column)] = value;
}

void MultiLineGridWidget::setCellUnderline(int, int column, bool value)
{
    if (column >= 0 && size_t(column) < underline_.size())
        underline_[size_t(column)] = value;
}

void MultiLineGridWidget::setTextSize(int size)
{
    // The rows' line height stays the document's, measured from its font by the owner, who has
    // the rows follow it: a second rule here (the size and five more) would show rows at one
    // height and keep them at another.
    textSize_ = size;
}

void MultiLineGridWidget::setScrollPositionX(int pixels)
{
    geometry_->setScrollX(pixels);
    drawMode_ = DrawMode::Scrolled;
    followEditor();
    drawList(Redraw::Scroll, 0, 0, table_.rows() - 1, columnCount() - 1);
}

void MultiLineGridWidget::setScrollPosition(int pixels)
{
    geometry_->setScrollY(pixels);
    drawMode_ = DrawMode::Scrolled;
    followEditor();
    drawList(Redraw::Scroll, 0, 0, table_.rows() - 1, columnCount() - 1);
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
    if (column >= 0 && column < columnCount()) {
        const int64_t left = geometry_->columnLeft(column), right = left + geometry_->columnWidth(column);
        if (right - x > width())
            x = right - width();
        if (left < x)
            x = left;
    }
    return int(std::clamp<int64_t>(x, 0, INT32_MAX));
}

bool MultiLineGridWidget::columnBold(int column) const
{
    return column >= 0 && size_t(column) < bold_.size() && bold_[size_t(column)];
}

bool MultiLineGridWidget::columnItalic(int column) const
{
    return column >= 0 && size_t(column) < italic_.size() && italic_[size_t(column)];
}

bool MultiLineGridWidget::columnUnderline(int column) const
{
    return column >= 0 && size_t(column) < underline_.size() && underline_[size_t(column)];
}
