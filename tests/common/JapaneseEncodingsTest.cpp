/*
 * Tests JapaneseEncodings, which maps the program's encoding names to TextEncoding kinds and
 * converts bytes between them. The tests cover guessing the source encoding for "Auto", making
 * Shift-JIS or UTF-8 from guessed input, and decoding and encoding text. Conversions between the
 * common pairs reuse cached converters, while any other pair, including same-encoding copies,
 * counts as a fresh conversion. The fixture resets that counter before each test so the counts can
 * be compared.
 */
#include "common/JapaneseEncodings.h"

#include <gtest/gtest.h>

using fw::TextEncoding;

namespace {

// Contains characters that Shift-JIS can hold but plain JIS cannot, used to test failing
// conversions.
const QString kText = QStringLiteral("会議の議事録と髙橋さんの①");
// Differs from kText only in characters that ISO-2022-JP can encode, so it works as a JIS
// round-trip sample.
const QString kPlain = QStringLiteral("会議の議事録と高橋さんの件"); // also in plain JIS

// These helpers produce the expected bytes directly through TextEncoding, independently of the
// module being tested.
QByteArray sjis(const QString &s) { return TextEncoding(TextEncoding::ShiftJIS).encode(s); }
QByteArray utf8(const QString &s) { return s.toUtf8(); }
QByteArray utf16(const QString &s) { return TextEncoding(TextEncoding::UTF16).encode(s); }
QByteArray euc(const QString &s) { return TextEncoding(TextEncoding::EUCJP).encode(s); }
QByteArray jis(const QString &s) { return TextEncoding(TextEncoding::ISO2022JP).encode(s); }

struct JapaneseEncodingsFixture : ::testing::Test {
    void SetUp() override { JapaneseEncodings::resetFreshConversions(); }
};
using JapaneseEncodings_ = JapaneseEncodingsFixture;

} // namespace

TEST_F(JapaneseEncodings_, NamesMapToEncodings)
{
    struct Case {
        QString name;
        TextEncoding::Kind kind;
    } cases[] = {
        {"Shift-JIS", TextEncoding::ShiftJIS},
        {"UTF-8", TextEncoding::UTF8},
        {"UTF-16", TextEncoding::UTF16},
        {"JIS", TextEncoding::ISO2022JP},
        {"EUC", TextEncoding::EUCJP},
        {"デフォルト", TextEncoding::UTF8},
        {"-", TextEncoding::UTF8},
        {"Auto", TextEncoding::UTF8},
        {"Shift_JIS", TextEncoding::UTF8},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JapaneseEncodings::encodingNamed(c.name).kind(), c.kind) << c.name.toStdString();
}

TEST_F(JapaneseEncodings_, ConvertsTheCachedPairs)
{
    struct Case {
        QByteArray in;
        QString from, to;
        QByteArray out;
    } cases[] = {
        {sjis(kText), "Shift-JIS", "UTF-8", utf8(kText)},
        {utf16(kText), "UTF-16", "UTF-8", utf8(kText)},
        {utf8(kText), "UTF-8", "Shift-JIS", sjis(kText)},
        {utf16(kText), "UTF-16", "Shift-JIS", sjis(kText)},
        {utf8(kText), "UTF-8", "UTF-16", utf16(kText)},
        {euc(QStringLiteral("会議")), "EUC", "UTF-8", utf8(QStringLiteral("会議"))},
        {jis(kPlain), "JIS", "UTF-8", utf8(kPlain)},
    };
    for (const Case &c : cases) {
        bool ok = false;
        EXPECT_EQ(JapaneseEncodings::convertBytes(c.in, c.from, c.to, &ok), c.out) << c.from.toStdString() << ">" << c.to.toStdString();
        EXPECT_TRUE(ok);
    }
    // None of these pairs needed a fresh converter.
    EXPECT_EQ(JapaneseEncodings::freshConversions(), 0);
}

TEST_F(JapaneseEncodings_, OtherPairsTakeAFreshConverter)
{
    EXPECT_EQ(JapaneseEncodings::convertBytes(euc(kText.left(5)), "EUC", "Shift-JIS"), sjis(kText.left(5)));
    // EUC to Shift-JIS is not one of the cached pairs, so it counts once.
    EXPECT_EQ(JapaneseEncodings::freshConversions(), 1);
    EXPECT_EQ(JapaneseEncodings::convertBytes(utf8(kPlain), "Auto", "JIS"), jis(kPlain));
    bool ok = true;
    JapaneseEncodings::convertBytes(utf8(kText), "UTF-8", "JIS", &ok); // 髙 has no JIS code
    // The conversion reports failure through ok while still returning bytes.
    EXPECT_FALSE(ok);
    JapaneseEncodings::resetFreshConversions();
    JapaneseEncodings::convertBytes(utf8(kPlain), "Auto", "JIS");
    EXPECT_EQ(JapaneseEncodings::convertBytes(utf8(QStringLiteral("会議")), "Auto", "EUC"), euc(QStringLiteral("会議")));
    // After the reset, the two "Auto" source conversions to JIS and to EUC are counted, giving
    // exactly 2.
    EXPECT_EQ(JapaneseEncodings::freshConversions(), 2);
}

TEST_F(JapaneseEncodings_, EqualEncodingsCopyTheText)
{
    // Even bytes that are not valid in the named encoding come back as they were.
    const QByteArray odd("\x82\xA0\xFF", 3);
    EXPECT_EQ(JapaneseEncodings::convertBytes(odd, "Shift-JIS", "Shift-JIS"), odd);
    EXPECT_EQ(JapaneseEncodings::convertBytes(odd, "UTF-8", "UTF-8"), odd);
    EXPECT_EQ(JapaneseEncodings::convertBytes(odd, "デフォルト", "UTF-8"), odd); // the default is UTF-8 here
    // Each of the three same-encoding calls counts as a fresh conversion, the last because "デフォルト"
    // resolves to UTF-8.
    EXPECT_EQ(JapaneseEncodings::freshConversions(), 3);
}

TEST_F(JapaneseEncodings_, AutoSourceGuesses)
{
    EXPECT_EQ(JapaneseEncodings::convertBytes(sjis(kText), "Auto", "Shift-JIS"), sjis(kText));
    EXPECT_EQ(JapaneseEncodings::convertBytes(utf8(kText), "Auto", "Shift-JIS"), sjis(kText));
    // The Shift-JIS input is guessed as Shift-JIS, and that copy is fresh. The UTF-8 input is
    // guessed as UTF-8 and uses the cached UTF-8 to Shift-JIS pair, so the total is 1.
    EXPECT_EQ(JapaneseEncodings::freshConversions(), 1); // Shift-JIS to Shift-JIS only
    // "Auto" as a target is an unknown name: the system default (UTF-8).
    EXPECT_EQ(JapaneseEncodings::convertBytes(sjis(kText), "Shift-JIS", "Auto"), utf8(kText));
}

TEST_F(JapaneseEncodings_, GuessedNames)
{
    EXPECT_EQ(JapaneseEncodings::guessedEncodingName(sjis(QStringLiteral("会議の議事録について"))), u"Shift-JIS");
    EXPECT_EQ(JapaneseEncodings::guessedEncodingName(utf8(kText)), u"UTF-8");
    // UTF-16 is recognised when the bytes start with its byte order mark.
    EXPECT_EQ(JapaneseEncodings::guessedEncodingName(TextEncoding(TextEncoding::UTF16).byteOrderMark() + utf16(kText)), u"UTF-16");
    // EUC-JP and ISO-2022-JP are never named by a guess.
    EXPECT_EQ(JapaneseEncodings::guessedEncodingName(euc(QStringLiteral("ひらがなだけのぶん"))), u"デフォルト");
    EXPECT_EQ(JapaneseEncodings::guessedEncodingName(jis(kPlain)), u"デフォルト");
}

TEST_F(JapaneseEncodings_, MakingShiftJis)
{
    // UTF-8 input and BOM-led UTF-16 input are both converted to Shift-JIS.
    EXPECT_EQ(JapaneseEncodings::shiftJisFromUnicode(utf8(kText)), sjis(kText));
    EXPECT_EQ(JapaneseEncodings::shiftJisFromUnicode(TextEncoding(TextEncoding::UTF16).byteOrderMark() + utf16(kText)), sjis(kText));
    EXPECT_EQ(JapaneseEncodings::shiftJisFromUnicode(sjis(kText)), sjis(kText));
    const QByteArray e = euc(QStringLiteral("ひらがなだけのぶん"));
    // Bytes guessed as anything but UTF-8 or UTF-16, such as Shift-JIS or EUC here, come back
    // unchanged.
    EXPECT_EQ(JapaneseEncodings::shiftJisFromUnicode(e), e);
    bool ok = true;
    JapaneseEncodings::shiftJisFromUnicode(utf8(QStringLiteral("한국어")), &ok);
    // Korean text has no Shift-JIS form, so ok is cleared.
    EXPECT_FALSE(ok);
}

TEST_F(JapaneseEncodings_, MakingUtf8)
{
    // The second argument is the fallback encoding used when the guess does not settle it;
    // Shift-JIS input is converted to UTF-8.
    EXPECT_EQ(JapaneseEncodings::utf8FromGuess(sjis(kText), "Shift_JIS"), utf8(kText));
    EXPECT_EQ(JapaneseEncodings::utf8FromGuess(utf8(kText), "Shift_JIS"), utf8(kText));
    const QByteArray j = jis(kPlain);
    // JIS bytes are neither converted nor rejected but returned as they came.
    EXPECT_EQ(JapaneseEncodings::utf8FromGuess(j, "Shift_JIS"), j);
}

TEST_F(JapaneseEncodings_, TextNoGuessPlacesFallsBack)
{
    // Bytes that no Japanese reading holds.
    const QByteArray odd("\x80\x80\x80", 3);
    // The three 0x80 bytes give no guess at all, so each helper below shows its no-guess path.
    ASSERT_FALSE(TextEncoding::guessJapanese(odd).has_value());
    EXPECT_EQ(JapaneseEncodings::guessedEncodingName(odd), u"デフォルト");
    EXPECT_EQ(JapaneseEncodings::shiftJisFromUnicode(odd), odd);
    // The caller's fallback decides: Shift_JIS converts, a name the module does not act on keeps.
    EXPECT_EQ(JapaneseEncodings::utf8FromGuess(odd, "Shift_JIS"),
              TextEncoding::convert(odd, TextEncoding::ShiftJIS, TextEncoding::UTF8));
    EXPECT_NE(JapaneseEncodings::utf8FromGuess(odd, "Shift_JIS"), odd);
    for (const char *fallback : {"UTF-8", "EUC-JP", "ISO-8859-1", ""})
        EXPECT_EQ(JapaneseEncodings::utf8FromGuess(odd, fallback), odd) << fallback;
}

TEST_F(JapaneseEncodings_, UnicodeSideHelpers)
{
    bool ok = false;
    EXPECT_EQ(JapaneseEncodings::decode(sjis(kText), "Shift-JIS", &ok), kText);
    EXPECT_TRUE(ok);
    // Decoding with "Auto" reads EUC text correctly, even though guessedEncodingName never reports
    // EUC.
    EXPECT_EQ(JapaneseEncodings::decode(euc(QStringLiteral("ひらがなだけのぶん")), "Auto"), QStringLiteral("ひらがなだけのぶん"));
    EXPECT_EQ(JapaneseEncodings::encode(kText, "UTF-16"), utf16(kText));
    // A character with no Shift-JIS code is written as "?" and ok is cleared.
    EXPECT_EQ(JapaneseEncodings::encode(QStringLiteral("😀"), "Shift-JIS", &ok), QByteArray("?"));
    EXPECT_FALSE(ok);
}

TEST(JapaneseEncodings, OneTableNamesTheEncodingsForDialogsDetectionAndAddOns)
{
    QStringList listed;
    for (const JapaneseEncodings::NamedEncoding &e : JapaneseEncodings::kEncodings) {
        const QString name = QString::fromUtf16(e.name);
        listed << name;
        // Each table entry must resolve back to its own kind, name itself, and round-trip a short
        // text, so the table, the name lookup and the codecs agree.
        EXPECT_EQ(JapaneseEncodings::encodingNamed(name).kind(), e.kind) << name.toStdString();
        EXPECT_EQ(JapaneseEncodings::nameOf(e.kind), name);
        EXPECT_EQ(JapaneseEncodings::decode(JapaneseEncodings::encode(QStringLiteral("表の文字"), name), name), QStringLiteral("表の文字"))
            << name.toStdString();
    }
    EXPECT_EQ(listed, QStringList({"Shift-JIS", "UTF-8", "UTF-16", "JIS", "EUC"}));
    // The default name is Shift-JIS, although an unknown name resolves to UTF-8.
    EXPECT_EQ(JapaneseEncodings::defaultEncodingName(), u"Shift-JIS");

    // An import reads by each of them and by the guess, in this order (the fuzz targets, their
    // seeds and the replay of their findings pick by position).
    QStringList imported;
    for (const char16_t *name : JapaneseEncodings::kImportEncodingNames)
        imported << QString::fromUtf16(name);
    // The import list is the table in the same order with "Auto" appended, as the comment above
    // requires for positional picks.
    EXPECT_EQ(imported, listed + QStringList({"Auto"}));
    // Decoding by the guess name reads Shift-JIS text correctly.
    EXPECT_EQ(JapaneseEncodings::decode(sjis(kText), QString::fromUtf16(JapaneseEncodings::kGuessName)), kText);
}
