// Font families as a person picks them from a list.
#include "fw/Fonts.h"

#include <gtest/gtest.h>

// Three spellings of Nimbus Sans, differing in bracketed suffix or case, become one entry where
// the first appeared; a bracket mid-name or forming the whole name stays.
TEST(FontFamilies, OneEntryPerFamilyWhateverTheFoundries)
{
    const QStringList database = {"Nimbus Sans [URW ]", "DejaVu Sans", "Nimbus Sans [UKWN]",
                                  "Noto Sans CJK JP", "nimbus sans", "Odd [Name] Font", "[Bracketed]"};
    EXPECT_EQ(fw::familyNames(database),
              (QStringList{"Nimbus Sans", "DejaVu Sans", "Noto Sans CJK JP", "Odd [Name] Font", "[Bracketed]"}));
    const QStringList installed = fw::installedFamilies();
    for (const QString &f : installed)
        EXPECT_EQ(installed.count(f), 1) << f.toStdString();
}
