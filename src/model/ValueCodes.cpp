/*
 * Pure conversions between flags, colours and bit fields and their stored numbers or text, with no
 * shared state; each writer has a reader that undoes it.
 */
#include "model/ValueCodes.h"

#include <algorithm>

namespace Globals {

int32_t flagToCode(bool flag, bool trueIsOne)
{
    // With trueIsOne false, a false flag gives 1.
    return (flag == trueIsOne) ? 1 : 0;
}

bool codeToFlag(int32_t code, bool trueIsOne)
{
    return (code >= 1) == trueIsOne;
}

QString flagToText(bool flag, bool trueIsOne)
{
    return (flag == trueIsOne) ? QStringLiteral("true") : QStringLiteral("false");
}

int32_t colourToCode(const QColor &c)
{
    // For example (255, 128, 0) gives 16711680 + 32768 + 0 = 16744448.
    return c.red() * 65536 + c.green() * 256 + c.blue();
}

QColor colourFromCode(int32_t code)
{
    // Colour numbers come from files; anything outside 24 bits would give channels outside 0..255.
    const int32_t v = code & 0xFFFFFF;
    // For example code -1 masks to 0xFFFFFF and gives (255, 255, 255).
    return QColor(v / 65536, (v % 65536) / 256, v % 256);
}

QString colourToHex(const QColor &c)
{
    return QStringLiteral("%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

int32_t readBits(int32_t value, int32_t position, int32_t length)
{
    if (position < 0 || length <= 0 || position > 31)
        return 0;
    // A field running past bit 31 is cut there: position 30, length 5 reads bits 30 and 31.
    const int64_t end = std::min<int64_t>(int64_t(position) + length, 32);
    const uint64_t mask = ((uint64_t(1) << end) - 1) & ~((uint64_t(1) << position) - 1);
    // Going through uint32_t first keeps a negative value's sign from spreading into the 64-bit
    // mask.
    return static_cast<int32_t>((uint64_t(uint32_t(value)) & mask) >> position);
}

int32_t writeBits(int32_t value, int32_t position, int32_t length, int32_t field)
{
    if (position < 0 || length < 0 || position > 31)
        return value;
    const int64_t v = value;
    const int64_t top = std::min<int64_t>(int64_t(position) + length, 32);
    // For example value 255, position 4, length 2, field 1 gives high 192 + mid 16 + low 15 = 223.
    const int64_t high = (top >= 32) ? 0 : (v / (int64_t(1) << top)) * (int64_t(1) << top);
    const int64_t mid = int64_t(field) * (int64_t(1) << position);
    const int64_t low = position >= 1 ? v - (v / (int64_t(1) << position)) * (int64_t(1) << position) : 0;
    return static_cast<int32_t>(high + mid + low); // modular, as 32-bit arithmetic would give
}

} // namespace Globals
