/*
 * Tests fw::BinaryStream, which writes integers, doubles, booleans, Pascal strings and counted
 * blocks in big-endian order and reads them back. Reads past the end give zero or empty and set
 * overran(). Bad counts never read beyond the data, Pascal strings are cut to 255 bytes, and
 * setPosition clamps into the data.
 */
#include "fw/core/BinaryStream.h"
#include "fw/core/TextEncoding.h"

#include <gtest/gtest.h>

using fw::BinaryStream;

TEST(BinaryStream, WritesBigEndianAndReadsBack)
{
    BinaryStream w;
    w.WriteInt32(0x01020304);
    w.WriteInt32(-2);
    w.WriteInt16(-3);
    w.WriteUInt8(0xFE);
    w.WriteBoolean(true);
    w.WriteDouble(1.5);
    w.WritePString(QByteArray("quelm:1"));
    w.WriteBlock(QByteArray("\x00\x01\x02", 3));
    // Big-endian puts 0x01020304 most significant byte first, and -2 as a 32-bit value in two's
    // complement is FF FF FF FE.
    EXPECT_EQ(w.data().left(8), QByteArray("\x01\x02\x03\x04\xFF\xFF\xFF\xFE", 8));

    BinaryStream r(w.data());
    EXPECT_EQ(r.ReadInt32(), 0x01020304);
    EXPECT_EQ(r.ReadInt32(), -2);
    EXPECT_EQ(r.ReadInt16(), -3);
    EXPECT_EQ(r.ReadUInt8(), 0xFE);
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_EQ(r.ReadDouble(), 1.5);
    EXPECT_EQ(r.ReadPString(), QByteArray("quelm:1"));
    EXPECT_EQ(r.ReadBlock(), QByteArray("\x00\x01\x02", 3));
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(r.overran());
}

TEST(BinaryStream, ReadingPastTheEndGivesZeroAndEmpty)
{
    BinaryStream r(QByteArray("\x00\x00", 2));
    // Only two bytes are there, so the four-byte read gives 0 and marks overran; later reads at
    // the end give zero or empty too.
    EXPECT_EQ(r.ReadInt32(), 0);
    EXPECT_TRUE(r.overran());
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.ReadPString(), QByteArray());
    EXPECT_EQ(r.ReadBlock(), QByteArray());
    EXPECT_EQ(r.ReadUInt8(), 0);
    EXPECT_EQ(r.ReadDouble(), 0.0);
}

TEST(BinaryStream, BadCountsNeverOverread)
{
    struct Case {
        QByteArray data;
        QByteArray expect;
        bool overran;
    } cases[] = {
        {QByteArray("\x05" "abc", 4), QByteArray("abc"), true},                   // Pascal length beyond data
        {QByteArray("\x7F\xFF\xFF\xFF" "xy", 6), QByteArray("xy"), true},         // huge block count
        {QByteArray("\xFF\xFF\xFF\xF0" "xy", 6), QByteArray(), false},            // negative block count
    };
    for (const Case &c : cases) {
        BinaryStream r(c.data);
        // Four-byte cases are read as a Pascal string, the rest as a block. A count beyond the
        // data gives what is left and sets overran, while a negative count gives empty without it.
        const QByteArray got = (c.data.size() == 4) ? r.ReadPString() : r.ReadBlock();
        EXPECT_EQ(got, c.expect) << c.data.toHex().toStdString();
        EXPECT_EQ(r.overran(), c.overran) << c.data.toHex().toStdString();
    }
}

TEST(BinaryStream, PascalStringLengthNeverWraps)
{
    BinaryStream w;
    w.WritePString(QByteArray(300, 'x'));
    w.WriteInt32(7);
    BinaryStream r(w.data());
    // The 300 bytes are written as 255, so the Int32 follows right after them.
    EXPECT_EQ(r.ReadPString(), QByteArray(255, 'x'));
    EXPECT_EQ(r.ReadInt32(), 7); // the next field is still where it belongs

    // The text form cuts on a character boundary: 128 two-byte characters are 256 bytes.
    BinaryStream t;
    t.WritePString(QString(128, QChar(0x3042)), fw::TextEncoding(fw::TextEncoding::ShiftJIS));
    BinaryStream rt(t.data());
    // Cutting at 255 bytes would split a two-byte character, so 127 characters (254 bytes) are
    // kept.
    EXPECT_EQ(rt.ReadPString().size(), 254);
    EXPECT_TRUE(rt.atEnd());
}

TEST(BinaryStream, PositionIsClamped)
{
    BinaryStream r(QByteArray("abcd"));
    r.setPosition(2);
    EXPECT_EQ(r.remaining(), 2);
    EXPECT_EQ(r.Read(10), QByteArray("cd"));
    // A negative position clamps to 0 and 99 clamps to the size, 4, and a negative Read count
    // gives empty.
    r.setPosition(-5);
    EXPECT_EQ(r.position(), 0);
    r.setPosition(99);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.Read(-1), QByteArray());
}
