// The find's sieve against the search it stands in front of: whatever QStringView::indexOf finds
// (case ignored, in the text widened to UTF-16), the sieve lets through, for texts kept narrow
// (a byte a character) and wide; a narrow text it lets through holds a match; and it does pass
// over the texts that hold none.
#include "dialogs/FindSieve.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <random>

namespace {

// What the find's search answers for a text.
bool searchFinds(const QString &text, const QString &key)
{
    return !key.isEmpty() && text.size() >= key.size() && text.indexOf(key, 0, Qt::CaseInsensitive) >= 0;
}

bool narrowForm(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

// Whether every character of the text lies in the kana's page, so that it can be kept as that
// page's bytes.
bool kanaForm(const QString &text)
{
    for (QChar c : text)
        if ((c.unicode() >> 8) != model::CellView::kKanaPage)
            return false;
    return !text.isEmpty();
}

// The sieve's answer for the text in each form it can be kept in: a Latin-1 text narrow and
// wide, one of kana as the kana's bytes and wide, any other wide only.
struct Answers {
    bool narrow = false, wide = false, kana = false;
};

Answers sieveAnswers(const FindSieve &sieve, const QString &text)
{
    Answers a;
    a.wide = sieve.mayHold(model::CellView(QStringView(text)));
    if (narrowForm(text)) {
        const QByteArray bytes = text.toLatin1();
        a.narrow = sieve.mayHold(model::CellView(QLatin1String(bytes)));
    }
    if (kanaForm(text)) {
        QByteArray bytes;
        for (QChar c : text)
            bytes += char(c.unicode() & 0xff);
        a.kana = sieve.mayHold(model::CellView::inPage(bytes.constData(), bytes.size(), model::CellView::kKanaPage));
    }
    return a;
}

// Checks the sieve of one key against one text in both forms: never a match passed over; a
// narrow text exactly as the search answers. The wide form's answer.
bool expectAgrees(const FindSieve &sieve, const QString &key, const QString &text)
{
    const bool finds = searchFinds(text, key);
    const Answers a = sieveAnswers(sieve, text);
    if (finds) {
        EXPECT_TRUE(a.wide) << "wide text passed over";
        if (kanaForm(text)) {
            EXPECT_TRUE(a.kana) << "kana text passed over";
        }
    }
    if (narrowForm(text)) {
        EXPECT_EQ(a.narrow, finds) << "narrow text";
    }
    return a.wide;
}

QString units(std::initializer_list<char16_t> list)
{
    QString s;
    for (char16_t u : list)
        s += QChar(u);
    return s;
}

} // namespace

TEST(FindSieve, CaseFoldsAcrossTheTwoFormsAsTheSearchDoes)
{
    // Keys and texts whose letters are equal only once case is folded, several of them across
    // Latin-1 and the rest of Unicode; and letters that look alike but do not fold together.
    struct Case {
        QString key, text;
        bool found;
    };
    const Case cases[] = {
        {QStringLiteral("k"), QStringLiteral("K"), true},
        {units({0x212a}), QStringLiteral("k"), true}, // the Kelvin sign is a k
        {units({0x212a}), QStringLiteral("K"), true},
        {QStringLiteral("k"), units({0x212a}), true},
        {units({0x17f}), QStringLiteral("S"), true}, // the long s is an s
        {QStringLiteral("SS"), units({0x17f, u's'}), true},
        {units({0x1e9e}), QStringLiteral("Straße"), true}, // the capital sharp s is ß, not ss
        {units({0x1e9e}), QStringLiteral("STRASSE"), false},
        {QStringLiteral("ß"), QStringLiteral("ss"), false},
        {units({0x3bc}), QStringLiteral("5µm"), true}, // the micro sign folds to the Greek mu
        {units({0x39c}), QStringLiteral("µ"), true},
        {QStringLiteral("µ"), units({0x39c}), true},
        {units({0x178}), QStringLiteral("ÿ"), true}, // Ÿ is ÿ's capital
        {QStringLiteral("ÿ"), units({0x178}), true},
        {units({0x212b}), QStringLiteral("Å"), true}, // the Ångström sign is an å
        {units({0x212b}), QStringLiteral("å"), true},
        {units({0x130}), QStringLiteral("i"), false}, // the dotted capital I folds to nothing of Latin-1
        {QStringLiteral("I"), units({0x131}), false},
        {QStringLiteral("ｋ"), QStringLiteral("k"), false}, // full width is another letter
        {QStringLiteral("a"), QStringLiteral("ａ"), false},
        {QStringLiteral("é"), QStringLiteral("CAFÉ"), true},
        {QStringLiteral("e"), QStringLiteral("é"), false},
        {QStringLiteral("17999993"), QStringLiteral("17999993"), true},
        {QStringLiteral("17999993"), QStringLiteral("1799999"), false}, // shorter than the key
        {QStringLiteral("17999993"), QStringLiteral("東京都1-17999993"), true},
        {QStringLiteral("17999993"), QStringLiteral("東京都1-1799999-3"), false},
        {QStringLiteral("東京"), QStringLiteral("東京都"), true},
        {QStringLiteral("東京"), QStringLiteral("Tokyo"), false},
        // Readings, which a store may keep as the kana's bytes.
        {QStringLiteral("ダ　タ"), QStringLiteral("ヤマダ　タロウ"), true},
        {QStringLiteral("ﾀﾛｳ"), QStringLiteral("ヤマダ　タロウ"), false}, // half width is another letter
        {QStringLiteral("たろう"), QStringLiteral("ヤマダ　タロウ"), false},
        {QStringLiteral("山田"), QStringLiteral("ヤマダ　タロウ"), false},
        {QStringLiteral("ヤマダ"), QStringLiteral("ヤマダ　太郎"), true},
        {QStringLiteral("a\rb"), QStringLiteral("xA\rBx"), true},
        {QString(), QStringLiteral("abc"), false},
        {QString(), QString(), false},
        // A key longer than the places the sieve compares.
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz"), QStringLiteral("-ABCDEFGHIJKLMNOPQRSTUVWXYZ-"), true},
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz"), QStringLiteral("abcdefghijklmnopqrstuvwxy"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.key + QStringLiteral(" in ") + c.text).toStdString());
        ASSERT_EQ(searchFinds(c.text, c.key), c.found) << "the search itself";
        EXPECT_EQ(expectAgrees(FindSieve(c.key), c.key, c.text), c.found) << "wide text";
    }
}

TEST(FindSieve, EveryLatin1CharacterAgainstEveryKeyCharacter)
{
    // One-character keys from the blocks where case lives (Latin, Greek, Cyrillic, the
    // letterlike symbols, full width), halves of surrogate pairs and the replacement character,
    // each against every narrow character and against the same characters wide.
    QList<char16_t> keys;
    for (char32_t u = 0; u < 0x530; ++u)
        keys << char16_t(u);
    for (char32_t u = 0x1e00; u < 0x1f00; ++u)
        keys << char16_t(u);
    for (char32_t u = 0x2100; u < 0x2190; ++u)
        keys << char16_t(u);
    for (char32_t u = 0xff00; u < 0xff60; ++u)
        keys << char16_t(u);
    keys << 0xd801 << 0xdc28 << 0xfffd << 0x6771;
    for (char16_t k : keys) {
        const QString key(QChar{k});
        const FindSieve sieve(key);
        for (unsigned b = 0; b < 0x100; ++b) {
            SCOPED_TRACE(testing::Message() << "key U+" << std::hex << unsigned(k) << ", text U+" << b);
            expectAgrees(sieve, key, QString(QChar{char16_t(b)}));
            if (HasFailure())
                return;
        }
        for (char16_t w : keys) {
            const QString text(QChar{w});
            if (searchFinds(text, key)) {
                ASSERT_TRUE(sieve.mayHold(model::CellView(QStringView(text))))
                    << "key U+" << std::hex << unsigned(k) << ", wide U+" << unsigned(w);
            }
        }
    }
}

TEST(FindSieve, DrawnKeysAndTextsOfLookalikeLetters)
{
    // Keys and texts drawn from letters that fold together or nearly, with a surrogate pair:
    // whatever the search finds is let through, and narrow texts are answered exactly.
    const QString alphabet = QStringLiteral("aAkKsSßµÿåÅé1-") + units({0x212a, 0x17f, 0x1e9e, 0x3bc, 0x39c, 0x178, 0x212b, 0x6771,
                                                                       0xd801, 0xdc28});
    std::mt19937 draw(20240611);
    const auto text = [&](int most, bool latin1) {
        QString s;
        const int n = int(draw() % unsigned(most + 1));
        for (int i = 0; i < n; ++i) {
            const QChar c = alphabet[qsizetype(draw() % unsigned(latin1 ? 14 : alphabet.size()))];
            s += c;
        }
        return s;
    };
    int found = 0, passedOver = 0;
    for (int k = 0; k < 400; ++k) {
        const QString key = text(k % 20 == 0 ? 20 : 3, false);
        const FindSieve sieve(key);
        for (int i = 0; i < 50; ++i) {
            const QString cell = text(12, i % 2 == 0);
            SCOPED_TRACE((key + QStringLiteral(" in ") + cell).toStdString());
            passedOver += !expectAgrees(sieve, key, cell);
            found += searchFinds(cell, key);
            if (HasFailure())
                return;
        }
    }
    // Both answers came up often enough to mean something.
    EXPECT_GT(found, 1000);
    EXPECT_GT(passedOver, 1000);
}

TEST(FindSieve, AReadingKeptAsKanaBytesIsPassedOverForAKeyOutsideItsPage)
{
    // A key with a character no kana folds together with (a number, a Latin letter, a kanji,
    // half-width kana) passes over a reading kept as the kana's bytes without widening it.
    const QString reading = QStringLiteral("ヤマダ　タロウ");
    for (const QString &key : {QStringLiteral("17999993"), QStringLiteral("yamada"), QStringLiteral("山田"),
                               QStringLiteral("ﾀﾛｳ"), QStringLiteral("ヤマダa")}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(sieveAnswers(FindSieve(key), reading).kana);
    }
    EXPECT_TRUE(sieveAnswers(FindSieve(QStringLiteral("タロウ")), reading).kana);
}
