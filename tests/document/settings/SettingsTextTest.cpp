// How typed fields and cells are read as numbers.
#include "document/settings/SettingsText.h"

#include <gtest/gtest.h>

TEST(SettingsText, ValReadsTheLeadingNumber)
{
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"", 0},          {"abc", 0},      {"12abc", 12},  {"  -0.5", -0.5}, {"+3", 3},
        {"1.9", 1.9},     {".5", 0.5},     {"-", 0},       {"1.2.3", 1.2},   {"50%", 50},
        {"\t7 8", 7},     {"1e3", 1},      {"-.25x", -0.25},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(settingsText::val(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_GT(settingsText::val(QString(80, QLatin1Char('9'))), 1e70);
}

TEST(SettingsText, WholeNumbersDropTheFractionAndStayInRange)
{
    EXPECT_EQ(settingsText::toInt32(1.9), 1);
    EXPECT_EQ(settingsText::toInt32(-1.9), -1);
    EXPECT_EQ(settingsText::toInt32(1e12), 2147483647);
    EXPECT_EQ(settingsText::toInt32(-1e12), -2147483647 - 1);
    EXPECT_EQ(settingsText::toInt64(1e30), INT64_MAX);
}
