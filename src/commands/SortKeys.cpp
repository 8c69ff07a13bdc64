#include "commands/SortKeys.h"

#include <QHash>
#include <unicode/ucol.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>

namespace commands {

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

TextSortKeys::TextSortKeys(const std::vector<QStringView> &texts, const std::function<bool(size_t)> &keepGoing)
{
    UCollator *col = collator();
    offsets_.reserve(texts.size() + 1);
    offsets_.push_back(0);
    bytes_.reserve(texts.size() * 16);
    uint8_t buf[256];
    for (const QStringView t : texts) {
        if (keepGoing && (offsets_.size() & 0xFFF) == 0 && !keepGoing(offsets_.size() - 1))
            return; // fewer keys than texts: the caller stops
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

namespace {

// The rows placed by their key's rank in one counting pass, in their previous order within a
// rank (stable). rankOf(r) is row r's rank, below ranks.
template <typename RankOf>
void placeByRank(std::vector<int> &order, size_t ranks, RankOf rankOf)
{
    const size_t n = order.size();
    std::vector<int> start(ranks + 1, 0);
    for (size_t r = 0; r < n; ++r)
        ++start[size_t(rankOf(r)) + 1];
    for (size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    for (size_t r = 0; r < n; ++r)
        order[size_t(start[size_t(rankOf(r))]++)] = int(r);
}

} // namespace

namespace {

// A number as 64 bits whose unsigned order is the sort's order in that direction. Zero and
// minus zero compare equal, so both count as zero; so does not-a-number.
uint64_t numberKeyBits(double k, int direction)
{
    if (k == 0.0 || std::isnan(k))
        k = 0.0;
    uint64_t b;
    std::memcpy(&b, &k, sizeof b);
    b = (b >> 63) ? ~b : (b | (uint64_t(1) << 63));
    return direction == -1 ? ~b : b;
}

enum class FewNumbersOrder { Placed,
                             TooMany,
                             Stopped };

// A column of prices, quantities or years holds few distinct numbers: each row is given its
// number's index in a small open-addressed table, the distinct numbers are sorted, and the
// rows are placed by rank in one linear pass. Past kFew distinct numbers that stops paying:
// TooMany, order as it was.
template <typename Stops>
FewNumbersOrder orderByFewNumbers(const uint64_t *bits, std::vector<int> &order, const Stops &stops)
{
    const size_t n = order.size();
    constexpr size_t kFew = 4096, kSlots = 2 * kFew;
    std::vector<int> slot(kSlots, -1);
    std::vector<uint64_t> distinct;
    std::unique_ptr<uint16_t[]> indexOf(new uint16_t[n]);
    for (size_t r = 0; r < n; ++r) {
        if (stops(1, r))
            return FewNumbersOrder::Stopped;
        const uint64_t b = bits[r];
        size_t i = size_t((b * 0x9E3779B97F4A7C15ull) >> 51); // 13 bits: kSlots
        while (slot[i] >= 0 && distinct[size_t(slot[i])] != b)
            i = (i + 1) & (kSlots - 1);
        if (slot[i] < 0) {
            if (distinct.size() == kFew)
                return FewNumbersOrder::TooMany;
            slot[i] = int(distinct.size());
            distinct.push_back(b);
        }
        indexOf[r] = uint16_t(slot[i]);
    }
    const size_t m = distinct.size();
    std::vector<uint16_t> byKey(m);
    std::iota(byKey.begin(), byKey.end(), uint16_t(0));
    std::sort(byKey.begin(), byKey.end(), [&](uint16_t a, uint16_t b) { return distinct[a] < distinct[b]; });
    std::vector<uint16_t> rank(m);
    for (size_t k = 0; k < m; ++k)
        rank[byKey[k]] = uint16_t(k);
    placeByRank(order, m, [&](size_t row) { return rank[indexOf[row]]; });
    return FewNumbersOrder::Placed;
}

// Many distinct numbers: the keys and their rows are sorted together in place, by their bytes
// from the highest down (each range split into 256 by one byte, swapped into place, then each
// part by the next byte; a byte every key of a range shares is passed over), so that nothing
// but the keys and the order is held: 12 bytes a row. A small range, or one whose keys are all
// equal, is finished by comparing (key, row), which keeps equal keys in their rows' order: the
// order is stable. The ask is given the work done so far, out of `total`, from `from` on; false
// stops it.
template <typename Ask>
class NumberBytesOrder {
public:
    NumberBytesOrder(uint64_t *bits, int *rows, size_t n, int64_t from, const Ask &ask)
        : bits_(bits), rows_(rows), n_(n), from_(from), ask_(ask)
    {
    }
    bool run()
    {
        sortRange(0, n_, 56, true);
        return !stopped_;
    }

private:
    static constexpr size_t kSmall = 48;
    unsigned byteOf(uint64_t k, int shift) const { return unsigned(k >> shift) & 0xFFu; }
    // The first two passes over the whole (counting, then moving) and the ranges finished after
    // them, each counted as its rows, the finished ones six times. The ask comes at every step of
    // kAskEvery passed, so that how often it comes depends on the rows' count alone.
    bool asks(int64_t done)
    {
        for (; !stopped_ && nextAsk_ <= done; nextAsk_ += kAskEvery)
            stopped_ = !ask_(from_ + nextAsk_);
        return !stopped_;
    }
    void finished(size_t count)
    {
        placed_ += count;
        asks(int64_t(2 * n_ + 6 * placed_));
    }
    void sortRange(size_t lo, size_t hi, int shift, bool whole)
    {
        while (!stopped_) {
            const size_t len = hi - lo;
            if (len < kSmall) {
                insertionSort(lo, hi);
                return finished(len);
            }
            if (shift < 0) {
                // Every key here equal: their rows in their first order.
                std::sort(rows_ + lo, rows_ + hi);
                return finished(len);
            }
            size_t count[256] = {};
            for (size_t i = lo; i < hi; ++i) {
                if (whole && !asks(int64_t(i)))
                    return;
                ++count[byteOf(bits_[i], shift)];
            }
            if (count[byteOf(bits_[lo], shift)] == len) {
                shift -= 8;
                continue;
            }
            size_t next[256], end[256];
            for (size_t b = 0, at = lo; b < 256; ++b) {
                next[b] = at;
                at += count[b];
                end[b] = at;
            }
            size_t moved = 0;
            for (unsigned b = 0; b < 256; ++b) {
                while (next[b] < end[b]) {
                    uint64_t k = bits_[next[b]];
                    int r = rows_[next[b]];
                    for (unsigned d = byteOf(k, shift); d != b; d = byteOf(k, shift)) {
                        const size_t to = next[d]++;
                        std::swap(k, bits_[to]);
                        std::swap(r, rows_[to]);
                    }
                    bits_[next[b]] = k;
                    rows_[next[b]] = r;
                    ++next[b];
                    if (whole && !asks(int64_t(n_ + ++moved)))
                        return;
                }
            }
            // The rows already in their part were not moved; the pass is done all the same.
            if (whole && !asks(int64_t(2 * n_)))
                return;
            for (unsigned b = 0; b < 256; ++b) {
                const size_t start = end[b] - count[b];
                if (count[b] == 1)
                    finished(1);
                else if (count[b] > 1)
                    sortRange(start, end[b], shift - 8, false);
                if (stopped_)
                    return;
            }
            return;
        }
    }
    void insertionSort(size_t lo, size_t hi)
    {
        for (size_t i = lo + 1; i < hi; ++i) {
            const uint64_t k = bits_[i];
            const int r = rows_[i];
            size_t j = i;
            for (; j > lo && (bits_[j - 1] > k || (bits_[j - 1] == k && rows_[j - 1] > r)); --j) {
                bits_[j] = bits_[j - 1];
                rows_[j] = rows_[j - 1];
            }
            bits_[j] = k;
            rows_[j] = r;
        }
    }

    static constexpr int64_t kAskEvery = 0x10000;
    uint64_t *bits_;
    int *rows_;
    size_t n_;
    int64_t from_;
    const Ask &ask_;
    int64_t nextAsk_ = 0;
    size_t placed_ = 0;
    bool stopped_ = false;
};

} // namespace

std::vector<int> stableOrderByNumber(const std::vector<double> &keys, int direction, const Progress &progress)
{
    return stableOrderByNumber(
        keys.size(), [&keys](size_t r) { return keys[r]; }, direction, progress);
}

std::vector<int> stableOrderByNumber(size_t n, const std::function<double(size_t row)> &keyAt, int direction,
                                     const Progress &progress, bool *inOrder)
{
    if (inOrder)
        *inOrder = false;
    if ((direction != 1 && direction != -1) || n < 2) {
        std::vector<int> order(n);
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
    // Progress is asked every so many keys of each pass over them (a pass at a million rows takes
    // a few hundredths of a second, more on a busy machine), the passes counted as ten.
    constexpr size_t kAskEvery = 0x10000;
    const int64_t total = 10 * int64_t(n);
    const auto stops = [&](int pass, size_t i) {
        return progress && (i % kAskEvery) == 0 && !progress(int64_t(pass) * int64_t(n) + int64_t(i), total);
    };
    // Only the keys' bits are kept (8 bytes a row), not the numbers beside them.
    std::unique_ptr<uint64_t[]> bits(new uint64_t[n]);
    bool sorted = true;
    for (size_t r = 0; r < n; ++r) {
        if (stops(0, r))
            return {};
        bits[r] = numberKeyBits(keyAt(r), direction);
        sorted = sorted && (r == 0 || bits[r - 1] <= bits[r]);
    }
    if (sorted && inOrder) {
        *inOrder = true;
        return {};
    }
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    switch (orderByFewNumbers(bits.get(), order, stops)) {
    case FewNumbersOrder::Placed:
        return order;
    case FewNumbersOrder::Stopped:
        return {};
    case FewNumbersOrder::TooMany:
        break;
    }
    const auto ask = [&](int64_t done) { return !progress || progress(std::min(done, total), total); };
    if (!NumberBytesOrder(bits.get(), order.data(), n, 2 * int64_t(n), ask).run())
        return {};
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

namespace {

// The texts in UTF-16 for their collation keys: the wide ones viewed where they lie, the narrow
// ones widened back to back into `widened`.
std::vector<QStringView> distinctUtf16(const std::vector<model::CellView> &texts, std::vector<char16_t> &widened)
{
    size_t units = 0;
    for (const model::CellView &t : texts)
        switch (t.form()) {
        case model::CellView::Form::Latin1:
        case model::CellView::Form::Kana:
            units += size_t(t.size());
            break;
        case model::CellView::Form::Utf16:
            break;
        }
    widened.resize(units);
    std::vector<QStringView> out(texts.size());
    char16_t *to = widened.data();
    for (size_t i = 0; i < texts.size(); ++i) {
        const model::CellView t = texts[i];
        switch (t.form()) {
        case model::CellView::Form::Utf16:
            out[i] = t.utf16();
            continue;
        case model::CellView::Form::Latin1:
        case model::CellView::Form::Kana:
            break;
        }
        t.widenInto(to);
        out[i] = QStringView(to, t.size());
        to += t.size();
    }
    return out;
}

} // namespace

std::vector<int> stableOrderByText(const std::vector<QStringView> &texts, int direction, const Progress &progress)
{
    return stableOrderByText(
        texts.size(), [&texts](size_t r) { return model::CellView(texts[r]); }, direction, progress);
}

namespace {

// Each row's distinct text (textOf, an index into distinct, which holds the first row holding
// each text): an open-addressed table that starts small and doubles with the distinct texts, so
// a column of a million rows holding a few hundred texts never touches megabytes of table. False
// when progress gives up.
bool distinctTextsOfRows(size_t n, const std::function<model::CellView(size_t row)> &textAt, const Progress &progress,
                         std::vector<int> &textOf, std::vector<model::CellView> &distinct)
{
    textOf.resize(n);
    std::vector<size_t> distinctHash;
    size_t buckets = 1024;
    std::vector<int> table(buckets, -1);
    for (size_t r = 0; r < n; ++r) {
        if (distinct.size() * 2 >= buckets) {
            buckets *= 2;
            table.assign(buckets, -1);
            for (size_t d = 0; d < distinct.size(); ++d) {
                size_t i = distinctHash[d] & (buckets - 1);
                while (table[i] >= 0)
                    i = (i + 1) & (buckets - 1);
                table[i] = int(d);
            }
        }
        if (progress && (r & 0xFFF) == 0 && !progress(int64_t(r), int64_t(2 * n)))
            return false;
        const model::CellView t = textAt(r);
        const size_t h = qHash(model::CellUtf16(t).view());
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
    return true;
}

// Each keyed text's rank in collation order (rank, by text), texts whose keys are equal sharing
// one; returns how many ranks there are.
int collationRanksOfTexts(const TextSortKeys &keys, std::vector<int> &rank)
{
    const size_t m = keys.size();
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
    rank.assign(m, 0);
    int ranks = 0;
    for (size_t i = 0; i < m; ++i) {
        if (i > 0 && (items[i].head != items[i - 1].head || items[i].next != items[i - 1].next ||
                      keys.compare(size_t(items[i].text), size_t(items[i - 1].text)) != 0))
            ++ranks;
        rank[size_t(items[i].text)] = ranks;
    }
    return ranks + 1;
}

} // namespace

std::vector<int> stableOrderByText(size_t n, const std::function<model::CellView(size_t row)> &textAt, int direction,
                                   const Progress &progress)
{
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    if ((direction != 1 && direction != -1) || n < 2)
        return order;
    std::vector<int> textOf;
    std::vector<model::CellView> distinct;
    if (!distinctTextsOfRows(n, textAt, progress, textOf, distinct))
        return {};

    // The distinct texts in collation order; texts whose keys are equal share a rank. Making
    // the keys is the long part where most texts differ: it goes in pieces between looks at
    // progress.
    if (progress && !progress(int64_t(n), int64_t(2 * n)))
        return {};
    std::vector<char16_t> widened;
    const std::vector<QStringView> utf16 = distinctUtf16(distinct, widened);
    distinct = std::vector<model::CellView>();
    const TextSortKeys keys = [&] {
        if (!progress || utf16.size() < 0x10000)
            return TextSortKeys(utf16);
        return TextSortKeys(utf16, [&](size_t done) {
            return progress(int64_t(n + done * n / utf16.size()), int64_t(2 * n));
        });
    }();
    if (keys.size() != utf16.size())
        return {};
    std::vector<int> rank;
    const int ranks = collationRanksOfTexts(keys, rank);

    placeByRank(order, size_t(ranks), [&](size_t r) {
        const int k = rank[size_t(textOf[r])];
        return direction == 1 ? k : ranks - 1 - k;
    });
    return order;
}

std::optional<bool> textsInOrder(size_t n, const std::function<model::CellView(size_t row)> &textAt, int direction,
                                 const Progress &progress)
{
    UCollator *col = collator();
    model::CellView before = n > 0 ? textAt(0) : model::CellView();
    for (size_t r = 1; r < n; ++r) {
        if (progress && (r & 0xFFF) == 0 && !progress(int64_t(r), int64_t(2 * n)))
            return std::nullopt;
        const model::CellView now = textAt(r);
        if (now != before) {
            const model::CellUtf16 wideBefore(before), wideNow(now);
            const QStringView was = wideBefore, t = wideNow;
            int c;
            if (col) {
                const auto *a = reinterpret_cast<const UChar *>(was.isEmpty() ? u"" : was.utf16());
                const auto *b = reinterpret_cast<const UChar *>(t.isEmpty() ? u"" : t.utf16());
                c = ucol_strcoll(col, a, int32_t(was.size()), b, int32_t(t.size()));
            } else {
                // The keys without a collation are the texts' bytes as they lie.
                const size_t la = size_t(was.size()) * 2, lb = size_t(t.size()) * 2;
                c = std::memcmp(was.utf16(), t.utf16(), std::min(la, lb));
                if (c == 0)
                    c = la < lb ? -1 : (la > lb ? 1 : 0);
            }
            if (direction == -1 ? c < 0 : c > 0)
                return false;
        }
        before = now;
    }
    return true;
}

} // namespace commands
