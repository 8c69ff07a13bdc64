// The shown part of a cell kept a byte a character, widened from the stretch around it alone, is
// the part the whole text widened shows, at each alignment and around the sizes where the stretch
// begins to be cut.
#include "grid/ShownCellText.h"

#include <QByteArray>
#include <gtest/gtest.h>

TEST(ShownCellText, APartWidenedAloneIsThePartOfTheWholeText)
{
    for (const int width : {0, 100, 900})
        for (const qsizetype size : {qsizetype(10), qsizetype(140000), qsizetype(140001), qsizetype(600001)}) {
            // Letters with soft hyphens (which take no room) among them, runs of them too.
            QByteArray bytes(size, 'a');
            for (qsizetype i = 0; i < size; ++i)
                bytes[i] = i % 7 == 3 || (i / 1000) % 9 == 4 ? char(0xAD) : char('a' + i % 26);
            const model::CellView latin1(QLatin1String(bytes.constData(), bytes.size()));
            const QString whole = QString::fromLatin1(bytes);
            for (const int align : {0, 1, 2, 3}) {
                const fw::LinePiece want = fw::shownPart(whole, align, width);
                const ShownCellText shown(latin1, align, width);
                EXPECT_EQ(shown.from(), want.from) << "width " << width << ", size " << size << ", align " << align;
                EXPECT_EQ(shown.text(), QStringView(whole).sliced(want.from, want.length))
                    << "width " << width << ", size " << size << ", align " << align;
                const ShownCellText utf16(model::CellView(QStringView(whole)), align, width);
                EXPECT_EQ(utf16.from(), want.from);
            }
        }
}
