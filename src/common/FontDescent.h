#pragma once
// The row height and text offset a font gives a table row.

#include <QString>
#include <cstdint>

namespace Globals {

void gGerFontDescent(const QString &font, int32_t size, int32_t &rowHeight, int32_t &offset);

} // namespace Globals
