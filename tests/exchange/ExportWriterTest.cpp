// The export texts: the text file in every layout, the add-on table stream and the column word.
#include "exchange/ExportWriter.h"
#include "common/JapaneseEncodings.h"
#include "support/LookEdits.h"

#include "model/ColumnTable.h"

#include <gtest/gtest.h>

#include <QColor>
#include <memory>
#include <vector>

using namespace exchange;

namespace {

// A table as plain lists; modelOf() builds the document model the writers read.
struct MemTable {
    // Column headings; their count sets the column count in modelOf(), so every row is read across
    // exactly that many cells.
    QStringList heads;
    // One list per row. A row shorter than the headings leaves its missing cells empty, because
    // modelOf() reads them with QStringList::value().
    std::vector<QStringList> rows;
    // Empty means no check states are set. Otherwise it needs an entry for every row and every
    // column, since modelOf() reads it with at() and throws std::out_of_range on a gap.
    std::vector<std::vector<bool>> checks;
    // Column kind numbers, one per column, converted to model::ColumnKind. In these tests kind 1
    // marks a check-box column, as CheckBoxColumnsAreWrittenAsTheirMarks shows.
    QList<int> kinds;
};

// The multi-line kind, which holds any number of columns (the single-line one keeps at least one).
std::unique_ptr<model::TableModel> modelOf(const MemTable &t)
{
    auto m = std::make_unique<model::ColumnTable>();
    const int cols = int(t.heads.size());
    m->setColumnCount(cols);
    m->insertRows(0, int(t.rows.size()), 17);
    for (int c = 0; c < cols; ++c)
        m->setHeading(c, t.heads[c]);
    for (int r = 0; r < int(t.rows.size()); ++r)
        for (int c = 0; c < cols; ++c) {
            // value(c) gives an empty string where the row has no cell c.
            m->setText(r, c, t.rows[size_t(r)].value(c));
            if (!t.checks.empty())
                m->setCheck(r, c, t.checks.at(size_t(r)).at(size_t(c)));
        }
    // Clears the kind list before appending, so with an empty kinds the model ends with no kinds
    // at all rather than keeping the table's own.
    editLooks(*m, [&](model::ColumnLooks &edit) { edit.kind.clear(); for (const int kind : t.kinds) edit.kind.append(model::ColumnKind(kind)); });
    return m;
}

// A 2×2 table with headings A,B and rows 1,2 and 3,4, with no kinds or checks; most worked outputs
// below trace this table.
MemTable sample()
{
    MemTable t;
    t.heads = {"A", "B"};
    t.rows = {{"1", "2"}, {"3", "4"}};
    return t;
}

} // namespace

TEST(ExportWriter, WorkedExamples)
{
    // kind goes to sepKind (1 comma, 2 tab, 3 spaces); spaces goes to spaceCount. Traced: comma
    // and noBreaks with no header gives "1,2,3,4,\n", where each row ends in its comma and only
    // the last line break stays. Transposed, header has no effect ("1,3\n2,4\n" either way). A
    // spaceCount of 0 or -5, and the unknown kind 7, put nothing between fields.
    struct Case { int kind; bool transpose, header, comma, noBreaks; int spaces; const char *out; };
    const Case cases[] = {
        {1, false, true, false, false, 1, "A,B\n1,2\n3,4\n"},
        {2, false, true, false, false, 1, "A\tB\n1\t2\n3\t4\n"},
        {3, false, false, false, false, 2, "1  2\n3  4\n"},
        {3, false, true, false, false, 2, "A  B\n1  2\n3  4\n"},
        {1, false, true, true, false, 1, "A,B\n1,2,\n3,4,\n"},
        {1, false, false, true, true, 1, "1,2,3,4,\n"},
        {1, false, true, true, true, 1, "A,B\n1,2,3,4,\n"},
        {1, true, true, false, false, 1, "1,3\n2,4\n"},
        {1, true, false, false, false, 1, "1,3\n2,4\n"},
        {1, true, false, true, false, 1, "1,3,\n2,4,\n"},
        {1, true, false, true, true, 1, "1,3,2,4,\n"},
        {2, true, false, false, false, 1, "1\t3\n2\t4\n"},
        {3, false, false, false, false, 0, "12\n34\n"},
        {3, false, false, false, false, -5, "12\n34\n"},
        {7, false, false, false, false, 1, "12\n34\n"},
    };
    const MemTable t = sample();
    for (const Case &k : cases) {
        ExportOptions o;
        o.sepKind = k.kind, o.transpose = k.transpose, o.header = k.header;
        o.lineEndComma = k.comma, o.noLineBreaks = k.noBreaks, o.spaceCount = k.spaces;
        EXPECT_EQ(exportText(*modelOf(t), o), QString::fromUtf8(k.out)) << k.out;
        // Every ASCII-compatible encoding gives the same bytes.
        for (const char *enc : {"Shift-JIS", "UTF-8", "EUC", "JIS"})
            EXPECT_EQ(encodeForFile(exportText(*modelOf(t), o), QString::fromLatin1(enc)), QByteArray(k.out)) << enc;
    }
}

TEST(ExportWriter, CheckBoxColumnsAreWrittenAsTheirMarks)
{
    MemTable t = sample();
    t.kinds = {0, 1};
    t.checks = {{false, true}, {false, false}};
    // This text is never written: a check-box cell goes out as true or false from its check state.
    t.rows[0][1] = "ignored";
    ExportOptions o;
    // Default ExportOptions give a comma separator and the heading line, as the expected text
    // shows.
    EXPECT_EQ(exportText(*modelOf(t), o), QStringLiteral("A,B\n1,true\n3,false\n"));
}

// A heading or cell that holds its separator, a double quote, a line break or (where commas
// separate nothing) a comma the import reads as escaped goes between quotes, its quotes doubled;
// anything else is written as it stands.
TEST(ExportWriter, FieldsThatNeedQuotesAreQuoted)
{
    // sepKind picks the separator, which decides whether a comma or a tab in the cell needs
    // quotes. Kind 0 still quotes a cell holding a double quote.
    const struct {
        int sepKind;
        const char *cell;
        const char *written;
    } cases[] = {
        {1, "a,b", "\"a,b\""},
        {1, "a\tb", "a\tb"},
        {2, "a\tb", "\"a\tb\""},
        {2, "a,b", "a,b"},
        {3, "a b", "\"a b\""},
        {1, "say \"hi\"", "\"say \"\"hi\"\"\""},
        {2, "\"", "\"\"\"\""},
        {1, "x\ry", "\"x\ry\""},
        {2, "x\r\ny", "\"x\r\ny\""},
        {1, "x\ny", "\"x\ny\""},
        {1, "", ""},
        {1, "plain text", "plain text"},
        {2, "C:\\dir\\,x", "\"C:\\dir\\,x\""},
        {2, "¥,", "\"¥,\""},
        {2, "¥100", "¥100"},
        {0, "a\"", "\"a\"\"\""},
    };
    for (const auto &c : cases) {
        MemTable t;
        t.heads = {c.cell, "H"};
        t.rows = {{c.cell, "z"}};
        ExportOptions o;
        o.sepKind = c.sepKind;
        // The expected line is built from exportSeparator(o), so each case checks only the quoting
        // and not the separator text.
        const QString sep = exportSeparator(o);
        const QString field = QString::fromUtf8(c.written);
        // The same text is both the first heading and the first cell, so headings are checked to
        // be quoted by the same rule as cells.
        EXPECT_EQ(exportText(*modelOf(t), o), field + sep + u'H' + u'\n' + field + sep + u'z' + u'\n') << c.cell;
    }
}

TEST(ExportWriter, EdgesOfShapeAndContent)
{
    ExportOptions o;
    MemTable none = sample();
    none.rows.clear();
    // With no rows, only the heading line is written.
    EXPECT_EQ(exportText(*modelOf(none), o), QStringLiteral("A,B\n"));
    o.header = false;
    // With no rows and no heading, the result is the empty string, not a lone line break.
    EXPECT_EQ(exportText(*modelOf(none), o), QString());
    o.header = true, o.lineEndComma = true, o.noLineBreaks = true;
    // The rows, joined into one line, make an empty line here that still ends in a line break but
    // has no line-end comma, because no cell is written.
    EXPECT_EQ(exportText(*modelOf(none), o), QStringLiteral("A,B\n\n"));
    // Transposed without rows: one empty line per column, with its line-end comma.
    ExportOptions tr;
    tr.transpose = true;
    // Two columns give two empty lines; headings never appear in a transposed export.
    EXPECT_EQ(exportText(*modelOf(none), tr), QStringLiteral("\n\n"));
    tr.lineEndComma = true;
    EXPECT_EQ(exportText(*modelOf(none), tr), QStringLiteral(",\n,\n"));

    MemTable odd = sample();
    odd.rows[0] = {"x,y", "2"};
    odd.rows[1] = {"", "\"q\""};
    ExportOptions plain;
    plain.header = false;
    // Traced: "x,y" holds the separator and is quoted. The empty cell is written as nothing
    // between commas. "q" with its quotes becomes """q""" inside outer quotes.
    EXPECT_EQ(exportText(*modelOf(odd), plain), QStringLiteral("\"x,y\",2\n,\"\"\"q\"\"\"\n"));

    MemTable one;
    one.heads = {"H"};
    one.rows = {{"a"}, {"b"}};
    // A single column puts no separator anywhere, only line breaks.
    EXPECT_EQ(exportText(*modelOf(one), ExportOptions{}), QStringLiteral("H\na\nb\n"));
}

TEST(ExportWriter, HugeSpaceCountsAreBounded)
{
    ExportOptions o;
    // A spaceCount of two billion is capped, so the separator is at most kMaxSpaceCount characters
    // long.
    o.sepKind = 3, o.spaceCount = 2000000000;
    EXPECT_EQ(exportSeparator(o).size(), kMaxSpaceCount);
}

TEST(ExportWriter, Utf16HasOneMarkAndAlignedLines)
{
    MemTable t = sample();
    t.heads = {"名", "B"};
    // The byte checks below expect a big-endian mark, FE FF, in front of the text.
    const QByteArray bytes = encodeForFile(exportText(*modelOf(t), ExportOptions{}), QStringLiteral("UTF-16"));
    ASSERT_GE(bytes.size(), 2);
    // An even length means no line break or character was written in a single byte.
    EXPECT_EQ(bytes.size() % 2, 0);
    QByteArray mark;
    mark += char(0xFE), mark += char(0xFF);
    EXPECT_TRUE(bytes.startsWith(mark));
    // The mark must appear once only, at the start, not again in front of later pieces.
    EXPECT_EQ(bytes.count(mark), 1);
    QString back;
    // Rebuilds each UTF-16 unit from a high byte followed by a low byte, skipping the two mark
    // bytes.
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
        back += QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1])));
    EXPECT_EQ(back, QStringLiteral("名,B\n1,2\n3,4\n"));
}

TEST(ExportWriter, JapaneseInShiftJisAndUtf8)
{
    MemTable t;
    t.heads = {"x"};
    t.rows = {{"りんご"}};
    ExportOptions o;
    o.header = false;
    // The heading is off, so only the one cell and its line feed are encoded.
    EXPECT_EQ(encodeForFile(exportText(*modelOf(t), o), QStringLiteral("Shift-JIS")), QByteArray("\x82\xE8\x82\xF1\x82\xB2\n"));
    EXPECT_EQ(encodeForFile(exportText(*modelOf(t), o), QStringLiteral("UTF-8")), QByteArray("\xE3\x82\x8A\xE3\x82\x93\xE3\x81\x94\n"));
}

TEST(AddonStream, WorkedExamples)
{
    MemTable t;
    t.heads = {"Name", "Qty"};
    t.rows = {{"apple", "3"}, {"pear", "10"}};
    // In every case the stream ends in a single byte 0x04, even with no rows. Transposed output
    // drops the headings even when header is true, as the cases show.
    struct Case { bool header, transpose, empty; const char *out; };
    const Case cases[] = {
        {true, false, false, "Name,Qty\napple,3\npear,10\n\x04"},
        {false, false, false, "apple,3\npear,10\n\x04"},
        {true, true, false, "apple,pear\n3,10\n\x04"},
        {false, true, false, "apple,pear\n3,10\n\x04"},
        {true, false, true, "Name,Qty\n\x04"},
        {false, false, true, "\x04"},
    };
    for (const Case &k : cases) {
        MemTable u = t;
        if (k.empty)
            u.rows.clear();
        // addonTableStream takes the model, the header flag, the transpose flag and the encoding
        // name, and returns the encoded bytes.
        EXPECT_EQ(addonTableStream(*modelOf(u), k.header, k.transpose, QStringLiteral("UTF-8")), QByteArray(k.out)) << k.out;
    }
}

TEST(AddonStream, CellTextsGoOutAsTheyAre)
{
    MemTable t;
    t.heads = {"a", "b"};
    t.rows = {{"", "pear"}, {"", ""}, {"x\ry", "a,b"}};
    t.kinds = {1, 0};
    t.checks = {{true, false}, {false, false}, {false, false}};
    // Traced: column a is a check-box column checked in row 1, yet its empty text goes out, not a
    // mark. "x\ry" and "a,b" are written without quotes.
    EXPECT_EQ(addonTableStream(*modelOf(t), false, false, QStringLiteral("UTF-8")),
              QByteArray(",pear\n,\nx\ry,a,b\n\x04"));
    MemTable j;
    j.heads = {"x"};
    j.rows = {{"りんご"}};
    EXPECT_EQ(addonTableStream(*modelOf(j), false, false, QStringLiteral("Shift-JIS")), QByteArray("\x82\xE8\x82\xF1\x82\xB2\n\x04"));
    // Transposed without rows: an empty line per column, never a row the table lacks.
    MemTable none;
    none.heads = {"a", "b"};
    // Two columns with no rows give two empty lines before the 0x04 end byte.
    EXPECT_EQ(addonTableStream(*modelOf(none), true, true, QStringLiteral("UTF-8")), QByteArray("\n\n\x04"));
}

TEST(AddonColumnAttrs, WorkedExampleAndEdges)
{
    // Each entry gives a width, an alignment number, a colour, then bold, italic and underline.
    // The result joins these with ';' inside a column and separates columns with ','.
    QList<ColumnAttrs> cols{{100, 0, QColor(0, 0, 0), false, false, false},
                            {80, 3, QColor(0, 0, 128), true, false, true},
                            {120, 1, QColor(0, 128, 0), false, true, false}};
    EXPECT_EQ(addonColumnAttrs(cols),
              QStringLiteral("100;left;#000000;;;,80;right;#000080;b;;u,120;center;#008000;;i;"));
    // An empty list gives an empty string, with no separators.
    EXPECT_EQ(addonColumnAttrs({}), QString());
    // Alignment 2 is written as right, and the colour as upper-case hex: 255, 16, 1 becomes
    // #FF1001.
    EXPECT_EQ(addonColumnAttrs({{5, 2, QColor(255, 16, 1), true, true, true}}), QStringLiteral("5;right;#FF1001;b;i;u"));
    // An alignment number outside those written leaves its field empty, but the field's ';' stays.
    EXPECT_EQ(addonColumnAttrs({{5, 9, QColor(0, 0, 0), false, false, false}}), QStringLiteral("5;;#000000;;;"));
}

TEST(AddonColumnAttrs, ATablesRealColumnsOnly)
{
    MemTable t = sample();
    auto m = modelOf(t);
    // Looks that describe no columns: the table shows only its placeholder column.
    editLooks(*m, [&](model::ColumnLooks &edit) { edit.resizeStyles(0); });
    editLooks(*m, [&](model::ColumnLooks &edit) { edit.width.clear(); });
    // With looks for no columns, no attributes are reported, even though the table still holds its
    // two text columns.
    EXPECT_TRUE(tableColumnAttrs(*m).isEmpty());
    editLooks(*m, [&](model::ColumnLooks &edit) { edit.appendDefault(100); });
    editLooks(*m, [&](model::ColumnLooks &edit) { edit.appendDefault(80); });
    // DecimalPoint alignment is written as "right" in the expected text below.
    editLooks(*m, [&](model::ColumnLooks &edit) { edit.align[1] = model::CellAlign::DecimalPoint; });
    editLooks(*m, [&](model::ColumnLooks &edit) { edit.colors[1] = QColor(0, 0, 128); });
    editLooks(*m, [&](model::ColumnLooks &edit) { edit.bold[1] = true; });
    editLooks(*m, [&](model::ColumnLooks &edit) { edit.underline[1] = true; });
    EXPECT_EQ(addonColumnAttrs(tableColumnAttrs(*m)), QStringLiteral("100;left;#000000;;;,80;right;#000080;b;;u"));
    // Looks for more columns than the table has describe only the table's.
    editLooks(*m, [&](model::ColumnLooks &edit) { edit.appendDefault(60); });
    // A third look for a two-column table is dropped, so the count stays at the table's two
    // columns.
    EXPECT_EQ(tableColumnAttrs(*m).size(), 2);
}

TEST(ExportWriter, CharactersTheEncodingLacksAreFoundWhereTheyStand)
{
    MemTable t;
    t.heads = {"名前", "✓印", "住所"};
    t.rows = {{"山田", "😀", "a\u2603b\u2603"}, {"ok", "x", "髙①"}, {"\u2603", "\u2603", "\U0001F600"}};
    t.kinds = {0, 1, 0};
    t.checks = {{false, true, false}, {false, false, false}, {false, true, false}};
    // The check-box column is written as marks, so its texts are not written at all.
    const UnmappableFound marks = findUnmappable(*modelOf(t), QStringLiteral("Shift-JIS"), true, true, 3);
    EXPECT_EQ(marks.total, 5); // ✓ of the heading, ☃ twice in row 1, ☃ and 😀 in row 3
    // The report gives rows and columns counted from one, then the count left over from the kept
    // three ("ほか2個", two more).
    EXPECT_EQ(unmappableText(*modelOf(t), QStringLiteral("Shift-JIS"), marks),
              QStringLiteral("エンコーディング: Shift-JIS\n置き換えた文字は全部で5個です。\n"
                             "見出し・2列目「✓印」の「✓」(U+2713)\n"
                             "1行目・3列目「住所」の「☃」(U+2603)\n"
                             "1行目・3列目「住所」の「☃」(U+2603)\n"
                             "ほか2個"));
    // The add-on stream sends every text, headings only when asked.
    const UnmappableFound all = findUnmappable(*modelOf(t), QStringLiteral("Shift-JIS"), false, false);
    // Without headings but with the check-box column's texts: 😀 and ☃ twice in row 1, and ☃, ☃ and
    // 😀 in row 3, make 6.
    EXPECT_EQ(all.total, 6);
    // With no limit given, five of the six are kept.
    ASSERT_EQ(all.first.size(), 5);
    // Found characters carry row and column counted from zero, in row order and then column order,
    // so 😀 of row 1, column 2 comes first.
    EXPECT_EQ(all.first[0].row, 0);
    EXPECT_EQ(all.first[0].column, 1);
    EXPECT_EQ(all.first[0].character, U'\U0001F600');
    // UTF-8 maps every character, so nothing is found.
    EXPECT_EQ(findUnmappable(*modelOf(t), QStringLiteral("UTF-8"), true, false).total, 0);
}

TEST(ExportWriter, PiecesGiveTheBytesOfTheWholeFile)
{
    // Texts that shift JIS in and out, that the encodings lack or map, pairs that a cut could
    // split, a check-box column; and a plain-ASCII table holding JIS's own shift codes.
    MemTable mixed;
    mixed.heads = {"名前", "ｶﾅ", "✓"};
    mixed.rows = {{"山田ｶﾞｲﾄﾞ", "ｱｲｳ", "x"},
                  {"😀¥100〜", "a\u001Ab\u001B", ""},
                  {"", "漢ｶﾅ字｡", "y"},
                  {"髙①\u2603", "ｶ", "z"}};
    mixed.kinds = {0, 0, 1};
    mixed.checks = {{false, false, true}, {false, false, false}, {false, false, true}, {false, false, false}};
    MemTable ascii;
    ascii.heads = {"a", "b"};
    ascii.rows = {{"x\u001By", "\u000E1\u000F"}, {"plain", "text"}};
    // The second table holds JIS's shift codes as plain ASCII controls, so a piece boundary must
    // not treat them as a shift.
    const std::unique_ptr<model::TableModel> tables[] = {modelOf(mixed), modelOf(ascii)};
    for (const auto &table : tables)
        for (const JapaneseEncodings::NamedEncoding &named : JapaneseEncodings::kEncodings)
            for (int shape = 0; shape < 64; ++shape) {
                const QString encoding = QString::fromUtf16(named.name);
                ExportOptions o;
                o.encoding = encoding;
                o.sepKind = 1 + (shape & 3); // comma, tab, spaces, none
                o.spaceCount = 2;
                o.transpose = shape & 4;
                o.header = shape & 8;
                o.lineEndComma = shape & 16;
                o.noLineBreaks = shape & 32;
                bool wholeOk = true;
                const QByteArray whole = encodeForFile(exportText(*table, o), o.encoding, &wholeOk);
                // One-character pieces can split a surrogate pair, as in 😀; 1000 is larger than
                // either table, so it gives a single piece.
                for (qsizetype pieceChars : {1, 2, 3, 7, 1000}) {
                    QByteArray bytes;
                    bool complete = false;
                    qint64 lastDone = -1;
                    // encodeExport passes the bytes piece by piece with done/total progress. Here
                    // done must never fall or pass total, the pieces must join to exactly the
                    // whole-file bytes, and complete must match whether encoding the whole text
                    // mapped every character.
                    EXPECT_TRUE(encodeExport(*table, o, pieceChars,
                                             [&](QByteArrayView b, qint64 done, qint64 total) {
                                                 bytes += b;
                                                 EXPECT_LE(done, total);
                                                 EXPECT_GE(done, lastDone);
                                                 lastDone = done;
                                                 return true;
                                             },
                                             &complete));
                    EXPECT_EQ(bytes, whole) << encoding.toStdString() << " shape " << shape << " pieces of " << pieceChars;
                    EXPECT_EQ(complete, wholeOk) << encoding.toStdString() << " shape " << shape;
                }
            }
}

TEST(ExportWriter, AWriterThatStopsGetsNoMorePieces)
{
    MemTable t = sample();
    // Fifty rows of double-byte text with pieces of 8 characters give many more than three pieces.
    t.rows.assign(50, QStringList{"漢字", "ｶﾅ"});
    for (const char *encoding : {"UTF-8", "JIS"}) {
        ExportOptions o;
        o.encoding = QString::fromLatin1(encoding);
        int calls = 0;
        // The callback returns false on its third call. encodeExport must then return false and
        // make no fourth call, in both a stateful (JIS) and a stateless (UTF-8) encoding.
        EXPECT_FALSE(encodeExport(*modelOf(t), o, 8, [&](QByteArrayView, qint64, qint64) { return ++calls < 3; }));
        EXPECT_EQ(calls, 3) << encoding;
    }
}
