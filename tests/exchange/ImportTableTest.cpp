// The import's table built from text that comes in pieces: the same rows, headings and widest
// line wherever the pieces are cut.
#include "ImportOracle.h"
#include "exchange/ImportLoad.h"
#include "fw/LongTask.h"
#include "fw/core/TextEncoding.h"
#include "model/RowTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace exchange;

namespace {

struct Built {
    QStringList headings;
    QList<QStringList> rows;
    int widest = 0;
    bool operator==(const Built &) const = default;
};

void PrintTo(const Built &b, std::ostream *os)
{
    *os << "widest " << b.widest << ", headings " << ::testing::PrintToString(b.headings) << ", rows "
        << ::testing::PrintToString(b.rows);
}

Built builtOf(const ImportRead &r)
{
    Built out;
    out.widest = r.widest;
    if (!r.table)
        return out;
    for (int c = 0; c < r.table->columns(); ++c)
        out.headings << r.table->heading(c);
    for (int row = 0; row < r.table->rows(); ++row) {
        QStringList cells;
        for (int c = 0; c < r.table->columns(); ++c)
            cells << r.table->text(row, c);
        out.rows << cells;
    }
    return out;
}

Built build(const QString &text, const ImportOptions &o, qsizetype piece)
{
    ImportTableBuilder b(o);
    qsizetype at = 0;
    do {
        const qsizetype len = std::min(piece, text.size() - at);
        EXPECT_TRUE(b.add(QStringView(text).sliced(at, len), at + len >= text.size()));
        at += len;
    } while (at < text.size());
    return builtOf(b.finish(true));
}

} // namespace

// A file of a few megabytes is read and decoded on one thread while the table is built on
// another, a part at a time: the table is the one its whole text, decoded at once, builds, in
// every encoding, with characters, line ends and bytes that are no text cut at every boundary.
TEST(ImportTable, ALongFileReadWhileItsRowsAreBuiltGivesTheTableOfItsWholeText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString text = QStringLiteral("番号,名前,メモ\r\n");
    for (int r = 0; text.size() < 1500000; ++r) {
        text += QString::number(r) + u',' + QStringLiteral("山田太郎ｶﾅ①").left(1 + r % 8) + u',';
        if (r % 7 == 0)
            text += QStringLiteral("x\\,y,"); // an escaped comma: a line cut the long way
        text += QString(r % 997 == 0 ? 70000 : r % 40, QChar(u'あ' + r % 80));
        text += r % 3 == 0 ? QStringLiteral("\r\n") : r % 3 == 1 ? QStringLiteral("\n")
                                                                 : QStringLiteral("\r");
    }
    const struct {
        const char *encoding;
        fw::TextEncoding kind;
        bool mark;     // UTF-16 with its byte-order mark
        bool badBytes; // bytes no encoding reads put between lines
    } cases[] = {
        {"Shift-JIS", fw::TextEncoding::ShiftJIS, false, false},
        {"Shift-JIS", fw::TextEncoding::ShiftJIS, false, true},
        {"UTF-8", fw::TextEncoding::UTF8, false, true},
        {"UTF-16", fw::TextEncoding::UTF16, true, false},
        {"EUC", fw::TextEncoding::EUCJP, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + (c.badBytes ? " with bytes that are no text" : ""));
        QByteArray bytes = c.mark ? QByteArray("\xFE\xFF") : QByteArray();
        const QByteArray encoded = c.kind.encode(text);
        if (c.badBytes) {
            // A lone byte no table reads, every so often, some of them at a part's edge.
            for (qsizetype at = 0; at < encoded.size();) {
                const qsizetype next = std::min(encoded.size(), encoded.indexOf('\n', at + 150001) + 1);
                bytes += encoded.mid(at, (next > at ? next : encoded.size()) - at);
                at = next > at ? next : encoded.size();
                bytes += "\xFF";
            }
        } else {
            bytes += encoded;
        }
        const QString path = dir.filePath(QStringLiteral("long-%1.csv").arg(c.encoding));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
        // The whole text, decoded at once and built from one piece.
        fw::TextDecoder whole(c.kind);
        QString all;
        whole.decode(bytes, true, all);
        ImportOptions o;
        o.encoding = QString::fromLatin1(c.encoding);
        ImportTableBuilder b(o);
        b.unreadAt(whole.firstUnreadAt());
        ASSERT_TRUE(b.add(all, true));
        const ImportRead expected = b.finish(whole.ok(), whole.firstUnread());

        fw::LongTask task(QStringLiteral("読み込んでいます…"));
        const ImportRead got = readImport(path, o, task);
        ASSERT_TRUE(got.ok());
        EXPECT_EQ(got.whole, !c.badBytes);
        EXPECT_EQ(got.whole, expected.whole);
        EXPECT_TRUE(builtOf(got) == builtOf(expected));
        EXPECT_EQ(builtOf(got).rows.size(), builtOf(expected).rows.size());
        ASSERT_EQ(got.firstUnread.size(), expected.firstUnread.size());
        for (qsizetype i = 0; i < got.firstUnread.size(); ++i) {
            EXPECT_EQ(got.firstUnread[i].row, expected.firstUnread[i].row) << i;
            EXPECT_EQ(got.firstUnread[i].column, expected.firstUnread[i].column) << i;
            EXPECT_EQ(got.firstUnread[i].bytes, expected.firstUnread[i].bytes) << i;
        }
    }
}

TEST(ImportTable, PiecesCutAnywhereBuildTheSameTable)
{
    QString wide;
    for (int i = 0; i < 70; ++i)
        wide += QString::number(i) + u',';
    const struct {
        const char16_t *text;
        bool header;
        QStringList headings;
        QList<QStringList> rows;
        int widest;
    } cases[] = {
        {u"名前,数\r\nりんご,3\r\nみかん,\"10\"\r\n", true, {"名前", "数"}, {{"りんご", "3"}, {"みかん", "10"}}, 2},
        {u"\uFEFFa,b\rc\r\rd,e,f\n", false, {"0", "1", "2"}, {{"a", "b", ""}, {"c", "", ""}, {"", "", ""}, {"d", "e", "f"}}, 3},
        // The rows widen as they come: the first short, later ones wider, one past the heading.
        {u"h\nx\ny,z\n1,2,3,4,5\n", true, {"h", "", "", "", ""}, {{"x", "", "", "", ""}, {"y", "z", "", "", ""}, {"1", "2", "3", "4", "5"}}, 5},
        // A heading line alone gets one empty row; the heading is wider than any row.
        {u"a,b,c", true, {"a", "b", "c"}, {{"", "", ""}}, 3},
        {u"", false, {}, {}, 0},
        {u"\r\n\n", false, {}, {}, 0},
    };
    for (const auto &k : cases) {
        const QString text = QString::fromUtf16(k.text);
        ImportOptions o;
        o.header = k.header;
        const Built expected{k.headings, k.rows, k.widest};
        for (const qsizetype piece : {1, 2, 3, 7, 1000}) {
            SCOPED_TRACE(text.toStdString() + " piece " + std::to_string(piece));
            EXPECT_EQ(build(text, o, piece), expected);
        }
    }
    // Past 64 fields the table keeps 64 columns and the widest line is counted whole.
    ImportOptions o;
    o.header = false;
    for (const qsizetype piece : {5, 1000}) {
        const Built b = build(QStringLiteral("a\n") + wide + QStringLiteral("\nb,c\n"), o, piece);
        EXPECT_EQ(b.widest, 71);
        ASSERT_EQ(b.rows.size(), 3);
        EXPECT_EQ(b.rows[1].size(), 64);
        EXPECT_EQ(b.rows[1][63], QStringLiteral("63"));
        EXPECT_EQ(b.rows[2].mid(0, 3), (QStringList{"b", "c", ""}));
    }
}

// The reader finds the cuts of a share of each part's lines, the builder those of the rest,
// whatever the share: the table is the one built with none found ahead, for lines plain and
// escaped, quoted and padded with zeros, cut at CR, LF and CR LF, a part's last line carried on.
TEST(ImportTable, LinesCutAheadOrNotBuildTheSameTable)
{
    QString text = QStringLiteral("番号,名前,金額,メモ\r\n");
    for (int r = 0; r < 3000; ++r) {
        text += QString::number(r) + u',' + QStringLiteral("\"山田%1\"").arg(r % 13) + u',';
        text += QString(r % 4, u'0') + QString::number(r * 37 % 1000) + u',';
        if (r % 5 == 0)
            text += QStringLiteral("東京\\,港区"); // an escaped comma
        else if (r % 5 == 1)
            text += QStringLiteral("円\u00A5\uFF0C計¥"); // a yen sign and what an escape becomes
        else
            text += QString(r % 9, QChar(u'あ' + r % 80));
        text += r % 3 == 0 ? QStringLiteral("\r\n") : r % 3 == 1 ? QStringLiteral("\n")
                                                                 : QStringLiteral("\r");
    }
    for (const bool cutZeros : {false, true}) {
        ImportOptions o;
        o.cutZeros = cutZeros;
        const FieldSplitter ahead(o);
        for (const qsizetype piece : {qsizetype(97), qsizetype(4096)}) {
            const Built expected = build(text, o, piece);
            ASSERT_EQ(expected.rows.size(), 3000);
            for (const int sixteenths : {0, 5, 11, 16}) {
                SCOPED_TRACE("zeros cut " + std::to_string(cutZeros) + ", pieces of " + std::to_string(piece) +
                             ", cuts found ahead for " + std::to_string(sixteenths) + "/16 of each");
                ImportTableBuilder b(o);
                for (qsizetype at = 0; at < text.size(); at += piece) {
                    QString part = text.mid(at, piece);
                    LineCutsAhead cuts;
                    cuts.find(part, ahead, kMaxImportColumns, part.size() * sixteenths / 16);
                    ASSERT_TRUE(b.add(part, at + piece >= text.size(), 0, 0, &cuts));
                }
                EXPECT_EQ(builtOf(b.finish(true)), expected);
            }
        }
    }
}

// A table of tens of megabytes, its rows in large regions made resident ahead of the rows that
// fill them, widened by a line that comes late: every cell reads back as its line had it.
TEST(ImportTable, ALargeTableWidenedLateHoldsEveryLine)
{
    const auto cell = [](int r, int c) {
        return c == 0 ? QString::number(r * 7 + 1)
                      : QString(1 + (r + c) % 23, QChar(c == 1 ? char16_t(u'a' + r % 26) : char16_t(u'あ' + r % 80)));
    };
    constexpr int kRows = 300000, kWideAt = 250000;
    QString text;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < (r == kWideAt ? 5 : 3); ++c)
            text += (c ? QStringLiteral(",") : QString()) + cell(r, c);
        text += QStringLiteral("\r\n");
    }
    ImportOptions o;
    o.header = false;
    ImportTableBuilder b(o);
    constexpr qsizetype kPiece = qsizetype(1) << 17;
    for (qsizetype at = 0; at < text.size(); at += kPiece)
        ASSERT_TRUE(b.add(QStringView(text).sliced(at, std::min(kPiece, text.size() - at)), at + kPiece >= text.size()));
    const ImportRead got = b.finish(true);
    ASSERT_TRUE(got.table);
    ASSERT_EQ(got.table->rows(), kRows);
    ASSERT_EQ(got.table->columns(), 5);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < 5; ++c)
            ASSERT_EQ(got.table->text(r, c), c < 3 || r == kWideAt ? cell(r, c) : QString()) << r << "," << c;
}

namespace {

// The table the whole text gives when read in one plain walk (importoracle::quotedRows), without
// headings.
Built quotedOracle(const QString &text, const ImportOptions &o)
{
    Built out;
    const QList<QStringList> rows = importoracle::quotedRows(text, o);
    for (const QStringList &r : rows)
        out.widest = std::max(out.widest, int(r.size()));
    if (out.widest == 0)
        return out;
    const int n = std::min(out.widest, kMaxImportColumns);
    for (int c = 0; c < n; ++c)
        out.headings << QString::number(c);
    for (const QStringList &r : rows) {
        QStringList cells = r.mid(0, n);
        while (cells.size() < n)
            cells << QString();
        out.rows << cells;
    }
    return out;
}

} // namespace

// Quoted fields that run over lines, quotes that close nothing, pairs, separators and line
// breaks of every kind inside and outside quotes, escapes: the table is the one a plain walk over
// the whole text gives, wherever the pieces are cut and whatever share of lines is cut ahead.
TEST(ImportTable, QuotedFieldsOverLinesBuildTheTableOfTheWholeText)
{
    const QString alphabet = QStringLiteral("a表,\t\"\"\r\n\\0");
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> length(0, 40), pick(0, int(alphabet.size()) - 1);
    const struct {
        int32_t code;
        bool escapes, zeros;
    } choices[] = {{-1, false, false}, {-1, true, false}, {-1, true, true}, {-2, true, false}};
    for (int i = 0; i < 600; ++i) {
        QString text;
        for (int n = length(random); n > 0; --n)
            text += alphabet.at(pick(random));
        for (const auto &choice : choices) {
            ImportOptions o;
            o.header = false;
            o.sepCode = choice.code;
            o.backslashComma = choice.escapes;
            o.cutZeros = choice.zeros;
            const Built expected = quotedOracle(text, o);
            const FieldSplitter ahead(o);
            for (const qsizetype piece : {qsizetype(1), qsizetype(3), qsizetype(1000)}) {
                SCOPED_TRACE(QString(text).replace(u'\r', QStringLiteral("<CR>")).replace(u'\n', QStringLiteral("<LF>")).toStdString() +
                             " code " + std::to_string(choice.code) + " piece " + std::to_string(piece));
                ASSERT_EQ(build(text, o, piece), expected);
                ImportTableBuilder b(o);
                for (qsizetype at = 0; at < text.size() || at == 0; at += piece) {
                    QString part = text.mid(at, piece);
                    LineCutsAhead cuts;
                    cuts.find(part, ahead, kMaxImportColumns, part.size() * 11 / 16);
                    ASSERT_TRUE(b.add(part, at + piece >= text.size(), 0, 0, &cuts));
                }
                ASSERT_EQ(builtOf(b.finish(true)), expected);
            }
        }
    }
}

// A quote that nothing closes reads as an ordinary character and leaves the lines after it as
// they are, each a row, however many there are; a field quoted over lines keeps its line breaks
// as the file has them.
TEST(ImportTable, AnUnclosedQuoteLeavesTheLinesAfterItAsRows)
{
    ImportOptions o;
    o.header = false;
    QString text = QStringLiteral("\"open,x\r\n");
    for (int r = 0; r < 200000; ++r)
        text += QStringLiteral("%1,y\n").arg(r);
    for (const qsizetype piece : {qsizetype(4096), qsizetype(1) << 20}) {
        const Built b = build(text, o, piece);
        ASSERT_EQ(b.rows.size(), 200001);
        EXPECT_EQ(b.rows[0], (QStringList{"\"open", "x"}));
        EXPECT_EQ(b.rows[1], (QStringList{"0", "y"}));
        EXPECT_EQ(b.rows[200000], (QStringList{"199999", "y"}));
    }
    const Built closed = build(QStringLiteral("\"a\r\nb\rc\nd\",e\r\nf,g"), o, 2);
    EXPECT_EQ(closed.rows, (QList<QStringList>{{"a\r\nb\rc\nd", "e"}, {"f", "g"}}));
}
