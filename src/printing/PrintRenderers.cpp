#include "printing/PrintRenderers.h"

#include "common/Globals.h"

#include <algorithm>
#include <cstdint>

namespace printing {

namespace {

const QColor kBlack(0, 0, 0);

// The text a cell prints: a check-box cell prints its state as a word.
QString cellText(const PrintSource &src, int r, int c)
{
    if (src.kind(c) == 1)
        return Globals::gConvBS(src.check(r, c), true);
    return src.text(r, c);
}

QString integerPart(const QString &s)
{
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    return dot < 0 ? s : s.left(dot);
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
                const QString heading = src.heading(c);
                scratch.DrawString(heading, 0, 15);
                const int t = int(scratch.StringWidth(heading));
                if (t < w) {
                    const int left = int((x + m) + w / 2.0 - t / 2.0 - m);
                    strip->DrawPicture(scratch, left, 0, t, 20, 0, 0, t, 20);
                } else {
                    const int v = w - 2 * m;
                    const int s = int((t - v) / 2.0);
                    strip->DrawPicture(scratch, x + m, 0, v, 20, s, 0, v, 20);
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

// Copies a cell's line from its scratch picture into the rows picture where the column's
// alignment puts it, cut to what the column shows.
void copyAligned(PrintPicture &rows, const PrintPicture &scratch, const PrintSource &src, size_t ci,
                 const QString &text, int x, int y, int w, int h, int lim)
{
    const int m = src.hMargin;
    const int t = int(scratch.StringWidth(text));
    switch (src.align(int(ci))) {
    case 0:
        if (t + m < w)
            rows.DrawPicture(scratch, x + m, y, lim, h, 0, 0, lim, h);
        else
            rows.DrawPicture(scratch, x + m, y, w - 10, h, 0, 0, w - 10, h);
        break;
    case 1:
        if (t < w) {
            const int left = int((x + m) + w / 2.0 - t / 2.0 - m);
            rows.DrawPicture(scratch, left, y, t, h, 0, 0, t, h);
        } else {
            const int s = int((t - (w - 2 * m)) / 2.0);
            rows.DrawPicture(scratch, x + m, y, w - 2 * m, h, s, 0, w - 2 * m, h);
        }
        break;
    case 2:
        if (t + 2 * m < w)
            rows.DrawPicture(scratch, x + w - m - t, y, w, h, 0, 0, w, h);
        else
            rows.DrawPicture(scratch, x + m, y, w, h, t - w + 2 * m, 0, w, h);
        break;
    case 3:
        if (t + 2 * m < w) {
            const int i = int(scratch.StringWidth(integerPart(text)));
            int d = x + w - 2 * m + src.periodOffset[ci] - i;
            if (d < x + m)
                d = x + m;
            rows.DrawPicture(scratch, d, y, lim, h, 0, 0, lim, h);
        } else {
            rows.DrawPicture(scratch, x + m, y, w - 2 * m, h, t - w + 2 * m, 0, w - 2 * m, h);
        }
        break;
    default:
        break;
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
    int y = 0;
    for (int r = std::max(0, firstRow); r <= lastRow && r < src.rowCount; ++r) {
        const int h = src.rowHeight[size_t(r)];
        int x = xOrigin;
        for (int c = std::max(0, firstColumn); c < src.columnCount; ++c) {
            const int w = src.width[size_t(c)];
            if (x <= widthLimit) {
                if (w > 0 && h > 0) {
                    const size_t ci = size_t(c);
                    const bool box = src.kind(c) == 1;
                    const QString text = cellText(src, r, c);
                    // Each line of a cell goes on its own line, placed by the column's
                    // alignment as a text of its own, as quality-first places it.
                    const QStringList lines = box ? QStringList{text} : text.split(QChar(13));
                    for (qsizetype li = 0; li < lines.size(); ++li) {
                        const QString &line = lines[li];
                        if (line.isEmpty())
                            continue;
                        const int lineBase = baseline + int(src.fontSize() * li + 3 * li);
                        if (lineBase - src.fontSize() >= h)
                            break; // below the row: cut off by its height
                        PrintPicture scratch(widthLimit, h);
                        scratch.setTextFont(src.font());
                        scratch.setTextSize(src.fontSize());
                        scratch.setBold(!box && src.bold(c));
                        scratch.setItalic(!box && src.italic(c));
                        scratch.setUnderline(!box && src.underline(c));
                        scratch.setForeColor(src.color(c));
                        scratch.DrawString(line, 0, lineBase);
                        copyAligned(*rows, scratch, src, ci, line, x, y, w, h, widthLimit);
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
                const QString heading = src.heading(c);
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

void PrintFileQList(PrintGraphics &g, const PrintSource &src, int firstRow, int lastRow,
                    int firstColumn, int /*xOrigin*/, int widthLimit, int /*height*/, bool frames)
{
    const int m = src.hMargin;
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
                    if (src.kind(c) == 1) {
                        g.setBold(false);
                        g.setItalic(false);
                        g.setUnderline(false);
                        g.DrawString(Globals::gConvBS(src.check(r, c), true), 45 + x + m, base);
                    } else {
                        g.setBold(src.bold(c));
                        g.setItalic(src.italic(c));
                        g.setUnderline(src.underline(c));
                        const QStringList lines = src.text(r, c).split(QChar(13));
                        for (qsizetype i = 0; i < lines.size(); ++i) {
                            const QString &line = lines[i];
                            if (line.isEmpty())
                                continue;
                            const int s = g.textSize();
                            int p;
                            switch (src.align(c)) {
                            case 1: p = x + m + int((w - g.StringWidth(line)) / 2.0); break;
                            case 2: p = x + m + int(w - g.StringWidth(line)) - 4; break;
                            case 3:
                                p = x + m + 13 - src.periodOffset[ci]
                                    - int(g.StringWidth(integerPart(line)));
                                break;
                            default: p = x + m; break;
                            }
                            g.DrawString(line, 45 + p, base + int(s * i + 3 * i));
                        }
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
