#pragma once
// What a collation says about the characters around a character: the contractions that begin
// with it, and the characters whose weight the characters before them decide (prefixes: under
// the Japanese rules the long-vowel and iteration marks after kana, in the root a middle dot
// after an l).

#include <unicode/ucol.h>

#include <bitset>
#include <string>
#include <vector>

namespace commands {

// The contractions that begin with c under the collation (strings of two units or more), and
// whether any is something else (a supplementary character's), asked of ICU for that one
// character, so that only the characters a column holds are asked about. The call is the
// collator's own for one character (the one ICU's alphabetic index makes; its header marks it
// internal): where it is missing or fails, other is set and the character goes to ICU.
struct Contractions {
    std::vector<std::u16string> strings;
    bool other = false;
};
Contractions contractionsFrom(const UCollator *col, UChar32 c);

// The units a prefix decides (chars); of those, the ones whose weight the one unit before them
// alone decides (afterOne), and those that are more than that somewhere (notAfterOne, also
// every unit of a longer prefix but its first).
struct PrefixedUnits {
    std::bitset<0x10000> chars, afterOne, notAfterOne;
};

// Read from the collation's own tables of code points (its rules' and the root's, as ICU keeps
// them in its data): a few hundred thousand instructions. False where the data is not of the
// form read here; then units say nothing.
bool prefixedUnitsFromData(const UCollator *col, PrefixedUnits &units);
// Read from ICU's lists of the rules' tailored strings and of the root's strings of more than
// one weight: the same units (a root prefix the rules replaced counted all the same), some
// 80 M instructions, for any collation.
bool prefixedUnitsFromLists(const UCollator *col, PrefixedUnits &units);

} // namespace commands
