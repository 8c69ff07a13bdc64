// Drawing the list box: the cells' fonts, where their texts stand, and painting.
#include "grid/SingleLineGridWidget.h"
#include "grid/SingleLineGridWidgetPrivate.h"
#include "grid/ShownCellText.h"
#include "fw/ShownNumber.h"

#include "fw/Fonts.h"
#include "model/CellView.h"
#include "model/RowTable.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <limits>


using namespace singleline;

QFont SingleLineGridWidget::cellFont(uint8_t f) const
{
    return fw::fontFor(fontName_, fontSize_, f & kBold, f & kItalic, f & kUnderline);
}

int SingleLineGridWidget::textLeft(int /*row*/, int column, const QString &text, const QFontMetrics &fm, int width) const
{
    const DrawnLook &c = look(column);
    int x;
    switch (c.align) {
    case AlignCenter: x = (width - fm.horizontalAdvance(text)) / 2; break;
    case AlignRight: x = width - 3 - fm.horizontalAdvance(text); break;
    case AlignDecimal: {
        // The point stands where the offset puts it; a number whose digits before the point do
        // not fit shows from its first digit, as a wide text does, never cut at its start.
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        const int64_t at = int64_t(width) - 4 + c.alignOffset - fm.horizontalAdvance(dot < 0 ? text : text.left(dot));
        return int(std::clamp<int64_t>(at, 2, INT32_MAX));
    }
    default:
        // A check box stands at the left; the text follows it.
        x = c.type == TypeCheckbox ? 3 + std::min(12, rowHeight_ - 4) + 3 : 2;
        break;
    }
    return x + c.alignOffset;
}

int SingleLineGridWidget::characterAt(int row, int column, int x) const
{
    if (!inside(row, column))
        return 0;
    const DrawnLook &c = look(column);
    const int width = widths_[size_t(column)];
    // Only the part of the text the cell draws is laid out, placed as it is drawn: the click
    // finds the character it fell on whatever part the alignment puts in the cell, and a text of
    // millions of characters costs what the cell shows.
    const ShownCellText shown(table_.textView(row, column), c.align, width);
    const fw::LinePiece part{shown.from(), shown.text().size()};
    const QString text = shown.text().toString();
    const QFont font = cellFont(c.styles);
    const int left = textLeft(row, column, text, QFontMetrics(font), width);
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

bool SingleLineGridWidget::showsNothing(int row, int column) const
{
    if (look(column).type == TypeCheckbox)
        return false;
    if (row == editRow_ && column == editColumn_ && !closing_)
        return editorShowsNothing();
    return table_.textView(row, column).isEmpty();
}

SingleLineGridWidget::ShownLine SingleLineGridWidget::shownLine(int row, int column, const QFontMetrics &fm) const
{
    const model::CellView view = table_.textView(row, column);
    const int width = widths_[size_t(column)];
    // A text longer than any number drawn whole is laid out only in the part that can show.
    if (view.size() > fw::kMostShownDigits || !fw::readsAsAmount(model::CellUtf16(view))) {
        const QString text = ShownCellText(view, look(column).align, width).text().toString();
        return {text, textLeft(row, column, text, fm, width), 0, width};
    }
    const model::CellUtf16 cell(view);
    const auto measure = [&fm](QStringView text) { return int64_t(fm.horizontalAdvance(text.toString())); };
    const auto place = [&](int64_t t) -> int64_t {
        // Placed as textLeft places a text, from the width measured once.
        const DrawnLook &c = look(column);
        switch (c.align) {
        case AlignCenter: return (width - t) / 2 + c.alignOffset;
        case AlignRight: return width - 3 - t + c.alignOffset;
        default: return textLeft(row, column, cell.view().toString(), fm, width);
        }
    };
    const fw::CellBeside beside = fw::rowBeside(
        column, 0, columns_ - 1, [this](int k) { return int64_t(widths_[size_t(k)]); },
        [this, row](int k) { return showsNothing(row, k); });
    const fw::ShownNumber number = *fw::shownNumber(cell, width, 2, measure, place, beside);
    return {number.text, int(number.left), int(number.from), int(number.to)};
}

void SingleLineGridWidget::drawShownLine(QPainter &p, int row, int column, const QRect &r, const ShownLine &line)
{
    const QFontMetrics fm(p.font());
    const int x = r.left() + line.left;
    const int y = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
    const bool own = owner_ && [&] {
        p.save();
        p.translate(r.topLeft());
        const bool done = owner_->paintCellText(p, row, column, line.text, x - r.left(), y - r.top());
        p.restore();
        return done;
    }();
    if (!own)
        p.drawText(QPoint(x, y), line.text);
}

void SingleLineGridWidget::paintEvent(QPaintEvent *e)
{
    QPainter p(viewport());
    const QRect clip = e->rect();
    p.fillRect(clip, Qt::white);
    if (columns_ <= 0 || rowHeight_ <= 0)
        return;
    const int first = scrollPosition();
    const int rowsShown = viewport()->height() / rowHeight_ + 1;
    // Columns that meet the painted area only.
    const int xFrom = clip.left() + scrollX_, xTo = clip.right() + scrollX_;
    int c0 = int(std::upper_bound(lefts_.begin() + 1, lefts_.end(), xFrom) - lefts_.begin()) - 1;
    c0 = std::max(0, c0);
    for (int i = 0; i <= rowsShown; ++i) {
        const int row = first + i;
        const QRect rowRect(0, i * rowHeight_, viewport()->width(), rowHeight_);
        if (!rowRect.intersects(clip))
            continue;
        // The empty rows below the last one get their backgrounds too.
        int c1 = c0;
        for (int c = c0; c < columns_ && lefts_[size_t(c)] <= xTo; ++c) {
            paintCell(p, row, c, cellRect(row, c), row < listCount());
            c1 = c;
        }
        if (row < listCount())
            paintNumbersOverEmptyCells(p, row, c0, c1);
    }
}

void SingleLineGridWidget::paintNumbersOverEmptyCells(QPainter &p, int row, int c0, int c1)
{
    // Over the cells painted, so that neither their backgrounds nor their borders cover them; a
    // number from a cell outside the painted part may reach into it.
    const auto [from, to] = fw::columnsReaching(c0, c1, columns_, [this, row](int k) { return showsNothing(row, k); });
    if (from < c0)
        spilling_.push_back(from);
    if (to > c1)
        spilling_.push_back(to);
    for (const int c : spilling_) {
        // A text longer than any number drawn whole is not read again here.
        const model::CellView text = table_.textView(row, c);
        if ((row == editRow_ && c == editColumn_) || text.size() > fw::kMostShownDigits)
            continue;
        const QFont font = cellFont(look(c).styles);
        const ShownLine line = shownLine(row, c, QFontMetrics(font));
        if (!line.spills(widths_[size_t(c)]))
            continue;
        const QRect r = cellRect(row, c);
        p.save();
        p.setClipRect(QRect(r.left() + line.from, r.top(), line.to - line.from, r.height()));
        p.setFont(font);
        p.setPen(Qt::black);
        drawShownLine(p, row, c, r, line);
        p.restore();
    }
    spilling_.clear();
}

void SingleLineGridWidget::paintCell(QPainter &p, int row, int column, const QRect &r, bool realRow)
{
    if (r.width() <= 0)
        return;
    p.save();
    p.setClipRect(r);
    p.translate(r.topLeft());
    bool painted = owner_ && owner_->paintCellBackground(p, row, column);
    if (!painted && realRow && row == listIndex_)
        p.fillRect(QRect(0, 0, r.width(), r.height()), palette().color(QPalette::Highlight));
    p.restore();
    if (!realRow)
        return;
    const DrawnLook &c = look(column);
    p.save();
    p.setClipRect(r);
    const QFont font = cellFont(c.styles);
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics fm(font);
    if (c.type == TypeCheckbox) {
        const int box = std::min(12, r.height() - 4);
        const QRect b(r.left() + 3, r.top() + (r.height() - box) / 2, box, box);
        p.fillRect(b, Qt::white);
        p.drawRect(b.adjusted(0, 0, -1, -1));
        if (table_.check(row, column)) {
            QPen pen(Qt::black, 2);
            p.setPen(pen);
            p.drawLine(b.left() + 2, b.center().y(), b.center().x() - 1, b.bottom() - 2);
            p.drawLine(b.center().x() - 1, b.bottom() - 2, b.right() - 2, b.top() + 2);
            p.setPen(Qt::black);
        }
    }
    if (!(row == editRow_ && column == editColumn_)) {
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
