// Drawing the single-line grid: the cells' fonts, where their texts stand, and painting.
#include "grid/SingleLinePainter.h"

#include "grid/SingleLineCells.h"
#include "grid/SingleLineGeometry.h"
#include "grid/SingleLineGridWidget.h"
#include "grid/SingleLineGridWidgetPrivate.h"
#include "grid/ShownCellText.h"
#include "fw/ShownNumber.h"

#include "fw/Fonts.h"
#include "model/CellView.h"
#include "model/RowTable.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <limits>


using namespace singleline;

QFont SingleLinePainter::cellFont(uint8_t f) const
{
    return fw::fontFor(fontName_, fontSize_, f & kBold, f & kItalic, f & kUnderline);
}

bool SingleLinePainter::setTextFont(const QString &name, int size)
{
    if (fontName_ == name && fontSize_ == size)
        return false;
    fontName_ = name;
    fontSize_ = size;
    return true;
}

int SingleLinePainter::textLeft(int column, const QString &text, const QFontMetrics &fm, int width) const
{
    const DrawnLook &c = grid_.cells().look(column);
    int x;
    switch (c.align) {
    case SingleLineGridWidget::AlignCenter: x = (width - fm.horizontalAdvance(text)) / 2; break;
    case SingleLineGridWidget::AlignRight: x = width - 3 - fm.horizontalAdvance(text); break;
    case SingleLineGridWidget::AlignDecimal: {
        // The point stands where the offset puts it; a number whose digits before the point do
        // not fit shows from its first digit, as a wide text does, never cut at its start.
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        const int64_t at = int64_t(width) - 4 + c.alignOffset - fm.horizontalAdvance(dot < 0 ? text : text.left(dot));
        return int(std::clamp<int64_t>(at, 2, INT32_MAX));
    }
    default:
        // A check box stands at the left; the text follows it.
        x = c.type == SingleLineGridWidget::TypeCheckbox ? 3 + std::min(12, grid_.geometry().rowHeight() - 4) + 3 : 2;
        break;
    }
    return x + c.alignOffset;
}

int SingleLinePainter::characterAt(int row, int column, int x) const
{
    if (!grid_.cells().inside(row, column))
        return 0;
    const DrawnLook &c = grid_.cells().look(column);
    const int width = grid_.geometry().columnPixelWidth(column);
    // Only the part of the text the cell draws is laid out, placed as it is drawn: the click
    // finds the character it fell on whatever part the alignment puts in the cell, and a text of
    // millions of characters costs what the cell shows.
    const ShownCellText shown(grid_.cells().table().textView(row, column), c.align, width);
    const fw::LinePiece part{shown.from(), shown.text().size()};
    const QString text = shown.text().toString();
    const QFont font = cellFont(c.styles);
    const int left = textLeft(column, text, QFontMetrics(font), width);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return int(part.from);
    }
    line.setLineWidth(std::numeric_limits<int>::max() / 4);
    layout.endLayout();
    return int(part.from) + std::clamp(line.xToCursor(x - left, QTextLine::CursorBetweenCharacters), 0, int(text.size()));
}

bool SingleLinePainter::showsNothing(int row, int column) const
{
    if (grid_.cells().look(column).type == SingleLineGridWidget::TypeCheckbox)
        return false;
    if (isEdited(row, column))
        return edited_.showsNothing;
    return grid_.cells().table().textView(row, column).isEmpty();
}

SingleLinePainter::ShownLine SingleLinePainter::shownLine(int row, int column, const QFontMetrics &fm) const
{
    const model::CellView view = grid_.cells().table().textView(row, column);
    const int width = grid_.geometry().columnPixelWidth(column);
    // A text longer than any number drawn whole is laid out only in the part that can show.
    if (view.size() > fw::kMostShownDigits || !fw::readsAsAmount(model::CellUtf16(view))) {
        const QString text = ShownCellText(view, grid_.cells().look(column).align, width).text().toString();
        return {text, textLeft(column, text, fm, width), 0, width};
    }
    const model::CellUtf16 cell(view);
    const auto measure = [&fm](QStringView text) { return int64_t(fm.horizontalAdvance(text.toString())); };
    const auto place = [&](int64_t t) -> int64_t {
        // Placed as textLeft places a text, from the width measured once.
        const DrawnLook &c = grid_.cells().look(column);
        switch (c.align) {
        case SingleLineGridWidget::AlignCenter: return (width - t) / 2 + c.alignOffset;
        case SingleLineGridWidget::AlignRight: return width - 3 - t + c.alignOffset;
        default: return textLeft(column, cell.view().toString(), fm, width);
        }
    };
    const fw::CellBeside beside = fw::rowBeside(
        column, 0, grid_.geometry().columnCount() - 1, [this](int k) { return int64_t(grid_.geometry().columnPixelWidth(k)); },
        [this, row](int k) { return showsNothing(row, k); });
    const fw::ShownNumber number = *fw::shownNumber(cell, width, 2, measure, place, beside);
    return {number.text, int(number.left), int(number.from), int(number.to)};
}

void SingleLinePainter::drawShownLine(QPainter &p, int row, int column, const QRect &r, const ShownLine &line)
{
    const QFontMetrics fm(p.font());
    const int x = r.left() + line.left;
    const int y = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
    SingleLineGridWidget::Owner *const owner = grid_.owner();
    const bool own = owner && [&] {
        p.save();
        p.translate(r.topLeft());
        const bool done = owner->paintCellText(p, row, column, line.text, x - r.left(), y - r.top());
        p.restore();
        return done;
    }();
    if (!own)
        p.drawText(QPoint(x, y), line.text);
}

void SingleLinePainter::paint(QPainter &p, const QRect &clip, const EditedCell &edited)
{
    edited_ = edited;
    p.fillRect(clip, Qt::white);
    const SingleLineGeometry &at = grid_.geometry();
    const int columns = at.columnCount(), rowHeight = at.rowHeight(), rows = grid_.cells().rowCount();
    if (columns <= 0 || rowHeight <= 0)
        return;
    const int first = grid_.scrollPosition();
    const int rowsShown = grid_.viewport()->height() / rowHeight + 1;
    // Columns that meet the painted area only.
    const int xFrom = clip.left() + at.scrollX(), xTo = clip.right() + at.scrollX();
    const int c0 = at.columnAt(xFrom);
    for (int i = 0; i <= rowsShown; ++i) {
        const int row = first + i;
        const QRect rowRect(0, i * rowHeight, grid_.viewport()->width(), rowHeight);
        if (!rowRect.intersects(clip))
            continue;
        // The empty rows below the last one get their backgrounds too.
        int c1 = c0;
        for (int c = c0; c < columns && at.columnLeft(c) <= xTo; ++c) {
            paintCell(p, row, c, at.cellRect(row, c), row < rows);
            c1 = c;
        }
        if (row < rows)
            paintNumbersOverEmptyCells(p, row, c0, c1);
    }
}

void SingleLinePainter::paintNumbersOverEmptyCells(QPainter &p, int row, int c0, int c1)
{
    // Over the cells painted, so that neither their backgrounds nor their borders cover them; a
    // number from a cell outside the painted part may reach into it.
    const auto [from, to] = fw::columnsReaching(c0, c1, grid_.geometry().columnCount(), [this, row](int k) { return showsNothing(row, k); });
    if (from < c0)
        spilling_.push_back(from);
    if (to > c1)
        spilling_.push_back(to);
    for (const int c : spilling_) {
        // A text longer than any number drawn whole is not read again here.
        const model::CellView text = grid_.cells().table().textView(row, c);
        if (isEdited(row, c) || text.size() > fw::kMostShownDigits)
            continue;
        const QFont font = cellFont(grid_.cells().look(c).styles);
        const ShownLine line = shownLine(row, c, QFontMetrics(font));
        if (!line.spills(grid_.geometry().columnPixelWidth(c)))
            continue;
        const QRect r = grid_.geometry().cellRect(row, c);
        p.save();
        p.setClipRect(QRect(r.left() + line.from, r.top(), line.to - line.from, r.height()));
        p.setFont(font);
        p.setPen(Qt::black);
        drawShownLine(p, row, c, r, line);
        p.restore();
    }
    spilling_.clear();
}

void SingleLinePainter::paintCell(QPainter &p, int row, int column, const QRect &r, bool realRow)
{
    if (r.width() <= 0)
        return;
    p.save();
    p.setClipRect(r);
    p.translate(r.topLeft());
    SingleLineGridWidget::Owner *const owner = grid_.owner();
    const bool painted = owner && owner->paintCellBackground(p, row, column);
    if (!painted && realRow && row == grid_.listIndex())
        p.fillRect(QRect(0, 0, r.width(), r.height()), grid_.palette().color(QPalette::Highlight));
    p.restore();
    if (!realRow)
        return;
    const DrawnLook &c = grid_.cells().look(column);
    p.save();
    p.setClipRect(r);
    const QFont font = cellFont(c.styles);
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics fm(font);
    if (c.type == SingleLineGridWidget::TypeCheckbox) {
        const int box = std::min(12, r.height() - 4);
        const QRect b(r.left() + 3, r.top() + (r.height() - box) / 2, box, box);
        p.fillRect(b, Qt::white);
        p.drawRect(b.adjusted(0, 0, -1, -1));
        if (grid_.cells().table().check(row, column)) {
            QPen pen(Qt::black, 2);
            p.setPen(pen);
            p.drawLine(b.left() + 2, b.center().y(), b.center().x() - 1, b.bottom() - 2);
            p.drawLine(b.center().x() - 1, b.bottom() - 2, b.right() - 2, b.top() + 2);
            p.setPen(Qt::black);
        }
    }
    if (!isEdited(row, column)) {
        // A number running over the empty cells beside it is drawn after the row's cells.
        const ShownLine line = shownLine(row, column, fm);
        if (line.spills(r.width()))
            spilling_.push_back(column);
        else
            drawShownLine(p, row, column, r, line);
    }
    p.restore();
    // Borders along the right and bottom edges.
    auto line = [&p](int code, QPoint a, QPoint b, bool vertical) {
        QPen pen(QColor(160, 160, 160));
        switch (code) {
        case SingleLineGridWidget::BorderDotted: pen.setStyle(Qt::DotLine); break;
        case SingleLineGridWidget::BorderThinSolid: break;
        case SingleLineGridWidget::BorderThickSolid: pen.setWidth(2); pen.setColor(Qt::black); break;
        case SingleLineGridWidget::BorderDouble: {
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
