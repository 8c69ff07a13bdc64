#include "printing/PrintRenderers.h"

#include "model/ColumnLooks.h"
#include "model/ValueCodes.h"
#include "fw/ShownNumber.h"
#include "fw/ShownText.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cstdint>

namespace printing {

namespace {

const QColor kBlack(0, 0, 0);

QString integerPart(const QString &s)
{
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    return dot < 0 ? s : s.left(dot);
}

// A cell's text is drawn a line at a time, each line at most as far down as it can show and
// each only in the part its room across can show: a cell may hold a million lines, or one line
// of millions of characters, of which a sheet shows a few dozen lines of a few hundred
// characters. Line i (from 0) has its baseline i line heights (PrintSource::lineHeight) below the
// first's, and its glyphs reach at most about twice the size above it.
int64_t glyphReach(int size)
{
    return 2 * int64_t(std::max(size, 12));
}

// The most characters of a line that room units across can show in the text state's font.
qsizetype shownChars(int64_t room, const TextState &state)
{
    return fw::shownChars(room, QFontMetricsF(fontOf(state)));
}

// The part of a line that room units across show, whole when it is short.
QString shownPart(QStringView line, fw::ShownEnd which, int64_t room, const TextState &state)
{
    if (line.size() <= fw::kAlwaysShownChars)
        return line.toString();
    const fw::LinePiece piece = fw::shownPiece(line, shownChars(room, state), which);
    return line.mid(piece.from, piece.length).toString();
}

// Quality-first draws texts unclipped: one may show across the whole sheet (60 units wider than
// the printable width) on either side of its column, or anywhere along a column wider than the
// sheet, which the sheets show a printable width at a time.
int64_t sheetRoom(int columnWidth, int widthLimit)
{
    return int64_t(columnWidth) + 2 * (int64_t(widthLimit) + 60);
}

// How a line of cell (r, c), whose column starts at strip position x, shows when it is a number
// (fw::shownNumber): the cells beside it that it may run over are the ones of its row that the
// sheet draws empty. A column left of the strip's first, or one past the width limit, is the
// sheet's edge.
fw::CellBeside printedBeside(const PrintSource &src, int r, int c, int64_t x, int firstColumn, int widthLimit)
{
    const auto widthOf = [&src](int k) { return int64_t(src.width[size_t(k)]); };
    const auto showsNothing = [&src, r, c, x, widthLimit](int k) {
        int64_t at = x;
        for (int i = c; i < k; ++i)
            at += src.width[size_t(i)];
        return at <= widthLimit && src.kind(k) != model::ColumnKind::CheckBox && src.textView(r, k).isEmpty();
    };
    return fw::rowBeside(c, std::max(0, firstColumn), src.columnCount - 1, widthOf, showsNothing);
}

std::optional<fw::ShownNumber> printedNumber(const PrintSource &src, const PrintGraphics &g, int r, int c,
                                             QStringView line, int64_t x, int firstColumn, int widthLimit,
                                             const fw::LinePlace &place)
{
    const auto measure = [&g](QStringView text) { return int64_t(g.StringWidth(text.toString())); };
    return fw::shownNumber(line, src.width[size_t(c)], src.hMargin, measure, place,
                           printedBeside(src, r, c, x, firstColumn, widthLimit));
}

// Where a text of cell (r, c) may show across the strip: its column and the cells of its row
// beside it that the sheet draws empty, up to the first that shows something (see
// printedNumber), in strip positions.
std::pair<int64_t, int64_t> printedReach(const PrintSource &src, int r, int c, int64_t x, int firstColumn, int widthLimit)
{
    const fw::CellBeside beside = printedBeside(src, r, c, x, firstColumn, widthLimit);
    int64_t from = x, to = x + src.width[size_t(c)];
    for (int step = -1; c + step >= 0; --step) {
        const int64_t w = beside(step);
        if (w < 0)
            break;
        from -= w;
    }
    for (int step = 1; c + step < src.columnCount; ++step) {
        const int64_t w = beside(step);
        if (w < 0)
            break;
        to += w;
    }
    return {from, to};
}

// A picture wide enough for every column from the first one on, placed from the x origin: a
// later strip's columns stand right of the whole width by the x origin.
int pictureWidth(const PrintSource &src, int firstColumn, int xOrigin)
{
    int64_t w = int64_t(xOrigin) + 1;
    for (int c = std::max(0, firstColumn); c < src.columnCount; ++c)
        w += std::max<int32_t>(0, src.width[size_t(c)]);
    return int(std::clamp<int64_t>(w, int64_t(src.totWidth) + 1, INT32_MAX / 2));
}

} // namespace

void PrintFileDotLine(PrintGraphics &g, int x, int y, int w, int h)
{
    g.DrawDots(x, y, w, h);
}

std::unique_ptr<PrintPicture> PrintFileLHeader(const PrintSource &src, int firstColumn,
                                               int xOrigin, int widthLimit, bool frames)
{
    auto strip = std::make_unique<PrintPicture>(pictureWidth(src, firstColumn, xOrigin), 20);
    const int m = src.hMargin;
    int x = xOrigin;
    for (int c = std::max(0, firstColumn); c < src.columnCount; ++c) {
        const int w = src.width[size_t(c)];
        if (x <= widthLimit) {
            if (w > 0) {
                PrintPicture scratch(widthLimit + 1, 20);
                scratch.setTextFont(QStringLiteral("osaka"));
                scratch.setTextSize(12);
                scratch.setForeColor(kBlack);
                // A heading wider than its column shows its middle, drawn far enough left in
                // the scratch picture (as wide as the sheet) for that part to lie inside it.
                const QString heading = shownPart(src.heading(c), fw::ShownEnd::Middle, w, scratch.state);
                const int t = int(scratch.StringWidth(heading));
                if (t < w) {
                    scratch.DrawString(heading, 0, 15);
                    const int left = int((x + m) + w / 2.0 - t / 2.0 - m);
                    strip->DrawPicture(scratch, left, 0, t, 20, 0, 0, t, 20);
                } else {
                    const int v = w - 2 * m;
                    const int s = int((t - v) / 2.0);
                    const int shift = std::max(0, s);
                    scratch.DrawString(heading, -shift, 15);
                    strip->DrawPicture(scratch, x + m, 0, v, 20, s - shift, 0, v, 20);
                }
            }
            if (frames) {
                strip->setForeColor(kBlack);
                PrintFileDotLine(*strip, x, 0, w, 20);
            }
        }
        x += w;
    }
    return strip;
}

namespace {

// Draws a cell's line in its scratch picture and copies it into the rows picture where the
// column's alignment puts it, cut to what the column shows. The scratch picture is only as wide
// as the sheet: a line shown from a point further in (its middle or its end, when it is wider
// than its column) is drawn that far left of the scratch's left edge, so that the part copied
// lies inside it.
void copyAligned(PrintPicture &rows, PrintPicture &scratch, const PrintSource &src, size_t ci,
                 const QString &text, int lineBase, int x, int y, int w, int h, int lim)
{
    const int m = src.hMargin;
    const int t = int(scratch.StringWidth(text));
    int dx, dw, sx = 0, sw;
    switch (src.align(int(ci))) {
    case model::CellAlign::Left:
        dx = x + m;
        dw = sw = t + m < w ? lim : w - 10;
        break;
    case model::CellAlign::Centre:
        if (t < w) {
            dx = int((x + m) + w / 2.0 - t / 2.0 - m);
            dw = sw = t;
        } else {
            dx = x + m;
            dw = sw = w - 2 * m;
            sx = int((t - (w - 2 * m)) / 2.0);
        }
        break;
    case model::CellAlign::Right:
        dx = t + 2 * m < w ? x + w - m - t : x + m;
        dw = sw = w;
        if (t + 2 * m >= w)
            sx = t - w + 2 * m;
        break;
    case model::CellAlign::DecimalPoint: {
        // The point stands where the column puts it. A text whose part before the point does not
        // fit left of it starts at the margin, from its first character, as the grids show it: a
        // number cut at its start would read as another amount. What does not fit is cut at the
        // right margin instead.
        const int i = int(scratch.StringWidth(integerPart(text)));
        dx = std::max(x + w - 2 * m + src.periodOffset[ci] - i, x + m);
        dw = sw = t + 2 * m < w ? lim : std::max(0, x + w - m - dx);
        break;
    }
    default:
        return;
    }
    const int shift = std::max(0, sx);
    scratch.DrawString(text, -shift, lineBase);
    rows.DrawPicture(scratch, dx, y, dw, h, sx - shift, 0, sw, h);
}

// Where layout-first starts a line t units wide in column ci at strip position x, as it places a
// line that fits (see copyAligned).
int64_t layoutFirstPlace(const PrintSource &src, const PrintGraphics &scratch, size_t ci, QStringView line,
                         int64_t t, int x)
{
    const int m = src.hMargin;
    const int w = src.width[ci];
    switch (src.align(int(ci))) {
    case model::CellAlign::Centre:
        return int64_t((x + m) + w / 2.0 - t / 2.0 - m);
    case model::CellAlign::Right:
        return int64_t(x) + w - m - t;
    case model::CellAlign::DecimalPoint: {
        const int64_t i = int64_t(scratch.StringWidth(integerPart(line.toString())));
        return std::max<int64_t>(int64_t(x) + w - 2 * m + src.periodOffset[ci] - i, x + m);
    }
    default:
        return x + m;
    }
}

} // namespace

std::unique_ptr<PrintPicture> PrintFileLList(const PrintSource &src, int firstRow, int lastRow,
                                             int firstColumn, int xOrigin, int widthLimit,
                                             int height, bool frames)
{
    auto rows = std::make_unique<PrintPicture>(pictureWidth(src, firstColumn, xOrigin), height);
    rows->setTextFont(src.font());
    rows->setTextSize(src.fontSize());
    const int baseline = src.defaultRowHeight + 2 + src.vMargin;
    const int size = src.fontSize();
    const int64_t reach = glyphReach(size);
    int y = 0;
    for (int r = std::max(0, firstRow); r <= lastRow && r < src.rowCount; ++r) {
        const int h = src.rowHeight[size_t(r)];
        int x = xOrigin;
        for (int c = std::max(0, firstColumn); c < src.columnCount; ++c) {
            const int w = src.width[size_t(c)];
            if (x <= widthLimit) {
                if (w > 0 && h > 0) {
                    const size_t ci = size_t(c);
                    const bool box = src.kind(c) == model::ColumnKind::CheckBox;
                    // A check-box cell prints its state as a word.
                    const QString word = box ? Globals::flagToText(src.check(r, c), true) : QString();
                    // Each line of a cell goes on its own line, placed by the column's
                    // alignment as a text of its own, as quality-first places it. A line wider
                    // than its column shows its start (also at the decimal point), its middle
                    // when centred, its end when aligned right.
                    const model::CellAlign align = src.align(c);
                    const fw::ShownEnd which = align == model::CellAlign::Centre  ? fw::ShownEnd::Middle
                                               : align == model::CellAlign::Right ? fw::ShownEnd::End
                                                                                  : fw::ShownEnd::Start;
                    const model::CellUtf16 cell(box ? model::CellView() : src.textView(r, c));
                    fw::TextLines lines(box ? QStringView(word) : cell.view());
                    QStringView line;
                    for (int64_t li = 0; lines.next(line); ++li) {
                        const int64_t lineBase = baseline + int64_t(src.lineHeight) * li;
                        if (lineBase - size >= h)
                            break; // below the row: cut off by its height
                        if (y + lineBase - reach >= height)
                            break; // below the picture
                        if (line.isEmpty())
                            continue;
                        PrintPicture scratch(widthLimit, h);
                        scratch.setTextFont(src.font());
                        scratch.setTextSize(size);
                        scratch.setBold(!box && src.bold(c));
                        scratch.setItalic(!box && src.italic(c));
                        scratch.setUnderline(!box && src.underline(c));
                        scratch.setForeColor(src.color(c));
                        if (!box) {
                            const auto place = [&](int64_t t) {
                                return layoutFirstPlace(src, scratch, ci, line, t, x) - x;
                            };
                            if (const auto number = printedNumber(src, scratch, r, c, line, x, firstColumn, widthLimit, place)) {
                                // Drawn at the scratch's left edge, copied whole to where it stands.
                                const int left = int(x + number->left);
                                scratch.DrawString(number->text, 0, int(lineBase));
                                const int width = int(std::min<int64_t>(x + number->to - left, widthLimit));
                                rows->DrawPicture(scratch, left, y, width, h, 0, 0, width, h);
                                continue;
                            }
                        }
                        const QString shown = shownPart(line, which, w, scratch.state);
                        copyAligned(*rows, scratch, src, ci, shown, int(lineBase), x, y, w, h, widthLimit);
                    }
                }
                if (frames) {
                    rows->setForeColor(kBlack);
                    PrintFileDotLine(*rows, x, y, w, h);
                }
            }
            x += w;
        }
        y += h;
        if (y >= height)
            break; // nothing further down reaches the picture
    }
    return rows;
}

void PrintFileQHeader(PrintGraphics &g, const PrintSource &src, int firstColumn, int /*xOrigin*/,
                      int widthLimit, bool frames)
{
    int x = 0;
    for (int c = std::max(0, firstColumn); c < src.columnCount; ++c) {
        const int w = src.width[size_t(c)];
        if (x <= widthLimit) {
            if (w > 0) {
                g.setTextFont(QStringLiteral("osaka"));
                g.setTextSize(12);
                g.setForeColor(kBlack);
                const QString heading =
                    shownPart(src.heading(c), fw::ShownEnd::Middle, sheetRoom(w, widthLimit), g.state);
                const double t = g.StringWidth(heading);
                const int d = int((w - t) / 2.0);
                g.DrawString(heading, x + src.hMargin + 46 + d, 65);
            }
            if (frames) {
                g.setForeColor(kBlack);
                PrintFileDotLine(g, x + 45, 50, w, 20);
            }
        }
        x += w;
    }
}

namespace {

// A text cell's lines, each placed as its column aligns it, from the row's baseline down to the
// bottom of the rows area.
void PrintFileCellLines(PrintGraphics &g, const PrintSource &src, int r, int c, int firstColumn, int x, int base,
                        int widthLimit, int64_t areaBottom)
{
    const size_t ci = size_t(c);
    const int m = src.hMargin;
    const int w = src.width[ci];
    g.setBold(src.bold(c));
    g.setItalic(src.italic(c));
    g.setUnderline(src.underline(c));
    const int s = g.textSize();
    const int64_t reach = glyphReach(s);
    const int64_t room = sheetRoom(w, widthLimit);
    const model::CellUtf16 cell(src.textView(r, c));
    fw::TextLines lines(cell.view());
    QStringView line;
    for (int64_t i = 0; lines.next(line); ++i) {
        const int64_t lineBase = base + int64_t(src.lineHeight) * i;
        if (lineBase - reach >= areaBottom)
            break; // below the rows area
        if (line.isEmpty())
            continue;
        const auto place = [&](int64_t t) -> int64_t {
            switch (src.align(c)) {
            case model::CellAlign::Centre: return m + int64_t((w - double(t)) / 2.0);
            case model::CellAlign::Right: return m + (w - t) - 4;
            case model::CellAlign::DecimalPoint: return std::max<int64_t>(m, m + 13 - src.periodOffset[ci] - int64_t(g.StringWidth(integerPart(line.toString()))));
            default: return m;
            }
        };
        if (const auto number = printedNumber(src, g, r, c, line, x, firstColumn, widthLimit, place)) {
            g.DrawString(number->text, int(45 + x + number->left), int(lineBase));
            continue;
        }
        QString shown;
        int p;
        switch (src.align(c)) {
        case model::CellAlign::Centre:
            shown = shownPart(line, fw::ShownEnd::Middle, room, g.state);
            p = x + m + int((w - g.StringWidth(shown)) / 2.0);
            break;
        case model::CellAlign::Right:
            shown = shownPart(line, fw::ShownEnd::End, room, g.state);
            p = x + m + int(w - g.StringWidth(shown)) - 4;
            break;
        case model::CellAlign::DecimalPoint: {
            // The decimal point stands at its place in the column, and a line whose part before
            // the point does not fit left of it starts at the column's margin, from its first
            // character, as the grids show it: digits run off the paper or over the column to
            // the left would make another amount. A line too long shows its start and what
            // follows its point.
            qsizetype end = line.size();
            if (line.size() > fw::kAlwaysShownChars) {
                const qsizetype most = shownChars(room, g.state);
                qsizetype dot = line.indexOf(QLatin1Char('.'));
                if (dot < 0)
                    dot = line.size();
                const qsizetype last = dot > most ? most : dot + most;
                if (line.size() > last)
                    end = fw::cutAt(line, last);
            }
            shown = line.left(end).toString();
            p = std::max(x + m, x + m + 13 - src.periodOffset[ci] - int(g.StringWidth(integerPart(shown))));
            break;
        }
        default:
            shown = shownPart(line, fw::ShownEnd::Start, room, g.state);
            p = x + m;
            break;
        }
        // A text that leaves its column shows over the empty cells beside it, never over
        // another cell's text.
        if (p >= x && p + g.StringWidth(shown) <= x + w) {
            g.DrawString(shown, 45 + p, int(lineBase));
        } else {
            const auto [from, to] = printedReach(src, r, c, x, firstColumn, widthLimit);
            const QRect within(int(std::clamp<int64_t>(45 + from, INT32_MIN / 4, INT32_MAX / 4)), 0,
                               int(std::clamp<int64_t>(to - from, 0, INT32_MAX / 4)), INT32_MAX / 4);
            g.DrawStringWithin(shown, 45 + p, int(lineBase), within);
        }
    }
}

} // namespace

void PrintFileQList(PrintGraphics &g, const PrintSource &src, int firstRow, int lastRow,
                    int firstColumn, int /*xOrigin*/, int widthLimit, int height, bool frames)
{
    const int m = src.hMargin;
    // Texts are not cut at their rows or columns: a line shows wherever it falls in the rows
    // area, down to its bottom (the rows begin 70 units down; the print job cuts what is drawn
    // there), and across the sheet (see sheetRoom).
    const int64_t areaBottom = 70 + int64_t(height) + 1;
    int t = 0;
    for (int r = std::max(0, firstRow); r <= lastRow && r < src.rowCount; ++r) {
        const int h = src.rowHeight[size_t(r)];
        const int base = src.defaultRowHeight + 2 + src.vMargin + t + 70;
        int x = 0;
        for (int c = std::max(0, firstColumn); c < src.columnCount; ++c) {
            const size_t ci = size_t(c);
            const int w = src.width[ci];
            if (x <= widthLimit) {
                if (w > 0) {
                    g.setTextFont(src.font());
                    g.setTextSize(src.fontSize());
                    g.setForeColor(src.color(c));
                    if (src.kind(c) == model::ColumnKind::CheckBox) {
                        g.setBold(false);
                        g.setItalic(false);
                        g.setUnderline(false);
                        g.DrawString(Globals::flagToText(src.check(r, c), true), 45 + x + m, base);
                    } else {
                        PrintFileCellLines(g, src, r, c, firstColumn, x, base, widthLimit, areaBottom);
                    }
                }
                if (frames) {
                    g.setForeColor(kBlack);
                    PrintFileDotLine(g, 45 + x, t + 70, w, h);
                }
            }
            x += w;
        }
        t += h;
    }
    g.setTextFont(QStringLiteral("osaka"));
    g.setTextSize(9);
    g.setBold(false);
    g.setItalic(false);
    g.setUnderline(false);
    g.setForeColor(kBlack);
}

} // namespace printing
