#pragma once
// The document the storage benchmarks save and open: short Japanese words, every tenth cell
// two lines, all columns 100 wide.
#include "docfile/DocumentFile.h"

#include <QChar>
#include <QString>

inline docfile::Document benchDocument(int rows, int cols)
{
    static const char16_t *words[] = {u"東京", u"大阪", u"名古屋", u"札幌", u"福岡", u"横浜",
                                      u"神戸", u"京都", u"仙台", u"広島"};
    docfile::Document d;
    d.pref[3] = 2;
    d.pref[5] = 100;
    d.pref[50] = 12;
    d.prefS[0] = "osaka";
    d.resize(cols, rows);
    for (int c = 0; c < cols; ++c) {
        d.headings[c] = QString("見出し%1").arg(c + 1);
        docfile::ColumnInfo ci;
        ci.width = 100;
        d.rinfo[c] = ci.pack();
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            QString t = QString::fromUtf16(words[(r * 7 + c * 3) % 10]);
            if ((r + c) % 10 == 0)
                t += QChar(13) + QString::fromUtf16(words[(r + c) % 10]);
            d.cells[qsizetype(r) * cols + c] = t;
        }
        d.rowHeights[r] = 18;
    }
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
