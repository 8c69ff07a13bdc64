// The characters a prefix decides, read from ICU's own tables of code points, against the same
// told by ICU's lists of strings (slow, but asked of ICU through its public calls alone).
#include "commands/CollationContexts.h"
#include "commands/CollationKeyReader.h"

#include <gtest/gtest.h>

TEST(CollationContexts, TablesAndListsTellTheSamePrefixedUnits)
{
    UCollator *col = commands::sortCollator();
    ASSERT_NE(col, nullptr);
    commands::PrefixedUnits fromData, fromLists;
    ASSERT_TRUE(commands::prefixedUnitsFromData(col, fromData));
    ASSERT_TRUE(commands::prefixedUnitsFromLists(col, fromLists));
    EXPECT_EQ(fromData.chars, fromLists.chars);
    EXPECT_EQ(fromData.afterOne, fromLists.afterOne);
    EXPECT_EQ(fromData.notAfterOne, fromLists.notAfterOne);
    // The Japanese rules' long-vowel and iteration marks after kana, the root's middle dot after
    // an l; a kana itself is decided by nothing before it.
    for (const char16_t decided : {u'ー', u'ゝ', u'ゞ', u'ヽ', u'ヾ', u'\u00B7'}) {
        EXPECT_TRUE(fromData.chars.test(decided)) << int(decided);
        EXPECT_TRUE(fromData.afterOne.test(decided)) << int(decided);
    }
    EXPECT_FALSE(fromData.chars.test(u'ア'));
    EXPECT_FALSE(fromData.chars.test(u'東'));
}

TEST(CollationContexts, TheRootCollationsPrefixesAreReadFromItsTableToo)
{
    // The root collation has no rules of its own: every code point is the root's.
    UErrorCode err = U_ZERO_ERROR;
    UCollator *root = ucol_open("", &err);
    ASSERT_TRUE(U_SUCCESS(err));
    commands::PrefixedUnits fromData, fromLists;
    ASSERT_TRUE(commands::prefixedUnitsFromData(root, fromData));
    ASSERT_TRUE(commands::prefixedUnitsFromLists(root, fromLists));
    EXPECT_EQ(fromData.chars, fromLists.chars);
    EXPECT_EQ(fromData.afterOne, fromLists.afterOne);
    EXPECT_EQ(fromData.notAfterOne, fromLists.notAfterOne);
    EXPECT_TRUE(fromData.chars.test(u'\u00B7'));
    EXPECT_FALSE(fromData.chars.test(u'ー'));
    ucol_close(root);
}
