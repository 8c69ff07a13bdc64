#include "fw/core/TextEncoding.h"

#include <QBuffer>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

using fw::TextEncoding;

namespace {

QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int c : b)
        out.append(static_cast<char>(c));
    return out;
}

const QString kJapanese = QStringLiteral("日本語のテキスト、カタカナとひらがな。漢字も入る");

} // namespace

TEST(TextEncoding, ShiftJisKeepsWindowsCharacters)
{
    const QString text = QStringLiteral("髙橋①Ⅲ㎝～￢＼");
    bool ok = false;
    const QByteArray sjis = TextEncoding(TextEncoding::ShiftJIS).encode(text, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TextEncoding(TextEncoding::ShiftJIS).decode(sjis, &ok), text);
    EXPECT_TRUE(ok);
    // The code points a Windows table gives them.
    EXPECT_EQ(TextEncoding(TextEncoding::ShiftJIS).encode(QStringLiteral("①")), bytes({0x87, 0x40}));
    EXPECT_EQ(TextEncoding(TextEncoding::ShiftJIS).encode(QStringLiteral("あ")), bytes({0x82, 0xA0}));
    // ASCII stays ASCII (backslash and tilde included).
    EXPECT_EQ(TextEncoding(TextEncoding::ShiftJIS).encode(QStringLiteral("a\\b~")), QByteArray("a\\b~"));
}

TEST(TextEncoding, EveryJapaneseEncodingRoundTrips)
{
    for (auto k : {TextEncoding::ShiftJIS, TextEncoding::UTF8, TextEncoding::UTF16, TextEncoding::ISO2022JP,
                   TextEncoding::EUCJP}) {
        const TextEncoding enc(k);
        const QString text = kJapanese + QStringLiteral(" ABC 123 ①ｶﾀｶﾅ");
        bool okE = false, okD = false;
        const QByteArray b = enc.encode(text, &okE);
        EXPECT_TRUE(okE) << enc.internetName().toStdString();
        EXPECT_EQ(enc.decode(b, &okD), text) << enc.internetName().toStdString();
        EXPECT_TRUE(okD) << enc.internetName().toStdString();
    }
}

TEST(TextEncoding, JisKeepsHalfwidthKanaInTheirOwnSet)
{
    const TextEncoding jis(TextEncoding::ISO2022JP);
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("ｶﾞｲﾄﾞ abc"), QByteArray("\x1B(I" "6^2D^" "\x1B(B abc")},
        // One escape sequence between two sets, never two in a row.
        {QStringLiteral("漢ｶﾅ字｡"), QByteArray("\x1B$B4A" "\x1B(I" "6E" "\x1B$B;z" "\x1B(I!\x1B(B")},
        {QStringLiteral("aｱb"), QByteArray("a\x1B(I1\x1B(Bb")},
    };
    for (const auto &c : cases) {
        bool ok = false;
        const QByteArray b = jis.encode(c.text, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(b, c.bytes) << b.toStdString();
        EXPECT_EQ(jis.decode(b), c.text);
    }
}

TEST(TextEncoding, Utf16WritesNoMarkAndReadsEitherMark)
{
    const TextEncoding u16(TextEncoding::UTF16);
    const QByteArray a = u16.encode(QStringLiteral("あA"));
    EXPECT_EQ(a, bytes({0x30, 0x42, 0x00, 0x41}));
    // Pieces converted one by one join without a mark between them.
    EXPECT_EQ(u16.encode(QStringLiteral("あ")) + u16.encode(QStringLiteral("A")), a);
    EXPECT_EQ(u16.byteOrderMark(), bytes({0xFE, 0xFF}));
    EXPECT_EQ(u16.decode(u16.byteOrderMark() + a), QStringLiteral("あA"));
    EXPECT_EQ(u16.decode(bytes({0xFF, 0xFE, 0x42, 0x30, 0x41, 0x00})), QStringLiteral("あA"));
    EXPECT_EQ(u16.decode(a), QStringLiteral("あA"));
}

TEST(TextEncoding, UnmappableCharacterIsReported)
{
    bool ok = true;
    const QByteArray b = TextEncoding(TextEncoding::ShiftJIS).encode(QStringLiteral("a😀b한"), &ok);
    EXPECT_FALSE(ok);
    // Nothing silently vanishes: each lost character leaves a substitute.
    EXPECT_EQ(b, QByteArray("a?b?"));
    ok = true;
    TextEncoding(TextEncoding::EUCJP).encode(QStringLiteral("한"), &ok);
    EXPECT_FALSE(ok);
    ok = true;
    TextEncoding(TextEncoding::ISO2022JP).encode(QStringLiteral("한"), &ok);
    EXPECT_FALSE(ok);
}

TEST(TextEncoding, InvalidBytesAreReported)
{
    struct Case {
        TextEncoding::Kind kind;
        QByteArray bad;
    } cases[] = {
        {TextEncoding::UTF8, bytes({'a', 0xC3, 0x28})},
        {TextEncoding::UTF8, bytes({0xED, 0xA0, 0x80})},   // an encoded surrogate is not UTF-8
        {TextEncoding::ShiftJIS, bytes({0x82})},           // a lead byte with no trail
        {TextEncoding::EUCJP, bytes({0xA4})},
    };
    for (const Case &c : cases) {
        bool ok = true;
        const QString s = TextEncoding(c.kind).decode(c.bad, &ok);
        EXPECT_FALSE(ok) << c.bad.toHex().toStdString();
        EXPECT_TRUE(s.contains(QChar(0xFFFD)) || s.contains(QChar(0x1A))) << c.bad.toHex().toStdString();
    }
}

TEST(TextEncoding, TruncationKeepsWholeCharacters)
{
    const TextEncoding sjis(TextEncoding::ShiftJIS);
    EXPECT_EQ(sjis.encodeTruncated(QStringLiteral("aあい"), 4), sjis.encode(QStringLiteral("aあ")));
    EXPECT_EQ(sjis.encodeTruncated(QStringLiteral("aあい"), 5), sjis.encode(QStringLiteral("aあい")));
    EXPECT_EQ(sjis.encodeTruncated(QStringLiteral("あ"), 1), QByteArray());
    const TextEncoding u8(TextEncoding::UTF8);
    EXPECT_EQ(u8.encodeTruncated(QStringLiteral("x😀"), 4), QByteArray("x"));
    // A stateful encoding closes its escape sequence in what it keeps.
    const TextEncoding jis(TextEncoding::ISO2022JP);
    const QByteArray cut = jis.encodeTruncated(QStringLiteral("あいうえお"), 12);
    EXPECT_LE(cut.size(), 12);
    EXPECT_TRUE(cut.endsWith("\x1b(B"));
    EXPECT_TRUE(jis.decode(cut).size() >= 1);
    EXPECT_TRUE(QStringLiteral("あいうえお").startsWith(jis.decode(cut)));
}

TEST(TextEncoding, GuessesShortJapaneseLines)
{
    struct Case {
        QString text;
        TextEncoding::Kind kind;
    } cases[] = {
        {QStringLiteral("会議の議事録について"), TextEncoding::ShiftJIS},
        {QStringLiteral("東京都千代田区丸の内"), TextEncoding::ShiftJIS},
        {QStringLiteral("テスト用データ"), TextEncoding::ShiftJIS},
        {QStringLiteral("ｶﾀｶﾅの名前と住所"), TextEncoding::ShiftJIS},
        {QStringLiteral("ｶﾀｶﾅｶﾀｶﾅ"), TextEncoding::ShiftJIS},  // also reads as four EUC-JP kanji
        {QStringLiteral("ﾔﾏﾀﾞ ﾀﾛｳ,03-1234-5678"), TextEncoding::ShiftJIS},
        {QStringLiteral("電話番号：03-1234-5678"), TextEncoding::ShiftJIS},
        {QStringLiteral("よろしくお願いします"), TextEncoding::ShiftJIS},
        {QStringLiteral("株式会社サンプル"), TextEncoding::ShiftJIS},
        {QStringLiteral("山田太郎,営業部"), TextEncoding::ShiftJIS},
        {QStringLiteral("２０２４年３月１５日"), TextEncoding::ShiftJIS},
        {QStringLiteral("髙橋①Ⅲ㎝"), TextEncoding::ShiftJIS},
        {QStringLiteral("会議の議事録について"), TextEncoding::EUCJP},
        {QStringLiteral("ひらがなだけのぶん"), TextEncoding::EUCJP},
        {QStringLiteral("会議の議事録について"), TextEncoding::UTF8},
        {QStringLiteral("会議の議事録について"), TextEncoding::ISO2022JP},
        {QStringLiteral("Name, Address"), TextEncoding::UTF16},
    };
    for (const Case &c : cases) {
        const QByteArray b = TextEncoding(c.kind).encode(c.text);
        const auto g = TextEncoding::guessJapanese(b);
        ASSERT_TRUE(g.has_value()) << c.text.toStdString();
        EXPECT_EQ(g->kind(), c.kind) << c.text.toStdString() << " as " << TextEncoding(c.kind).internetName().toStdString();
    }
}

TEST(TextEncoding, GuessesMarksAndPlainAscii)
{
    EXPECT_EQ(TextEncoding::guessJapanese(bytes({0xEF, 0xBB, 0xBF, 'a'}))->kind(), TextEncoding::UTF8);
    EXPECT_EQ(TextEncoding::guessJapanese(bytes({0xFE, 0xFF, 0x30, 0x42}))->kind(), TextEncoding::UTF16);
    EXPECT_EQ(TextEncoding::guessJapanese(bytes({0xFF, 0xFE, 0x42, 0x30}))->kind(), TextEncoding::UTF16);
    EXPECT_EQ(TextEncoding::guessJapanese("plain ascii")->kind(), TextEncoding::UTF8);
    EXPECT_EQ(TextEncoding::guessJapanese(QByteArray())->kind(), TextEncoding::UTF8);
}

TEST(TextEncoding, GuessOnlyAnswersJapaneseCandidates)
{
    // Western single-byte text (Latin-1 accents) must not be answered with a Western encoding.
    const auto g = TextEncoding::guessJapanese(QByteArray("caf\xE9 cr\xE8me br\xFBl\xE9"));
    if (g) {
        EXPECT_TRUE(g->kind() == TextEncoding::ShiftJIS || g->kind() == TextEncoding::EUCJP
                    || g->kind() == TextEncoding::UTF16 || g->kind() == TextEncoding::UTF8);
    }
}

TEST(TextEncoding, InternetNames)
{
    EXPECT_EQ(TextEncoding(TextEncoding::ShiftJIS).internetName(), u"Shift_JIS");
    EXPECT_EQ(TextEncoding(TextEncoding::UTF16).internetName(), u"UTF-16");
    EXPECT_EQ(TextEncoding(TextEncoding::ISO2022JP).internetName(), u"ISO-2022-JP");
    EXPECT_EQ(TextEncoding::fromInternetName(QStringLiteral("shift_jis"))->kind(), TextEncoding::ShiftJIS);
    EXPECT_EQ(TextEncoding::fromInternetName(QStringLiteral("UNICODE-2-0"))->kind(), TextEncoding::UTF16);
    EXPECT_FALSE(TextEncoding::fromInternetName(QStringLiteral("ISO-8859-1")).has_value());
    EXPECT_EQ(TextEncoding::systemDefault().kind(), TextEncoding::UTF8);
}

TEST(TextEncoding, ConvertBetweenEncodings)
{
    bool ok = false;
    const QByteArray sjis = TextEncoding(TextEncoding::ShiftJIS).encode(kJapanese);
    const QByteArray euc = TextEncoding::convert(sjis, TextEncoding::ShiftJIS, TextEncoding::EUCJP, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TextEncoding(TextEncoding::EUCJP).decode(euc), kJapanese);
    fw::TextConverter back(TextEncoding::EUCJP, TextEncoding::ShiftJIS);
    EXPECT_EQ(back.convert(euc, &ok), sjis);
    EXPECT_TRUE(ok);
}

TEST(TextEncoding, EscapeHeavyAndLongTextsConvertWhole)
{
    // Alternating scripts make ISO-2022-JP several times longer than the text.
    QString mixed;
    for (int i = 0; i < 2000; ++i)
        mixed += QStringLiteral("aあ");
    const TextEncoding jis(TextEncoding::ISO2022JP);
    bool ok = false;
    const QByteArray b = jis.encode(mixed, &ok);
    EXPECT_TRUE(ok);
    EXPECT_GT(b.size(), mixed.size() * 4);
    EXPECT_EQ(jis.decode(b), mixed);
    // Astral characters take two UTF-16 units per four UTF-8 bytes.
    const QString astral = QString(500, QChar(0x3042)) + QStringLiteral("😀𠀋");
    EXPECT_EQ(TextEncoding(TextEncoding::UTF8).decode(astral.toUtf8()), astral);
}

// ---- the bytes of each Japanese encoding, both ways ---------------------------------------------

namespace {

struct Sample {
    TextEncoding::Kind kind;
    const char16_t *text;
    std::initializer_list<int> bytes;
};

QString u(const char16_t *t)
{
    return QString::fromUtf16(t);
}

} // namespace

TEST(TextEncoding, WritesWhatInputMethodsTypeAsTheWindowsForms)
{
    // 〜 — ‖ − ¢ £ ¬ as typed on Linux and Mac, ¥ and ‾ of the JIS-Roman set.
    const Sample samples[] = {
        {TextEncoding::ShiftJIS, u"10時\u301C12時", {0x31, 0x30, 0x8E, 0x9E, 0x81, 0x60, 0x31, 0x32, 0x8E, 0x9E}},
        {TextEncoding::ShiftJIS, u"\u2014\u2016\u2212", {0x81, 0x5C, 0x81, 0x61, 0x81, 0x7C}},
        {TextEncoding::ShiftJIS, u"\u00A2\u00A3\u00AC", {0x81, 0x91, 0x81, 0x92, 0x81, 0xCA}},
        {TextEncoding::ShiftJIS, u"\u00A5100\u203E", {0x5C, 0x31, 0x30, 0x30, 0x7E}},
        {TextEncoding::EUCJP, u"\u301C\u2014\u2016\u2212", {0xA1, 0xC1, 0xA1, 0xBD, 0xA1, 0xC2, 0xA1, 0xDD}},
        {TextEncoding::EUCJP, u"\u00A2\u00A3\u00AC\u00A5", {0xA1, 0xF1, 0xA1, 0xF2, 0xA2, 0xCC, 0x5C}},
        {TextEncoding::ISO2022JP, u"\u301C", {0x1B, 0x24, 0x42, 0x21, 0x41, 0x1B, 0x28, 0x42}},
        {TextEncoding::ISO2022JP, u"\u00A5", {0x1B, 0x28, 0x4A, 0x5C, 0x1B, 0x28, 0x42}},
    };
    for (const Sample &s : samples) {
        bool ok = false;
        EXPECT_EQ(TextEncoding(s.kind).encode(u(s.text), &ok), bytes(s.bytes)) << QString::fromUtf16(s.text).toStdString();
        EXPECT_TRUE(ok);
    }
    // Reading keeps the Windows forms, so a file read and written again keeps its bytes.
    const QByteArray file = bytes({0x81, 0x60, 0x81, 0x5C, 0x81, 0x61, 0x81, 0x7C, 0x81, 0x91, 0x81, 0x92, 0x81, 0xCA, 0x5C, 0x7E});
    const TextEncoding sjis(TextEncoding::ShiftJIS);
    EXPECT_EQ(sjis.decode(file), u"\uFF5E\u2015\u2225\uFF0D\uFFE0\uFFE1\uFFE2\\~");
    EXPECT_EQ(sjis.encode(sjis.decode(file)), file);
}

// Kana with a combining sound mark (as a Mac or some input methods give them) are written as
// the one character they make; what the tables lack, or a mark that is a character of its own,
// is left as it is.
TEST(TextEncoding, KanaWithACombiningSoundMarkAreWrittenAsTheOneCharacter)
{
    struct Case {
        const char16_t *typed;
        const char16_t *writtenAs; // null: the typed text is written as it is
        bool ok;
    };
    const Case cases[] = {
        {u"か\u3099き\u3099ゲーム", u"がぎゲーム", true},
        {u"ハ\u309Aゝ\u3099ヽ\u3099ホ\u3099", u"パゞヾボ", true},
        {u"\u3099か\u3099\u3099", u"\u3099が\u3099", false}, // a mark on nothing, or on a mark
        {u"か\u309B", nullptr, true},                        // the spacing mark ゛
        {u"がぎ", nullptr, true},
        {u"う\u3099", nullptr, false}, // ゔ: none of the tables has it
        {u"e\u0301", nullptr, false},
    };
    for (auto kind : {TextEncoding::ShiftJIS, TextEncoding::EUCJP, TextEncoding::ISO2022JP}) {
        const TextEncoding enc(kind);
        for (const Case &c : cases) {
            const QString typed = QString::fromUtf16(c.typed);
            const QString as = c.writtenAs ? QString::fromUtf16(c.writtenAs) : typed;
            bool ok = !c.ok;
            bool asOk = false;
            const QByteArray expected = enc.encode(as, &asOk);
            EXPECT_EQ(enc.encode(typed, &ok), expected) << kind << " " << typed.toStdString();
            EXPECT_EQ(ok, c.ok) << kind << " " << typed.toStdString();
            fw::TextEncoder pieces(enc);
            QByteArray streamed;
            pieces.encode(typed, true, streamed);
            EXPECT_EQ(streamed, expected) << kind << " " << typed.toStdString();
        }
    }
    // Text of any length with nothing to compose is handed back untouched.
    QString out = QStringLiteral("kept");
    const QString plain = kJapanese + QStringLiteral("が");
    EXPECT_FALSE(fw::textenc::prepareForWriting(TextEncoding::ShiftJIS, plain.constData(), plain.size(), out));
    EXPECT_EQ(out, QStringLiteral("kept"));
}

TEST(TextEncoding, AsciiBytesAreAsciiInEveryEncoding)
{
    QByteArray all;
    for (int b = 0; b < 0x80; ++b)
        if (b != 0x1B && b != 0x0E && b != 0x0F) // ISO-2022-JP's own escape and shift codes
            all.append(char(b));
    const QString text = QString::fromLatin1(all);
    for (auto k : {TextEncoding::ShiftJIS, TextEncoding::UTF8, TextEncoding::ISO2022JP, TextEncoding::EUCJP}) {
        bool okIn = false, okOut = false;
        EXPECT_EQ(TextEncoding(k).decode(all, &okIn), text) << int(k);
        EXPECT_EQ(TextEncoding(k).encode(text, &okOut), all) << int(k);
        EXPECT_TRUE(okIn && okOut);
    }
    // The three control codes the IBM table moves, also inside Japanese text.
    const QByteArray mixed = bytes({0x1A, 0x82, 0xA0, 0x1C, 0x7F});
    EXPECT_EQ(TextEncoding(TextEncoding::ShiftJIS).decode(mixed), u"\u001Aあ\u001C\u007F");
    EXPECT_EQ(TextEncoding(TextEncoding::ShiftJIS).encode(u(u"\u001Aあ\u001C\u007F")), mixed);
}

TEST(TextEncoding, BytesThatAreNoTextReadAsReplacementEveryTime)
{
    const struct {
        TextEncoding::Kind kind;
        std::initializer_list<int> in;
        const char16_t *out;
    } samples[] = {
        {TextEncoding::ShiftJIS, {'a', ',', 0x82}, u"a,\uFFFD"},
        {TextEncoding::ShiftJIS, {'b', ',', 0xFF, 0xFE}, u"b,\uFFFD\uFFFD"},
        {TextEncoding::ShiftJIS, {0x80}, u"\uFFFD"},
        {TextEncoding::EUCJP, {'a', 0xFF}, u"a\uFFFD"},
        {TextEncoding::ISO2022JP, {'a', 0x80}, u"a\uFFFD"},
        {TextEncoding::UTF8, {'a', 0xC3}, u"a\uFFFD"},
    };
    for (const auto &s : samples) {
        // A fresh converter, and one that has just written (and so changed its substitute).
        for (int pass = 0; pass < 2; ++pass) {
            bool ok = true;
            EXPECT_EQ(TextEncoding(s.kind).decode(bytes(s.in), &ok), u(s.out)) << int(s.kind) << " pass " << pass;
            EXPECT_FALSE(ok);
            TextEncoding(s.kind).encode(QStringLiteral("x😀"));
        }
    }
    // Written back, U+FFFD is no character of a Japanese encoding: the caller is told.
    for (auto k : {TextEncoding::ShiftJIS, TextEncoding::ISO2022JP, TextEncoding::EUCJP}) {
        bool ok = true;
        EXPECT_EQ(TextEncoding(k).encode(u(u"a\uFFFD")), QByteArray("a?")) << int(k);
        TextEncoding(k).encode(u(u"a\uFFFD"), &ok);
        EXPECT_FALSE(ok) << int(k);
    }
}

TEST(TextEncoding, Utf16WithoutMarkReadsInTheOrderItsBytesShow)
{
    const TextEncoding utf16(TextEncoding::UTF16);
    EXPECT_EQ(utf16.decode(bytes({'a', 0, ',', 0, 0x42, 0x30, '\n', 0})), u"a,あ\n");
    EXPECT_EQ(utf16.decode(bytes({0, 'a', 0, ',', 0x30, 0x42, 0, '\n'})), u"a,あ\n");
    // Japanese only: the high bytes tell.
    EXPECT_EQ(utf16.decode(bytes({0x42, 0x30, 0x2C, 0x67})), u"あ本");
    EXPECT_EQ(utf16.decode(bytes({0x30, 0x42, 0x67, 0x2C})), u"あ本");
}

TEST(TextEncoding, GuessesShortSamplesOfEveryEncoding)
{
    // Short texts (2 to 30 bytes) as each encoding writes them; the guess must name it.
    const struct {
        const char16_t *text;
        TextEncoding::Kind kind;
    } samples[] = {
        {u"あいう", TextEncoding::EUCJP},
        {u"テスト", TextEncoding::EUCJP},
        {u"ｱｲｳ", TextEncoding::EUCJP},
        {u"表", TextEncoding::EUCJP},
        {u"漢", TextEncoding::EUCJP},
        {u"カタカナ", TextEncoding::EUCJP},
        {u"東京都千代田区", TextEncoding::EUCJP},
        {u"名前,住所", TextEncoding::EUCJP},
        {u"あいう", TextEncoding::ShiftJIS},
        {u"テスト", TextEncoding::ShiftJIS},
        {u"ｱｲｳ", TextEncoding::ShiftJIS},
        {u"ｶﾀｶﾅ", TextEncoding::ShiftJIS},
        {u"ﾔﾏﾀﾞ ﾀﾛｳ", TextEncoding::ShiftJIS},
        {u"表", TextEncoding::ShiftJIS},
        {u"東京都千代田区", TextEncoding::ShiftJIS},
        {u"10時～12時", TextEncoding::ShiftJIS},
        {u"あいう", TextEncoding::UTF8},
        {u"表", TextEncoding::UTF8},
        {u"café", TextEncoding::UTF8},
        {u"ｱｲｳ", TextEncoding::UTF8},
        {u"名前,住所", TextEncoding::UTF8},
        {u"あいう", TextEncoding::ISO2022JP},
        {u"表,a", TextEncoding::ISO2022JP},
        {u"a,b", TextEncoding::UTF16},
        {u"a,あ", TextEncoding::UTF16},
        {u"12,34\n", TextEncoding::UTF16},
    };
    for (const auto &s : samples) {
        QByteArray b = TextEncoding(s.kind).encode(u(s.text));
        ASSERT_GE(b.size(), 2);
        ASSERT_LE(b.size(), 30);
        const auto g = TextEncoding::guessJapanese(b);
        ASSERT_TRUE(g.has_value()) << QString::fromUtf16(s.text).toStdString();
        EXPECT_EQ(g->kind(), s.kind) << QString::fromUtf16(s.text).toStdString() << " as " << int(s.kind);
        if (s.kind == TextEncoding::UTF16) {
            // Little-endian too, and read back right.
            QByteArray le = b;
            for (qsizetype i = 0; i + 1 < le.size(); i += 2)
                std::swap(le[i], le[i + 1]);
            const auto gl = TextEncoding::guessJapanese(le);
            ASSERT_TRUE(gl.has_value());
            EXPECT_EQ(gl->kind(), TextEncoding::UTF16);
            EXPECT_EQ(gl->decode(le), u(s.text));
        }
        EXPECT_EQ(g->decode(b), u(s.text));
    }
}

TEST(TextEncoder, PiecesGiveTheBytesOfTheWholeText)
{
    // Characters that change a stateful encoding's state, that it lacks, that it maps, cut pairs.
    const QString samples[] = {
        kJapanese + QStringLiteral("\nabc"),
        QStringLiteral("ｶﾞｲﾄﾞ abc"),
        QStringLiteral("漢ｶﾅ字｡"),
        QStringLiteral("aｱb¥100‾〜—−‖¢£¬\n漢"),
        QStringLiteral("😀x\u2603y髙①Ⅲ㎝\n"),
        QStringLiteral("a\u001Ab\u001C\u007F\u001B\u000E\u000F漢\n"),
        QStringLiteral("x\xD83D") + QStringLiteral("y\xDE00z漢\xD83D"),
        QStringLiteral("ｱ"),
        QStringLiteral("ｱｲ\nｳ\n"),
        QStringLiteral("漢\nabc\n漢ｱ\n\uFFFDｲ😀ｳ"),
        QStringLiteral("abc,def\n"),
        QStringLiteral("a\u001Ab\u001C\u007F\n"),
        QString(),
    };
    const auto piecewise = [](TextEncoding enc, const QList<QStringView> &pieces, bool &ok) {
        fw::TextEncoder e(enc);
        QByteArray all, piece;
        for (qsizetype k = 0; k < pieces.size(); ++k) {
            e.encode(pieces[k], k + 1 == pieces.size(), piece);
            all += piece;
        }
        ok = e.ok();
        return all;
    };
    for (auto kind : {TextEncoding::ShiftJIS, TextEncoding::UTF8, TextEncoding::UTF16, TextEncoding::ISO2022JP,
                      TextEncoding::EUCJP}) {
        const TextEncoding enc(kind);
        for (const QString &text : samples) {
            // Text ASCII throughout is written as it stands by a whole encode, ISO-2022-JP's
            // shift codes included: a caller of the encoder checks for that case itself.
            const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
            if (kind == TextEncoding::ISO2022JP && ascii && text.contains(QChar(0x1B)))
                continue;
            bool wholeOk = true;
            const QByteArray whole = enc.byteOrderMark() + enc.encode(text, &wholeOk);
            const QStringView v(text);
            const qsizetype n = v.size();
            std::vector<QList<QStringView>> cuts;
            cuts.push_back({v});
            QList<QStringView> single;
            for (qsizetype i = 0; i < n; ++i)
                single << v.sliced(i, 1);
            single << QStringView();
            cuts.push_back(single);
            for (qsizetype i = 0; i <= n; ++i)
                for (qsizetype j = i; j <= n; ++j)
                    cuts.push_back({v.first(i), v.sliced(i, j - i), v.sliced(j)});
            for (const auto &pieces : cuts) {
                bool ok = true;
                QStringList shown;
                for (QStringView p : pieces)
                    shown << p.toString();
                EXPECT_EQ(piecewise(enc, pieces, ok), whole)
                    << enc.internetName().toStdString() << " | " << shown.join(u'|').toStdString();
                EXPECT_EQ(ok, wholeOk) << enc.internetName().toStdString() << " | " << shown.join(u'|').toStdString();
            }
        }
    }
}

namespace {

// What a program of the system gives for the input, or nothing when it cannot run.
std::optional<QByteArray> systemTool(const QString &program, const QStringList &args, const QByteArray &in)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return std::nullopt;
    p.write(in);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

// Every character of Windows Shift-JIS: its two-byte codes, read by our own table.
// The first place two texts differ, as code points (a whole text of thousands of characters says
// nothing in a failure).
std::string firstDifference(const QString &a, const QString &b)
{
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
        ++i;
    if (i == a.size() && i == b.size())
        return "none";
    const auto at = [i](const QString &t) {
        return i < t.size() ? "U+" + QString::number(t.at(i).unicode(), 16).toUpper().toStdString() : std::string("end");
    };
    return "at " + std::to_string(i) + ": " + at(a) + " against " + at(b);
}

QString everyShiftJisCharacter()
{
    QByteArray codes;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead < 0xE0)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F)
                codes += bytes({lead, trail});
    }
    QString text = TextEncoding(TextEncoding::ShiftJIS).decode(codes);
    text.remove(QChar(0xFFFD));
    return text;
}

} // namespace

// EUC-JP files go between this program and Linux tools (iconv, libraries on glibc's EUC-JP-MS,
// Python): the IBM extension kanji (髙, 﨑) and the user-defined characters take the bytes those
// tools write, both ways, and the two-byte Windows form of the kanji still reads.
TEST(TextEncoding, EucJpIsTheFormLinuxToolsReadAndWrite)
{
    const TextEncoding euc(TextEncoding::EUCJP);
    // The user-defined characters of the rows that hold the Windows form of those kanji have no
    // bytes of their own: they are written as missing, never as a kanji.
    QString all = everyShiftJisCharacter();
    all.removeIf([](QChar c) { return c.unicode() >= 0xE178 && c.unicode() <= 0xE2EF; });
    ASSERT_GT(all.size(), 9000);
    bool missing = true;
    EXPECT_EQ(euc.encode(QString::fromUtf16(u"\uE178\uE2EF"), &missing), "??");
    EXPECT_FALSE(missing);
    const auto theirs = systemTool("iconv", {"-f", "UTF-8", "-t", "EUC-JP-MS"}, all.toUtf8());
    ASSERT_TRUE(theirs) << "iconv with EUC-JP-MS";
    bool ok = false;
    const QByteArray ours = euc.encode(all, &ok);
    EXPECT_TRUE(ok);
    // The same bytes, character by character (a difference names the character).
    if (ours != *theirs) {
        for (QChar c : all) {
            const auto one = systemTool("iconv", {"-f", "UTF-8", "-t", "EUC-JP-MS"}, QString(c).toUtf8());
            ASSERT_EQ(euc.encode(QString(c)).toHex(), one.value_or("?").toHex()) << "U+" << QString::number(c.unicode(), 16).toStdString();
        }
    }
    EXPECT_EQ(firstDifference(euc.decode(*theirs, &ok), all), "none");
    EXPECT_TRUE(ok);
    // Written a piece at a time, the same bytes.
    fw::TextEncoder pieces(euc);
    QByteArray joined, piece;
    for (qsizetype at = 0; at < all.size(); at += 7) {
        pieces.encode(QStringView(all).mid(at, 7), at + 7 >= all.size(), piece);
        joined += piece;
    }
    EXPECT_EQ(joined, *theirs);
    // Read a piece at a time, cut inside the three-byte sequences too.
    fw::TextDecoder reader(euc);
    QString read, part;
    for (qsizetype at = 0; at < theirs->size(); at += 5) {
        reader.decode(QByteArrayView(*theirs).sliced(at, std::min<qsizetype>(5, theirs->size() - at)), at + 5 >= theirs->size(), part);
        read += part;
    }
    EXPECT_EQ(firstDifference(read, all), "none");
    EXPECT_TRUE(reader.ok());

    // The two-byte Windows form of 髙 and 﨑, as files written on Windows hold them.
    EXPECT_EQ(euc.decode(bytes({0xFC, 0xE2, 0xF9, 0xF5})), u"髙﨑");
    EXPECT_EQ(euc.encode(QStringLiteral("髙﨑")), bytes({0x8F, 0xF4, 0xFB, 0x8F, 0xF4, 0xBD}));
}

TEST(TextEncodingSlow, EucJpOfCommonTextIsWhatPythonReadsAndWrites)
{
    const QString text = QStringLiteral("日本語のテキスト、ｶﾀｶﾅ、丨纊と表。");
    const auto theirs = systemTool("python3", {"-c", "import sys; sys.stdout.buffer.write(sys.stdin.buffer.read().decode('utf-8').encode('euc_jp'))"}, text.toUtf8());
    ASSERT_TRUE(theirs) << "python3 with euc_jp";
    EXPECT_EQ(TextEncoding(TextEncoding::EUCJP).encode(text), *theirs);
    EXPECT_EQ(TextEncoding(TextEncoding::EUCJP).decode(*theirs), text);
}

namespace {

// A buffer that counts the bytes asked of it.
class CountingBuffer : public QBuffer {
public:
    explicit CountingBuffer(const QByteArray &bytes)
    {
        setData(bytes);
        open(QIODevice::ReadOnly);
    }
    qint64 asked = 0;

protected:
    qint64 readData(char *data, qint64 max) override
    {
        asked += max;
        return QBuffer::readData(data, max);
    }
};

} // namespace

// A long file is guessed from a few megabytes of it, its start and pieces spread over the rest,
// and the guess is the one its text calls for: text other than ASCII that only begins far into
// the file is found, what the first bytes settle (a mark, UTF-16, escapes) holds. A short file is
// guessed whole, as its bytes alone are.
TEST(TextEncoding, ALongFileIsGuessedFromABoundedSample)
{
    const QByteArray plain = QByteArray("1234,abcdefgh,2024-01-01,xyz\n").repeated(200000); // 5.8 MB
    const QString japanese = QStringLiteral("1,山田太郎,ヤマダタロウ,東京都千代田区\n").repeated(4000);
    const struct {
        const char *what;
        TextEncoding::Kind kind;
        bool japaneseFirst; // else after the ASCII
        TextEncoding::Kind expect;
    } cases[] = {
        {"Shift-JIS far in", TextEncoding::ShiftJIS, false, TextEncoding::ShiftJIS},
        {"EUC-JP far in", TextEncoding::EUCJP, false, TextEncoding::EUCJP},
        {"UTF-8 far in", TextEncoding::UTF8, false, TextEncoding::UTF8},
        {"Shift-JIS first", TextEncoding::ShiftJIS, true, TextEncoding::ShiftJIS},
        {"UTF-16 first", TextEncoding::UTF16, true, TextEncoding::UTF16},
        {"ISO-2022-JP first", TextEncoding::ISO2022JP, true, TextEncoding::ISO2022JP},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TextEncoding enc(c.kind);
        const QByteArray text = enc.encode(japanese);
        const QByteArray rest = c.kind == TextEncoding::UTF16 ? enc.encode(QString::fromLatin1(plain)) : plain;
        const QByteArray file = c.japaneseFirst ? text + rest : rest + text;
        ASSERT_GT(file.size(), TextEncoding::kGuessWholeBytes);
        CountingBuffer dev(file);
        QByteArray head;
        const auto g = TextEncoding::guessJapanese(dev, &head);
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(g->kind(), c.expect);
        EXPECT_EQ(head, file.left(TextEncoding::kGuessHeadBytes));
        EXPECT_LE(dev.asked, TextEncoding::kGuessWholeBytes + (qint64(64) << 10));
    }
    // A short file: the guess of its bytes, all of them.
    for (const TextEncoding::Kind kind : {TextEncoding::ShiftJIS, TextEncoding::EUCJP, TextEncoding::UTF8,
                                          TextEncoding::UTF16, TextEncoding::ISO2022JP}) {
        const QByteArray file = TextEncoding(kind).encode(japanese.left(300));
        CountingBuffer dev(file);
        QByteArray head;
        const auto g = TextEncoding::guessJapanese(dev, &head);
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(g->kind(), TextEncoding::guessJapanese(file)->kind()) << int(kind);
        EXPECT_EQ(head, file);
    }
}
