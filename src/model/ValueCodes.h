#pragma once
// How flags, colours and bit fields are written in settings and files.

#include <QColor>
#include <QString>
#include <cstdint>

namespace Globals {

int32_t gConvBI(bool value, bool direct);
bool gConvIB(int32_t value, bool direct);
QString gConvBS(bool value, bool direct);

int32_t gClrCtoI(const QColor &c);
// Only the low 24 bits count: a stored colour number that is negative or too large still gives
// a valid colour.
QColor gClrItoC(int32_t value);
QString gClrCtoH(const QColor &c);

int32_t gBitR(int32_t value, int32_t position, int32_t length);
int32_t gBitW(int32_t value, int32_t position, int32_t length, int32_t field);

} // namespace Globals
