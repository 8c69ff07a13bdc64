#include "grid/ListBoxCanvasText.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>

namespace grid {

int lineCount(QStringView text)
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
    : TextSortKeys([&texts] {
          std::vector<QStringView> views;
          views.reserve(texts.size());
          for (const QString *t : texts)
              views.emplace_back(*t);
          return views;
      }())
{
}

TextSortKeys::TextSortKeys(const std::vector<QStringView> &texts)
{
    UCollator *col = collator();
    offsets_.reserve(texts.size() + 1);
    offsets_.push_back(0);
    bytes_.reserve(texts.size() * 16);
    uint8_t buf[256];
    for (const QStringView t : texts) {
        if (col) {
            const auto *s = reinterpret_cast<const UChar *>((t.isEmpty() ? u"" : t.utf16()));
            const int32_t len = int32_t(t.size());
            const int32_t need = ucol_getSortKey(col, s, len, buf, int32_t(sizeof buf));
            if (need <= int32_t(sizeof buf)) {
                bytes_.insert(bytes_.end(), buf, buf + std::max(0, need));
            } else {
                const size_t at = bytes_.size();
                bytes_.resize(at + size_t(need));
                ucol_getSortKey(col, s, len, bytes_.data() + at, need);
            }
        } else {
            const auto *s = reinterpret_cast<const uint8_t *>((t.isEmpty() ? u"" : t.utf16()));
            bytes_.insert(bytes_.end(), s, s + t.size() * 2);
        }
        offsets_.push_back(bytes_.size());
    }
}

uint64_t TextSortKeys::prefix(size_t a) const
{
    uint64_t p = 0;
    const size_t len = offsets_[a + 1] - offsets_[a];
    const uint8_t *s = bytes_.data() + offsets_[a];
    for (size_t i = 0; i < 8; ++i)
        p = (p << 8) | (i < len ? s[i] : 0);
    return p;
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
    const size_t n = keys.size();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (direction != 1 && direction != -1)
        return order;
    // The first eight key bytes as one number decide most comparisons without touching the
    // key bytes themselves; only ties fall back to the whole keys.
    struct Item {
        uint64_t prefix;
        int row;
    };
    std::vector<Item> items(n);
    for (size_t i = 0; i < n; ++i)
        items[i] = {keys.prefix(i), int(i)};
    auto less = [&](const Item &a, const Item &b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        return keys.compare(size_t(a.row), size_t(b.row)) < 0;
    };
    if (direction == 1)
        std::stable_sort(items.begin(), items.end(), less);
    else
        std::stable_sort(items.begin(), items.end(),
                         [&](const Item &a, const Item &b) { return less(b, a); });
    for (size_t i = 0; i < n; ++i)
        order[i] = items[i].row;
    return order;
}

} // namespace grid
