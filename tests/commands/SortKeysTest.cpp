// The row sort's orders: by text through one key per distinct text, by number stably by value,
// with progress asked on the long road and a stop honoured at once.
#include "commands/SortKeys.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <cmath>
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
    for (const int stopAt : {1, asks / 2, asks}) {
        int asked = 0;
        const std::vector<int> stopped = commands::stableOrderByNumber(keys, 1, [&](int64_t, int64_t) {
            return ++asked < stopAt;
        });
        EXPECT_TRUE(stopped.empty()) << "stopped at ask " << stopAt;
        EXPECT_EQ(asked, stopAt);
    }
}
