#include "grid/ListBoxCanvasText.h"

#include <QHash>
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

uint64_t TextSortKeys::prefix(size_t a, size_t from) const
{
    uint64_t p = 0;
    const size_t len = offsets_[a + 1] - offsets_[a];
    const uint8_t *s = bytes_.data() + offsets_[a];
    for (size_t i = from; i < from + 8; ++i)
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
    const size_t n = keys.size();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (direction != 1 && direction != -1)
        return order;
    // A least-significant-byte-first radix sort over the keys' bits, arranged so that unsigned
    // order is numeric order: linear, stable by nature, and reading memory in order. Zero and
    // minus zero compare equal, so both count as zero.
    struct Item {
        uint64_t bits;
        int row;
    };
    std::vector<Item> items(n), spare(n);
    uint64_t differ = 0;
    for (size_t i = 0; i < n; ++i) {
        double k = keys[i];
        if (k == 0.0 || std::isnan(k))
            k = 0.0;
        uint64_t b;
        std::memcpy(&b, &k, sizeof b);
        b = (b >> 63) ? ~b : (b | (uint64_t(1) << 63));
        if (direction == -1)
            b = ~b;
        items[i] = {b, int(i)};
        differ |= b ^ items[0].bits;
    }
    for (int shift = 0; shift < 64; shift += 8) {
        if (((differ >> shift) & 0xFF) == 0)
            continue; // every key has the same byte here
        size_t start[257] = {};
        for (const Item &it : items)
            ++start[((it.bits >> shift) & 0xFF) + 1];
        for (int b = 1; b <= 256; ++b)
            start[b] += start[b - 1];
        for (const Item &it : items)
            spare[start[(it.bits >> shift) & 0xFF]++] = it;
        items.swap(spare);
    }
    for (size_t i = 0; i < n; ++i)
        order[i] = items[i].row;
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

std::vector<int> stableOrderByText(const std::vector<QStringView> &texts, int direction)
{
    const size_t n = texts.size();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    if ((direction != 1 && direction != -1) || n < 2)
        return order;

    // Each row's distinct text: an open-addressed table of the first row holding each text.
    std::vector<int> textOf(n);
    std::vector<QStringView> distinct;
    std::vector<size_t> distinctHash;
    size_t buckets = 16;
    while (buckets < n * 2)
        buckets *= 2;
    std::vector<int> table(buckets, -1);
    for (size_t r = 0; r < n; ++r) {
        const QStringView t = texts[r];
        const size_t h = qHash(t);
        size_t i = h & (buckets - 1);
        for (;; i = (i + 1) & (buckets - 1)) {
            const int d = table[i];
            if (d < 0) {
                table[i] = int(distinct.size());
                textOf[r] = int(distinct.size());
                distinct.push_back(t);
                distinctHash.push_back(h);
                break;
            }
            if (distinctHash[size_t(d)] == h && distinct[size_t(d)] == t) {
                textOf[r] = d;
                break;
            }
        }
    }
    table = std::vector<int>();

    // The distinct texts in collation order; texts whose keys are equal share a rank.
    const TextSortKeys keys(distinct);
    const size_t m = distinct.size();
    struct Item {
        uint64_t head, next;
        int text;
    };
    std::vector<Item> items(m);
    for (size_t i = 0; i < m; ++i)
        items[i] = {keys.prefix(i), keys.prefix(i, 8), int(i)};
    std::sort(items.begin(), items.end(), [&](const Item &a, const Item &b) {
        if (a.head != b.head)
            return a.head < b.head;
        if (a.next != b.next)
            return a.next < b.next;
        return keys.compare(size_t(a.text), size_t(b.text)) < 0;
    });
    std::vector<int> rank(m);
    int ranks = 0;
    for (size_t i = 0; i < m; ++i) {
        if (i > 0 && (items[i].head != items[i - 1].head || items[i].next != items[i - 1].next ||
                      keys.compare(size_t(items[i].text), size_t(items[i - 1].text)) != 0))
            ++ranks;
        rank[size_t(items[i].text)] = ranks;
    }
    ++ranks;

    // The rows placed by rank in one pass, in their previous order within a rank (stable).
    std::vector<int> start(size_t(ranks) + 1, 0);
    for (size_t r = 0; r < n; ++r) {
        const int k = rank[size_t(textOf[r])];
        ++start[size_t(direction == 1 ? k : ranks - 1 - k) + 1];
    }
    for (size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    for (size_t r = 0; r < n; ++r) {
        const int k = rank[size_t(textOf[r])];
        order[size_t(start[size_t(direction == 1 ? k : ranks - 1 - k)]++)] = int(r);
    }
    return order;
}

} // namespace grid
