#pragma once
// Whole numbers from what a typed field or a cell "is worth" (fw::Val reads that).

#include <QString>
#include <cstdint>

namespace settingsText {

// The column widths the grid can draw into and the column word can hold.
inline constexpr int32_t kMinColumnWidth = 1;
inline constexpr int32_t kMaxColumnWidth = 32767;

// A real number as a 32-bit whole number: the fraction dropped, held within the 32-bit range.
int32_t toInt32(double v);
// The same for 64 bits.
int64_t toInt64(double v);

} // namespace settingsText
