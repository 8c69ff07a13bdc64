// The part of an over-long line that a cell or a heading shows: characters that take no room
// (zero-width spaces, combining marks, joiners, variation selectors) do not count against the
// room, so a run of them never hides the text around it.
#include "fw/ShownText.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// The characters of a text that take room, in order (by their Unicode categories).
QString roomTaking(QStringView s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s[i].unicode();
        if (s[i].isLowSurrogate())
            continue;
        if (s[i].isHighSurrogate() && i + 1 < s.size())
            c = QChar::surrogateToUcs4(s[i], s[i + 1]);
        const QChar::Category cat = QChar::category(c);
        if (cat != QChar::Mark_NonSpacing && cat != QChar::Mark_Enclosing && cat != QChar::Other_Format)
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

struct NoRoomCase {
    const char *name;
    char32_t filler; // 600 of it between "B" and "VISIBLE"
};

const NoRoomCase kFillers[] = {
    {"ZeroWidthSpace", 0x200B},
    {"CombiningAcute", 0x0301},
    {"ZeroWidthJoiner", 0x200D},
    {"VariationSelector", 0xFE0F},
    {"DakutenMark", 0x3099},
    {"ByteOrderMark", 0xFEFF},
    {"SupplementaryVariationSelector", 0xE0100},
};

void PrintTo(const NoRoomCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShownTextNoRoom : public ::testing::TestWithParam<NoRoomCase> {};

} // namespace

TEST_P(ShownTextNoRoom, ARunOfThemHidesNothingInAnyAlignment)
{
    QString text = QStringLiteral("B");
    const char32_t f = GetParam().filler;
    // (fromUcs4 would take U+FEFF for a byte order mark and drop it.)
    const QString filler = f > 0xFFFF ? QString::fromUcs4(&f, 1) : QString(QChar(char16_t(f)));
    for (int i = 0; i < 600; ++i)
        text += filler;
    text += QStringLiteral("VISIBLE");
    // Left, centred, right, and the decimal alignment that shows the start as left does.
    for (const int align : {1, 2, 3, 4}) {
        const QStringView shown = fw::shownText(text, align, 100);
        EXPECT_EQ(roomTaking(shown), QStringLiteral("BVISIBLE")) << "alignment " << align;
        for (const fw::ShownEnd which : {fw::ShownEnd::Start, fw::ShownEnd::Middle, fw::ShownEnd::End}) {
            const fw::LinePiece p = fw::shownPiece(text, 300, which);
            EXPECT_EQ(roomTaking(QStringView(text).sliced(p.from, p.length)), QStringLiteral("BVISIBLE"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fillers, ShownTextNoRoom, ::testing::ValuesIn(kFillers),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ShownText, ALongLineIsStillCutToWhatCanShow)
{
    const QString plain(100000, QLatin1Char('x'));
    EXPECT_EQ(fw::shownText(plain, 1, 100).size(), 264);
    // Marks go with the characters they sit on, and a long run of them at the end hides nothing.
    QString pairs;
    for (int i = 0; i < 1000; ++i)
        pairs += QStringLiteral("y\u0301");
    EXPECT_EQ(fw::shownPiece(pairs, 300, fw::ShownEnd::Start).length, 600);
    EXPECT_EQ(fw::shownPiece(pairs, 300, fw::ShownEnd::End).length, 600);
    const QString marked = QString(50000, QLatin1Char('x')) + QString(50000, QChar(0x301));
    EXPECT_EQ(roomTaking(QStringView(marked).sliced(fw::shownPiece(marked, 300, fw::ShownEnd::End).from)),
              QString(300, QLatin1Char('x')));
    // A run of characters without room far longer than any cell costs a bounded part.
    const QString hostile = QStringLiteral("B") + QString(10'000'000, QChar(0x200B)) + QStringLiteral("VISIBLE");
    for (const fw::ShownEnd which : {fw::ShownEnd::Start, fw::ShownEnd::Middle, fw::ShownEnd::End})
        EXPECT_LE(fw::shownPiece(hostile, 300, which).length, 70000);
    // A surrogate pair is never split, nor its supplementary mark counted.
    QString emoji;
    for (int i = 0; i < 400; ++i)
        emoji += QStringLiteral("\U0001F600");
    for (const fw::ShownEnd which : {fw::ShownEnd::Start, fw::ShownEnd::Middle, fw::ShownEnd::End}) {
        const fw::LinePiece p = fw::shownPiece(emoji, 300, which);
        EXPECT_EQ(p.length, 600);
        EXPECT_FALSE(emoji[p.from].isLowSurrogate());
    }
}
