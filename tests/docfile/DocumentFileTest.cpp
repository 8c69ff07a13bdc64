// The document file codec on its own: exact bytes, round trips, and damaged or hostile files.
#include "docfile/DocumentFile.h"
#include "docfile/DocumentFileText.h"
#include "fw/core/BinaryStream.h"
#include "fw/core/TextEncoding.h"
#include "support/TestSupport.h"
#include "model/CellView.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QIODevice>
#include <QtEndian>
#include <functional>
#include <limits>
#include <optional>
#include <vector>
#include <gtest/gtest.h>

using namespace docfile;

namespace {

QByteArray sjis(const QString &t)
{
    return fw::TextEncoding(fw::TextEncoding::ShiftJIS).encode(t);
}

// What a new multi-line window starts from.
Document newMultiLine()
{
    Document d;
    d.pref[3] = 2;
    d.pref[5] = 100;
    d.pref[15] = 3;
    d.pref[16] = 3;
    d.pref[19] = kDefaultStripeColour;
    d.pref[22] = 0x3399FF;
    d.pref[50] = 12;
    d.prefS[0] = "osaka";
    return d;
}

Document sample()
{
    Document d = newMultiLine();
    d.resize(3, 4);
    d.pref[31] = 1234;
    d.pref[40] = -7;
    d.prefS[3] = "extra";
    ColumnInfo text;
    text.align = 2;
    text.bold = true;
    text.decimals = 5;
    text.autoDecimals = true;
    text.width = 80;
    ColumnInfo check;
    check.kind = KindCheck;
    check.width = 32767;
    ColumnInfo link;
    link.kind = KindLink;
    link.italic = link.underline = true;
    link.width = 0;
    d.rinfo = {text.pack(), check.pack(), link.pack()};
    d.headings = {"名前", "済", "http"};
    d.colours = {0xFF0000, 0, 0x123456};
    d.checked.assign(12, 0);
    for (int r = 0; r < 4; ++r) {
        d.cells[r * 3] = QString("行%1\r二行目").arg(r);
        d.checked[size_t(r * 3 + 1)] = r % 2;
        d.cells[r * 3 + 2] = QString("example.com/%1").arg(r);
        d.rowHeights[r] = 18 + r;
    }
    return d;
}

void expectSameDocument(const Document &a, const Document &b)
{
    EXPECT_EQ(a.pref, b.pref);
    EXPECT_EQ(a.prefS, b.prefS);
    EXPECT_EQ(a.rinfo, b.rinfo);
    EXPECT_EQ(a.headings, b.headings);
    EXPECT_EQ(a.colours, b.colours);
    EXPECT_EQ(a.rowHeights, b.rowHeights);
    ASSERT_EQ(a.cells.size(), b.cells.size());
    for (qsizetype i = 0; i < a.cells.size(); ++i) {
        const int32_t c = int32_t(i % a.columns()), r = int32_t(i / a.columns());
        if (a.kindOf(c) == KindCheck)
            EXPECT_EQ(a.isChecked(r, c), b.isChecked(r, c)) << r << "," << c;
        else
            EXPECT_EQ(a.cells[i], b.cells[i]) << r << "," << c;
    }
}

} // namespace

TEST(DocumentFile, OneColumnNoRowsIsLaidOutByteForByte)
{
    Document d = newMultiLine();
    d.resize(1, 0);
    ColumnInfo ci;
    ci.width = 100;
    d.rinfo[0] = ci.pack();
    d.headings[0] = "列";

    const QByteArray bytes = write(d);
    fw::BinaryStream s(bytes);
    EXPECT_EQ(s.ReadPString(), QByteArray("quelm:1"));
    EXPECT_EQ(bytes.left(8), QByteArray("\x07quelm:1"));
    ASSERT_EQ(s.ReadInt32(), 51);
    QList<QByteArray> settings;
    for (int i = 0; i < 51; ++i)
        settings << s.ReadPString();
    EXPECT_EQ(settings[1], "1");
    EXPECT_EQ(settings[2], "0");
    EXPECT_EQ(settings[3], "2");
    EXPECT_EQ(settings[5], "100");
    EXPECT_EQ(settings[0], "0");
    for (int i = 31; i <= 38; ++i)
        EXPECT_TRUE(settings[i].isEmpty()) << i;
    ASSERT_EQ(s.ReadInt32(), 21);
    EXPECT_EQ(s.ReadPString(), "osaka");
    for (int i = 1; i < 21; ++i)
        EXPECT_TRUE(s.ReadPString().isEmpty());
    EXPECT_EQ(s.ReadInt32(), 100 << 16);
    EXPECT_EQ(s.ReadBlock(), sjis("列"));
    EXPECT_EQ(s.ReadInt32(), 0); // black
    EXPECT_TRUE(s.atEnd());
    EXPECT_FALSE(s.overran());
}

TEST(DocumentFile, CellsGoRowByRowThenHeights)
{
    Document d = newMultiLine();
    d.resize(2, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            d.cells[r * 2 + c] = QString("%1%2").arg(r).arg(c);
    d.rowHeights = {10, 20, 30};
    d.cells[0] = "a\rb";
    d.cells[1] = "漢字";

    fw::BinaryStream s(write(d));
    s.ReadPString();
    s.ReadInt32();
    for (int i = 0; i < 51; ++i)
        s.ReadPString();
    s.ReadInt32();
    for (int i = 0; i < 21; ++i)
        s.ReadPString();
    for (int c = 0; c < 2; ++c) {
        s.ReadInt32();
        s.ReadBlock();
    }
    s.ReadInt32();
    s.ReadInt32();
    EXPECT_EQ(s.ReadBlock(), QByteArray("a\rb"));   // count 3, CR in the middle
    EXPECT_EQ(s.ReadBlock(), sjis("漢字"));          // the Shift-JIS length, 4
    for (const char *t : {"10", "11", "20", "21"})
        EXPECT_EQ(s.ReadBlock(), QByteArray(t));
    for (int h : {10, 20, 30})
        EXPECT_EQ(s.ReadInt32(), h);
    EXPECT_TRUE(s.atEnd());
}

TEST(DocumentFile, RoundTripKeepsEverything)
{
    const Document d = sample();
    const QByteArray bytes = write(d);
    Document back = newMultiLine();
    const ReadResult r = read(bytes, back);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.settingsRead, 51);
    EXPECT_EQ(r.stringSettingsRead, 21);
    expectSameDocument(d, back);
    // Check-box cells come back as states with empty text.
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE(back.cells[row * 3 + 1].isEmpty());
    // And the bytes are the same when written again.
    EXPECT_EQ(write(back), bytes);
}

TEST(DocumentFile, CheckBoxColumnsWriteStatesWhateverTheText)
{
    Document d = sample();
    d.cells[1] = "some text";
    fw::BinaryStream s(write(d));
    const QByteArray all = s.data();
    EXPECT_FALSE(all.contains("some text"));
    EXPECT_TRUE(all.contains("false"));
    EXPECT_TRUE(all.contains("true"));

    // The same column as text writes its texts again.
    ColumnInfo ci = ColumnInfo::unpack(d.rinfo[1]);
    ci.kind = KindText;
    d.rinfo[1] = ci.pack();
    EXPECT_TRUE(write(d).contains("some text"));
}

TEST(DocumentFile, CheckTextsReadAsStates)
{
    // Store column 1 as text with chosen texts, then mark it a check-box column in the bytes.
    Document d = sample();
    ColumnInfo ci = ColumnInfo::unpack(d.rinfo[1]);
    ci.kind = KindText;
    d.rinfo[1] = ci.pack();
    const QStringList texts = {"true", "TRUE", "false", "yes"};
    for (int r = 0; r < 4; ++r)
        d.cells[r * 3 + 1] = texts[r];
    QByteArray raw = write(d);
    fw::BinaryStream s(raw);
    s.ReadPString();
    s.ReadInt32();
    for (int i = 0; i < 51; ++i)
        s.ReadPString();
    s.ReadInt32();
    for (int i = 0; i < 21; ++i)
        s.ReadPString();
    s.ReadInt32();
    s.ReadBlock();
    const qsizetype wordAt = s.position();
    ci.kind = KindCheck;
    const int32_t w = ci.pack();
    raw[wordAt] = char(w >> 24);
    raw[wordAt + 1] = char(w >> 16);
    raw[wordAt + 2] = char(w >> 8);
    raw[wordAt + 3] = char(w);

    Document back;
    ASSERT_TRUE(read(raw, back));
    const bool expected[] = {true, true, false, false};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(back.isChecked(r, 1), expected[r]) << r;
        EXPECT_TRUE(back.cells[r * 3 + 1].isEmpty());
        EXPECT_EQ(back.cells[r * 3 + 2], QString("example.com/%1").arg(r)); // links keep texts
        EXPECT_EQ(back.cells[r * 3], QString("行%1\r二行目").arg(r));
    }
}

TEST(DocumentFile, ColumnWordFields)
{
    struct Case {
        int32_t word;
        int32_t align, kind, decimals, width;
        bool bold, italic, underline, autoDec;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, false, false, false, false},
        {3, 3, 0, 0, 0, false, false, false, false},
        {15, 15, 0, 0, 0, false, false, false, false},
        {1 << 4 | 1 << 5 | 1 << 6, 0, 0, 0, 0, true, true, true, false},
        {3 << 7, 0, 3, 0, 0, false, false, false, false},
        {63 << 9 | 1 << 15, 0, 0, 63, 0, false, false, false, true},
        {32767 << 16, 0, 0, 0, 32767, false, false, false, false},
        {int32_t(0x80000000u), 0, 0, 0, -32768, false, false, false, false},
        {int32_t(0xFFFF0000u), 0, 0, 0, -1, false, false, false, false},
    };
    for (const Case &c : cases) {
        const ColumnInfo ci = ColumnInfo::unpack(c.word);
        EXPECT_EQ(ci.align, c.align) << c.word;
        EXPECT_EQ(ci.kind, c.kind) << c.word;
        EXPECT_EQ(ci.decimals, c.decimals) << c.word;
        EXPECT_EQ(ci.width, c.width) << c.word;
        EXPECT_EQ(ci.bold, c.bold);
        EXPECT_EQ(ci.italic, c.italic);
        EXPECT_EQ(ci.underline, c.underline);
        EXPECT_EQ(ci.autoDecimals, c.autoDec);
        if (c.width >= 0 && c.align <= 3) {
            EXPECT_EQ(ci.pack(), c.word);
        }
    }
    // What a grid takes: alignments 4..15 are left, widths below 1 the default.
    EXPECT_EQ(ColumnInfo::unpack(15).forGrid(100).align, 0);
    EXPECT_EQ(ColumnInfo::unpack(3).forGrid(100).align, 3);
    EXPECT_EQ(ColumnInfo::unpack(0).forGrid(100).width, 100);
    EXPECT_EQ(ColumnInfo::unpack(int32_t(0x80000000u)).forGrid(100).width, 100);
    EXPECT_EQ(ColumnInfo::unpack(32767 << 16).forGrid(100).width, 32767);
}

TEST(DocumentFile, PackingNeverSpillsIntoOtherFields)
{
    ColumnInfo ci;
    ci.width = 40000; // wider than the field: held at the largest width that reads back
    EXPECT_EQ(ColumnInfo::unpack(ci.pack()).width, 32767);
    ci.width = -5;
    EXPECT_EQ(ColumnInfo::unpack(ci.pack()).width, 0);
    ci = {};
    ci.decimals = 64; // would reach the automatic-decimals bit
    ci.align = 16;
    ci.kind = 4;
    const ColumnInfo back = ColumnInfo::unpack(ci.pack());
    EXPECT_FALSE(back.autoDecimals);
    EXPECT_FALSE(back.bold);
    EXPECT_EQ(back.width, 0);
    // Widths 80, 0 and 120 come back as 80, the default and 120.
    for (auto [stored, shown] : {std::pair{80, 80}, {0, 100}, {120, 120}}) {
        ColumnInfo w;
        w.width = stored;
        EXPECT_EQ(ColumnInfo::unpack(w.pack()).forGrid(100).width, shown);
    }
}

TEST(DocumentFile, SettingTexts)
{
    const std::pair<const char *, int32_t> cases[] = {
        {"", 0}, {"0", 0}, {"12", 12}, {"-1", -1}, {" 7", 7}, {"12.7", 12}, {"abc", 0},
        {"+5", 5}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"3x", 3},
    };
    for (auto [text, value] : cases)
        EXPECT_EQ(settingValue(text), value) << text;
    EXPECT_EQ(settingText(31, 0), QByteArray());
    EXPECT_EQ(settingText(38, 1234), QByteArray("1234"));
    EXPECT_EQ(settingText(30, 0), QByteArray("0"));
    EXPECT_EQ(settingText(5, -1), QByteArray("-1"));
}

TEST(DocumentFile, NoColumnsEndsAfterStringSettings)
{
    Document d = newMultiLine();
    d.pref[2] = 5; // rows left behind by removing the last column
    const QByteArray bytes = write(d);
    QByteArray expectedEnd;
    for (int i = 0; i < 20; ++i)
        expectedEnd += '\0';
    EXPECT_TRUE(bytes.endsWith(expectedEnd));
    Document back = newMultiLine();
    ASSERT_TRUE(read(bytes, back));
    EXPECT_EQ(back.pref[1], 0);
    EXPECT_EQ(back.pref[2], 5);
    EXPECT_EQ(back.columns(), 0);

    // The version of a file without columns is not looked at; bytes after its string settings
    // are no document's (cells its counts leave out), and make it damaged.
    QByteArray other = bytes;
    other[5] = '9'; // "quelm:9"
    Document back2;
    EXPECT_TRUE(read(other, back2));
    const ReadResult more = read(other + QByteArray("garbage that is not a column block"), back2);
    ASSERT_FALSE(more);
    EXPECT_EQ(*more.error, ReadError::Damaged);
}

TEST(DocumentFile, WrongVersionWithColumnsIsRefusedAndChangesNothing)
{
    QByteArray bytes = write(sample());
    for (const char *v : {"2", "0", "x", "11"}) {
        QByteArray b = bytes;
        b[7] = v[0];
        if (v[1])
            b.insert(8, v + 1), b[0] = char(8);
        Document d = newMultiLine();
        const Document before = d;
        const ReadResult r = read(b, d);
        ASSERT_TRUE(r.error.has_value()) << v;
        EXPECT_EQ(*r.error, ReadError::WrongVersion) << v;
        EXPECT_EQ(d.pref, before.pref);
        EXPECT_EQ(messageFor(*r.error), QString("このバージョンでは読み込めないフォーマットです。"));
    }
    // "1" followed by a second field, or "1.0", reads as version 1.
    for (const QByteArray &head : {QByteArray("quelm:1:x"), QByteArray("other:1.0")}) {
        QByteArray b = bytes.mid(8);
        b.prepend(head);
        b.prepend(char(head.size()));
        Document d;
        EXPECT_TRUE(read(b, d)) << head.constData();
    }
}

TEST(DocumentFile, EveryTruncationIsRefused)
{
    const QByteArray bytes = write(sample());
    for (const bool later : {false, true})
        for (qsizetype n = 0; n < bytes.size(); ++n) {
            Document d = newMultiLine();
            const ReadResult r = read(bytes.left(n), d, {}, later);
            ASSERT_TRUE(r.error.has_value()) << n;
            EXPECT_EQ(*r.error, ReadError::Damaged) << n;
            EXPECT_EQ(d.pref, newMultiLine().pref);
            EXPECT_TRUE(d.cells.isEmpty());
            EXPECT_LT(d.cellsAt, 0);
        }
    Document d;
    EXPECT_TRUE(read(bytes, d));
    EXPECT_EQ(read(bytes + "trailing", d).error, ReadError::Damaged);
}

// A loader may leave the cells in the file's bytes and decode them into its own storage later:
// it gets the same texts and check states as a whole read gives.
TEST(DocumentFile, CellsReadLaterAreTheCellsReadAtOnce)
{
    Document in = sample();
    in.cells[5] = QStringLiteral("髙①Ⅲ㎝");
    in.cells[8] = QString("caf\u00e9"); // é: no Shift-JIS form, stored as "?"
    in.cells[9] = QStringLiteral("ZZZZZZ");
    in.cells[11] = QStringLiteral("YYYY");
    in.cells[6] = QString(); // an empty text
    QByteArray bytes = write(in);
    // Texts another program stored: UTF-16 with its mark, and bytes that are no text.
    bytes.replace("ZZZZZZ", QByteArray("\xFE\xFF\x65\xE5\x67\x2C", 6));
    bytes.replace("YYYY", QByteArray("\x81\x20" "ab", 4));
    Document now, later;
    ASSERT_TRUE(read(bytes, now));
    ASSERT_TRUE(read(bytes, later, {}, true));
    EXPECT_TRUE(later.cells.isEmpty());
    QList<QString> cells(later.rows() * later.columns());
    ASSERT_TRUE(readCells(later, [&](int32_t r, const QStringView *texts) {
        for (int32_t c = 0; c < later.columns(); ++c)
            cells[r * later.columns() + c] = texts[c].toString();
    }));
    EXPECT_EQ(cells, now.cells);
    EXPECT_EQ(now.cells[9], QStringLiteral("日本"));
    EXPECT_EQ(later.checked, now.checked);
    EXPECT_TRUE(later.cellBytes.isEmpty());

    // A stop asked for part-way gives false.
    Document stopped;
    ASSERT_TRUE(read(bytes, stopped, {}, true));
    EXPECT_FALSE(readCells(stopped, [](int32_t, const QStringView *) {}, [](qint64 done, qint64) { return done < 2; }));
}

// The bytes a loader alone holds are given back as their cells are decoded; every cell still
// arrives whole, the last ones too, many megabytes in.
TEST(DocumentFile, CellsReadLaterFromBytesNobodyElseHoldsArriveWhole)
{
    Document in = newMultiLine();
    const int32_t rows = 70000;
    const QString filler(60, u'x');
    QString text;
    in.cellText = [&](int32_t r, int32_t c) {
        text = QStringLiteral("%1 %2 ").arg(r).arg(c) + filler;
        return QStringView(text);
    };
    in.resize(2, rows);
    in.rinfo = {0, 0};
    in.headings = {"a", "b"};
    in.colours = {0, 0};
    for (int32_t r = 0; r < rows; ++r)
        in.rowHeights[r] = 18;
    Document later;
    {
        const QByteArray bytes = write(in);
        ASSERT_GT(bytes.size(), 8 << 20);
        ASSERT_TRUE(read(bytes, later, {}, true));
    }
    int32_t wrong = 0, seen = 0;
    ASSERT_TRUE(readCells(later, [&](int32_t r, const QStringView *texts) {
        ++seen;
        for (int32_t c = 0; c < 2; ++c)
            if (texts[c] != QStringView(QStringLiteral("%1 %2 ").arg(r).arg(c) + filler))
                ++wrong;
    }));
    EXPECT_EQ(seen, rows);
    EXPECT_EQ(wrong, 0);
}

TEST(DocumentFile, HostileCountsAreRefusedQuickly)
{
    QElapsedTimer t;
    t.start();
    const auto file = [](int32_t n, int32_t m, int32_t C, int32_t R, int32_t len) {
        fw::BinaryStream s;
        s.WritePString(QByteArray("quelm:1"));
        s.WriteInt32(n);
        for (int i = 0; i < 51; ++i)
            s.WritePString(i == 1 ? QByteArray::number(C) : i == 2 ? QByteArray::number(R) : QByteArray("0"));
        s.WriteInt32(m);
        for (int i = 0; i < 21; ++i)
            s.WritePString(QByteArray());
        s.WriteInt32(0);
        s.WriteInt32(len);
        s.Write("abc");
        return s.takeData();
    };
    struct Case {
        int32_t n, m, C, R, len;
        bool ok;
    };
    const Case cases[] = {
        {0x7FFFFFFF, 21, 1, 0, 3, false},
        {51, 0x7FFFFFFF, 1, 0, 3, false},
        {51, 21, 0x7FFFFFFF, 0, 3, false},
        {51, 21, 1, 0x7FFFFFFF, 3, false},
        {51, 21, 2000000000, 2000000000, 3, false},
        {51, 21, 1, 0, -1, false},
        {51, 21, 1, 0, 0x7FFFFFFF, false},
        {51, 21, -5, 0, 3, false},  // a negative column count is damaged
        {51, 21, -5, -5, 3, false}, // and so is a negative row count
    };
    for (const Case &c : cases) {
        Document d;
        const ReadResult r = read(file(c.n, c.m, c.C, c.R, c.len), d);
        EXPECT_EQ(bool(r), c.ok) << c.n << " " << c.m << " " << c.C << " " << c.R << " " << c.len;
        if (r) {
            EXPECT_EQ(d.pref[1], 0);
            EXPECT_EQ(d.pref[2], 0);
        }
    }
    // Negative settings counts read nothing and keep every start value.
    Document d = newMultiLine();
    fw::BinaryStream s;
    s.WritePString(QByteArray("quelm:1"));
    s.WriteInt32(-3);
    s.WriteInt32(-3);
    const ReadResult r = read(s.data(), d);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.settingsRead, 0);
    EXPECT_EQ(d.pref, newMultiLine().pref);
    EXPECT_LT(t.elapsed(), 5000); // a hang would show here long before any timeout
}

TEST(DocumentFile, ANegativeRowCountIsDamagedWhetherCellsFollowOrNot)
{
    for (const int32_t columns : {3, 0}) {
        Document d = sample();
        d.resize(columns, columns > 0 ? 4 : 0);
        QByteArray bytes = write(d);
        // The row count is the third setting, a short string after the header and two others.
        qsizetype at = 1 + uchar(bytes[0]) + 4;
        for (int i = 0; i < 2; ++i)
            at += 1 + uchar(bytes[at]);
        bytes.replace(at, 1 + uchar(bytes[at]), QByteArray("\x02-4", 3));
        Document whole;
        const ReadResult r = read(bytes, whole);
        ASSERT_TRUE(r.error.has_value()) << columns;
        EXPECT_EQ(*r.error, ReadError::Damaged) << columns;
        QBuffer device(&bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        Document streamed;
        const ReadResult s = readFrom(device, streamed, {}, {});
        ASSERT_TRUE(s.error.has_value()) << columns;
        EXPECT_EQ(*s.error, ReadError::Damaged) << columns;
    }
}

// A file whose counts do not count what follows them is damaged: opened, it would lose the cells
// they leave out at the next save (or read row heights out of cell bytes). Read whole or a piece
// at a time, each is refused and nothing of it kept.
TEST(DocumentFile, CountsThatDoNotCountTheCellsAreDamaged)
{
    const QByteArray whole = write(sample()); // 3 columns, 4 rows
    // The file with its column and row counts (settings 1 and 2) written as given.
    const auto withCounts = [&whole](const QByteArray &columns, const QByteArray &rows) {
        QByteArray b = whole;
        qsizetype at = 1 + uchar(b[0]) + 4 + 1 + uchar(b[1 + uchar(b[0]) + 4]);
        b.replace(at, 1 + uchar(b[at]), char(columns.size()) + columns);
        at += 1 + columns.size();
        b.replace(at, 1 + uchar(b[at]), char(rows.size()) + rows);
        return b;
    };
    ASSERT_EQ(withCounts("3", "4"), whole);
    struct Case {
        const char *what;
        QByteArray file;
    };
    const Case cases[] = {
        {"a negative column count", withCounts("-3", "4")},
        {"a column count in hexadecimal", withCounts("0x3", "4")},
        {"a column count of nothing", withCounts("", "4")},
        {"a column count with a leading zero", withCounts("03", "4")},
        {"a row count of minus zero", withCounts("3", "-0")},
        {"a row count of nothing", withCounts("3", "")},
        {"a row count with a sign", withCounts("3", "+4")},
        {"fewer rows than the cells", withCounts("3", "1")},
        {"no columns and no rows, the cells after them", withCounts("0", "0")},
        {"a whole document with more after it", whole + QByteArray(4, '\0')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Document d = newMultiLine();
        const ReadResult r = read(c.file, d);
        ASSERT_FALSE(r);
        EXPECT_EQ(*r.error, ReadError::Damaged);
        EXPECT_EQ(d.pref, newMultiLine().pref);
        QByteArray file = c.file;
        QBuffer device(&file);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        Document streamed = newMultiLine();
        const ReadResult s = readFrom(device, streamed);
        ASSERT_FALSE(s);
        EXPECT_EQ(*s.error, ReadError::Damaged);
        EXPECT_EQ(streamed.pref, newMultiLine().pref);
    }
}

namespace {

// A file of any length without its memory: the given bytes, then zeros up to the length. It
// counts how many bytes were asked of it, and can be made to fail.
class LongDevice : public QIODevice {
public:
    LongDevice(QByteArray head, qint64 length) : head_(std::move(head)), length_(length) { open(ReadOnly); }
    qint64 asked = 0;
    qint64 largest = 0; // the most bytes asked in one read
    bool fail = false;
    // From here on (when 0 or more) the bytes past the head are not zeros: every fourth, the
    // last of a big-endian word, counts 0, 1, 2 by words.
    qint64 countingFrom = -1;
    qint64 size() const override { return length_; }
    // The device from here on holds only its first length bytes.
    void cut(qint64 length) { length_ = length; }
    QByteArray &head() { return head_; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        asked += max;
        largest = std::max(largest, max);
        if (fail)
            return -1;
        const qint64 n = std::min(max, length_ - pos());
        for (qint64 i = 0; i < n; ++i) {
            const qint64 at = pos() + i;
            data[i] = at < head_.size() ? head_[at] : '\0';
            if (countingFrom >= 0 && at >= countingFrom && (at - countingFrom) % 4 == 3)
                data[i] = char((at - countingFrom) / 4 % 3);
        }
        return std::max<qint64>(n, 0);
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray head_;
    qint64 length_;
};

} // namespace

TEST(DocumentFile, OnlyTheBytesTheCountsDescribeAreRead)
{
    const QByteArray bytes = write(sample());
    constexpr qint64 kFar = qint64(3) << 30;
    {
        // Three gigabytes after the document cost nothing: one byte of them is kept, for the
        // document to be refused as damaged (its counts leave them out).
        LongDevice dev(bytes, kFar);
        QByteArray out;
        EXPECT_FALSE(readDocumentBytes(dev, out).has_value());
        EXPECT_EQ(out, bytes + '\0');
        EXPECT_LE(dev.asked, 1 << 20);
        Document d;
        EXPECT_EQ(read(out, d).error, ReadError::Damaged);
    }
    {
        // A document that says it is larger than any opened, in a file that could hold it, is
        // refused before it is read.
        Document wide;
        wide.resize(64, 0);
        const QByteArray head = write(wide);
        QByteArray promised = head;
        // Settings 2 as the count of rows: rewrite it in the bytes.
        const QByteArray zeroRows = QByteArray("\x01" "0", 2);
        const qsizetype at = head.indexOf(QByteArray("\x02" "64", 3)) + 3;
        ASSERT_EQ(head.mid(at, 2), zeroRows);
        promised.replace(at, 2, QByteArray("\x08" "10000000", 9)); // 2.6 GB of cells at the least
        LongDevice dev(promised, kFar);
        QByteArray out;
        EXPECT_EQ(readDocumentBytes(dev, out), ReadError::TooLarge);
        EXPECT_TRUE(out.isEmpty());
        EXPECT_LE(dev.asked, 1 << 20);
        EXPECT_FALSE(explanationFor(ReadError::TooLarge).isEmpty());
        // A text count past the limit, the same.
        QByteArray longText = bytes;
        const qsizetype cell = longText.indexOf(sjis(QStringLiteral("行0"))) - 4;
        ASSERT_GT(cell, 0);
        qToBigEndian<qint32>(0x7FFFFFF0, longText.data() + cell);
        LongDevice dev2(longText, kFar);
        EXPECT_EQ(readDocumentBytes(dev2, out), ReadError::TooLarge);
        EXPECT_LE(dev2.asked, 1 << 20);
    }
    // A document cut short comes back as it is, for the reader to refuse as damaged; a device
    // that fails is damaged outright.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        LongDevice dev(bytes.left(n), n);
        QByteArray out;
        ASSERT_FALSE(readDocumentBytes(dev, out).has_value()) << n;
        EXPECT_EQ(out, bytes.left(n)) << n;
        Document d;
        EXPECT_FALSE(read(out, d)) << n;
    }
    LongDevice broken(bytes, bytes.size());
    broken.fail = true;
    QByteArray out;
    EXPECT_EQ(readDocumentBytes(broken, out), ReadError::Damaged);
}

TEST(DocumentFile, CountsPromisingMoreThanTheFileHoldsAreDamageNotSize)
{
    // A file of a few hundred bytes whose counts ask for gigabytes is cut short, not large: its
    // bytes come back for read() to refuse as damaged.
    const QByteArray bytes = write(sample());
    Document wide;
    wide.resize(64, 0);
    QByteArray promised = write(wide);
    const qsizetype at = promised.indexOf(QByteArray("\x02" "64", 3)) + 3;
    ASSERT_EQ(promised.mid(at, 2), QByteArray("\x01" "0", 2));
    promised.replace(at, 2, QByteArray("\x0a" "2147483647", 11));
    QByteArray longText = bytes;
    const qsizetype cell = longText.indexOf(sjis(QStringLiteral("行0"))) - 4;
    ASSERT_GT(cell, 0);
    qToBigEndian<qint32>(0x7FFFFFF0, longText.data() + cell);
    for (const QByteArray &file : {promised, longText}) {
        LongDevice dev(file, file.size());
        QByteArray out;
        EXPECT_FALSE(readDocumentBytes(dev, out).has_value());
        EXPECT_LE(out.size(), file.size());
        Document d;
        const ReadResult r = read(out, d);
        ASSERT_FALSE(r);
        EXPECT_EQ(*r.error, ReadError::Damaged);
    }
}

TEST(DocumentFile, TheWriterStopsWhereOpenWouldRefuse)
{
    // One limit for both: a file of exactly the limit is written and read, one byte more is
    // neither.
    const QByteArray bytes = write(sample());
    for (const qint64 limit : {qint64(bytes.size()) - 1, qint64(bytes.size())}) {
        SCOPED_TRACE(limit);
        setMaxDocumentBytes(limit);
        const bool fits = limit >= bytes.size();
        bool tooLarge = !fits;
        const QByteArray written = write(sample(), nullptr, 20, &tooLarge);
        EXPECT_EQ(tooLarge, !fits);
        EXPECT_EQ(written, fits ? bytes : QByteArray());
        LongDevice dev(bytes, bytes.size());
        QByteArray out;
        const auto refused = readDocumentBytes(dev, out);
        EXPECT_EQ(refused.has_value(), !fits);
        if (!fits) {
            EXPECT_EQ(*refused, ReadError::TooLarge);
            EXPECT_EQ(explanationFor(*refused), QStringLiteral("%1バイトを超える書類は開けません。").arg(limit));
        }
    }
    setMaxDocumentBytes(kMaxDocumentBytes);
    EXPECT_EQ(explanationFor(ReadError::TooLarge), QStringLiteral("1024MBを超える書類は開けません。"));
    bool tooLarge = true;
    EXPECT_EQ(write(sample(), nullptr, 20, &tooLarge), bytes);
    EXPECT_FALSE(tooLarge);
}

TEST(DocumentFile, SettingsAreHeldToTheDialogsRanges)
{
    std::array<int32_t, kSettings> pref{};
    for (int i = 0; i < kSettings; ++i)
        pref[size_t(i)] = i % 2 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    boundSettings(pref);
    EXPECT_EQ(pref[SetFontSize], 9);
    EXPECT_EQ(pref[SetRowHeightMode], 2);
    EXPECT_EQ(pref[SetLinesH], 5);
    EXPECT_EQ(pref[SetLinesV], 1);
    EXPECT_EQ(pref[SetStripes], 1);
    EXPECT_EQ(pref[SetStripeOdd], 1); // any other than 0 is the even rows
    EXPECT_EQ(pref[SetStripeColour], 0xFFFFFF);
    EXPECT_EQ(pref[SetHeaderLook], 1);
    EXPECT_EQ(pref[SetOwnHighlight], 1);
    EXPECT_EQ(pref[SetHighlightColour], 0);
    EXPECT_EQ(pref[40], std::numeric_limits<int32_t>::min()); // reserved: kept
    EXPECT_EQ(pref[1], std::numeric_limits<int32_t>::max());
}

TEST(DocumentFile, DamagedBytesAreReadOrRefusedNeverTrusted)
{
    // Bytes changed at random (a fixed seed, so the same every run): each file is either read,
    // and then writes and reads back to the same shape, or refused with the document untouched.
    const QByteArray good = write(sample());
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    int readCount = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray b = good;
        const int changes = 1 + int(next() % 4);
        for (int k = 0; k < changes; ++k)
            b[qsizetype(next() % uint32_t(b.size()))] = char(next());
        Document d = newMultiLine();
        const ReadResult r = read(b, d);
        if (!r) {
            EXPECT_EQ(d.pref, newMultiLine().pref);
            continue;
        }
        ++readCount;
        Document back;
        ASSERT_TRUE(read(write(d), back));
        EXPECT_EQ(back.columns(), d.columns());
        EXPECT_EQ(back.rows(), d.rows());
        EXPECT_EQ(back.rinfo, d.rinfo);
    }
    EXPECT_GT(readCount, 0);
}

TEST(DocumentFile, FewerOrMoreSettingsThanKnown)
{
    // 40 settings: 40..50 keep the start values.
    fw::BinaryStream s;
    s.WritePString(QByteArray("quelm:1"));
    s.WriteInt32(40);
    for (int i = 0; i < 40; ++i)
        s.WritePString(QByteArray::number(i == 1 || i == 2 ? 0 : 1000 + i));
    s.WriteInt32(1);
    s.WritePString(QByteArray("Font"));
    Document d = newMultiLine();
    ReadResult r = read(s.data(), d);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.settingsRead, 40);
    EXPECT_EQ(r.stringSettingsRead, 1);
    EXPECT_EQ(d.pref[39], 1039);
    EXPECT_EQ(d.pref[50], 12);
    EXPECT_EQ(d.prefS[0], "Font");

    // 60 settings and 25 string settings: the surplus is read past and dropped.
    Document big = sample();
    QByteArray bytes = write(big);
    fw::BinaryStream w;
    w.WritePString(QByteArray("quelm:1"));
    w.WriteInt32(60);
    for (int i = 0; i < 60; ++i)
        w.WritePString(settingText(i, i < 51 ? big.pref[size_t(i)] : 77));
    w.WriteInt32(25);
    for (int i = 0; i < 25; ++i)
        w.WritePString(i < 21 ? big.prefS[size_t(i)] : QByteArray("surplus"));
    // The column block of the written file follows its string settings.
    fw::BinaryStream skip(bytes);
    skip.ReadPString();
    skip.ReadInt32();
    for (int i = 0; i < 51; ++i)
        skip.ReadPString();
    skip.ReadInt32();
    for (int i = 0; i < 21; ++i)
        skip.ReadPString();
    w.Write(bytes.mid(skip.position()));
    Document back;
    r = read(w.data(), back);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.settingsRead, 51);
    EXPECT_EQ(r.stringSettingsRead, 21);
    expectSameDocument(big, back);
}

TEST(DocumentFile, OlderFilesGetCellLinesStripesAndHighlight)
{
    std::array<int32_t, kSettings> p{};
    p[16] = 9;
    p[17] = 1;
    p[19] = 5;
    fillOlderDefaults(p, 0x112233);
    EXPECT_EQ(p[15], 2);
    EXPECT_EQ(p[16], 2);
    EXPECT_EQ(p[17], 0);
    EXPECT_EQ(p[18], 0);
    EXPECT_EQ(p[19], 0xEDF3FE);
    EXPECT_EQ(p[22], 0x112233);

    std::array<int32_t, kSettings> q{};
    q[15] = 3;
    q[16] = 9;
    q[19] = 5;
    q[21] = 0;
    q[22] = 0x445566;
    fillOlderDefaults(q, 0x112233);
    EXPECT_EQ(q[16], 9);
    EXPECT_EQ(q[19], 5);
    EXPECT_EQ(q[22], 0x445566);
}

TEST(DocumentFile, ForeignTextsAreRecognised)
{
    ShiftJisCodec codec;
    const auto dec = [&](const QByteArray &b) { return codec.decode(b.constData(), b.size()); };
    EXPECT_EQ(dec(QString("日本語").toUtf8()), QString("日本語"));
    EXPECT_EQ(dec(sjis("日本語")), QString("日本語"));
    QByteArray utf16("\xFE\xFF\x65\xE5\x67\x2C", 6);
    EXPECT_EQ(dec(utf16), QString("日本"));
    // Shift-JIS half-width kana that happen to be valid UTF-8 stay Shift-JIS.
    EXPECT_EQ(dec(QByteArray("\xC2\xB1")), QString("ﾂｱ"));
    // Plain ASCII, and the three control codes the table moves, read as the table says.
    const fw::TextEncoding sj(fw::TextEncoding::ShiftJIS);
    for (const QByteArray &b : {QByteArray("abc\\~"), QByteArray("\x1A\x1C\x7F", 3), QByteArray("a\rb")})
        EXPECT_EQ(dec(b), sj.decode(b));
}

TEST(DocumentFile, EncodingMatchesTheProgramsShiftJis)
{
    ShiftJisCodec codec;
    const fw::TextEncoding sj(fw::TextEncoding::ShiftJIS);
    for (const QString &t : {QString("abc\\~"), QString("髙①Ⅲ㎝"), QString("\x1A\x1C\x7F"),
                            QString("ｱｲｳ漢字"), QString("a\rb")}) {
        QByteArray out = "x";
        const auto e = codec.encodeAppend(t, out);
        EXPECT_FALSE(e.bad);
        EXPECT_EQ(out.mid(1), sj.encode(t));
        EXPECT_EQ(e.bytes, out.size() - 1);
        EXPECT_EQ(codec.decode(out.constData() + 1, out.size() - 1), t);
    }
}

TEST(DocumentFile, KanaWithACombiningSoundMarkAreStoredAsTheOneCharacter)
{
    ShiftJisCodec codec;
    QByteArray out;
    QString firstBad;
    const auto e = codec.encodeAppend(QStringView(u"か\u3099ハ\u309Aabc"), out, &firstBad);
    EXPECT_FALSE(e.bad) << firstBad.toStdString();
    EXPECT_EQ(codec.decode(out.constData(), out.size()), QStringLiteral("がパabc"));
}

// The codec converts cell texts by lookups; every character and every two-byte sequence must
// come out as the program's Shift-JIS converter gives it, alone and beside kanji and controls.
TEST(DocumentFile, EveryCharacterAndByteSequenceConvertsAsTheProgramsShiftJis)
{
    ShiftJisCodec codec;
    const fw::TextEncoding sj(fw::TextEncoding::ShiftJIS);
    int mismatches = 0;
    for (char32_t c = 0x80; c < 0x10000 && mismatches < 5; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const QString t = QString(QChar(char16_t(c))) + QStringLiteral("漢");
        bool ok = false;
        const QByteArray want = sj.encode(t, &ok);
        QByteArray out;
        const auto e = codec.encodeAppend(t, out);
        if (e.bad == ok || (ok && out != want)) {
            ++mismatches;
            ADD_FAILURE() << "U+" << std::hex << unsigned(c);
        }
    }
    for (int lead = 0x80; lead < 0x100 && mismatches < 5; ++lead)
        for (int trail = 0; trail < 0x100 && mismatches < 5; ++trail) {
            const QByteArray b = QByteArray("\x8A\xBF", 2) + char(lead) + char(trail) + "\x1A";
            bool ok = false;
            const QString want = sj.decode(b, &ok);
            if (ok && codec.decode(b.constData(), b.size()) != want) {
                ++mismatches;
                ADD_FAILURE() << std::hex << lead << " " << trail;
            }
        }
}

// The loader decodes a text straight into its own buffer, plain characters as they are found
// plain: a text that turns out not to be plain, wherever it stops being so, is the codec's own.
TEST(DocumentFile, ATextDecodedIntoTheLoadersBufferIsTheCodecsWhereverItStopsBeingPlain)
{
    ShiftJisCodec codec;
    for (const QString &t : {QString(), QStringLiteral("a"), QStringLiteral("JP-0007919"), QStringLiteral("漢字"),
                             QStringLiteral("abc漢字"), QStringLiteral("漢字abc"), QStringLiteral("a漢b字c"),
                             QStringLiteral("2021/02/02ｱｲｳ"), QStringLiteral("\\~\x1A\x7F鈴木　花子")}) {
        SCOPED_TRACE(t.toStdString());
        const QByteArray b = sjis(t);
        std::vector<char16_t> out(size_t(b.size()) + 1, u'?');
        const qsizetype n = codec.decodeInto(b.constData(), b.size(), out.data());
        ASSERT_GE(n, 0);
        EXPECT_EQ(QStringView(out.data(), n), codec.decode(b.constData(), b.size()));
        EXPECT_EQ(QStringView(out.data(), n), t);
    }
}

// The writer looks most texts up straight into its buffer: wherever it does, the bytes are the
// codec's own, alone, beside plain text and beside other characters; where it cannot, it says so
// and the codec's longer road writes the text.
TEST(DocumentFile, TheWritersLookupGivesTheCodecsBytesOrStepsAside)
{
    ShiftJisCodec codec;
    int mismatches = 0, lookedUp = 0;
    for (char32_t c = 0; c < 0x10000 && mismatches < 5; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const QChar ch{char16_t(c)};
        for (const QString &t : {QString(ch), QString(ch) + QStringLiteral("漢"), QStringLiteral("ab") + ch}) {
            QByteArray want;
            const auto e = codec.encodeAppend(t, want);
            QByteArray got(2 * t.size(), '\0');
            const qsizetype n = ShiftJisCodec::encodeInto(t, got.data());
            if (n < 0)
                continue;
            ++lookedUp;
            got.truncate(n);
            if (e.bad || got != want) {
                ++mismatches;
                ADD_FAILURE() << "U+" << std::hex << unsigned(c) << " in " << t.size() << " units";
            }
        }
    }
    EXPECT_GT(lookedUp, 3 * 7000) << "most characters are looked up";
    char buffer[64];
    for (const char16_t *t : {u"", u"plain ascii 123", u"東京都千代田区", u"ｶﾀｶﾅと①②", u"\x1A\x1C\x7F\x01"}) {
        SCOPED_TRACE(QString::fromUtf16(t).toStdString());
        const QStringView v(t);
        const qsizetype n = ShiftJisCodec::encodeInto(v, buffer);
        ASSERT_GE(n, 0);
        QByteArray want;
        codec.encodeAppend(v, want);
        EXPECT_EQ(QByteArray(buffer, n), want);
    }
    // What the lookup lacks goes the longer road.
    for (const char16_t *t : {u"😀", u"x\uFFFDy", u"か\u3099"})
        EXPECT_LT(ShiftJisCodec::encodeInto(QStringView(t), buffer), 0) << QString::fromUtf16(t).toStdString();
}

TEST(DocumentFile, CharactersShiftJisCannotHoldAreReported)
{
    Document d = sample();
    d.headings[2] = "見出し😀";
    d.cells[3] = "ok";
    d.cells[6] = QString("x") + QChar(0xFFFD) + "y"; // what unreadable bytes became: no text
    QList<Unmappable> bad;
    const QByteArray bytes = write(d, &bad);
    ASSERT_EQ(bad.size(), 2);
    EXPECT_EQ(bad[0].row, -1);
    EXPECT_EQ(bad[0].column, 2);
    EXPECT_EQ(bad[0].character, QString("😀"));
    EXPECT_EQ(bad[1].row, 2);
    EXPECT_EQ(bad[1].column, 0);
    EXPECT_EQ(bad[1].character, QString(QChar(0xFFFD)));
    Document back;
    ASSERT_TRUE(read(bytes, back));
    EXPECT_EQ(back.cells[6], QString("x?y"));
    // A limit on how many are listed.
    QList<Unmappable> one;
    write(d, &one, 1);
    EXPECT_EQ(one.size(), 1);
}

TEST(DocumentFile, ManySingleLineRowsKeepTheirHeights)
{
    Document d;
    d.resize(1, 250);
    for (int r = 0; r < 250; ++r) {
        d.cells[r] = QString::number(r);
        d.rowHeights[r] = r < 101 ? 16 : 0;
    }
    d.rowHeights[200] = 33;
    Document back;
    ASSERT_TRUE(read(write(d), back));
    EXPECT_EQ(back.rowHeights, d.rowHeights);
    EXPECT_EQ(back.cells, d.cells);
}

TEST(DocumentFile, ResizeKeepsCellsInPlace)
{
    Document d = sample();
    d.resize(2, 5);
    EXPECT_EQ(d.pref[1], 2);
    EXPECT_EQ(d.pref[2], 5);
    EXPECT_EQ(d.cells[1 * 2 + 0], QString("行1\r二行目"));
    EXPECT_TRUE(d.isChecked(1, 1));
    EXPECT_TRUE(d.cells[4 * 2].isEmpty());
}

TEST(DocumentFile, HeaderCheck)
{
    const HeaderInfo h = peekHeader(write(sample()));
    EXPECT_TRUE(h.readable);
    EXPECT_TRUE(h.versionOk);
    EXPECT_EQ(h.pref[1], 3);
    EXPECT_EQ(h.pref[3], 2);
    QByteArray v2 = write(sample());
    v2[7] = '2';
    EXPECT_FALSE(peekHeader(v2).versionOk);
    EXPECT_FALSE(peekHeader(QByteArray()).readable);
    EXPECT_FALSE(peekHeader(QByteArray("\x07quelm:1\x00", 9)).readable);
}

TEST(DocumentFile, CellTextsTravelAsShiftJisBytes)
{
    // What a cell holds, the bytes the file keeps, and what reading them gives back.
    const struct {
        const char16_t *cell;
        QByteArray stored;
        const char16_t *back;
    } samples[] = {
        {u"10時〜12時", "10\x8E\x9E\x81\x60" "12\x8E\x9E", u"10時～12時"},
        {u"¥100‾", "\\100~", u"\\100~"},
        {u"—‖−¢£¬", "\x81\x5C\x81\x61\x81\x7C\x81\x91\x81\x92\x81\xCA", u"―∥－￠￡￢"},
        {u"a\u001Ab\u001Cc\u007F", "a\x1A" "b\x1C" "c\x7F", u"a\u001Ab\u001Cc\u007F"},
        {u"髙①", "\xFB\xFC\x87\x40", u"髙①"},
    };
    for (const auto &s : samples) {
        const QString cell = QString::fromUtf16(s.cell);
        SCOPED_TRACE(cell.toStdString());
        Document d = sample();
        d.cells[6] = cell;
        QList<Unmappable> bad;
        const QByteArray bytes = write(d, &bad);
        EXPECT_TRUE(bad.isEmpty());
        EXPECT_TRUE(bytes.contains(s.stored));
        Document back;
        ASSERT_TRUE(read(bytes, back));
        EXPECT_EQ(back.cells[6], QString::fromUtf16(s.back));
        // Written again, the bytes stay as they were.
        EXPECT_EQ(write(back, &bad), write(back, &bad));
        EXPECT_TRUE(write(back, &bad).contains(s.stored));
    }
    // Stored bytes that are no Shift-JIS text read as U+FFFD, not as a control code.
    Document d = sample();
    d.cells[6] = QStringLiteral("MARK");
    QByteArray bytes = write(d);
    const qsizetype at = bytes.indexOf("MARK");
    ASSERT_GT(at, 0);
    bytes[at + 3] = char(0x82);
    Document back;
    ASSERT_TRUE(read(bytes, back));
    EXPECT_EQ(back.cells[6], QStringLiteral("MAR\uFFFD"));
}

namespace {

// What a reader makes of a file: the error, or the settings, cells, check marks and heights.
struct Outcome {
    std::optional<ReadError> error;
    std::array<int32_t, kSettings> pref{};
    QList<QString> cells;
    std::vector<uint8_t> checked;
    QList<int32_t> heights;
    bool operator==(const Outcome &) const = default;
};

Outcome outcomeOf(const ReadResult &r, Document &d)
{
    Outcome o;
    o.error = r.error;
    if (!r)
        return o;
    o.pref = d.pref;
    o.cells = QList<QString>(qsizetype(d.rows()) * d.columns());
    EXPECT_TRUE(readCells(d, [&](int32_t row, const QStringView *texts) {
        for (int32_t c = 0; c < d.columns(); ++c)
            o.cells[qsizetype(row) * d.columns() + c] = texts[c].toString();
    }));
    o.checked = d.checked;
    // A reader may say rows of one height without a list.
    o.heights = d.rowHeight ? QList<int32_t>() : d.rowHeights;
    for (int32_t row = 0; d.rowHeight && row < d.rows(); ++row)
        o.heights.append(d.rowHeight(row));
    return o;
}

// The file read whole, then read; and read a piece at a time.
Outcome readWhole(const QByteArray &file, qint64 length)
{
    LongDevice dev(file, length);
    QByteArray bytes;
    Document d = newMultiLine();
    if (const auto refused = readDocumentBytes(dev, bytes))
        return Outcome{refused, {}, {}, {}, {}};
    return outcomeOf(read(bytes, d, {}, true), d);
}

Outcome readInPieces(const QByteArray &file, qint64 length)
{
    LongDevice dev(file, length);
    Document d = newMultiLine();
    return outcomeOf(readFrom(dev, d), d);
}

} // namespace

// Read a piece at a time, every file reads as it does read whole: the same cells, or the same
// refusal (cut short anywhere, too large, a wrong version, too many columns, no columns).
TEST(DocumentFile, AFileReadInPiecesReadsAsReadWhole)
{
    const QByteArray bytes = write(sample());
    constexpr qint64 kFar = qint64(3) << 30;
    Document wide;
    wide.resize(64, 0);
    QByteArray promised = write(wide);
    // Setting 2, the rows, said as 10 000 000: gigabytes of cells at the least.
    const qsizetype at = promised.indexOf(QByteArray(1, '\x02') + "64") + 3;
    ASSERT_EQ(promised.mid(at, 2), QByteArray(1, '\x01') + "0");
    promised.replace(at, 2, QByteArray(1, '\x08') + "10000000");
    QByteArray longText = bytes;
    const qsizetype cell = longText.indexOf(sjis(QStringLiteral("行0"))) - 4;
    ASSERT_GT(cell, 0);
    qToBigEndian<qint32>(0x7FFFFFF0, longText.data() + cell);
    QByteArray version = bytes;
    version.replace("quelm:1", "quelm:2");
    Document tooWide;
    tooWide.resize(65, 2);
    Document none = newMultiLine();
    none.resize(0, 0);
    struct Case {
        const char *what;
        QByteArray file;
        qint64 length;
    };
    std::vector<Case> cases = {
        {"whole", bytes, bytes.size()},
        {"with more after it", bytes + "trailing", bytes.size() + 8},
        {"in a long file", bytes, kFar},
        {"promising gigabytes", promised, kFar},
        {"promising gigabytes in a short file", promised, promised.size()},
        {"a text past the limit", longText, kFar},
        {"a text past its file", longText, longText.size()},
        {"another version", version, version.size()},
        {"65 columns", write(tooWide), write(tooWide).size()},
        {"no columns", write(none), write(none).size()},
    };
    for (qsizetype n = 0; n < bytes.size(); ++n)
        cases.push_back({"cut short", bytes.left(n), n});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.file.size()));
        const Outcome whole = readWhole(c.file, c.length);
        EXPECT_TRUE(whole == readInPieces(c.file, c.length))
            << (whole.error ? int(*whole.error) : -1) << " "
            << (readInPieces(c.file, c.length).error ? int(*readInPieces(c.file, c.length).error) : -1);
    }
    EXPECT_FALSE(readWhole(bytes, bytes.size()).error.has_value());
    EXPECT_EQ(readWhole(promised, kFar).error, ReadError::TooLarge);
}

// A document of many megabytes goes by in pieces of a few: no read asks for more, and every cell
// arrives whole from the file, read again.
TEST(DocumentFileSlow, ALargeDocumentIsReadThroughAWindowOfAFewMegabytes)
{
    Document in = newMultiLine();
    const int32_t rows = 70000;
    const QString filler(60, u'字');
    QString text;
    in.cellText = [&](int32_t r, int32_t c) {
        text = QStringLiteral("%1 %2 ").arg(r).arg(c) + filler;
        return QStringView(text);
    };
    in.resize(2, rows);
    in.rinfo = {0, 0};
    in.headings = {"a", "b"};
    in.colours = {0, 0};
    for (int32_t r = 0; r < rows; ++r)
        in.rowHeights[r] = 18 + r % 3;
    const QByteArray bytes = write(in);
    ASSERT_GT(bytes.size(), 16 << 20);
    LongDevice dev(bytes, bytes.size());
    Document d;
    ASSERT_TRUE(readFrom(dev, d));
    EXPECT_EQ(d.cellDevice, &dev);
    EXPECT_TRUE(d.cellBytes.isEmpty());
    EXPECT_EQ(d.rowHeights.size(), rows);
    EXPECT_EQ(d.rowHeights.value(rows - 1), 18 + (rows - 1) % 3);
    const qint64 largestChecking = dev.largest;
    dev.largest = 0;
    int32_t wrong = 0, seen = 0;
    ASSERT_TRUE(readCells(d, [&](int32_t r, const QStringView *texts) {
        ++seen;
        for (int32_t c = 0; c < 2; ++c)
            if (texts[c] != QStringView(QStringLiteral("%1 %2 ").arg(r).arg(c) + filler))
                ++wrong;
    }));
    EXPECT_EQ(seen, rows);
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(d.cellsChanged);
    EXPECT_LE(largestChecking, qint64(4) << 20);
    // The cells are decoded while the table fills, beside all of it: through a smaller piece.
    EXPECT_LE(dev.largest, qint64(1) << 20);
    EXPECT_LE(dev.asked, 2 * bytes.size() + (qint64(8) << 20)); // checked once, decoded once
}

TEST(DocumentFileSlow, ALongDocumentsRowHeightsAreReadWithoutTheirBytesHeldBeside)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps freed memory of its own a while";
#else
    // Four million rows of one empty column: 16 MB of cell counts, then 16 MB of row heights.
    // Only the document's own list of heights may stand beside the reader's window: not their
    // bytes as well, whole in the window or copied out of it. Rows all of one height, as most
    // documents' are, make no list at all.
    constexpr int32_t kRows = 4000000;
    constexpr qint64 kHeightBytes = qint64(kRows) * 4;
    QByteArray head;
    {
        Document in = newMultiLine();
        in.cellText = [](int32_t, int32_t) { return QStringView(); };
        in.resize(1, kRows);
        in.rinfo = {0};
        in.headings = {"a"};
        in.colours = {0};
        const QByteArray bytes = write(in);
        // The counts of empty cells and the heights are zero bytes, which the device gives past
        // its head.
        head = bytes.left(bytes.size() - 2 * kHeightBytes);
    }
    for (const bool oneHeight : {true, false}) {
        SCOPED_TRACE(oneHeight ? "one height" : "heights of their own");
        LongDevice dev(head, head.size() + 2 * kHeightBytes);
        if (!oneHeight)
            dev.countingFrom = head.size() + kHeightBytes;
        const qint64 before = testsupport::residentNow();
        testsupport::resetPeakResident();
        Document d;
        ASSERT_TRUE(readFrom(dev, d));
        const qint64 grown = testsupport::peakResident() - before;
        ASSERT_EQ(d.rows(), kRows);
        EXPECT_EQ(d.sameHeight.has_value(), oneHeight);
        EXPECT_EQ(d.rowHeight ? d.rowHeight(kRows - 1) : d.rowHeights.value(kRows - 1), oneHeight ? 0 : (kRows - 1) % 3);
        EXPECT_LT(grown, (oneHeight ? 0 : kHeightBytes) + (qint64(8) << 20)) << "bytes at the reading's fullest moment";
    }
#endif
}

// The heights are compared a stretch at a time while they are all one: a single row of another
// height, first or last in a stretch or in the document, still comes back where it stands.
TEST(DocumentFile, ARowOfAnotherHeightIsReadWhereverItStands)
{
    constexpr int32_t kRows = 40000;
    Document in = newMultiLine();
    in.cellText = [](int32_t, int32_t) { return QStringView(u"x"); };
    in.resize(1, kRows);
    in.rinfo = {0};
    in.headings = {"a"};
    in.colours = {0};
    for (const int32_t odd : {-1, 0, 1, 16383, 16384, 32767, 32768, kRows - 1}) {
        SCOPED_TRACE(odd);
        in.rowHeights.fill(18, kRows);
        if (odd >= 0)
            in.rowHeights[odd] = 40;
        const QByteArray bytes = write(in);
        LongDevice dev(bytes, bytes.size());
        Document d;
        ASSERT_TRUE(readFrom(dev, d));
        ASSERT_EQ(d.rows(), kRows);
        if (odd < 0) {
            EXPECT_EQ(d.sameHeight, std::optional<int32_t>(18));
            EXPECT_EQ(d.rowHeight(kRows - 1), 18);
        } else {
            EXPECT_FALSE(d.sameHeight.has_value());
            EXPECT_EQ(d.rowHeights, in.rowHeights);
        }
    }
}

// The cells are read again from the file: a file changed since it was checked (cut short, a count
// that runs past the cells) gives no table, and says so.
TEST(DocumentFile, CellsChangedUnderTheReaderAreRefused)
{
    const QByteArray bytes = write(sample());
    const qsizetype cell = bytes.indexOf(sjis(QStringLiteral("行2"))) - 4;
    ASSERT_GT(cell, 0);
    const struct {
        const char *what;
        std::function<void(LongDevice &)> change;
    } cases[] = {
        {"cut in its cells", [&](LongDevice &dev) { dev.cut(cell + 2); }},
        {"a longer count", [&](LongDevice &dev) { qToBigEndian<qint32>(100000, dev.head().data() + cell); }},
        {"a negative count", [&](LongDevice &dev) { qToBigEndian<qint32>(-1, dev.head().data() + cell); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LongDevice dev(bytes, bytes.size());
        Document d;
        ASSERT_TRUE(readFrom(dev, d));
        c.change(dev);
        int32_t rowsIn = 0;
        EXPECT_FALSE(readCells(d, [&](int32_t, const QStringView *) { ++rowsIn; }));
        EXPECT_TRUE(d.cellsChanged);
        EXPECT_LT(rowsIn, 4);
    }
}

// The writer hands its bytes on a piece at a time, each about the size asked for: together they
// are the file's bytes exactly; a stop asked for part-way ends the writing there.
TEST(DocumentFile, AFileWrittenInPiecesIsTheSameBytes)
{
    const QByteArray bytes = write(sample());
    for (const qsizetype piece : {qsizetype(1), qsizetype(40), qsizetype(300), qsizetype(1) << 20}) {
        SCOPED_TRACE(piece);
        QByteArray joined;
        qsizetype pieces = 0, largest = 0;
        const WriteResult r = writeTo(
            sample(),
            [&](QByteArrayView p) {
                joined.append(p);
                if (pieces++ > 0) // the first holds the settings and headings too
                    largest = std::max(largest, p.size());
                return true;
            },
            nullptr, 20, false, piece);
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.bytes, bytes.size());
        EXPECT_EQ(joined, bytes);
        EXPECT_GE(pieces, std::min<qsizetype>(bytes.size() / piece, 3));
        // A piece is handed on once it is full, at the end of a row: never more than a row past.
        EXPECT_LE(largest, piece + 64);
    }
    int handed = 0;
    const WriteResult stopped = writeTo(
        sample(), [&](QByteArrayView) { return ++handed < 2; }, nullptr, 20, false, 40);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(handed, 2);
    setMaxDocumentBytes(bytes.size() - 1);
    qint64 put = 0;
    const WriteResult large = writeTo(
        sample(), [&](QByteArrayView p) { put += p.size(); return true; }, nullptr, 20, true, 40);
    setMaxDocumentBytes(kMaxDocumentBytes);
    EXPECT_TRUE(large.tooLarge);
    EXPECT_LT(put, bytes.size());
}
