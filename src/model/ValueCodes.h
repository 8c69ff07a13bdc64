#pragma once
// How flags, colours and bit fields are written in settings and files.

#include <QColor>
#include <QString>
#include <cstdint>

namespace Globals {

// A flag stored as a number (1 or 0) or as the text "true"/"false". With trueIsOne false the
// sense is turned round: a true flag is stored as 0 ("false").
int32_t flagToCode(bool flag, bool trueIsOne);
// Any number of 1 or more reads as the stored 1.
bool codeToFlag(int32_t code, bool trueIsOne);
QString flagToText(bool flag, bool trueIsOne);

// A colour stored as one number: red × 65536 + green × 256 + blue.
int32_t colourToCode(const QColor &c);
// Only the low 24 bits count: a stored colour number that is negative or too large still gives
// a valid colour.
QColor colourFromCode(int32_t code);
// "RRGGBB" in upper-case hexadecimal digits.
QString colourToHex(const QColor &c);

// The field of `length` bits at bit `position` (0 the lowest) of a packed value; writeBits gives
// the value with that field replaced and the other bits kept.
int32_t readBits(int32_t value, int32_t position, int32_t length);
int32_t writeBits(int32_t value, int32_t position, int32_t length, int32_t field);

} // namespace Globals
