#pragma once
// The number reading of the settings commands: what a typed field or a cell "is worth".

#include <QString>
#include <cstdint>

namespace settingsText {

// The number the text begins with (blanks before it skipped, an optional sign, digits with at
// most one "." among them); 0 when it begins with none. "12abc" is 12, "abc" is 0, "-0.5" -0.5.
double val(const QString &text);
// A real number as a 32-bit whole number: the fraction dropped, held within the 32-bit range.
int32_t toInt32(double v);
// The same for 64 bits.
int64_t toInt64(double v);

} // namespace settingsText
