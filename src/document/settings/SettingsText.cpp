#include "document/settings/SettingsText.h"

#include <cmath>
#include <charconv>
#include <system_error>
#include <limits>

namespace settingsText {

double val(const QString &text)
{
    // Read straight from the characters into a small buffer: sums run over whole columns.
    const int n = int(text.size());
    int i = 0;
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    char buf[64];
    int len = 0;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-')
            buf[len++] = '-';
        ++i;
    }
    bool point = false, any = false;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            any = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
        if (len < int(sizeof buf) - 1)
            buf[len++] = char(c);
        else if (!point)
            return buf[0] == '-' ? -HUGE_VAL : HUGE_VAL; // far beyond any range we keep
    }
    if (!any)
        return 0.0;
    // Not strtod: the user's locale must not decide what the decimal point is.
    double v = 0.0;
    const auto r = std::from_chars(buf, buf + len, v);
    return r.ec == std::errc() && std::isfinite(v) ? v : 0.0;
}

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
