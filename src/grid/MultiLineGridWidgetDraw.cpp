// The canvas grid: the redraw gate (what a redraw request repaints, and when), the showing of
// the picture its painter keeps, and the vertical scroll bar.
#include "grid/MultiLineGridWidget.h"

#include "model/ColumnTable.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

void MultiLineGridWidget::Event_Paint(fw::Graphics &)
{
    drawList(Redraw::All, 0, 0, table_.rows() - 1, cells_->columnCount() - 1);
}

void MultiLineGridWidget::redrawCells(int row1, int column1, int row2, int column2)
{
    if (row1 == -1 && column1 == -1) {
        if (highlightFrame_ == HighlightFrame::None)
            forceRedraw();
        else
            drawList(Redraw::All, 0, 0, table_.rows() - 1,
                     cells_->columnCount() - 1);
        return;
    }
    drawList(Redraw::Block, row1, column1, row2, column2);
}

void MultiLineGridWidget::forceRedraw()
{
    const DrawMode kept = drawMode_;
    drawMode_ = DrawMode::Normal;
    drawList(Redraw::All, 0, 0, table_.rows() - 1, cells_->columnCount() - 1);
    updateVerticalScroll();
    drawMode_ = kept;
}

void MultiLineGridWidget::forceRepaintShowingFrame()
{
    // After rows moved (a sort) or changed height (a row-edge drag) the picture shows the new
    // table at once, whatever the DrawMode; a shown frame is drawn again over it.
    painter_->repaint(editedCell(), true, 0, 0, table_.rows() - 1, cells_->columnCount() - 1);
    stale_ = false;
    updateVerticalScroll();
    blit(highlightFrame_);
}

void MultiLineGridWidget::drawList(Redraw what, int row1, int column1, int row2, int column2)
{
    // The picture always shows the table as it is: whatever asks for a redraw gets the cells it
    // names repainted, and a highlight frame is drawn on top of them. The DrawMode only says
    // when: -1 (a window behind, loading or printing) puts the repaint off until the control is
    // next painted, so that a long run of changes costs one repaint.
    if (drawMode_ == DrawMode::Held) {
        stale_ = true;
        update();
        return;
    }
    // A scroll only moves the picture; the part it did not hold yet is painted as it is shown.
    if (stale_ || what == Redraw::All) {
        painter_->repaint(editedCell(), true, 0, 0, table_.rows() - 1, cells_->columnCount() - 1);
        stale_ = false;
    } else if (what == Redraw::Block) {
        painter_->repaint(editedCell(), false, row1, column1, row2, column2);
    }
    blit(highlightFrame_);
}

void MultiLineGridWidget::paintEvent(QPaintEvent *e)
{
    // Changes made while the drawing was put off are shown as soon as the control is painted.
    if (stale_) {
        const DrawMode kept = drawMode_;
        drawMode_ = DrawMode::Normal;
        drawList(Redraw::All, 0, 0, table_.rows() - 1, cells_->columnCount() - 1);
        drawMode_ = kept;
    }
    fw::Canvas::paintEvent(e);
}

void MultiLineGridWidget::blit(HighlightFrame frame)
{
    painter_->show(graphics(), editedCell());
    // The cells may have moved or changed size under the editor since it was placed.
    followEditor();
    if (frame == HighlightFrame::Shown)
        painter_->drawHighlightFrame();
    else if (frame == HighlightFrame::Erasing)
        highlightFrame_ = HighlightFrame::None;
    flush();
}

void MultiLineGridWidget::drawCell(int row, int column, const QString &text)
{
    painter_->drawCell(editedCell(), row, column, text, drawMode_ != DrawMode::Held,
                       highlightFrame_ == HighlightFrame::Shown);
}

MultiLinePainter::EditedCell MultiLineGridWidget::editedCell() const
{
    // What the editor shows is asked only where a cell is being edited.
    const bool onCell = editor_ && editRow_ >= 0 && editColumn_ >= 0;
    return {editRow_, editColumn_, editorSeeThrough_, editor_ != nullptr, onCell && editorShowsNothing()};
}

void MultiLineGridWidget::wheelEvent(QWheelEvent *e)
{
    // The desktop's rows per notch (three unless set otherwise), in default rows; a touchpad's
    // fine steps add up to notches.
    if (!rowScrollBar_) {
        e->ignore();
        return;
    }
    wheelRest_ += e->angleDelta().y();
    const int notches = wheelRest_ / 120;
    wheelRest_ -= notches * 120;
    if (notches != 0) {
        const int64_t by = int64_t(notches) * QApplication::wheelScrollLines() * std::max(1, defaultRowHeight());
        const int64_t to = std::clamp<int64_t>(int64_t(rowScrollBar_->value()) - by,
                                               rowScrollBar_->minimum(), rowScrollBar_->maximum());
        rowScrollBar_->setValue(int(to));
    }
    e->accept();
}

void MultiLineGridWidget::resizeEvent(QResizeEvent *e)
{
    fw::Canvas::resizeEvent(e);
    // A page follows the height shown.
    if (rowScrollBar_)
        rowScrollBar_->setPageStep(std::max(1, height()));
}
