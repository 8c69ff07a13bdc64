// The canvas grid's sorting: one question to the owner, a stable keyed sort, rows moving whole,
// and the new order shown whatever the DrawMode.
#include "grid/MultiLineGridWidgetOwner.h"
#include "grid/MultiLineGridWidgetText.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <utility>

#include <gtest/gtest.h>

namespace {

QStringList column(const TestGrid &g, int c)
{
    QStringList out;
    for (int r = 0; r < g.table().rows(); ++r)
        out << g.CellText(r, c);
    return out;
}

void rows(GridOwner &o, const QStringList &keys)
{
    o.fill(int(keys.size()), 2);
    for (int r = 0; r < keys.size(); ++r) {
        o.grid->SetCell(r, 0, keys[r]);
        o.grid->SetCell(r, 1, QString::number(r)); // where the row came from
    }
}

} // namespace

TEST(MultiLineGridWidgetSort, OrdersByTheCompareRowsAnswer)
{
    struct Case {
        QStringList keys;
        bool numeric;
        int direction;
        QStringList from; // original row of each position afterwards
    };
    const std::vector<Case> cases = {
        {{"b", "b", "a"}, false, 1, {"2", "0", "1"}},   // stable: equal keys keep their order
        {{"b", "a", "b"}, false, -1, {"0", "2", "1"}},
        {{"10", "9", "x"}, true, 1, {"2", "1", "0"}},   // x counts as 0
        {{"10", "9", "x"}, false, 1, {"0", "1", "2"}},  // as text "10" < "9" < "x"
        {{"10", "9", "x"}, true, -1, {"0", "1", "2"}},
        {{"1.5", "-2", "1.25", "1.5"}, true, 1, {"1", "2", "0", "3"}},
        {{"1e3", "2", "1"}, true, 1, {"0", "2", "1"}},  // worth 1, as the column sum counts it
        {{"り", "あ", "か"}, false, 1, {"1", "2", "0"}},
    };
    for (const Case &c : cases) {
        GridOwner o;
        rows(o, c.keys);
        o.numericSort = c.numeric;
        o.grid->setColumnSortDirection(0, c.direction);
        o.log.clear();
        o.grid->setHeadingIndex(0);
        EXPECT_EQ(column(*o.grid, 1), c.from) << c.keys.join(",").toStdString();
        EXPECT_EQ(o.log.filter("CompareRows"), QStringList({"CompareRows 0 0 0"}));
    }
}

TEST(MultiLineGridWidgetSort, NoDirectionOrFewRowsSortsNothingButStillAsks)
{
    for (int n : {0, 1, 3}) {
        GridOwner o;
        rows(o, QStringList({"c", "b", "a"}).mid(0, n));
        o.grid->setColumnSortDirection(0, n == 3 ? 0 : 1);
        const int repaints = o.grid->repaintCount();
        o.log.clear();
        o.grid->setHeadingIndex(0);
        EXPECT_EQ(o.log.filter("CompareRows").size(), 1);
        EXPECT_EQ(o.grid->repaintCount(), repaints);
        EXPECT_EQ(o.grid->HeadingIndex(), 0);
    }
}

TEST(MultiLineGridWidgetSort, RowsAlreadyInOrderAreNotTouched)
{
    GridOwner o;
    rows(o, {"a", "b", "c"});
    o.grid->setColumnSortDirection(0, 1);
    const int repaints = o.grid->repaintCount(), blits = o.grid->blitCount();
    o.grid->setHeadingIndex(0);
    EXPECT_EQ(o.grid->repaintCount(), repaints);
    EXPECT_EQ(o.grid->blitCount(), blits);
}

TEST(MultiLineGridWidgetSort, WithoutAHandlerItComparesAsText)
{
    GridOwner o(400, 300, false);
    rows(o, {"10", "9"});
    o.grid->setColumnSortDirection(0, -1);
    o.grid->setHeadingIndex(0);
    EXPECT_EQ(column(*o.grid, 0), QStringList({"9", "10"}));
}

TEST(MultiLineGridWidgetSort, EverythingOfARowTravelsWithIt)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    rows(o, {"b", "a"});
    g.setCellType(0, 1, 2);
    g.table().setCheck(0, 1, true);
    g.table().setRowHeight(0, 40);
    g.table().applyCellAlignment(0, 0, 3, g.table().alignmentOffsets()(0, 0));
    g.table().applyCellAlignment(0, 0, g.table().alignments()(0, 0), -7);
    g.table().applyCellBorders(0, 1, 2, g.table().cellBorderBottom(0, 1));
    g.table().applyCellBorders(0, 1, g.table().cellBorderRight(0, 1), 5);
    g.setColumnSortDirection(0, 1);
    g.setListIndex(0);
    g.setHeadingIndex(0);
    EXPECT_EQ(column(g, 0), QStringList({"a", "b"}));
    EXPECT_TRUE(g.table().check(1, 1));
    EXPECT_FALSE(g.table().check(0, 1));
    EXPECT_EQ(g.CellType(1, 1), 2);
    EXPECT_EQ(g.table().heights().at(1), 40);
    EXPECT_EQ(g.table().heights().at(0), 17);
    EXPECT_EQ(g.totalHeight(), 57);
    EXPECT_EQ(g.table().alignments()(1, 0), 3);
    EXPECT_EQ(g.table().alignmentOffsets()(1, 0), -7);
    EXPECT_EQ(g.table().cellBorderRight(1, 1), 2);
    EXPECT_EQ(g.table().cellBorderBottom(1, 1), 5);
    EXPECT_EQ(g.ListIndex(), 0); // the sort leaves the selection alone
}

TEST(MultiLineGridWidgetSort, AnOpenEditIsCommittedIntoItsOwnRowFirst)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    rows(o, {"b", "a"});
    g.EditCell(0, 1);
    o.edit->setPlainText("edited in row b");
    g.setColumnSortDirection(0, 1);
    g.setHeadingIndex(0);
    EXPECT_EQ(g.xEditRow, -1);
    EXPECT_EQ(g.CellText(1, 0), "b");
    EXPECT_EQ(g.CellText(1, 1), "edited in row b");
    EXPECT_EQ(g.CellText(0, 1), "1");
}

TEST(MultiLineGridWidgetSort, TheNewOrderIsShownInEveryDrawMode)
{
    for (int mode : {0, 1, 2}) {
        GridOwner o;
        TestGrid &g = *o.grid;
        rows(o, {"ZZZZ", "A"});
        o.render();
        g.setDrawMode(mode);
        g.setColumnSortDirection(0, 1);
        const int repaints = g.repaintCount();
        g.setHeadingIndex(0);
        EXPECT_EQ(g.repaintCount(), repaints + 1) << mode;
        // Row 0 now holds the short text: its right part shows no ink.
        const QImage img = g.screenImage();
        int ink = 0;
        for (int y = 1; y < 17; ++y)
            for (int x = 20; x < 60; ++x)
                ink += qGray(img.pixel(x, y)) < 128;
        EXPECT_EQ(ink, 0) << mode;
    }
}

TEST(MultiLineGridWidgetSort, TextOrderByDistinctTextsMatchesTheOrderByEveryKey)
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
        const grid::TextSortKeys every(views);
        for (const int direction : {1, -1}) {
            EXPECT_EQ(grid::stableOrderByText(views, direction), grid::stableOrderByText(every, direction))
                << n << " rows, direction " << direction;
            // Read where they lie, row by row: each row's text asked for once, in row order.
            std::vector<size_t> asked;
            const std::vector<int> byRow = grid::stableOrderByText(
                size_t(n), [&](size_t r) {
                    asked.push_back(r);
                    return views[r];
                },
                direction);
            EXPECT_EQ(byRow, grid::stableOrderByText(every, direction)) << n << " rows, direction " << direction;
            std::vector<size_t> each(static_cast<size_t>(n));
            std::iota(each.begin(), each.end(), size_t(0));
            EXPECT_EQ(asked, each);
        }
    }
}

TEST(MultiLineGridWidgetSort, NumberOrderIsTheStableOrderByValue)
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
    for (const auto &[n, pool] : {std::pair{1, &values}, {2, &values}, {17, &values}, {4000, &values},
                                  {30000, &many}}) {
        std::vector<double> keys(static_cast<size_t>(n));
        for (double &k : keys)
            k = (*pool)[rnd() % pool->size()];
        for (const int direction : {1, -1}) {
            std::vector<int> expect(static_cast<size_t>(n));
            std::iota(expect.begin(), expect.end(), 0);
            std::stable_sort(expect.begin(), expect.end(), [&](int a, int b) {
                return direction == 1 ? keys[size_t(a)] < keys[size_t(b)] : keys[size_t(b)] < keys[size_t(a)];
            });
            EXPECT_EQ(grid::stableOrderByNumber(keys, direction), expect) << n << " rows, direction " << direction;
        }
    }
}

TEST(MultiLineGridWidgetSortSlow, OrderingManyNumbersAsksProgressOnItsWayAndStopsWhenTold)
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
    const std::vector<int> order = grid::stableOrderByNumber(keys, -1, [&](int64_t done, int64_t total) {
        ++asks;
        beyond = beyond || done < 0 || done > total;
        return true;
    });
    EXPECT_EQ(order, grid::stableOrderByNumber(keys, -1));
    EXPECT_GE(asks, 20);
    EXPECT_FALSE(beyond);
    for (const int stopAt : {1, asks / 2, asks}) {
        int asked = 0;
        const std::vector<int> stopped = grid::stableOrderByNumber(keys, 1, [&](int64_t, int64_t) {
            return ++asked < stopAt;
        });
        EXPECT_TRUE(stopped.empty()) << "stopped at ask " << stopAt;
        EXPECT_EQ(asked, stopAt);
    }
}
