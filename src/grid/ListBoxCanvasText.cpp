#include "grid/ListBoxCanvasText.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace grid {

double valOf(const QString &text)
{
    const QChar *p = text.constData();
    const QChar *end = p + text.size();
    while (p < end && (*p == QLatin1Char(' ') || *p == QLatin1Char('\t')))
        ++p;
    QByteArray num;
    if (p < end && (*p == QLatin1Char('+') || *p == QLatin1Char('-')))
        num.append(char((p++)->unicode()));
    bool digits = false, point = false;
    while (p < end) {
        const char16_t u = p->unicode();
        if (u >= '0' && u <= '9') {
            digits = true;
        } else if (u == '.' && !point) {
            point = true;
        } else {
            break;
        }
        num.append(char(u));
        ++p;
    }
    if (!digits)
        return 0;
    if (p < end && (p->unicode() == 'e' || p->unicode() == 'E')) {
        const QChar *q = p + 1;
        QByteArray ex("e");
        if (q < end && (q->unicode() == '+' || q->unicode() == '-'))
            ex.append(char((q++)->unicode()));
        bool exDigits = false;
        while (q < end && q->unicode() >= '0' && q->unicode() <= '9') {
            ex.append(char((q++)->unicode()));
            exDigits = true;
        }
        if (exDigits)
            num.append(ex);
    }
    const double v = std::strtod(num.constData(), nullptr);
    return std::isfinite(v) ? v : 0;
}

int lineCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    return int(text.count(QLatin1Char('\r'))) + 1;
}

namespace {

UCollator *collator()
{
    static UCollator *c = [] {
        UErrorCode err = U_ZERO_ERROR;
        UCollator *col = ucol_open("ja", &err);
        if (U_FAILURE(err)) {
            err = U_ZERO_ERROR;
            col = ucol_open("", &err);
        }
        return col;
    }();
    return c;
}

} // namespace

TextSortKeys::TextSortKeys(const std::vector<const QString *> &texts)
{
    UCollator *col = collator();
    offsets_.reserve(texts.size() + 1);
    offsets_.push_back(0);
    bytes_.reserve(texts.size() * 16);
    for (const QString *t : texts) {
        const size_t at = bytes_.size();
        if (col) {
            const auto *s = reinterpret_cast<const UChar *>(t->utf16());
            const int32_t len = int32_t(t->size());
            bytes_.resize(at + 64);
            int32_t need = ucol_getSortKey(col, s, len, bytes_.data() + at, 64);
            if (need > 64) {
                bytes_.resize(at + size_t(need));
                need = ucol_getSortKey(col, s, len, bytes_.data() + at, need);
            }
            bytes_.resize(at + size_t(std::max(0, need)));
        } else {
            const auto *s = reinterpret_cast<const uint8_t *>(t->utf16());
            bytes_.insert(bytes_.end(), s, s + t->size() * 2);
        }
        offsets_.push_back(bytes_.size());
    }
}

int TextSortKeys::compare(size_t a, size_t b) const
{
    const size_t la = offsets_[a + 1] - offsets_[a], lb = offsets_[b + 1] - offsets_[b];
    const int c = std::memcmp(bytes_.data() + offsets_[a], bytes_.data() + offsets_[b],
                              std::min(la, lb));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

std::vector<int> stableOrderByNumber(const std::vector<double> &keys, int direction)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    if (direction == 1)
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    else if (direction == -1)
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[size_t(b)] < keys[size_t(a)]; });
    return order;
}

std::vector<int> stableOrderByText(const TextSortKeys &keys, int direction)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    if (direction == 1)
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys.compare(size_t(a), size_t(b)) < 0; });
    else if (direction == -1)
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys.compare(size_t(a), size_t(b)) > 0; });
    return order;
}

} // namespace grid
