// Stored documents made outside this program's writer read as their bytes say.
#include "docfile/DocumentFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace docfile;

namespace {
// Gives back whatever the file held, or empty bytes when it cannot be opened; a failed open is
// recorded by the EXPECT.
QByteArray fixture(const char *name)
{
    QFile f(testsupport::dataPath(QStringLiteral("docs/") + QString::fromLatin1(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}
} // namespace

TEST(DocumentFileFixtures, SingleLineWithCheckAndLinkColumns)
{
    Document d;
    ASSERT_TRUE(read(fixture("single.qlm"), d));
    ASSERT_EQ(d.columns(), 3);
    ASSERT_EQ(d.rows(), 3);
    // Setting 3 is 0 for this file, while multi.qlm holds 2.
    EXPECT_EQ(d.pref[3], 0);
    EXPECT_EQ(d.prefS[0], "osaka");
    EXPECT_EQ(d.headings, QStringList({"名前", "済", "リンク"}));
    EXPECT_EQ(d.colours, QList<int32_t>({0xFF0000, 0, 0x0000FF}));
    const ColumnInfo c0 = ColumnInfo::unpack(d.rinfo[0]);
    EXPECT_EQ(c0.align, 2);
    EXPECT_TRUE(c0.bold);
    EXPECT_EQ(c0.width, 80);
    // A stored width below 1 is shown at the default passed to forGrid, 100 here.
    EXPECT_EQ(ColumnInfo::unpack(d.rinfo[2]).forGrid(100).width, 100);
    EXPECT_EQ(d.cells[0], QString("山田"));
    EXPECT_EQ(d.cells[6], QString("髙橋①"));
    EXPECT_EQ(d.cells[5], QString("mailto:a@b"));
    // Column 1 holds check boxes: its cells read as empty text, and their states come from
    // isChecked.
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(d.cells[r * 3 + 1].isEmpty());
    EXPECT_TRUE(d.isChecked(0, 1));
    EXPECT_FALSE(d.isChecked(1, 1));
    EXPECT_TRUE(d.isChecked(2, 1));
}

TEST(DocumentFileFixtures, MultiLineKeepsLinesAndHeights)
{
    Document d;
    ASSERT_TRUE(read(fixture("multi.qlm"), d));
    EXPECT_EQ(d.pref[3], 2);
    // Lines within a cell are separated by CR.
    EXPECT_EQ(d.cells[0], QString("一行目\r二行目"));
    EXPECT_EQ(d.cells[4], QString("ｶﾅ\r\r三行"));
    EXPECT_EQ(d.rowHeights, QList<int32_t>({40, 18, 54}));
    const ColumnInfo c1 = ColumnInfo::unpack(d.rinfo[1]);
    EXPECT_EQ(c1.align, 3);
    EXPECT_EQ(c1.decimals, 2);
}

TEST(DocumentFileFixtures, OthersAsTheirBytesSay)
{
    Document none;
    ASSERT_TRUE(read(fixture("nocolumns.qlm"), none));
    EXPECT_EQ(none.columns(), 0);

    Document older;
    ASSERT_TRUE(read(fixture("older.qlm"), older));
    // Settings 15 to 22 are filled for older files, with the colour passed here landing in setting
    // 22.
    fillOlderDefaults(older.pref, 0x123456);
    EXPECT_EQ(older.pref[15], 2);
    EXPECT_EQ(older.pref[16], 2);
    EXPECT_EQ(older.pref[17], 0);
    EXPECT_EQ(older.pref[19], kDefaultStripeColour);
    EXPECT_EQ(older.pref[22], 0x123456);

    Document v2;
    // A version-2 file is refused by a full read, and peekHeader reports the same without reading
    // the cells.
    const ReadResult r = read(fixture("version2.qlm"), v2);
    ASSERT_TRUE(r.error.has_value());
    EXPECT_EQ(*r.error, ReadError::WrongVersion);
    EXPECT_FALSE(peekHeader(fixture("version2.qlm")).versionOk);
    bool opened = false;
    // Whether the file could be opened comes back through the pointer, so a missing file can be
    // told apart from one that was read.
    const HeaderInfo h = peekHeaderFile(testsupport::dataPath(QStringLiteral("docs/multi.qlm")), &opened);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(h.versionOk);
    EXPECT_EQ(h.pref[3], 2);
    peekHeaderFile(testsupport::dataPath(QStringLiteral("docs/none-such.qlm")), &opened);
    EXPECT_FALSE(opened);

    Document utf8;
    ASSERT_TRUE(read(fixture("utf8cells.qlm"), utf8));
    EXPECT_EQ(utf8.headings[0], QString("見出し"));
    EXPECT_EQ(utf8.cells[0], QString("日本語"));
}
