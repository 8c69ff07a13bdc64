#include "grid/ColumnHeader.h"

#include "fw/Fonts.h"
#include "fw/ShownText.h"
#include "grid/ColumnLayout.h"
#include "grid/GridPictures.h"
#include "model/TableModel.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// Copies the 1 x 20 strip at the picture's top-left corner, stretched, into a rectangle.
void drawStrip(QPainter &p, const QImage &picture, const QRect &to)
{
    if (picture.isNull() || to.width() <= 0 || to.height() <= 0)
        return;
    p.drawImage(to, picture, QRect(0, 0, 1, std::min(20, picture.height())));
}

const QColor kMarkGrey(200, 200, 200);

} // namespace

ColumnHeader::ColumnHeader(QWidget *parent) : fw::Canvas(parent)
{
    setCursor(Qt::ArrowCursor);
}

bool ColumnHeader::showsColumns() const
{
    const ColumnLayout *g = grid();
    return g && g->hasColumns();
}

int ColumnHeader::scrollValue() const
{
    const ColumnLayout *g = grid();
    return g && g->scrollBar() ? g->scrollBar()->value() : 0;
}

// ---- drawing -----------------------------------------------------------------------------

void ColumnHeader::buildPicture()
{
    const int W = std::max(1, width()), H = std::max(1, height());
    // A new picture starts white: the plain style leaves its top row and left column as they
    // are and relies on that.
    picture_ = QImage(W, H, QImage::Format_RGB32);
    picture_.fill(Qt::white);
    QPainter p(&picture_);
    if (backgroundStyle_ == 0)
        p.fillRect(QRect(1, 1, W - 1, H - 1), Qt::white);
    else
        drawStrip(p, grid::headerBackground(), QRect(0, 0, W, H));

    const ColumnLayout *g = grid();
    if (!showsColumns() || !g)
        return;
    int x = -scrollValue();
    const QFont font = fw::fontFor(QStringLiteral("osaka"), 12);
    const QFontMetricsF fm(font);
    const int m = g->horizontalMargin();
    // Only columns that have a width entry can be drawn.
    const int n = g->describedColumns();
    for (int i = 0; i < n; ++i) {
        const int cw = g->columnWidth(i);
        const bool heading = i == g->selectedColumn();
        if (heading) {
            if (backgroundStyle_ == 0)
                p.fillRect(QRect(x + 2, 1, cw - 3, H - 2), kMarkGrey);
            else
                drawStrip(p, grid::selectedHeadingBackground(), QRect(x + 1, 0, cw - 1, H));
        }
        // Centred: a heading far wider than its column shows its middle.
        const QString title = g->tableModel().heading(i);
        const QString text = fw::shownText(title, 2, cw).toString();
        const int w = int(fm.horizontalAdvance(text));
        if (w > 0 && cw > 2 * m) {
            // The heading is drawn on its own small picture that carries the column's
            // background, and the part that fits is copied into the column.
            QImage scratch(w, H, QImage::Format_RGB32);
            scratch.fill(Qt::white);
            {
                QPainter sp(&scratch);
                if (heading && backgroundStyle_ == 0)
                    sp.fillRect(QRect(0, 1, w, H - 2), kMarkGrey);
                else if (heading)
                    drawStrip(sp, grid::selectedHeadingBackground(), QRect(0, 0, w, H));
                else if (backgroundStyle_ != 0)
                    drawStrip(sp, grid::headerBackground(), QRect(0, 0, w, H));
                sp.setFont(font);
                sp.setPen(Qt::black);
                sp.drawText(QPointF(0, H - 5), text);
            }
            if (w + 2 * m < cw) {
                const int left = int(x + cw / 2.0 - w / 2.0);
                p.drawImage(QPoint(left, 0), scratch, QRect(0, 0, w, H));
            } else {
                const int a = cw - 2 * m;
                const int s = int((w - a) / 2.0);
                p.drawImage(QPoint(x + m, 0), scratch, QRect(s, 0, a, H));
            }
        }
        p.setPen(Qt::black);
        p.drawLine(x + cw, 1, x + cw, H - 1);
        x += cw;
    }
}

void ColumnHeader::drawHeadings()
{
    buildPicture();
    if (inPaint_)
        return; // the paint event in progress shows it
    fw::Graphics &g = graphics();
    g.DrawPicture(picture_, 0, 0);
    flush();
    if (isVisible())
        repaint();
}

void ColumnHeader::Event_Paint(fw::Graphics &g)
{
    inPaint_ = true;
    buildPicture();
    inPaint_ = false;
    g.DrawPicture(picture_, 0, 0);
}

// ---- mouse -------------------------------------------------------------------------------

void ColumnHeader::mousePressEvent(QMouseEvent *e)
{
    contextual_ = e->button() == Qt::RightButton || (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier));
    fw::Canvas::mousePressEvent(e);
    contextual_ = false;
}

void ColumnHeader::Event_MouseMove(int x, int)
{
    if (!showsColumns())
        return;
    onEdge_ = false;
    widthChanged_ = false;
    const ColumnLayout *g = grid();
    if (g) {
        int pos = -scrollValue();
        const int n = g->describedColumns();
        for (int i = 0; i < n; ++i) {
            const int edge = pos + g->columnWidth(i);
            if (edge - g->resizeGrabZone() < x && x < edge + g->resizeGrabZone()) {
                onEdge_ = true;
                edgeColumn_ = i;
                break;
            }
            pos = edge;
        }
    }
    if (onEdge_)
        setCursor(grid::columnResizeCursor());
    else
        setCursor(Qt::ArrowCursor);
}

bool ColumnHeader::Event_MouseDown(int x, int y)
{
    if (onEdge_) {
        dragX_ = x;
        return true;
    }
    selectColumnAt(x);
    pressX_ = x;
    pressY_ = y;
    Q_EMIT pressed(x, y);
    return true;
}

void ColumnHeader::Event_MouseDrag(int x, int y)
{
    if (!(onEdge_ && x != dragX_)) {
        Q_EMIT dragged(x, y);
        return;
    }
    ColumnLayout *g = grid();
    // A state left over from before the columns changed must not reach a column that is gone.
    if (onEdge_ && showsColumns() && g && edgeColumn_ >= 0 && edgeColumn_ < g->describedColumns()) {
        const int32_t old = g->columnWidth(edgeColumn_);
        const int32_t now = std::max(g->resizeGrabZone() + 5, old + x - dragX_);
        // Only this view shows the new width while the pointer moves; the table takes it once,
        // at the release.
        g->previewColumnWidth(edgeColumn_, now);
        widenScrollRangeForDrag(*g);
        widthChanged_ = true;
    }
    dragX_ = x;
    drawHeadings();
}

void ColumnHeader::widenScrollRangeForDrag(ColumnLayout &g)
{
    if (!g.scrollBar())
        return;
    g.scrollBar()->setMaximum(std::max(0, g.totalWidth() - g.grid().gridWidth() + 16));
    if (g.totalWidth() > 0) {
        const double w = g.scrollBar()->width();
        g.scrollBar()->setPageStep(int(w * (w / double(g.totalWidth()))));
    }
}

void ColumnHeader::Event_MouseUp(int x, int y)
{
    ColumnLayout *g = grid();
    if (g && g->previewColumn() >= 0) {
        const int column = g->previewColumn();
        const int width = g->columnWidth(column);
        // The listener writes the width into the table, which every view follows; the preview
        // then ends on the widths the table holds.
        Q_EMIT columnWidthChosen(column, width);
        g->endWidthPreview();
        widenScrollRangeForDrag(*g);
        drawHeadings();
    }
    Q_EMIT released(x, y);
}

void ColumnHeader::selectColumnAt(int x)
{
    ColumnLayout *g = grid();
    if (!showsColumns() || !g)
        return;
    int col = -1;
    int pos = -scrollValue();
    const int n = g->describedColumns();
    for (int i = 0; i < n; ++i) {
        if (pos <= x && x <= pos + g->columnWidth(i)) {
            col = i;
            break;
        }
        pos += g->columnWidth(i);
    }
    if (col >= 0 && col < g->tableModel().columns()) {
        g->setSelectedColumn(col);
        drawHeadings();
    }
}
