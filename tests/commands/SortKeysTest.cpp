// The row sort's orders: by text through one key per distinct text, by number stably by value,
// with progress asked on the long road and a stop honoured at once.
#include "commands/SortKeys.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QByteArray>
#include <QLatin1String>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

TEST(SortKeys, TextOrderByDistinctTextsMatchesTheOrderByEveryKey)
{
    // Many repeated texts, texts that differ but collate alike (an ignorable control character,
    // width), and empty ones: the order made from each distinct text's key once must be the
    // stable order that comparing every row's own key gives.
    const QStringList words = {"佐藤", "鈴木", "さとう", "サトウ", "ｻﾄｳ", "b", "B", "a\u0001", "a", "", "10", "9",
                               "東京都", "とうきょう", "ボールペン", "ほーるぺん"};
    std::mt19937 rnd(7);
    for (const int n : {2, 5, 300, 5000}) {
        std::vector<QString> texts(static_cast<size_t>(n));
        for (QString &t : texts)
            t = words[int(rnd() % unsigned(words.size()))] + (rnd() % 4 == 0 ? words[int(rnd() % 3)] : QString());
        std::vector<QStringView> views(texts.begin(), texts.end());
        const commands::TextSortKeys every(views);
        for (const int direction : {1, -1}) {
            EXPECT_EQ(commands::stableOrderByText(views, direction), commands::stableOrderByText(every, direction))
                << n << " rows, direction " << direction;
            // Read where they lie, row by row: each row's text asked for once, in row order.
            std::vector<size_t> asked;
            const std::vector<int> byRow = commands::stableOrderByText(
                size_t(n), [&](size_t r) {
                    asked.push_back(r);
                    return views[r];
                },
                direction);
            EXPECT_EQ(byRow, commands::stableOrderByText(every, direction)) << n << " rows, direction " << direction;
            std::vector<size_t> each(static_cast<size_t>(n));
            std::iota(each.begin(), each.end(), size_t(0));
            EXPECT_EQ(asked, each);
        }
    }
}

TEST(SortKeys, AColumnOfDistinctFirstRowsAndRepeatsAfterTakesTheOrderByEveryKey)
{
    // Every one of the first rows distinct, the rest repeating them in a few texts: whichever
    // road the order takes, it is the stable order by each row's own key.
    std::vector<QString> texts;
    for (int r = 0; r < 70000; ++r)
        texts.push_back(r < 66000 ? QStringLiteral("東京都%1番地").arg(r * 7919 % 66000) : QStringLiteral("%1").arg(r % 5));
    const std::vector<QStringView> views(texts.begin(), texts.end());
    const commands::TextSortKeys every(views);
    for (const int direction : {1, -1})
        EXPECT_EQ(commands::stableOrderByText(views, direction), commands::stableOrderByText(every, direction))
            << direction;
}

namespace {

// The order a plain stable sort by each row's whole collation key gives.
std::vector<int> orderByWholeKeys(const std::vector<QString> &texts, int direction)
{
    const std::vector<QStringView> views(texts.begin(), texts.end());
    const commands::TextSortKeys keys(views);
    std::vector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return keys.compare(size_t(a), size_t(b)) * direction < 0; });
    return order;
}

// Told to stop at its first ask, halfway and at its last (of asks), an ordering ends there at
// once with no order.
void expectStopsWhereTold(int asks, const std::function<std::vector<int>(const commands::Progress &)> &order)
{
    for (const int stopAt : {1, asks / 2, asks}) {
        int asked = 0;
        const std::vector<int> stopped = order([&](int64_t, int64_t) { return ++asked < stopAt; });
        EXPECT_TRUE(stopped.empty()) << "stopped at ask " << stopAt;
        EXPECT_EQ(asked, stopAt);
    }
}

} // namespace

TEST(SortKeys, TextOrderMatchesTheOrderByWholeKeysOnTrickyTexts)
{
    // Keys are compared a few bytes at a time and made whole only for rows whose first bytes
    // tie, a run at a time: texts sharing long beginnings (longer than any few bytes), kana in
    // both widths and voicings beside kanji, digits and letters in both widths, empty cells,
    // repeated texts and texts that differ yet collate alike must come out as comparing whole
    // keys puts them, both ways. Texts that fit in Latin-1 are given in that form, as a store
    // keeps them. Few distinct texts, mostly distinct ones, keys beginning in few ways or in
    // thousands, and runs whose keys weigh more than one run may hold are ordered by different
    // means.
    const QStringList heads = {"", "東京都新宿区西新宿二丁目", "東京都新宿区西新宿", "東京都新宿区", "とうきょうと",
                               "トウキョウト", "ﾄｳｷｮｳﾄ", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
                               "ａａａａａａａａａａａａａａａａ", "café", "cafe", "CAFÉ"};
    const QStringList tails = {"", "1", "１", "2-15-8", "２丁目１５番８号", "カ", "ｶ", "か", "ガ", "ｶﾞ", "が", "ー",
                               "a\u0001", "a", "メゾン桜101", "　メゾン桜101", " メゾン桜 1F", "ä", "é"};
    std::mt19937 rnd(5);
    const auto tricky = [&] {
        QString t = heads[int(rnd() % unsigned(heads.size()))];
        for (int k = int(rnd() % 4); k > 0; --k)
            t += tails[int(rnd() % unsigned(tails.size()))];
        return t;
    };
    std::vector<QString> pool(40);
    for (QString &t : pool)
        t = tricky();
    struct Case {
        const char *name;
        int rows;
        std::function<QString(int row)> text;
    };
    const QString longHead = QStringLiteral("大阪府大阪市北区梅田").repeated(12);
    const Case cases[] = {
        {"few distinct texts", 5000, [&](int) { return pool[rnd() % pool.size()]; }},
        {"mostly distinct texts", 20000, [&](int r) { return tricky() + (r % 7 ? QString::number(r * 7919 % 20000) : QString()); }},
        {"two rows", 2, [&](int r) { return r ? QStringLiteral("あ") : QStringLiteral("ア"); }},
        {"keys beginning in thousands of ways, past rows beginning in few", 40000,
         [&](int r) { return r < 30000 ? tricky() : QString::number(r * 7919 % 40000) + tricky(); }},
        {"long beginnings, more key than a run holds", 40000,
         [&](int r) { return longHead + (r % 3 ? tricky() : QString()) + QString::number(r * 31 % 5000); }},
        {"ties ending at every length, read on from where each ended", 40000,
         [&](int r) {
             return QStringLiteral("東京都") + QStringLiteral("あ").repeated(r % 64) + tails[r / 64 % tails.size()] +
                    (r % 5 ? QString() : QString::number(r % 1000));
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<QString> texts(static_cast<size_t>(k.rows));
        std::vector<QByteArray> latin1(texts.size());
        for (size_t r = 0; r < texts.size(); ++r) {
            texts[r] = k.text(int(r));
            if (std::all_of(texts[r].begin(), texts[r].end(), [](QChar c) { return c.unicode() < 0x100; }))
                latin1[r] = texts[r].toLatin1();
        }
        for (const int direction : {1, -1}) {
            const std::vector<int> order = commands::stableOrderByText(
                texts.size(), [&](size_t r) {
                    if (!texts[r].isEmpty() && !latin1[r].isEmpty())
                        return model::CellView(QLatin1String(latin1[r]));
                    return model::CellView(texts[r]);
                },
                direction);
            EXPECT_EQ(order, orderByWholeKeys(texts, direction)) << "direction " << direction;
        }
    }
}

TEST(SortKeysSlow, OrderingManyTextsAsksProgressOnItsWayAndStopsWhenTold)
{
    // Texts nearly all distinct (the long road: rows read again a run at a time), more rows
    // sharing a long beginning than one run's keys may take: progress is asked many times, never
    // backwards nor past the whole, the order is the one whole keys give, and told to stop at
    // any ask, the ordering ends at once with no order.
    const int n = 200000;
    std::vector<QString> texts(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        texts[size_t(r)] = QStringLiteral("東京都新宿区西新宿二丁目西新宿センタービルディング%1階%2号")
                               .arg(r * 7919 % n % 9)
                               .arg(r * 7919 % n);
    const std::vector<QStringView> views(texts.begin(), texts.end());
    int asks = 0;
    int64_t last = 0;
    bool wrong = false;
    const std::vector<int> order = commands::stableOrderByText(views, 1, [&](int64_t done, int64_t total) {
        ++asks;
        wrong = wrong || done < last || done > total;
        last = done;
        return true;
    });
    EXPECT_EQ(order, commands::stableOrderByText(views, 1));
    EXPECT_EQ(order, orderByWholeKeys(texts, 1));
    EXPECT_EQ(commands::stableOrderByText(views, -1), orderByWholeKeys(texts, -1));
    EXPECT_GE(asks, 20);
    EXPECT_FALSE(wrong);
    expectStopsWhereTold(asks, [&](const commands::Progress &p) { return commands::stableOrderByText(views, 1, p); });
}

TEST(SortKeysSlow, ARunTooLongForItsKeysTakesTheOrderOfWholeKeysWhereLevelsEndEarly)
{
    // More rows sharing a beginning than one run's keys may take, whose first level ends at
    // every place within the bytes the split looks at, many alike through it and told apart
    // only by voicing, kana and width after it: the order is the one whole keys give, both ways.
    const QStringList tails = {"か", "が", "カ", "ガ", "ｶ", "ｶﾞ"};
    const int n = 260000;
    std::vector<QString> texts(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        const int x = r * 7919 % n;
        texts[size_t(r)] = QStringLiteral("東京都新宿区") + QStringLiteral("あ").repeated(x % 9) +
                           tails[x / 9 % tails.size()] + (x % 3 ? QString() : QString::number(x % 5000));
    }
    const std::vector<QStringView> views(texts.begin(), texts.end());
    for (const int direction : {1, -1})
        EXPECT_EQ(commands::stableOrderByText(views, direction), orderByWholeKeys(texts, direction)) << direction;
}

TEST(SortKeysSlow, RowsSharingAHugeBeginningTakeTheOrderOfWholeKeys)
{
    // A few cells sharing a beginning of hundreds of thousands of characters, told apart only at
    // their ends, among many short distinct ones: ordered as whole keys order them, without the
    // ordering going a step deeper for each few bytes they share.
    const QString huge = QStringLiteral("東京都新宿区").repeated(40000);
    std::vector<QString> texts;
    for (int r = 0; r < 40000; ++r)
        texts.push_back(r % 3000 == 0 ? huge + QString::number(r * 7 % 13) : QStringLiteral("大阪府%1").arg(r * 7919 % 40000));
    const std::vector<QStringView> views(texts.begin(), texts.end());
    for (const int direction : {1, -1})
        EXPECT_EQ(commands::stableOrderByText(views, direction), orderByWholeKeys(texts, direction)) << direction;
}

TEST(SortKeys, NumberOrderIsTheStableOrderByValue)
{
    // Negative, zero and minus zero (equal), fractions, huge values and many repeats: the order
    // must be what a stable comparison sort by value gives, both ways. A column of few distinct
    // numbers and one of many (with repeats) are ordered by different means.
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 2.5, -2.5, 100.0, 1e300, -1e300, 0.001, -0.001,
                                  HUGE_VAL, 3.0, 3.0000000001};
    std::mt19937 rnd(11);
    std::vector<double> many = values;
    for (int i = 0; i < 9000; ++i)
        many.push_back((double(rnd() % 2000000) - 1000000.0) / 8.0);
    // Most rows sharing one number among many distinct ones: a long run of equal keys.
    std::vector<double> mostlyOne = many;
    mostlyOne.insert(mostlyOne.end(), 40000, 42.0);
    for (const auto &[n, pool] : {std::pair{1, &values}, {2, &values}, {17, &values}, {4000, &values}, {30000, &many},
                                  {30000, &mostlyOne}}) {
        std::vector<double> keys(static_cast<size_t>(n));
        for (double &k : keys)
            k = (*pool)[rnd() % pool->size()];
        for (const int direction : {1, -1}) {
            std::vector<int> expect(static_cast<size_t>(n));
            std::iota(expect.begin(), expect.end(), 0);
            std::stable_sort(expect.begin(), expect.end(), [&](int a, int b) {
                return direction == 1 ? keys[size_t(a)] < keys[size_t(b)] : keys[size_t(b)] < keys[size_t(a)];
            });
            EXPECT_EQ(commands::stableOrderByNumber(keys, direction), expect) << n << " rows, direction " << direction;
        }
    }
}

TEST(SortKeysSlow, OrderingManyNumbersAsksProgressOnItsWayAndStopsWhenTold)
{
    // A million distinct numbers (the long road, by bytes): progress is asked many times, never
    // past the whole, and the order is the same as without it; told to stop at any ask, the
    // ordering ends at once with no order.
    const int n = 1000000;
    std::vector<double> keys(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        keys[size_t(r)] = double(int64_t(r) * 7919 % n) / 4.0;
    int asks = 0;
    bool beyond = false;
    const std::vector<int> order = commands::stableOrderByNumber(keys, -1, [&](int64_t done, int64_t total) {
        ++asks;
        beyond = beyond || done < 0 || done > total;
        return true;
    });
    EXPECT_EQ(order, commands::stableOrderByNumber(keys, -1));
    EXPECT_GE(asks, 20);
    EXPECT_FALSE(beyond);
    expectStopsWhereTold(asks, [&](const commands::Progress &p) { return commands::stableOrderByNumber(keys, 1, p); });
}
