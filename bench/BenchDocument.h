#pragma once
// The documents the storage benchmarks save and open: short Japanese words, every tenth cell
// two lines (benchDocument, for a cell's surroundings), or the benchmarks' table
// (benchTableDocument, for figures of time and memory); all columns 100 wide.
#include "BenchTable.h"
#include "docfile/DocumentFile.h"

#include <QChar>
#include <QString>

#include <vector>

// A document of the benchmarks' settings (the Osaka font at 12, row heights by lines), its
// columns 100 wide and its rows 18 high, the cells empty; heading(c) names column c.
template <typename Heading>
docfile::Document benchEmptyDocument(int rows, int cols, Heading heading)
{
    docfile::Document d;
    d.pref[3] = 2;
    d.pref[5] = 100;
    d.pref[50] = 12;
    d.prefS[0] = "osaka";
    d.resize(cols, rows);
    for (int c = 0; c < cols; ++c) {
        d.headings[c] = heading(c);
        docfile::ColumnInfo ci;
        ci.width = 100;
        d.rinfo[c] = ci.pack();
    }
    for (int r = 0; r < rows; ++r)
        d.rowHeights[r] = 18;
    return d;
}

inline docfile::Document benchDocument(int rows, int cols)
{
    static const char16_t *words[] = {u"東京", u"大阪", u"名古屋", u"札幌", u"福岡", u"横浜",
                                      u"神戸", u"京都", u"仙台", u"広島"};
    docfile::Document d = benchEmptyDocument(rows, cols, [](int c) { return QString("見出し%1").arg(c + 1); });
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            QString t = QString::fromUtf16(words[(r * 7 + c * 3) % 10]);
            if ((r + c) % 10 == 0)
                t += QChar(13) + QString::fromUtf16(words[(r + c) % 10]);
            d.cells[qsizetype(r) * cols + c] = t;
        }
    return d;
}

// The benchmarks' table (BenchTable.h: the real list, or the old cyclic table) as a document:
// its headings, rows 1 on, as the document above; the columns named (by their number), or the
// first cols of them.
inline docfile::Document benchTableDocument(int rows, int cols, const std::vector<int> &fields = {})
{
    const auto field = [&](int c) { return c < int(fields.size()) ? fields[size_t(c)] : c; };
    const auto heading = [&](int c) { return benchTableHeading(field(c)); };
    docfile::Document d = benchEmptyDocument(rows, cols, heading);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            d.cells[qsizetype(r) * cols + c] = benchTableField(r + 1, field(c));
    return d;
}

// A huge cell's text: the lines numbered "0000000001 " on, each padded to 49 characters,
// separated by carriage returns.
inline QString hugeLines(int lines)
{
    QString huge;
    huge.reserve(qsizetype(lines) * 50);
    const QString pad(38, QLatin1Char('a'));
    for (int i = 0; i < lines; ++i) {
        if (i)
            huge += QLatin1Char('\r');
        huge += QStringLiteral("%1 ").arg(i + 1, 10, 10, QLatin1Char('0'));
        huge += pad;
    }
    return huge;
}
