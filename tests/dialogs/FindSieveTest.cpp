// The find's sieve against the search it stands in front of: whatever QStringView::indexOf finds
// (case ignored, in the text widened to UTF-16), the sieve lets through, for texts kept narrow
// (a byte a character) and wide; a narrow text it lets through holds a match; and it does pass
// over the texts that hold none.
#include "dialogs/FindSieve.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <algorithm>
#include <iterator>
#include <optional>
#include <random>
#include <vector>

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

model::CellView::Form formAt(int i)
{
    return model::CellView::Form(i);
}

// The text as a table keeps it in form f, where that form can hold it (its bytes in keep, which
// outlives the view). A form the cells gain and this does not know fails to compile here
// (-Wswitch), and fails the tests below if it compiles.
std::optional<model::CellView> keptIn(model::CellView::Form f, const QString &text, QByteArray &keep)
{
    switch (f) {
    case model::CellView::Form::Latin1:
        if (!narrowForm(text))
            return std::nullopt;
        keep = text.toLatin1();
        return model::CellView(QLatin1String(keep));
    case model::CellView::Form::Kana:
        if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return (c.unicode() >> 8) == model::CellView::kKanaPage; }))
            return std::nullopt;
        keep.clear();
        for (QChar c : text)
            keep += char(c.unicode() & 0xff);
        return model::CellView::kana(keep.constData(), keep.size());
    case model::CellView::Form::Utf16:
        return model::CellView(QStringView(text));
    }
    ADD_FAILURE() << "a form of cells the test does not know: " << int(f);
    return std::nullopt;
}

// Checks the sieve of one key against one text in every form it can be kept in: never a match
// passed over; a Latin-1 text exactly as the search answers. The UTF-16 form's answer.
bool expectAgrees(const FindSieve &sieve, const QString &key, const QString &text)
{
    const bool finds = searchFinds(text, key);
    bool wide = false;
    for (int i = 0; i < model::CellView::kForms; ++i) {
        QByteArray keep;
        const std::optional<model::CellView> kept = keptIn(formAt(i), text, keep);
        if (!kept)
            continue;
        EXPECT_EQ(kept->form(), formAt(i));
        const bool may = sieve.mayHold(*kept);
        if (finds) {
            EXPECT_TRUE(may) << "a match passed over in form " << i;
        }
        switch (formAt(i)) {
        case model::CellView::Form::Latin1:
            EXPECT_EQ(may, finds) << "Latin-1 text";
            break;
        case model::CellView::Form::Kana: // swept as UTF-16: never a match passed over
            break;
        case model::CellView::Form::Utf16:
            wide = may;
            break;
        }
    }
    return wide;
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
        // Readings.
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

TEST(FindSieve, EveryFormOfACellIsSearchedAsTheSearchFindsIt)
{
    // The same texts in every form a table may keep them in: the sieve lets through every one
    // the search finds a match in, whatever its form, and each form is one a cell can take.
    struct Case {
        QString key, text;
    };
    const Case cases[] = {
        {QStringLiteral("17999993"), QStringLiteral("A-17999993")},
        {QStringLiteral("caf"), QStringLiteral("CAFÉ 3×4")},
        {QStringLiteral("×4"), QStringLiteral("café 3×4")},
        {QStringLiteral("k"), units({0x212a})},
        {QStringLiteral("ダ　タ"), QStringLiteral("ヤマダ　タロウ")},
        {QStringLiteral("ヤマダ"), QStringLiteral("ヤマダ　太郎")},
        {QStringLiteral("山田"), QStringLiteral("ヤマダ　タロウ")},
        {QStringLiteral("タロウ"), QStringLiteral("ヤマダ　タロウ")},
        {QStringLiteral("ﾀﾛｳ"), QStringLiteral("ヤマダ　タロウ")},
        {QStringLiteral("zz"), QStringLiteral("abc")},
    };
    int kept = 0;
    std::vector<int> keptInForm(size_t(model::CellView::kForms), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE((c.key + QStringLiteral(" in ") + c.text).toStdString());
        expectAgrees(FindSieve(c.key), c.key, c.text);
        for (int i = 0; i < model::CellView::kForms; ++i) {
            QByteArray keep;
            const bool in = keptIn(formAt(i), c.text, keep).has_value();
            kept += in;
            keptInForm[size_t(i)] += in;
        }
    }
    // Every form held some of the texts: none was left out of the table.
    for (int i = 0; i < model::CellView::kForms; ++i)
        EXPECT_GT(keptInForm[size_t(i)], 0) << "form " << i;
    EXPECT_GT(kept, int(std::size(cases)));
}

TEST(FindSieve, AReadingIsPassedOverForAKeyItCannotHold)
{
    // A key with a character no kana folds together with (a number, a Latin letter, a kanji,
    // half-width kana) passes over a reading.
    const QString reading = QStringLiteral("ヤマダ　タロウ");
    for (const QString &key : {QStringLiteral("17999993"), QStringLiteral("yamada"), QStringLiteral("山田"),
                               QStringLiteral("ﾀﾛｳ"), QStringLiteral("ヤマダa")}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(FindSieve(key).mayHold(model::CellView(reading)));
    }
    EXPECT_TRUE(FindSieve(QStringLiteral("タロウ")).mayHold(model::CellView(reading)));
}
