// How the numbers of typed fields and cells become whole numbers.
#include "document/settings/SettingsText.h"

#include <gtest/gtest.h>

TEST(SettingsText, WholeNumbersDropTheFractionAndStayInRange)
{
    EXPECT_EQ(settingsText::toInt32(1.9), 1);
    EXPECT_EQ(settingsText::toInt32(-1.9), -1);
    EXPECT_EQ(settingsText::toInt32(1e12), 2147483647);
    EXPECT_EQ(settingsText::toInt32(-1e12), -2147483647 - 1);
    EXPECT_EQ(settingsText::toInt64(1e30), INT64_MAX);
}
