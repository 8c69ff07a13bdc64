// The multi-line grid's painter: the off-screen picture of the visible area and the cells in it.
//
// The picture holds the drawn table for the content rectangle that the control shows (its
// top-left is the scroll offset at the time it was made). Every pixel of it is what a picture of
// the whole table would hold at that place: white, the cells, the grid lines. When the picture is
// shown at other offsets or the control changed size, the part it already holds is moved and only
// the uncovered strips are painted, so scrolling costs the newly shown rows.
#include "grid/MultiLinePainter.h"

#include "fw/Graphics.h"
#include "fw/ShownNumber.h"
#include "fw/ShownText.h"
#include "grid/GridPictures.h"
#include "grid/MultiLineGridWidget.h"
#include "model/ColumnTable.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

QRect toPicture(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t px, int64_t py)
{
    return QRect(int(x0 - px), int(y0 - py), int(x1 - x0), int(y1 - y0));
}

} // namespace

void MultiLinePainter::cover(const EditedCell &edited)
{
    edited_ = edited;
    picture_.cover(grid_.width(), grid_.height(), grid_.geometry().scrollX(), grid_.geometry().scrollY(),
                   [this](int64_t x0, int64_t y0, int64_t x1, int64_t y1) { paintRegion(x0, y0, x1, y1); });
}

void MultiLinePainter::show(fw::Graphics &g, const EditedCell &edited)
{
    cover(edited);
    g.DrawPicture(picture_.image(), 0, 0);
    g.setForeColor(borderColour_);
    g.DrawLine(0, 0, grid_.width(), 0);
    picture_.countBlit();
}

void MultiLinePainter::paintRegion(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    if (!picture_.valid() || x0 >= x1 || y0 >= y1)
        return;
    QPainter p(&picture_.image());
    p.fillRect(picture_.inPicture(x0, y0, x1, y1), Qt::white);
    // Nothing lies outside the table's picture (the larger of the table and the control).
    const int64_t pw = std::max<int64_t>(grid_.geometry().totalWidth(), grid_.width());
    const int64_t ph = std::max<int64_t>(grid_.geometry().totalHeight(), grid_.height());
    const int64_t cx0 = std::max<int64_t>(x0, 0), cy0 = std::max<int64_t>(y0, 0);
    const int64_t cx1 = std::min(x1, pw), cy1 = std::min(y1, ph);
    if (cx0 >= cx1 || cy0 >= cy1)
        return;
    enterRegion(p, cx0, cy0, cx1, cy1);

    fw::Graphics g(&p, picture_.image().width(), picture_.image().height());
    const int rows = std::min(grid_.table().rows(), grid_.table().heights().size());
    const int cols = grid_.cells().columnCount();
    drawCellsIn(g, 0, 0, rows - 1, cols - 1);
    g.resize(picture_.image().width(), picture_.image().height());
    drawGridLines(g, 0, 0, grid_.table().rows() - 1, cols - 1);
    for (int r = std::max(0, grid_.table().heights().rowAt(cy0)); r < rows && grid_.table().heights().top(r) < cy1; ++r)
        drawNumbersOverEmptyCells(g, r, cx0, cx1);
    spilling_.clear();
    g.resize(picture_.image().width(), picture_.image().height());
}

void MultiLinePainter::enterRegion(QPainter &p, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    p.setClipRect(picture_.inPicture(x0, y0, x1, y1));
    p.translate(double(-picture_.left()), double(-picture_.top()));
    regX0_ = x0;
    regY0_ = y0;
    regX1_ = x1;
    regY1_ = y1;
}

void MultiLinePainter::drawCellsIn(fw::Graphics &g, int row1, int column1, int row2, int column2)
{
    for (int r = std::max(row1, grid_.table().heights().rowAt(regY0_)); r <= row2; ++r) {
        if (grid_.table().heights().top(r) >= regY1_)
            break;
        for (int c = column1; c <= column2; ++c) {
            const int64_t left = grid_.geometry().columnLeft(c), wc = grid_.geometry().columnWidth(c);
            if (wc <= 0 || left >= regX1_ || left + wc <= regX0_)
                continue;
            drawCellOn(g, r, c);
        }
    }
}

void MultiLinePainter::repaint(const EditedCell &edited, bool full, int row1, int column1, int row2, int column2)
{
    edited_ = edited;
    picture_.countRepaint();
    if (full) {
        picture_.remake(grid_.width(), grid_.height(), grid_.geometry().scrollX(), grid_.geometry().scrollY());
        if (picture_.valid())
            paintRegion(picture_.left(), picture_.top(), picture_.left() + picture_.image().width(),
                        picture_.top() + picture_.image().height());
        return;
    }
    // A block: only the part inside the table means anything.
    row1 = std::max(row1, 0);
    column1 = std::max(column1, 0);
    row2 = std::min(row2, std::min(grid_.table().rows(), grid_.table().heights().size()) - 1);
    column2 = std::min(column2, grid_.cells().columnCount() - 1);
    if (row1 > row2 || column1 > column2)
        return;
    cover(edited);
    if (!picture_.valid())
        return;
    int64_t x = 0, y = 0, w = 0, h = 0;
    blockRect(row1, column1, row2, column2, x, y, w, h);

    const int64_t pw = std::max<int64_t>(grid_.geometry().totalWidth(), grid_.width());
    const int64_t ph = std::max<int64_t>(grid_.geometry().totalHeight(), grid_.height());
    const int64_t cx0 = std::max<int64_t>(picture_.left(), 0), cy0 = std::max<int64_t>(picture_.top(), 0);
    const int64_t cx1 = std::min<int64_t>(picture_.left() + picture_.image().width(), pw);
    const int64_t cy1 = std::min<int64_t>(picture_.top() + picture_.image().height(), ph);
    if (cx0 >= cx1 || cy0 >= cy1)
        return;
    QPainter p(&picture_.image());
    enterRegion(p, cx0, cy0, cx1, cy1);
    fw::Graphics g(&p, picture_.image().width(), picture_.image().height());
    g.setForeColor(Qt::white);
    g.FillRect(int(x + 1), int(y + 1), int(w - 2), int(h - 1));
    drawCellsIn(g, row1, column1, row2, column2);
    g.resize(picture_.image().width(), picture_.image().height());
    drawGridLines(g, row1, column1, row2, column2);
    for (int r = std::max(row1, grid_.table().heights().rowAt(cy0)); r <= row2 && grid_.table().heights().top(r) < cy1; ++r)
        drawNumbersOverEmptyCells(g, r, std::max(grid_.geometry().columnLeft(column1), cx0),
                                  std::min(grid_.geometry().columnLeft(column2) + grid_.geometry().columnWidth(column2), cx1));
    spilling_.clear();
    g.resize(picture_.image().width(), picture_.image().height());
}

void MultiLinePainter::blockRect(int row1, int column1, int row2, int column2, int64_t &x, int64_t &y, int64_t &w,
                                 int64_t &h) const
{
    if (row1 == 0 && column1 == 0 && row2 == grid_.table().rows() - 1 && column2 == grid_.cells().columnCount() - 1) {
        x = 0;
        y = 0;
        w = grid_.width();
        h = grid_.height();
        return;
    }
    if (column1 >= 0 && column1 < grid_.cells().columnCount())
        x = grid_.geometry().columnLeft(column1);
    if (column2 >= 0 && column2 < grid_.cells().columnCount())
        w = grid_.geometry().columnLeft(column2) + grid_.geometry().columnWidth(column2) - x;
    if (row1 >= 0 && row1 < grid_.table().rows())
        y = grid_.table().heights().top(row1);
    if (row2 >= 0 && row2 < grid_.table().rows())
        h = grid_.table().heights().top(row2) + grid_.table().heights().at(row2) - y;
}

void MultiLinePainter::drawCellOn(fw::Graphics &g, int row, int column, const QString *text)
{
    const int iw = grid_.geometry().columnWidth(column) - 1, ih = grid_.table().heights().at(row) - 1;
    if (iw <= 0 || ih <= 0)
        return; // a column of width 1 or a row of height 1 has no interior
    QPainter *p = g.painter();
    p->save();
    p->translate(double(grid_.geometry().columnLeft(column)), double(grid_.table().heights().top(row) + 1));
    p->setClipRect(0, 0, iw, ih, Qt::IntersectClip);
    g.resize(iw, ih);
    setCellTextStyle(g, column);
    g.setForeColor(Qt::white);
    if (owner_)
        owner_->chooseCellBackground(g, row, column);
    g.FillRect(0, 0, iw, ih);
    if (owner_)
        owner_->chooseCellTextColour(g, row, column);
    if (grid_.cells().cellType(row, column) == model::ColumnKind::CheckBox)
        drawCheckBox(g, row, column);
    else if (!(edited_.seeThrough && row == edited_.row && column == edited_.column))
        // The cell's own text is read once the owner's handlers have run: a view of it is valid
        // until the next write, and a cell of millions of characters is not copied for a paint.
        // (Under an empty editor it shows none of it: the editor lets the cell show through.)
        drawCellText(g, row, column, text ? QStringView(*text) : model::CellUtf16(grid_.cells().cellView(row, column)).view());
    p->restore();
}

void MultiLinePainter::setCellTextStyle(fw::Graphics &g, int column) const
{
    g.setPenSize(1, 1);
    g.setTextFont(grid_.cells().textFont());
    g.setTextSize(grid_.cells().textSize());
    g.setBold(grid_.cells().columnBold(column));
    g.setItalic(grid_.cells().columnItalic(column));
    g.setUnderline(grid_.cells().columnUnderline(column));
}

bool MultiLinePainter::showsNothing(int row, int column) const
{
    if (grid_.cells().cellType(row, column) == model::ColumnKind::CheckBox)
        return false;
    if (row == edited_.row && column == edited_.column && edited_.hasEditor)
        return edited_.showsNothing;
    return grid_.cells().cellView(row, column).isEmpty();
}

void MultiLinePainter::drawNumbersOverEmptyCells(fw::Graphics &g, int row, int64_t x0, int64_t x1)
{
    // Over the cells and their grid lines, so that neither a cell's background nor a line drawn
    // after it covers a number; a number from a cell outside x0 to x1 may reach into it.
    const int cols = grid_.cells().columnCount();
    int c0 = cols, c1 = -1;
    for (int c = 0; c < cols; ++c) {
        if (grid_.geometry().columnLeft(c) < x1 && grid_.geometry().columnLeft(c) + grid_.geometry().columnWidth(c) > x0) {
            c0 = std::min(c0, c);
            c1 = c;
        }
    }
    if (c1 < 0 || x0 >= x1)
        return;
    const auto [from, to] = fw::columnsReaching(c0, c1, cols, [this, row](int k) { return showsNothing(row, k); });
    std::vector<int> columns;
    if (from < c0)
        columns.push_back(from);
    if (to > c1)
        columns.push_back(to);
    for (const auto &[r, c] : spilling_)
        if (r == row && (columns.empty() || columns.back() != c))
            columns.push_back(c);
    const int64_t top = grid_.table().heights().top(row) + 1;
    const int ih = grid_.table().heights().at(row) - 1;
    for (const int c : columns) {
        const int iw = grid_.geometry().columnWidth(c) - 1;
        if (iw <= 0 || ih <= 0 || showsNothing(row, c) || grid_.cells().cellType(row, c) == model::ColumnKind::CheckBox)
            continue;
        QPainter *p = g.painter();
        p->save();
        const int64_t left = grid_.geometry().columnLeft(c);
        p->translate(double(left), double(top));
        p->setClipRect(QRectF(double(x0 - left), 0, double(x1 - x0), ih), Qt::IntersectClip);
        g.resize(iw, ih);
        setCellTextStyle(g, c);
        if (owner_)
            owner_->chooseCellTextColour(g, row, c);
        drawCellText(g, row, c, model::CellUtf16(grid_.cells().cellView(row, c)).view(), true);
        p->restore();
    }
}

void MultiLinePainter::drawCell(const EditedCell &edited, int row, int column, const QString &text, bool onScreen,
                                bool frameShown)
{
    edited_ = edited;
    if (!picture_.valid() || row < 0 || column < 0 || row >= std::min(grid_.table().rows(), grid_.table().heights().size()) || column >= grid_.cells().columnCount())
        return;
    const int64_t pw = std::max<int64_t>(grid_.geometry().totalWidth(), grid_.width());
    const int64_t ph = std::max<int64_t>(grid_.geometry().totalHeight(), grid_.height());
    const int64_t cx0 = std::max<int64_t>(picture_.left(), 0), cy0 = std::max<int64_t>(picture_.top(), 0);
    const int64_t cx1 = std::min<int64_t>(picture_.left() + picture_.image().width(), pw);
    const int64_t cy1 = std::min<int64_t>(picture_.top() + picture_.image().height(), ph);
    const int64_t left = grid_.geometry().columnLeft(column), top = grid_.table().heights().top(row) + 1;
    const int64_t right = left + grid_.geometry().columnWidth(column) - 1, bottom = top + grid_.table().heights().at(row) - 1;
    if (cx0 >= cx1 || cy0 >= cy1 || right <= cx0 || left >= cx1 || bottom <= cy0 || top >= cy1)
        return;
    {
        QPainter p(&picture_.image());
        p.setClipRect(picture_.inPicture(cx0, cy0, cx1, cy1));
        p.translate(double(-picture_.left()), double(-picture_.top()));
        fw::Graphics g(&p, picture_.image().width(), picture_.image().height());
        drawCellOn(g, row, column, &text);
        drawNumbersOverEmptyCells(g, row, left, right + 1);
        spilling_.clear();
    }
    // The editor paints its cell straight onto the screen as well, where the picture is shown.
    if (onScreen) {
        // The canvas's top pixel row keeps the border line that every blit draws there.
        const int64_t shownTop = std::max<int64_t>(top, int64_t(grid_.geometry().scrollY()) + 1);
        if (shownTop < bottom) {
            const QRect cell =
                toPicture(left, shownTop, right, bottom, grid_.geometry().scrollX(), grid_.geometry().scrollY());
            const QRect src = picture_.inPicture(left, shownTop, right, bottom);
            fw::Graphics &sg = grid_.graphics();
            sg.painter()->drawImage(cell.topLeft(), picture_.image(), src);
            // A shown frame runs over the cells along its inner edge; it stays whole, as it
            // would after the next blit.
            if (frameShown)
                drawHighlightFrame();
            grid_.flush();
        }
    }
}

void MultiLinePainter::drawCellText(fw::Graphics &g, int row, int column, QStringView text, bool overEmptyCells)
{
    if (text.isEmpty())
        return;
    const int s = g.TextSize();
    const int W = g.Width();
    // Line i (from 1) has its baseline at s + (i - 1) * pitch, and its glyphs reach at most
    // about twice the size above it (tall accents included) and less below. Only the lines that
    // reach into the part being painted are measured and drawn: a cell may hold a million lines
    // of which a screen shows a few dozen; the lines above that part are passed over by
    // counting line breaks.
    const int64_t reach = 2 * int64_t(std::max(s, 12));
    const int64_t pitch = std::max(1, static_cast<const GridView &>(grid_).defaultRowHeight());
    int64_t clipTop = 0, clipBottom = g.Height();
    if (QPainter *p = g.painter(); p && p->hasClipping()) {
        const QRectF clip = p->clipBoundingRect();
        if (clip.isEmpty())
            return;
        clipTop = int64_t(std::floor(clip.top()));
        clipBottom = int64_t(std::ceil(clip.bottom()));
    }
    const int64_t first = std::max<int64_t>(1, (clipTop - reach + 3) / pitch);
    const int64_t last = (std::min<int64_t>(clipBottom, g.Height()) + reach + 3) / pitch + 1;
    qsizetype start = 0;
    for (int64_t i = 1; i < first; ++i) {
        const qsizetype cr = text.indexOf(QLatin1Char('\r'), start);
        if (cr < 0)
            return; // the text ends above the part painted
        start = cr + 1;
    }
    const QFont &font = g.font();
    const int decimal = decimalLeft(row, column, text, W, font);
    for (int64_t i = first; i <= last; ++i) {
        qsizetype end = text.indexOf(QLatin1Char('\r'), start);
        if (end < 0)
            end = text.size();
        const int64_t y = int64_t(s) + (i - 1) * pitch;
        // This line and the ones below lie wholly under the interior.
        if (y - reach > g.Height())
            break;
        const QStringView line = text.mid(start, end - start);
        // A number that runs over the empty cells beside its cell is drawn after the cells, in
        // a pass of its own (drawNumbersOverEmptyCells); every other line with its cell.
        if (const auto number = shownNumber(row, column, line, W, font, decimal)) {
            const bool over = number->from < 0 || number->to > W;
            if (over && !overEmptyCells && (spilling_.empty() || spilling_.back() != std::make_pair(row, column)))
                spilling_.emplace_back(row, column);
            if (over == overEmptyCells)
                g.DrawString(number->text, int(number->left), int(y));
        } else if (!overEmptyCells) {
            const LinePart part = linePart(row, column, line, W, font, decimal);
            g.DrawString(line.mid(part.from, part.length).toString(), part.left, int(y));
        }
        if (end >= text.size())
            break;
        start = end + 1;
    }
}

namespace {

// Measured as the drawing measures (whole pixels, rounded down).
int advance(const QFontMetricsF &fm, QStringView s)
{
    return s.isEmpty() ? 0 : int(std::floor(fm.horizontalAdvance(s.toString())));
}

} // namespace

int MultiLinePainter::decimalLeft(int row, int column, QStringView text, int width, const QFont &font) const
{
    if (grid_.cells().cellAlignment(row, column) != model::CellAlign::DecimalPoint)
        return 2;
    // Every line stands where the text's decimal point puts the first one.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QStringView before = dot < 0 ? text : text.left(dot);
    const int64_t room = int64_t(width) - 4 + grid_.cells().cellAlignmentOffset(row, column);
    const QFontMetricsF fm(font);
    // Text before the point longer than the room could hold puts the lines at the left edge.
    if (room <= 0 || before.size() > fw::shownChars(room, fm))
        return 2;
    return int(std::clamp<int64_t>(room - advance(fm, before), 2, INT32_MAX));
}

std::optional<fw::ShownNumber> MultiLinePainter::shownNumber(int row, int column, QStringView line, int width,
                                                             const QFont &font, int decimal) const
{
    if (!fw::readsAsAmount(line))
        return std::nullopt; // most lines: nothing more is made for them
    const QFontMetricsF fm(font);
    const model::CellAlign align = grid_.cells().cellAlignment(row, column);
    if (align != model::CellAlign::Centre && align != model::CellAlign::Right) {
        // Where a line starts does not depend on its width here: a number that fits even at the
        // font's widest character fits, and is not measured (shaping it would cost more than
        // drawing it).
        const int64_t start = align == model::CellAlign::DecimalPoint ? decimal : 2;
        if (start + line.size() * int64_t(std::ceil(fm.maxWidth())) <= width)
            return fw::ShownNumber{line.toString(), start, 0, width, false};
    }
    const auto measure = [&fm](QStringView text) { return int64_t(advance(fm, text)); };
    const auto place = [&](int64_t t) -> int64_t {
        switch (align) {
        case model::CellAlign::Centre: return (width - t) / 2;
        case model::CellAlign::Right: return width - t - 2;
        case model::CellAlign::DecimalPoint: return decimal;
        case model::CellAlign::Left: break;
        }
        return 2;
    };
    const fw::CellBeside beside = fw::rowBeside(
        column, 0, grid_.cells().columnCount() - 1, [this](int k) { return int64_t(grid_.geometry().columnWidth(k)); },
        [this, row](int k) { return showsNothing(row, k); });
    return fw::shownNumber(line, width, 2, measure, place, beside);
}

MultiLinePainter::LinePart MultiLinePainter::linePart(int row, int column, QStringView line, int width,
                                                      const QFont &font, int decimal) const
{
    const QFontMetricsF fm(font);
    const model::CellAlign align = grid_.cells().cellAlignment(row, column);
    // Right-aligned text shows its end, centred text its middle, any other its start.
    const fw::LinePiece piece = fw::shownPiece(line, fw::shownChars(width, fm),
                                               align == model::CellAlign::Right    ? fw::ShownEnd::End
                                               : align == model::CellAlign::Centre ? fw::ShownEnd::Middle
                                                                                   : fw::ShownEnd::Start);
    LinePart part{piece.from, piece.length, 2};
    switch (align) {
    case model::CellAlign::Centre:
        part.left = (width - advance(fm, line.mid(part.from, part.length))) / 2;
        break;
    case model::CellAlign::Right:
        part.left = width - advance(fm, line.mid(part.from, part.length)) - 2;
        break;
    case model::CellAlign::DecimalPoint:
        part.left = decimal;
        break;
    case model::CellAlign::Left:
        break;
    }
    return part;
}

void MultiLinePainter::drawCheckBox(fw::Graphics &g, int row, int column) const
{
    g.DrawPicture(grid_.table().checkMarks()(row, column) ? grid::checkedBox() : grid::uncheckedBox(), 4, 1);
}

MultiLinePainter::LinePart MultiLinePainter::shownLinePart(int row, int column, QStringView text, QStringView line,
                                                           int width, const QFont &font) const
{
    return linePart(row, column, line, width, font, decimalLeft(row, column, text, width, font));
}
