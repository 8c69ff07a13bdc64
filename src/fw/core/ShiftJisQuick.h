#pragma once
// Shift-JIS read quickly: the bytes whose reading is plain (ASCII, half-width katakana, the
// mapped two-byte characters) decoded through tables that were filled by reading every byte and
// every pair the slow way, with ICU, once. The reader stops at the first byte whose reading is not
// plain, so that ICU reads the rest exactly as it always has.

#include <QtGlobal>

namespace fw::sjisquick {

// Decodes the longest start of bytes whose reading the tables are sure of, into out (room for
// n units; no more is ever written). Stops before the first byte that is not sure and before a
// lead byte whose trail is not in bytes. Gives the bytes read; *units the UTF-16 units written.
qsizetype decodeSure(const char *bytes, qsizetype n, char16_t *out, qsizetype *units);

} // namespace fw::sjisquick
