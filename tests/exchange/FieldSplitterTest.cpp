// The import's field splitter, as the loader uses it: a line and the separator choice in, the
// cleaned fields out; and the same as the plain first road (ImportOracle.h) on every kind of line.
#include "exchange/ImportRules.h"

#include "ImportOracle.h"

#include <gtest/gtest.h>

#include <random>

using namespace exchange;

namespace {

// Readable cases: ␣ blank, ⇥ tab, ＼ full-width backslash, ¥ yen sign, ， full-width comma.
QString t(const char *s)
{
    QString r = QString::fromUtf8(s);
    r.replace(QStringLiteral("␣"), QStringLiteral(" "));
    r.replace(QStringLiteral("⇥"), QStringLiteral("\t"));
    return r;
}

// The options: code, then e (backslash-comma), d (strip quotes), z (strip zeros).
ImportOptions options(int32_t code, const char *flags)
{
    const QByteArray f(flags);
    ImportOptions o;
    o.sepCode = code;
    o.backslashComma = f.contains('e');
    o.cutQuotes = f.contains('d');
    o.cutZeros = f.contains('z');
    return o;
}

QStringList split(FieldSplitter &s, const QString &line, int limit)
{
    QStringList out;
    for (const QStringView f : s.split(line, limit))
        out << f.toString();
    return out;
}

// line cut under these choices as the first road cuts it: all its fields, the first k, its count.
void cutsAsTheOracle(const QString &line, int32_t code, const char *flags, int k)
{
    const ImportOptions o = options(code, flags);
    // A line without line breaks is one row when quoted fields are read, its open quote (if any)
    // an ordinary character.
    const QStringList expected =
        readsQuotedFields(o) ? importoracle::quotedRows(line, o).value(0) : importoracle::fields(line, o);
    FieldSplitter s(o);
    ASSERT_EQ(split(s, line, kMaxImportColumns), expected) << line.toStdString() << " " << code << flags;
    ASSERT_EQ(split(s, line, k), expected.mid(0, k)) << line.toStdString() << " " << code << flags;
    ASSERT_EQ(s.count(line), expected.size()) << line.toStdString() << " " << code << flags;
    // The same with the separators found ahead by another splitter, as the decoding thread finds
    // them, a line with escapes rewritten in place first; its count stays the line's.
    const FieldSplitter ahead(o);
    if (!ahead.cutsInPlace())
        return;
    for (const int wanted : {int(kMaxImportColumns), k}) {
        QString copy = line;
        std::vector<qsizetype> at;
        FieldSplitter::Cuts cuts;
        cuts.plain = ahead.findCuts(copy, wanted, at);
        if (!cuts.plain && ahead.readsQuotes()) {
            at.clear(); // found ahead as one for the long road (LineCutsAhead)
        } else if (!cuts.plain) {
            at.clear();
            ahead.rewriteEscapes(reinterpret_cast<char16_t *>(copy.data()), copy.size(), wanted, at);
            cuts.escapesRewritten = true;
        }
        cuts.at = at.data(), cuts.count = at.size();
        QStringList got;
        for (const QStringView f : s.split(copy, wanted, cuts))
            got << f.toString();
        ASSERT_EQ(got, expected.mid(0, wanted)) << line.toStdString() << " " << code << flags << " ahead";
        ASSERT_EQ(s.count(copy), expected.size()) << line.toStdString() << " " << code << flags << " ahead";
    }
}

} // namespace

TEST(FieldSplitter, CutsEachLineBySeparatorChoiceAndCleansItsFields)
{
    // Codes: -1 the comma button, -2 the tab button, else 100·comma + 10·tab + space.
    struct Case { const char *line; int32_t code; const char *flags; std::vector<const char *> fields; };
    const Case cases[] = {
        // Separators alone and mixed: runs of commas and tabs are never merged; blanks collapse
        // only when space is chosen, and are content otherwise.
        {"a,b,,c", -1, "", {"a", "b", "", "c"}},
        {"␣a␣,␣b␣", -1, "", {"␣a␣", "␣b␣"}},
        {"a⇥b,c", -1, "", {"a⇥b", "c"}},
        {"a⇥⇥b", -2, "", {"a", "", "b"}},
        {"a,b⇥c", -2, "", {"a,b", "c"}},
        {"␣␣a␣␣␣b␣␣", 1, "", {"a", "b"}},
        {"a⇥b␣c", 1, "", {"a⇥b", "c"}},
        {"a　b", 1, "", {"a　b"}},
        {"␣␣␣", 1, "", {}},
        {"a,b⇥c", 110, "", {"a", "b", "c"}},
        {"a,⇥b", 110, "", {"a", "", "b"}},
        {"a,␣b␣␣c", 101, "", {"a", "", "b", "c"}},
        {"a␣,␣b", 101, "", {"a", "", "", "b"}},
        {"a⇥␣b␣␣c", 11, "", {"a", "", "b", "c"}},
        {"a,␣b⇥c␣␣d", 111, "", {"a", "", "b", "c", "d"}},
        {"a,b", 0, "", {}},
        {"", -1, "", {}},
        {"", 111, "", {}},
        // Nothing looks at quotation marks: a comma inside quotes still cuts.
        {"\"a,b\",c", -1, "", {"\"a", "b\"", "c"}},
        // An escaped comma is no separator and comes back as a comma, in every separator mode.
        {"a\\,b,c", -1, "e", {"a,b", "c"}},
        {"a＼,b,c", -1, "e", {"a,b", "c"}},
        {"a¥,b,c", -1, "e", {"a,b", "c"}},
        {"a\\,b,c", -1, "", {"a\\", "b", "c"}},
        {"a\\\\,b,c", -1, "e", {"a\\,b", "c"}},
        {"¥100,b", -1, "e", {"¥100", "b"}},
        {"a\\,b␣c", 101, "e", {"a,b", "c"}},
        {"a\\,b⇥c", -2, "e", {"a,b", "c"}},
        {"表,b", -1, "e", {"表", "b"}},
        {"x¥，y,z", -1, "e", {"x,y", "z"}},
        {"x¥，y,z", -1, "", {"x¥，y", "z"}},
        // Zeros go only under the comma button, quotes under the comma or tab button, neither
        // under a mixed comma (100). A quoted field's pairs of quotes are one; the lone quote
        // at the end closes nothing, and its field is cleaned as any other.
        {"\"007\",007,\"a\"\"b\",\"\",\"", -1, "dz", {"007", "7", "a\"b", "", ""}},
        {"\"007\",007,\"a\"\"b\",\"\",\"", 100, "dz", {"\"007\"", "007", "\"a\"\"b\"", "\"\"", "\""}},
        {"\"007\"⇥007", -2, "dz", {"007", "007"}},
        {"\"007\"⇥007", -2, "z", {"\"007\"", "007"}},
        // Separators inside quotes belong to the field; a quote followed by more than the
        // separator is no closing one, and its field is read as if it held no quotes.
        {"\"a,b\",c", -1, "d", {"a,b", "c"}},
        {"\"a⇥b\"⇥\"c,d\"", -2, "d", {"a⇥b", "c,d"}},
        {"\"say \"\"hi\"\"\",\"\"\"\"", -1, "d", {"say \"hi\"", "\""}},
        {"\"a\"b,c", -1, "d", {"\"a\"b", "c"}},
        {"\"\"x\"\",y", -1, "d", {"\"x\"", "y"}},
        {"\"a,\"b,c", -1, "d", {"\"a", "\"b", "c"}},
        {"x,\"a,b", -1, "d", {"x", "\"a", "b"}},
        {"\"a,b\",", -1, "d", {"a,b", ""}},
        {"␣\"a,b\"", -1, "d", {"␣\"a", "b\""}},
        {"\"007\",1.50", -1, "d", {"007", "1.50"}},
        {"\"007\",1.50", -1, "z", {"\"007\"", "1.5"}},
        {"1.50,-2.50,.5,12abc,000,-0.0,0a,␣\"a\"", -1, "z", {"1.5", "-2.5", "0.5", "12", "0", "-0.0", "0a", "␣\"a\""}},
        {"東京,\"大阪\"", -1, "d", {"東京", "大阪"}},
        {"\"a\\,b\",c", -1, "ed", {"a\\,b", "c"}}, // quotes keep it as it stands
        {"\"a\\,b\",c", -1, "e", {"\"a,b\"", "c"}},
        {"1\\,000,x", -1, "ez", {"1", "x"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.line) + " code " + std::to_string(k.code) + " " + k.flags);
        FieldSplitter s(options(k.code, k.flags));
        const QString line = t(k.line);
        QStringList expected;
        for (const char *f : k.fields)
            expected << t(f);
        EXPECT_EQ(split(s, line, kMaxImportColumns), expected);
        EXPECT_EQ(s.count(line), expected.size());
    }
}

TEST(FieldSplitter, TakesOnlyTheFieldsAskedForAndCountsThemAll)
{
    struct Case { const char *line; int32_t code; const char *flags; int limit; std::vector<const char *> fields; int count; };
    const Case cases[] = {
        {"a,b,c,d", -1, "", 2, {"a", "b"}, 4},
        {"a,b⇥c,d", 110, "", 2, {"a", "b"}, 4},
        {"a\\,b,c,d", -1, "e", 1, {"a,b"}, 3},
        {"a,b", -1, "", 5, {"a", "b"}, 2},
        {"a,b", -1, "", 0, {}, 2},
        {"\"a,b\",\"c\",d", -1, "d", 1, {"a,b"}, 3},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.line);
        FieldSplitter s(options(k.code, k.flags));
        QStringList expected;
        for (const char *f : k.fields)
            expected << QString::fromUtf8(f);
        EXPECT_EQ(split(s, t(k.line), k.limit), expected);
        EXPECT_EQ(s.count(t(k.line)), k.count);
    }
}

TEST(FieldSplitter, GivesWhatTheFirstRoadGivesForEveryChoice)
{
    // Lines drawn from the characters every rule looks at, under every separator code and every
    // set of clean-up options: the fields read in place must be those of the whole rewrite.
    const QString alphabet = t("a表,⇥␣\\¥＼，\"0.1-");
    std::mt19937 random(20241213);
    std::uniform_int_distribution<int> length(0, 12), pick(0, int(alphabet.size()) - 1), limit(1, 6);
    const int32_t codes[] = {-1, -2, 0, 1, 10, 11, 100, 101, 110, 111};
    const char *const flagSets[] = {"", "e", "d", "z", "ed", "ez", "dz", "edz"};
    for (int i = 0; i < 1500; ++i) {
        QString line;
        for (int n = length(random); n > 0; --n)
            line += alphabet.at(pick(random));
        for (const int32_t code : codes)
            for (const char *flags : flagSets)
                ASSERT_NO_FATAL_FAILURE(cutsAsTheOracle(line, code, flags, limit(random)));
    }
}

TEST(FieldSplitter, LongLinesAreCutAsTheFirstRoadCutsThem)
{
    // Lines of up to a hundred characters, mostly letters, so that separators and escape
    // characters fall at every place of the blocks a line is looked at in, and past them.
    const QString letters = t("a表b");
    const QString rules = t(",⇥␣\\¥＼，\"0");
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> length(0, 100), letter(0, int(letters.size()) - 1),
        rule(0, int(rules.size()) - 1), odds(0, 9), limit(1, 40);
    const int32_t codes[] = {-1, -2, 1, 110};
    const char *const flagSets[] = {"", "e", "ed", "dz"};
    for (int i = 0; i < 800; ++i) {
        QString line;
        for (int n = length(random); n > 0; --n)
            line += odds(random) < 2 ? rules.at(rule(random)) : letters.at(letter(random));
        for (const int32_t code : codes)
            for (const char *flags : flagSets)
                ASSERT_NO_FATAL_FAILURE(cutsAsTheOracle(line, code, flags, limit(random)));
    }
}

TEST(ForEachLine, CutsAsTheFirstRoadForEveryShortText)
{
    // Every text of up to seven characters of a, CR, LF and a double-byte letter.
    const QString alphabet = QStringLiteral("a\r\n表");
    for (int length = 0; length <= 7; ++length) {
        int total = 1;
        for (int i = 0; i < length; ++i)
            total *= int(alphabet.size());
        for (int code = 0; code < total; ++code) {
            QString text;
            for (int i = 0, c = code; i < length; ++i, c /= int(alphabet.size()))
                text += alphabet.at(c % alphabet.size());
            QStringList got;
            EXPECT_TRUE(forEachLine(text, [&](QStringView line) {
                got << line.toString();
                return true;
            }));
            ASSERT_EQ(got, importoracle::lines(text)) << QString(text).replace(u'\r', u'R').replace(u'\n', u'N').toStdString();
        }
    }
    // Told to stop, it stops at once.
    int seen = 0;
    EXPECT_FALSE(forEachLine(u"a\nb\nc", [&](QStringView) { return ++seen < 2; }));
    EXPECT_EQ(seen, 2);
}
