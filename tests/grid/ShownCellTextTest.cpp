// The shown part of a cell kept a byte a character (Latin-1, or the kana's page), widened from the
// stretch around it alone, is the part the whole text widened shows, at each alignment and around
// the sizes where the stretch begins to be cut, with characters that take no room near the cut
// (soft hyphens; the kana's voiced sound marks), in runs shorter and longer than those passed
// over uncounted.
#include "grid/ShownCellText.h"

#include <QByteArray>
#include <functional>
#include <gtest/gtest.h>

TEST(ShownCellText, APartWidenedAloneIsThePartOfTheWholeText)
{
    struct Form {
        const char *name;
        model::CellView (*view)(const QByteArray &);
        char letter0;  // the first of 26 characters that take room
        char marks[2]; // characters that take none, taken in turn
    };
    const Form forms[] = {
        {"Latin-1", [](const QByteArray &b) { return model::CellView(QLatin1String(b.constData(), b.size())); },
         'a', {char(0xAD), char(0xAD)}},
        {"kana", [](const QByteArray &b) { return model::CellView::kana(b.constData(), b.size()); },
         char(0xA2), {char(0x99), char(0x9A)}},
    };
    // Whether character i takes no room: every seventh and runs of a thousand, or all but every
    // 70 001st (runs past kMostUncounted at the start, the middle and the end).
    const std::function<bool(qsizetype)> marked[] = {
        [](qsizetype i) { return i % 7 == 3 || (i / 1000) % 9 == 4; },
        [](qsizetype i) { return i % 70001 != 0; },
    };
    for (const Form &f : forms)
        for (int m = 0; m < 2; ++m)
            for (const int width : {0, 100, 900})
                for (const qsizetype size : {qsizetype(10), qsizetype(140000), qsizetype(140001), qsizetype(600001)}) {
                    QByteArray bytes(size, 'a');
                    for (qsizetype i = 0; i < size; ++i)
                        bytes[i] = marked[m](i) ? f.marks[i % 2] : char(f.letter0 + i % 26);
                    const model::CellView cell = f.view(bytes);
                    const QString whole = cell.toString();
                    for (const int align : {0, 1, 2, 3}) {
                        const fw::LinePiece want = fw::shownPart(whole, align, width);
                        model::testing::mostWidened = 0;
                        const ShownCellText shown(cell, align, width);
                        const std::string where = QStringLiteral("%1, marks %2, width %3, size %4, align %5")
                                                      .arg(QLatin1String(f.name))
                                                      .arg(m)
                                                      .arg(width)
                                                      .arg(size)
                                                      .arg(align)
                                                      .toStdString();
                        EXPECT_EQ(shown.from(), want.from) << where;
                        EXPECT_EQ(shown.text(), QStringView(whole).sliced(want.from, want.length)) << where;
                        // Far less than the largest text widened.
                        EXPECT_LE(model::testing::mostWidened, 150000) << where;
                        const ShownCellText utf16(model::CellView(QStringView(whole)), align, width);
                        EXPECT_EQ(utf16.from(), want.from) << where;
                    }
                }
}
