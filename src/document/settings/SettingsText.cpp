/*
 * Converts a double to a 32- or 64-bit integer by dropping its fraction. NaN gives 0, and anything
 * at or beyond the type's range gives its minimum or maximum.
 */
#include "document/settings/SettingsText.h"

#include <cmath>
#include <charconv>
#include <system_error>
#include <limits>

namespace settingsText {

template <typename T>
static T truncated(double v)
{
    if (std::isnan(v))
        return 0;
    v = std::trunc(v);
    if (v <= double(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (v >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return T(v);
}

int32_t toInt32(double v) { return truncated<int32_t>(v); }
int64_t toInt64(double v) { return truncated<int64_t>(v); }

} // namespace settingsText
