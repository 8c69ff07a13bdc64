// The import line rules: separators, escaped commas, blanks, field clean-up and line splitting.
#include "exchange/ImportRules.h"

#include "ImportOracle.h"
#include "common/JapaneseEncodings.h"

#include <gtest/gtest.h>

using namespace exchange;

namespace {

// Readable cases: ␣ blank, ⇥ tab, ＼ full-width backslash, ¥ yen sign, ， full-width comma.
QString t(const QString &s)
{
    // Only the blank and tab marks are replaced; the full-width backslash, yen sign and full-width
    // comma in the cases are real characters and pass through unchanged.
    QString r = s;
    r.replace(QStringLiteral("␣"), QStringLiteral(" "));
    r.replace(QStringLiteral("⇥"), QStringLiteral("\t"));
    return r;
}

// A string such as "cs" sets a flag for each of the letters c, t and s that it holds. Any other
// letter is ignored, so "" gives no separator at all.
SeparatorFlags flagsOf(const QString &names)
{
    return {names.contains(u'c'), names.contains(u't'), names.contains(u's')};
}

} // namespace

TEST(SeparatorFlags, FromEveryCodeTheDialogMakes)
{
    struct Case { int code; bool c, t, s; };
    // -1 means comma only and -2 means tab only. Otherwise the decimal digits are read as flags:
    // hundreds for comma, tens for tab, ones for space. For example, 101 gives comma and space,
    // and 10 gives tab alone.
    const Case cases[] = {{-1, 1, 0, 0}, {-2, 0, 1, 0}, {0, 0, 0, 0},   {1, 0, 0, 1},
                          {10, 0, 1, 0}, {11, 0, 1, 1}, {100, 1, 0, 0}, {101, 1, 0, 1},
                          {110, 1, 1, 0}, {111, 1, 1, 1}};
    for (const Case &k : cases) {
        const SeparatorFlags f = separatorFlags(k.code);
        EXPECT_EQ(f.comma, k.c) << k.code;
        EXPECT_EQ(f.tab, k.t) << k.code;
        EXPECT_EQ(f.space, k.s) << k.code;
    }
}

TEST(Tokeniser, NormalisesEveryLineToOneDelimiter)
{
    struct Case { const char *line; const char *flags; bool esc; const char *normal; const char *delim; QStringList fields; };
    const QString yc = QStringLiteral("¥，");
    // In these cases a space separator trims the line's ends and collapses runs of blanks. With
    // several separators the line is rewritten to use one delimiter, tab if tab is chosen and
    // comma otherwise, and each comma and each blank run becomes one delimiter: "a␣,␣b" with "cs"
    // gives "a,,,b". With escapes on, a backslash, full-width backslash or yen sign before a comma
    // becomes "¥，", which no longer splits. A doubled backslash escapes with its second character
    // only. Quotes do not protect commas here.
    const Case cases[] = {
        {"a,b,,c", "c", false, "a,b,,c", ",", {"a", "b", "", "c"}},
        {"␣a␣,␣b␣", "c", false, "␣a␣,␣b␣", ",", {"␣a␣", "␣b␣"}},
        {"a⇥b,c", "c", false, "a⇥b,c", ",", {"a⇥b", "c"}},
        {"a⇥⇥b", "t", false, "a⇥⇥b", "⇥", {"a", "", "b"}},
        {"a,b⇥c", "t", false, "a,b⇥c", "⇥", {"a,b", "c"}},
        {"␣␣a␣␣␣b␣␣", "s", false, "a␣b", "␣", {"a", "b"}},
        {"a⇥b␣c", "s", false, "a⇥b␣c", "␣", {"a⇥b", "c"}},
        {"␣␣␣", "s", false, "", "␣", {}},
        {"a,b⇥c", "ct", false, "a⇥b⇥c", "⇥", {"a", "b", "c"}},
        {"a,⇥b", "ct", false, "a⇥⇥b", "⇥", {"a", "", "b"}},
        {"a,␣b␣␣c", "cs", false, "a,,b,c", ",", {"a", "", "b", "c"}},
        {"a␣,␣b", "cs", false, "a,,,b", ",", {"a", "", "", "b"}},
        {"a⇥␣b␣␣c", "ts", false, "a⇥⇥b⇥c", "⇥", {"a", "", "b", "c"}},
        {"a,␣b⇥c␣␣d", "cts", false, "a⇥⇥b⇥c⇥d", "⇥", {"a", "", "b", "c", "d"}},
        {"a\\,b,c", "c", true, "a¥，b,c", ",", {"a¥，b", "c"}},
        {"a＼,b,c", "c", true, "a¥，b,c", ",", {"a¥，b", "c"}},
        {"a¥,b,c", "c", true, "a¥，b,c", ",", {"a¥，b", "c"}},
        {"a\\,b,c", "c", false, "a\\,b,c", ",", {"a\\", "b", "c"}},
        {"a\\\\,b,c", "c", true, "a\\¥，b,c", ",", {"a\\¥，b", "c"}},
        {"¥100,b", "c", true, "¥100,b", ",", {"¥100", "b"}},
        {"a＼\\,¥¥,,\\", "c", true, "a＼¥，¥¥，,\\", ",", {"a＼¥，¥¥，", "\\"}},
        {"a\\,b␣c", "cs", true, "a¥，b,c", ",", {"a¥，b", "c"}},
        {"a\\,b⇥c", "t", true, "a¥，b⇥c", "⇥", {"a¥，b", "c"}},
        {"\"a,b\",c", "c", false, "\"a,b\",c", ",", {"\"a", "b\"", "c"}},
        {"表,b", "c", true, "表,b", ",", {"表", "b"}},
    };
    for (const Case &k : cases) {
        const QString line = t(QString::fromUtf8(k.line));
        QString delimiter;
        // The normalised line is returned, and the delimiter it uses is written through the out
        // parameter.
        const QString normal = gReduceSpace(line, flagsOf(QString::fromLatin1(k.flags)), delimiter, k.esc);
        EXPECT_EQ(normal, t(QString::fromUtf8(k.normal))) << k.line;
        EXPECT_EQ(delimiter, t(QString::fromUtf8(k.delim))) << k.line;
        QStringList expected;
        for (const QString &f : k.fields)
            expected << t(f);
        // The reference splitter and countFields must agree on both the fields and their count.
        EXPECT_EQ(importoracle::cut(normal, delimiter), expected) << k.line;
        EXPECT_EQ(countFields(normal, delimiter), expected.size()) << k.line;
    }
    (void)yc;
}

TEST(Tokeniser, NoSeparatorGivesNothingAndLeavesTheDelimiter)
{
    QString delimiter = QStringLiteral("x");
    // With no separator flags the result is empty, and the caller's delimiter is left as it was.
    EXPECT_EQ(gReduceSpace(QStringLiteral("a,b"), {}, delimiter, false), QString());
    EXPECT_EQ(delimiter, QStringLiteral("x"));
    // Empty text with an empty delimiter counts as no fields, not one.
    EXPECT_EQ(countFields(QString(), QString()), 0);
}

TEST(Tokeniser, CollapsingBlanksKeepsTabsAndFullWidthBlanks)
{
    // Only ASCII blanks are trimmed from the ends and collapsed to one. Tabs and the ideographic
    // space keep their place and count, so "⇥␣" at the end loses only the blank.
    EXPECT_EQ(collapseBlanks(t("␣a⇥␣␣b　c⇥␣")), t("a⇥␣b　c⇥"));
    EXPECT_EQ(collapseBlanks(t("␣␣")), QString());
}

TEST(FieldCleanup, QuotesAndZerosByTheTable)
{
    // field, pCutZ only, pCutD only, both, code 100 with both
    struct Case { const char *field, *z, *d, *both, *c100; };
    // Zero cutting drops leading zeros and trailing fractional zeros, puts a 0 before a leading
    // dot, and keeps only the number at the start of the field ("12abc" gives "12"). "-0.0", "."
    // and "0a" are left alone. Quote cutting removes one enclosing pair and an unpaired leading
    // quote with nothing after it; "\"a" and a quote after a blank are kept. With both on, a
    // quoted field keeps its zeros: "\"007\"" gives "007". Code 100 leaves every field unchanged.
    const Case cases[] = {
        {"007", "7", "007", "7", "007"},
        {"1.50", "1.5", "1.50", "1.5", "1.50"},
        {"1.", "1", "1.", "1", "1."},
        {".5", "0.5", ".5", "0.5", ".5"},
        {"-2.50", "-2.5", "-2.50", "-2.5", "-2.50"},
        {"10", "10", "10", "10", "10"},
        {"0", "0", "0", "0", "0"},
        {"000", "0", "000", "0", "000"},
        {"0.0", "0", "0.0", "0", "0.0"},
        {"0.", "0", "0.", "0", "0."},
        {"-0.0", "-0.0", "-0.0", "-0.0", "-0.0"},
        {".", ".", ".", ".", "."},
        {"0a", "0a", "0a", "0a", "0a"},
        {"abc", "abc", "abc", "abc", "abc"},
        {"", "", "", "", ""},
        {"12abc", "12", "12abc", "12", "12abc"},
        {"2004/01/05", "2004", "2004/01/05", "2004", "2004/01/05"},
        {"\"007\"", "\"007\"", "007", "007", "\"007\""},
        {"\"a\"\"b\"", "\"a\"\"b\"", "a\"\"b", "a\"\"b", "\"a\"\"b\""},
        {"\"\"", "\"\"", "", "", "\"\""},
        {"\"", "\"", "", "", "\""},
        {"\"a", "\"a", "\"a", "\"a", "\"a"},
        {" \"a\"", " \"a\"", " \"a\"", " \"a\"", " \"a\""},
    };
    for (const Case &k : cases) {
        const QString f = QString::fromUtf8(k.field);
        ImportOptions o;
        // Escapes are off, so no "¥，" handling mixes into these results.
        o.backslashComma = false;
        // The code is set per step: -1 for the first three checks, then 100 for the last.
        o.sepCode = -1;
        o.cutZeros = true, o.cutQuotes = false;
        EXPECT_EQ(LoadFileTextCSV(f, o), QString::fromUtf8(k.z)) << k.field;
        o.cutZeros = false, o.cutQuotes = true;
        EXPECT_EQ(LoadFileTextCSV(f, o), QString::fromUtf8(k.d)) << k.field;
        o.cutZeros = true, o.cutQuotes = true;
        EXPECT_EQ(LoadFileTextCSV(f, o), QString::fromUtf8(k.both)) << k.field;
        o.sepCode = 100;
        EXPECT_EQ(LoadFileTextCSV(f, o), QString::fromUtf8(k.c100)) << k.field;
    }
}

TEST(FieldCleanup, PlaceholderTurnsBackIntoAComma)
{
    struct Case { const char *field; int code; bool bsc, d, z; const char *out; };
    // "¥，" turns back into a comma only when backslashComma is set. This happens inside kept
    // quotes too, as in the fifth case. With zeros cut, "1¥，000" keeps just "1", since the number
    // stops at the comma.
    const Case cases[] = {
        {"a¥，b", -1, true, false, false, "a,b"},
        {"a¥，b", -2, true, true, true, "a,b"},
        {"a¥，b", -1, false, true, true, "a¥，b"},
        {"\"a¥，b\"", -1, true, true, false, "a,b"},
        {"\"a¥，b\"", -1, true, false, false, "\"a,b\""},
        {"1¥，000", -1, true, false, true, "1"},
    };
    for (const Case &k : cases) {
        ImportOptions o;
        o.sepCode = k.code, o.backslashComma = k.bsc, o.cutQuotes = k.d, o.cutZeros = k.z;
        EXPECT_EQ(LoadFileTextCSV(QString::fromUtf8(k.field), o), QString::fromUtf8(k.out)) << k.field;
    }
}

TEST(FieldCleanup, LongNumbersKeepEveryDigit)
{
    // A double holds about 16 significant digits, so this value of more than 20 digits shows the
    // trimming keeps every digit.
    EXPECT_EQ(trimNumberZeros(QStringLiteral("00012345678901234567890.1200")),
              QStringLiteral("12345678901234567890.12"));
}

TEST(Lines, SplitAtEveryLineEndAndAFinalBreakAddsNone)
{
    struct Case { const char *text; QStringList lines; };
    // CR LF, CR and LF each end a line. A break at the very end adds no empty line, while empty
    // text, or text that is only a break, still gives one empty line.
    const Case cases[] = {
        {"", {""}},
        {"\n", {""}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\r\n", {"a"}},
    };
    for (const Case &k : cases) {
        QStringList lines;
        forEachLine(QString::fromUtf8(k.text), [&](QStringView line) {
            lines << line.toString();
            return true;
        });
        EXPECT_EQ(lines, k.lines) << k.text;
    }
}

TEST(Lines, EveryEncodingDecodesToTheSameLines)
{
    const QString text = QStringLiteral("名前,数\r\nりんご,3\r\n");
    struct Case { const char *name; QByteArray bytes; };
    QByteArray utf16;
    // The text is written by hand as big-endian UTF-16 after a FE FF mark, high byte first. Every
    // character here fits in one 16-bit unit.
    utf16 += char(0xFE), utf16 += char(0xFF);
    for (const QChar ch : text)
        utf16 += char(ch.unicode() >> 8), utf16 += char(ch.unicode() & 0xFF);
    // The UTF-8 mark must be dropped by decodeText, since the first line must equal "名前,数"
    // exactly.
    QByteArray utf8bom = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    const Case cases[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8", utf8bom},
        {"UTF-16", utf16},
        {"Shift-JIS", QByteArray("\x96\xBC\x91\x4F,\x90\x94\r\n\x82\xE8\x82\xF1\x82\xB2,3\r\n")},
    };
    for (const Case &k : cases) {
        const std::optional<QString> decoded = decodeText(k.bytes, QString::fromUtf8(k.name));
        ASSERT_TRUE(decoded.has_value()) << k.name;
        QStringList lines;
        int widest = 0;
        // Default options split on commas, so each line counts two fields.
        FieldSplitter split{ImportOptions()};
        forEachLine(*decoded, [&](QStringView line) {
            lines << line.toString();
            widest = std::max(widest, split.count(line));
            return true;
        });
        EXPECT_EQ(lines, (QStringList{QStringLiteral("名前,数"), QStringLiteral("りんご,3")})) << k.name;
        EXPECT_EQ(widest, 2) << k.name;
    }
}

TEST(Scan, WidestLineAfterTokenising)
{
    struct Case { QStringList lines; int code; int widest; };
    // An empty line counts as zero fields. Code 1 (space only) still gives "abc" one field, and
    // code 0, with no separator, gives zero even for "a,b,c".
    const Case cases[] = {
        {{"a,b", "", "a,b,c,d"}, -1, 4},
        {{"abc"}, -1, 1},
        {{"abc"}, 1, 1},
        {{""}, -1, 0},
        {{"", ""}, -1, 0},
        {{"a,b,c"}, 0, 0},
    };
    for (const Case &k : cases) {
        ImportOptions o;
        o.sepCode = k.code;
        FieldSplitter split(o);
        int widest = 0;
        for (const QString &line : k.lines)
            widest = std::max(widest, split.count(line));
        EXPECT_EQ(widest, k.widest) << k.lines.join(u'|').toStdString();
    }
}

TEST(Lines, DecodingInPiecesReadsAsDecodingWhole)
{
    // Pieces of a few bytes, so that cuts fall everywhere they may: the same text, and the same
    // word on bytes that are no text, as one decode of the whole.
    const QByteArray le16("\xFF\xFE" "A\0\n\0\x3D\xD8\x00\xDE\n\0B\0\r\0\n\0", 18);
    const QByteArray be16("\0A\0\n\xD8\x3D\xDE\x00\0\n\0B", 12);
    const struct {
        const char *encoding;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", "a,\xE3\x81\x82\n\xE3\x81\nb\r\nc\n\xEF\xBB\xBF" "d\n"},
        {"UTF-8", "\xEF\xBB\xBFhead\nx"},
        {"UTF-8", ""},
        {"Shift-JIS", "\x96\xBC,b\n\x82\n\x82\xA0\x1A\n\x7F\x1C\n"},
        {"EUC", "\xA4\xA2\n\xA4\n\x8E\xB1"},
        {"JIS", "\x1B$B$\"\n$\"\x1B(B\n"},
        {"UTF-16", le16},
        {"UTF-16", le16.left(17)},
        {"UTF-16", be16},
        {"UTF-16", "\xFE\xFF"},
        {"Auto", "\x96\xBC,b\n\x82\xE8\x82\xF1\n"},
        // No line ends: cuts fall inside characters, and a character's bytes come in two or
        // three pieces.
        {"UTF-8", "\xE3\x81\x82\xF0\x9F\x98\x80,\xC2\xA5\xE6\x9D\xB1\xE3\x81"},
        {"Shift-JIS", "\x82\xA0\x96\xBC\x81\x60x\x83\x41\x1A\x88\x9F\xB1\x82"},
        {"EUC", "\xA4\xA2\x8E\xB1\x8F\xB0\xA1x\xB4\xC1\xA4"},
        {"JIS", "a\x1B$B$\"$$\x1B(Bx\x1B(J\\\x1B$B4A\x1B(B,\x1B$B$&"},
        {"UTF-16", QByteArray("\x30\x42\xD8\x3D\xDE\x00\x67\x71\0,\x30", 11)},
        {"UTF-16", QByteArray("\xFF\xFE\x42\x30\x3D\xD8\x00\xDE\x71\x67", 10)},
    };
    for (const auto &k : cases) {
        const QString enc = QString::fromUtf8(k.encoding);
        bool wholeOk = true;
        // The whole-buffer decode is the reference. Its leading U+FEFF is removed because
        // decodeText's result is compared without it.
        QString expected = JapaneseEncodings::decode(k.bytes, enc, &wholeOk);
        if (expected.startsWith(QChar(0xFEFF)))
            expected.remove(0, 1);
        // Piece sizes of 1, 2, 3 and 5 bytes put cuts inside multi-byte characters and escape
        // sequences. 64 holds most cases whole.
        for (const qsizetype piece : {1, 2, 3, 5, 64}) {
            SCOPED_TRACE(std::string(k.encoding) + " " + k.bytes.toHex().toStdString() + " piece " + std::to_string(piece));
            // ok starts as the opposite of the expected flag, so the check below fails unless
            // decodeText writes it.
            bool ok = !wholeOk;
            qint64 last = -1;
            // The progress callback must never see done decrease, must always see total as the
            // full byte count, and must end with done equal to total.
            const std::optional<QString> got = decodeText(k.bytes, enc, &ok, [&](qint64 done, qint64 total) {
                EXPECT_GE(done, last);
                EXPECT_EQ(total, k.bytes.size());
                last = done;
                return true;
            }, piece);
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, expected);
            EXPECT_EQ(ok, wholeOk);
            EXPECT_EQ(last, k.bytes.size());
        }
    }
    // Told to stop, it stops.
    EXPECT_FALSE(decodeText("a\nb\nc\n", QStringLiteral("UTF-8"), nullptr, [](qint64, qint64) { return false; }, 1));
}
