/*
 * Reads the number a text begins with, and checks whether a whole field is a number. fieldNumber
 * chains the three steps: asciiNumberText turns full-width digits, signs, point and the
 * ideographic space into ASCII and trims; isNumber rejects anything but blanks, a sign, digits and
 * one point; only then Val converts. Val and isNumber scan the same grammar, so an accepted field
 * yields exactly the value Val reads from it.
 */
#include "fw/core/Val.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace fw {

double Val(QStringView text)
{
    // Sums and sorts read whole columns: the characters go into a stack buffer, and only a
    // number longer than it into a string.
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The sign is consumed here and applied at the end, so from_chars sees only digits and a
    // point: "-.5" hands it ".5".
    const qsizetype start = i;
    bool point = false, digits = false;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u'.' && !point)
            point = true;
        else
            break;
    }
    // A sign or point with no digit, such as "-" or ".", reads as 0.
    if (!digits)
        return 0.0;
    const qsizetype len = i - start;
    char small[64];
    std::string large;
    char *buf = small;
    // A number of more than 64 characters, such as 100 digits, is copied into the heap string
    // instead.
    if (len > qsizetype(sizeof small)) {
        large.resize(size_t(len));
        buf = large.data();
    }
    // Every character in the range is an ASCII digit or '.', so narrowing to char keeps its value.
    for (qsizetype k = 0; k < len; ++k)
        buf[k] = char(text[start + k].unicode());
    // from_chars, unlike strtod, does not take the decimal point from the locale.
    double v = 0.0;
    const auto r = std::from_chars(buf, buf + len, v, std::chars_format::fixed);
    // An out-of-range result counts as 0 only when there is a point and the text starts with '0'
    // ("0.000…1" with hundreds of zeros); otherwise, as for a 400-digit integer, it is HUGE_VAL.
    if (r.ec == std::errc::result_out_of_range)
        v = point && buf[0] == '0' ? 0.0 : HUGE_VAL; // a tiny fraction, or beyond any double
    else if (r.ec != std::errc())
        return 0.0;
    return negative ? -v : v;
}

QString asciiNumberText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // Full-width digits map by offset from U+FF10: U+FF13 becomes '3'.
        if (c >= 0xFF10 && c <= 0xFF19)
            out += QChar(char16_t(u'0' + (c - 0xFF10)));
        else if (c == 0xFF0D || c == 0x2212)
            out += u'-';
        else if (c == 0xFF0B)
            out += u'+';
        else if (c == 0xFF0E)
            out += u'.';
        else if (c == 0x3000)
            out += u' ';
        else
            out += ch;
    }
    // Trimming also drops the spaces an ideographic space at either end became.
    return out.trimmed();
}

bool isNumber(QStringView text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype i = 0, n = text.size();
    while (i < n && blank(text[i]))
        ++i;
    // Trailing blanks are dropped too, so " -12 " passes.
    while (n > i && blank(text[n - 1]))
        --n;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    bool point = false, digits = false;
    for (; i < n; ++i) {
        if (text[i] >= u'0' && text[i] <= u'9')
            digits = true;
        else if (text[i] == u'.' && !point)
            point = true;
        else
            return false;
    }
    // At least one digit is required, so "", "-" and "." are not numbers.
    return digits;
}

std::optional<double> fieldNumber(QStringView text)
{
    const QString t = asciiNumberText(text);
    if (!isNumber(t))
        return std::nullopt;
    return Val(t);
}

} // namespace fw
