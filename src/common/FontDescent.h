#pragma once
// The row height and text offset a font gives a table row.

#include <QString>
#include <cstdint>

namespace Globals {

// The height of a row of one line in the font (its line height and 2 pixels) and the offset of
// the text's baseline from the row's bottom (negative: above it).
void fontRowMetrics(const QString &font, int32_t size, int32_t &rowHeight, int32_t &baselineOffset);

} // namespace Globals
