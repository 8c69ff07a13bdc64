// The list box's construction, its parts, and the settings of the whole control. The cells are
// SingleLineCells, where they stand SingleLineGeometry, drawing SingleLinePainter, the mouse
// SingleLineMouse; the table's notifications are in SingleLineGridWidgetModel.cpp, the in-place
// editor and keys in SingleLineGridWidgetEdit.cpp, what the window asks in
// SingleLineGridWidgetView.cpp and the view's events in SingleLineGridWidgetMouse.cpp.
#include "grid/SingleLineGridWidget.h"

#include "model/CellView.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"

#include <QLineEdit>
#include <QPainter>
#include <QPaintEvent>
#include <QPalette>
#include <QScrollBar>
#include <algorithm>

SingleLineGridWidget::SingleLineGridWidget(model::TableDocument &document, QWidget *parent, EditedCellText *edit)
    : QAbstractScrollArea(parent), table_(dynamic_cast<model::RowTable &>(document.table())),
      layout_(document, *this), geometry_(std::make_unique<SingleLineGeometry>(*this)),
      cells_(std::make_unique<SingleLineCells>(*this, table_)),
      painter_(std::make_unique<SingleLinePainter>(*this)), mouse_(std::make_unique<SingleLineMouse>(*this)),
      edit_(edit ? *edit : ownEdit_), editRow_(edit_.rowPlace()), editColumn_(edit_.columnPlace())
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
    // A view made on a table that has columns already (a second view of a document) shows them.
    geometry_->setColumnCount(std::max(1, table_.columns()));
    table_.addListener(this);
}

SingleLineGridWidget::~SingleLineGridWidget()
{
    table_.removeListener(this);
    // The open edit may outlive the grid (the window's edit session keeps it).
    edit_.dropField(*this);
}

// ---- shape -------------------------------------------------------------------------------

void SingleLineGridWidget::columnsReshaped(int n)
{
    geometry_->setColumnCount(n);
    repaintCells();
}

void SingleLineGridWidget::showColumnWidths(const QString &text)
{
    geometry_->setColumnWidths(text);
    placeEditor();
    repaintCells();
}

// ---- whole control -----------------------------------------------------------------------

void SingleLineGridWidget::setCellFont(const QString &name, int size)
{
    if (!painter_->setTextFont(name, size))
        return;
    if (editor_)
        editor_->setFont(painter_->cellFont(0));
    repaintCells();
}

void SingleLineGridWidget::setRowHeight(int h)
{
    if (h < 1)
        h = 1;
    if (geometry_->rowHeight() == h)
        return;
    geometry_->setRowHeight(h);
    geometry_->updateVerticalRange();
    placeEditor();
    repaintCells();
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
void SingleLineGridWidget::setDefaultRowHeight(int h) { setRowHeight(h); }

model::CellView SingleLineGridWidget::cellView(int row, int column) const
{
    if (row == editRow_ && column == editColumn_ && editor_ && editorChanged_) {
        editText_ = editorText();
        return model::CellView(editText_);
    }
    return cells_->cellView(row, column);
}

void SingleLineGridWidget::rowViews(int row, model::CellView *out, int count) const
{
    const bool in = row >= 0 && row < cells_->rowCount();
    const int n = in ? std::min(count, geometry_->columnCount()) : 0;
    if (n > 0)
        table_.rowTextViews(row, 0, n, out);
    for (int c = n; c < count; ++c)
        out[c] = model::CellView();
    // The edited cell reads as cellView reads it: the editor's text once it was typed in.
    if (row == editRow_ && editColumn_ >= 0 && editColumn_ < count)
        out[editColumn_] = cellView(row, editColumn_);
}
#endif

void SingleLineGridWidget::setListIndex(int row)
{
    if (row < -1 || row >= cells_->rowCount())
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

void SingleLineGridWidget::setScrollPositionX(int px)
{
    if (px < 0)
        px = 0;
    if (geometry_->scrollX() == px)
        return;
    geometry_->setScrollX(px);
    placeEditor();
    repaintCells();
}

void SingleLineGridWidget::redrawGrid()
{
    repaintCells();
}

void SingleLineGridWidget::repaintCells()
{
    viewport()->update();
}

void SingleLineGridWidget::paintEvent(QPaintEvent *e)
{
    QPainter p(viewport());
    SingleLinePainter::EditedCell edited{editRow_, editColumn_, false};
    if (editRow_ >= 0)
        edited.showsNothing = closing_ ? table_.textView(editRow_, editColumn_).isEmpty() : editorShowsNothing();
    painter_->paint(p, e->rect(), edited);
}
