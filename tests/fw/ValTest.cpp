// The one reading of a text as a number: sums, sorts, counts and dialog fields.
#include "fw/core/Val.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Val, ReadsTheLeadingDecimalNumber)
{
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"", 0},         {"abc", 0},      {"12abc", 12},   {"  -0.5", -0.5}, {"+3", 3},
        {"1.9", 1.9},    {".5", 0.5},     {"5.", 5},       {"-", 0},         {".", 0},
        {"1.2.3", 1.2},  {"50%", 50},     {"\t7 8", 7},    {"-.25x", -0.25}, {"--1", 0},
        {"007", 7},      {"x12", 0},      {"1,000", 1},    {"12 34", 12},
        // An exponent is text after the number, for sums and sorts alike.
        {"1e3", 1},      {"2e+3x", 2},    {"1E-2", 1},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(fw::Val(QString::fromLatin1(c.text)), c.value) << c.text;
    // Long digit strings keep their size; full-width digits are no number.
    EXPECT_DOUBLE_EQ(fw::Val("1" + QString(120, QLatin1Char('0'))), 1e120);
    EXPECT_GT(fw::Val(QString(400, QLatin1Char('9'))), 1e300);
    EXPECT_EQ(fw::Val(QStringLiteral("１２")), 0);
}

TEST(Val, AFieldHoldsANumberAndNothingElseTypedInEitherWidth)
{
    const struct {
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {"80", 80},           {" 12.5 ", 12.5},    {"-50", -50},       {"+3", 3},
        {"８０", 80},         {"－５", -5},        {"＋７", 7},        {"１．５", 1.5},
        {"\u3000９\u3000", 9}, {"\u22122", -2},    {"0", 0},
        {"", std::nullopt},   {"abc", std::nullopt}, {"12px", std::nullopt}, {"1e3", std::nullopt},
        {"-", std::nullopt},  {".", std::nullopt}, {"1.2.3", std::nullopt}, {"1 2", std::nullopt},
        {"８０ｐｘ", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fw::fieldNumber(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(fw::asciiNumberText(QStringLiteral(" －１２．５\u3000")), QStringLiteral("-12.5"));
}

TEST(Val, ANumberAndNothingElseAsValReadsIt)
{
    for (const char *text : {"1234.5", " -12 ", "+3", ".5", "5.", "\t007\t", "98765432109"})
        EXPECT_TRUE(fw::isNumber(QString::fromLatin1(text))) << text;
    for (const char *text : {"", " ", "-", ".", "12abc", "1e3", "1,234", "1.2.3", "1 2", "--1", "x12", "50%"})
        EXPECT_FALSE(fw::isNumber(QString::fromLatin1(text))) << text;
    // Full-width digits are no number to Val, so they are none here either.
    EXPECT_FALSE(fw::isNumber(QStringLiteral("１２")));
}
