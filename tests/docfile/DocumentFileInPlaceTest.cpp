// A document the writer reads in place (a save of a table: its cells and its rows' heights taken
// from the table as they are written, no copy made) is the same bytes as one holding them.
#include "docfile/DocumentFile.h"
#include "model/CellView.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>

namespace {

// Two columns and three rows of texts and heights; with inPlace, read through the functions.
docfile::Document threeRows(bool inPlace)
{
    static const QList<QString> texts = {"東京", "一行目\r二行目", "", "大阪", "名古屋", "x"};
    static const QList<int32_t> heights = {18, 40, 7};
    docfile::Document d;
    d.pref[5] = 100;
    d.prefS[0] = "osaka";
    if (inPlace) {
        d.cellText = [](int32_t r, int32_t c) { return QStringView(texts[r * 2 + c]); };
        d.rowHeight = [](int32_t r) { return heights[r]; };
    }
    d.resize(2, 3);
    d.headings = {"名前", "備考"};
    docfile::ColumnInfo ci;
    ci.width = 80;
    d.rinfo = {ci.pack(), ci.pack()};
    if (!inPlace) {
        for (int i = 0; i < texts.size(); ++i)
            d.cells[i] = texts[i];
        d.rowHeights = heights;
    }
    return d;
}

} // namespace

TEST(DocumentFileInPlace, CellsAndHeightsReadInPlaceWriteTheSameBytes)
{
    const docfile::Document held = threeRows(false), inPlace = threeRows(true);
    EXPECT_TRUE(inPlace.rowHeights.isEmpty());
    EXPECT_TRUE(inPlace.cells.isEmpty());
    EXPECT_EQ(inPlace.rows(), 3);
    EXPECT_EQ(docfile::write(inPlace), docfile::write(held));
}
