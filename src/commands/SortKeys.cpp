#include "commands/SortKeys.h"

#include "commands/CollationKeyReader.h"
#include "commands/CollationOrder.h"
#include "commands/KeyBitsOrder.h"
#include "fw/core/MappedMemory.h"

#include <QHash>
#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>

namespace commands {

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
    UCollator *col = sortCollator();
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

std::vector<int> stableOrderByText(const std::vector<QStringView> &texts, int direction, const Progress &progress)
{
    return stableOrderByText(
        texts.size(), [&texts](size_t r) { return model::CellView(texts[r]); }, direction, progress);
}

namespace {

// Room for n row numbers, the system asked to back it with huge pages: a sort's lists of
// millions of rows are written and read all over them, and in small pages each such step may
// cost a walk of the page tables, and each page a fault of its own.
void reserveRows(std::vector<int> &rows, size_t n)
{
    rows.reserve(n);
    fw::pages::adviseHugePages(rows.data(), n * sizeof(int));
}

enum class DistinctTexts { Found,
                           TooMany,
                           Stopped };

// Each row's distinct text (textOf, an index into distinct, which holds the first row holding
// each text): an open-addressed table that starts small and doubles with the distinct texts, so
// a column of a million rows holding a few hundred texts never touches megabytes of table.
// TooMany, with rowsRead set, once more than `most` distinct texts are found, or where nearly
// every one of the first rows of a long column holds a text of its own (addresses, phones): a
// column of few distinct texts repeats some within those rows, and one that did not would cost
// no more by the other road than its distinct texts would.
DistinctTexts distinctTextsOfRows(size_t n, const std::function<model::CellView(size_t row)> &textAt,
                                  const Progress &progress, size_t most, std::vector<int> &textOf,
                                  std::vector<model::CellView> &distinct, size_t &rowsRead)
{
    // Grown as the rows are read, into room taken at once but touched only as it fills: a
    // column of nearly all distinct texts is told so after a sixteenth of its rows, having
    // touched the room of those alone.
    textOf.clear();
    reserveRows(textOf, n);
    std::vector<size_t> distinctHash;
    size_t buckets = 1024;
    std::vector<int> table(buckets, -1);
    constexpr size_t kFirstRows = 65536;
    for (size_t r = 0; r < n; ++r) {
        if (r == kFirstRows && distinct.size() >= kFirstRows / 32 * 31) {
            rowsRead = r;
            return DistinctTexts::TooMany;
        }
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
            return DistinctTexts::Stopped;
        const model::CellView t = textAt(r);
        const size_t h = qHash(model::CellUtf16(t).view());
        size_t i = h & (buckets - 1);
        for (;; i = (i + 1) & (buckets - 1)) {
            const int d = table[i];
            if (d < 0) {
                if (distinct.size() == most) {
                    rowsRead = r;
                    return DistinctTexts::TooMany;
                }
                table[i] = int(distinct.size());
                textOf.push_back(int(distinct.size()));
                distinct.push_back(t);
                distinctHash.push_back(h);
                break;
            }
            if (distinctHash[size_t(d)] == h && distinct[size_t(d)] == t) {
                textOf.push_back(d);
                break;
            }
        }
    }
    rowsRead = n;
    return DistinctTexts::Found;
}

// Few distinct texts (names, places, a list's kinds): each is ordered once, texts whose keys are
// equal sharing a rank, and the rows are then placed by their text's rank in one linear pass.
std::vector<int> orderByDistinctTexts(size_t n, const std::vector<int> &textOf,
                                      const std::vector<model::CellView> &distinct, int direction,
                                      const Progress &progress)
{
    const size_t m = distinct.size();
    const TextsAt textsAt = [&distinct](const int *ds, size_t count, model::CellView *out) {
        for (size_t k = 0; k < count; ++k)
            out[k] = distinct[size_t(ds[k])];
    };
    const Progress ask = [&](int64_t done, int64_t total) {
        return !progress || progress(int64_t(n) + done * int64_t(n) / std::max<int64_t>(total, 1), int64_t(2 * n));
    };
    std::vector<int> byKey(m);
    std::iota(byKey.begin(), byKey.end(), 0);
    std::vector<uint8_t> tied(m, 0);
    {
        std::vector<uint64_t> bits(m);
        for (size_t d = 0; d < m; ++d) {
            if ((d & 0xFFF) == 0xFFF && !ask(0, 1))
                return {};
            bits[d] = keyChunk(distinct[d], 0, direction);
        }
        if (!orderByKeyChunks(bits.data(), byKey.data(), m, textsAt, direction, ask, &tied))
            return {};
    }
    std::vector<int> rank(m);
    int ranks = 0;
    for (size_t k = 0; k < m; ++k) {
        ranks += k > 0 && !tied[k];
        rank[size_t(byKey[k])] = ranks;
    }
    std::vector<int> order;
    reserveRows(order, n);
    order.resize(n);
    placeByRank(order, size_t(ranks) + 1, [&](size_t r) { return rank[size_t(textOf[r])]; });
    return order;
}

// Many distinct texts (addresses, phones, remarks): no list of them is kept; each row's first
// key chunk is made in one pass in row order, rows of equal chunks read again a run at a time
// (orderByKeyChunks). Beside the table: 12 bytes a row.
std::vector<int> orderByEveryRow(size_t n, const TextsAt &textsAt, int direction, const Progress &progress,
                                 size_t rowsRead)
{
    // Progress goes on from the rows the count of distinct texts read, through this pass to n.
    const auto stops = [&](size_t r) {
        return progress && (r & 0xFFF) == 0 &&
               !progress(int64_t(rowsRead + r * (n - rowsRead) / n), int64_t(2 * n));
    };
    // The table of primary weights pays for its setting up on a long column.
    const bool table = n >= 30000;
    std::unique_ptr<uint64_t[]> bits(new uint64_t[n]);
    fw::pages::adviseHugePages(bits.get(), n * sizeof(uint64_t)); // as reserveRows
    constexpr size_t kRowsAtOnce = 64;
    int rows[kRowsAtOnce];
    model::CellView texts[kRowsAtOnce];
    for (size_t r = 0; r < n; ++r) {
        if (stops(r))
            return {};
        if (r % kRowsAtOnce == 0) {
            const size_t count = std::min(kRowsAtOnce, n - r);
            std::iota(rows, rows + count, int(r));
            textsAt(rows, count, texts);
        }
        bits[r] = keyChunk(texts[r % kRowsAtOnce], 0, direction, table);
    }
    std::vector<int> order;
    reserveRows(order, n);
    order.resize(n);
    std::iota(order.begin(), order.end(), 0);
    const Progress ask = [&](int64_t done, int64_t total) {
        return !progress || progress(int64_t(n) + done * int64_t(n) / std::max<int64_t>(total, 1), int64_t(2 * n));
    };
    const bool ordered =
        orderByKeyChunks(bits.get(), order.data(), n, textsAt, direction, ask, nullptr, table);
    bits.reset();
    if (table)
        CollationKeyReader::releaseTable();
    if (!ordered)
        return {};
    return order;
}

} // namespace

std::vector<int> stableOrderByText(size_t n, const std::function<model::CellView(size_t row)> &textAt, int direction,
                                   const Progress &progress, const TextsAt &textsAt)
{
    if ((direction != 1 && direction != -1) || n < 2) {
        std::vector<int> order(n);
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
    // Past one distinct text in 16 rows (and a few thousand), the list of them and each row's
    // index into it would weigh more than the rows' own chunks.
    const size_t most = std::max<size_t>(n / 16, 4096);
    size_t rowsRead = 0;
    {
        std::vector<int> textOf;
        std::vector<model::CellView> distinct;
        switch (distinctTextsOfRows(n, textAt, progress, most, textOf, distinct, rowsRead)) {
        case DistinctTexts::Stopped:
            return {};
        case DistinctTexts::Found:
            if (progress && !progress(int64_t(n), int64_t(2 * n)))
                return {};
            return orderByDistinctTexts(n, textOf, distinct, direction, progress);
        case DistinctTexts::TooMany:
            break;
        }
    }
    if (textsAt)
        return orderByEveryRow(n, textsAt, direction, progress, rowsRead);
    const TextsAt oneByOne = [&textAt](const int *rows, size_t count, model::CellView *out) {
        for (size_t k = 0; k < count; ++k)
            out[k] = textAt(size_t(rows[k]));
    };
    return orderByEveryRow(n, oneByOne, direction, progress, rowsRead);
}

std::optional<bool> textsInOrder(size_t n, const std::function<model::CellView(size_t row)> &textAt, int direction,
                                 const Progress &progress)
{
    UCollator *col = sortCollator();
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
