// A number never shows in part: whole in its cell, whole over the empty cells beside it, or as
// "#" marks across its cell.
#include "fw/ShownNumber.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Every character 7 units wide, "#" 6.
int64_t sevenEach(QStringView text)
{
    int64_t width = 0;
    for (const QChar c : text)
        width += c == u'#' ? 6 : 7;
    return width;
}

// A row of cells around the one asked about, which is 60 wide: from left to right a filled cell,
// an empty one 30 wide, a column of no width holding text, the cell, an empty one 20 wide, a
// filled one; then the row's end.
int64_t rowAround(int step)
{
    switch (step) {
    case -3: return -1;
    case -2: return 30;
    case -1: return 0;
    case 1: return 20;
    default: return -1;
    }
}

} // namespace

TEST(ShownNumber, WholeInItsCellOrOverEmptyCellsElseMarks)
{
    const struct {
        const char *text;
        int64_t left; // where the column's alignment starts it
        int64_t from, to;
        const char *shown; // "" for marks
    } cases[] = {
        {"12345", 2, 0, 60, "12345"},               // 35 units from 2: inside
        {"12345678", 25, 0, 60, ""},                // to 81: past the empty cell right
        {"1234567890", 2, 0, 80, "1234567890"},     // to 72: over the empty cell right
        {"-123456789", -28, -30, 60, "-123456789"}, // from -28, over the empty one left
        {"1234567.891", -31, 0, 60, ""},            // from -31: onto the filled cell
        {"1234567890123", -40, 0, 60, ""},          // both sides
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        const auto shown = fw::shownNumber(
            text, 60, 2, sevenEach, [&](int64_t) { return c.left; }, rowAround);
        ASSERT_TRUE(shown);
        if (*c.shown) {
            EXPECT_EQ(shown->text, text);
            EXPECT_EQ(shown->left, c.left);
            EXPECT_FALSE(shown->marks);
        } else {
            // As many as fit the 56 units inside the margins.
            EXPECT_EQ(shown->text, QString(9, QLatin1Char('#')));
            EXPECT_EQ(shown->left, 2);
            EXPECT_TRUE(shown->marks);
        }
        EXPECT_EQ(shown->from, c.from);
        EXPECT_EQ(shown->to, c.to);
    }
}

TEST(ShownNumber, WhatReadsAsAnAmount)
{
    const struct {
        const char *text;
        bool amount;
    } cases[] = {
        {"1,234", true},
        {"-1,234.5", true},
        {"１２３", true},
        {" 12 ", true},
        {"12,345,678", true},
        {"+5", true},
        {".5", true},
        {"5.", true},
        {"1,234.", true},
        {"\t007\t", true},
        // Typed with the input method on: full-width digits, signs, commas, point and blanks.
        {"１，２３４", true},
        {"－１，２３４．５", true},
        {"\u3000９\u3000", true},
        {"\u22122", true},
        {"", false},
        {" ", false},
        {"-", false},
        {".", false},
        {"1,23", false},
        {"1,2345", false},
        {",123", false},
        {"1234,567", false},
        {"1,234,56", false},
        {"1,,234", false},
        {"1,", false},
        {"1,234.5,6", false},
        {"1.2.3", false},
        {"1e3", false},
        {"12abc", false},
        {"1 234", false},
        {"--1", false},
        {"50%", false},
        {"１２ｐｘ", false},
        {"¥1,234", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fw::readsAsAmount(QString::fromUtf8(c.text)), c.amount) << c.text;
}

TEST(ShownNumber, AMarksRowEndsInsideTheMarginsMeasuredWhole)
{
    // A mark measures 6 alone but draws 6.5: a row counted from one mark alone would reach past
    // the room inside the margins, its last mark cut.
    const auto measure = [](QStringView text) { return text == u"#" ? int64_t(6) : int64_t(text.size() * 13 / 2); };
    const auto shown = fw::shownNumber(
        QStringLiteral("1234567.891"), 60, 2, measure, [](int64_t) { return int64_t(-20); }, [](int) { return int64_t(-1); });
    ASSERT_TRUE(shown && shown->marks);
    EXPECT_EQ(shown->text, QString(8, QLatin1Char('#'))); // 52 of the 56 units
}

TEST(ShownNumber, TextIsNoNumberAndAHugeNumberIsMarksUnmeasured)
{
    const auto place = [](int64_t) { return int64_t(2); };
    for (const char *text : {"12abc", "1,23", "", "abc"})
        EXPECT_FALSE(fw::shownNumber(QString::fromLatin1(text), 60, 2, sevenEach, place, rowAround)) << text;
    int64_t longest = 0;
    const auto measure = [&](QStringView text) {
        longest = std::max<int64_t>(longest, text.size());
        return sevenEach(text);
    };
    const QString huge(1000000, QLatin1Char('9'));
    const auto shown = fw::shownNumber(huge, 60, 2, measure, place, [](int) { return int64_t(1000000); });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->marks);
    EXPECT_LE(longest, fw::kMostShownDigits);
}

TEST(ShownNumber, TheColumnsWhoseNumbersMayReachAPartOfARow)
{
    // Filled cells at 0, 3 and 7 of 9 columns.
    const auto nothing = [](int k) { return k != 0 && k != 3 && k != 7; };
    EXPECT_EQ(fw::columnsReaching(4, 5, 9, nothing), std::make_pair(3, 7));
    EXPECT_EQ(fw::columnsReaching(3, 3, 9, nothing), std::make_pair(0, 7));
    EXPECT_EQ(fw::columnsReaching(8, 8, 9, nothing), std::make_pair(7, 8));
    const auto beside = fw::rowBeside(
        4, 1, 7, [](int k) { return int64_t(k == 5 ? 0 : 10 * k); }, nothing);
    EXPECT_EQ(beside(-1), -1); // column 3 is filled
    EXPECT_EQ(beside(1), 0);   // no width
    EXPECT_EQ(beside(2), 60);
    EXPECT_EQ(beside(3), -1);
    EXPECT_EQ(beside(4), -1); // past the last
    EXPECT_EQ(fw::rowBeside(
                  1, 1, 7, [](int) { return int64_t(10); }, nothing)(-1),
              -1); // the first
}
