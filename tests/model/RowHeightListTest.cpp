// The row heights with their running sums against a plain list of heights: while every row has one
// height the sums are kept as that height times the rows, and the first row of another height
// makes them row by row; each step reads back the same starts, rows at a place and total. What
// the heights cost in a table is in TableModelTest.cpp, with the other tests that need a table.
#include "model/RowHeightList.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

namespace {

void expectSame(const model::RowHeightList &l, const std::vector<int> &ref)
{
    ASSERT_EQ(l.size(), int(ref.size()));
    int64_t top = 0;
    for (int r = 0; r <= int(ref.size()); ++r) {
        ASSERT_EQ(l.top(r), top) << r;
        if (r < int(ref.size())) {
            ASSERT_EQ(l.at(r), ref[size_t(r)]) << r;
            // A place inside a row with a height finds that row.
            if (ref[size_t(r)] > 0) {
                ASSERT_EQ(l.rowAt(top + ref[size_t(r)] - 1), r) << r;
            }
            top += ref[size_t(r)];
        }
    }
    EXPECT_EQ(l.total(), top);
    EXPECT_EQ(l.rowAt(top), int(ref.size()));
    EXPECT_EQ(l.rowAt(-1), -1);
}

} // namespace

TEST(RowHeightList, OneHeightOrManyReadsAsAPlainList)
{
    struct Case {
        const char *name;
        std::function<void(model::RowHeightList &, std::vector<int> &)> steps;
    };
    const Case cases[] = {
        {"one height loaded, rows inserted and removed of it", [](model::RowHeightList &l, std::vector<int> &ref) {
             l.assign(std::vector<int>(300, 18));
             ref.assign(300, 18);
             l.insert(0, 18), ref.insert(ref.begin(), 18);
             l.remove(299), ref.erase(ref.begin() + 299);
             l.appendMany(5, 18), ref.insert(ref.end(), 5, 18);
             l.append(18), ref.push_back(18);
         }},
        {"one row of another height among one height", [](model::RowHeightList &l, std::vector<int> &ref) {
             l.assign(std::vector<int>(200, 18));
             ref.assign(200, 18);
             l.set(57, 40), ref[57] = 40;
             l.insert(3, 18), ref.insert(ref.begin() + 3, 18);
             l.remove(0), ref.erase(ref.begin());
         }},
        {"rows of another height inserted, appended, resized", [](model::RowHeightList &l, std::vector<int> &ref) {
             l.assign(std::vector<int>(50, 20));
             ref.assign(50, 20);
             l.insert(10, 7), ref.insert(ref.begin() + 10, 7);
             l.fill(12), std::fill(ref.begin(), ref.end(), 12);
             l.append(30), ref.push_back(30);
             l.fill(9), std::fill(ref.begin(), ref.end(), 9);
             l.appendMany(4, 11), ref.insert(ref.end(), 4, 11);
             l.fill(5), std::fill(ref.begin(), ref.end(), 5);
             l.resize(70, 6), ref.resize(70, 6);
         }},
        {"many rows inserted and removed at once, of one height and of others", [](model::RowHeightList &l, std::vector<int> &ref) {
             l.assign(std::vector<int>(100, 18));
             ref.assign(100, 18);
             l.insert(10, 40, 18), ref.insert(ref.begin() + 10, 40, 18);
             l.remove(0, 7), ref.erase(ref.begin(), ref.begin() + 7);
             l.insert(33, 5, 25), ref.insert(ref.begin() + 33, 5, 25);
             l.insert(int(ref.size()), 3, 9), ref.insert(ref.end(), 3, 9);
             l.remove(30, 6), ref.erase(ref.begin() + 30, ref.begin() + 36);
             l.remove(int(ref.size()) - 2, 10), ref.erase(ref.end() - 2, ref.end());
         }},
        {"heights of zero", [](model::RowHeightList &l, std::vector<int> &ref) {
             l.assign(std::vector<int>(20, 0));
             ref.assign(20, 0);
             l.set(4, 3), ref[4] = 3;
         }},
        {"a list emptied and filled again", [](model::RowHeightList &l, std::vector<int> &ref) {
             l.assign({5, 6, 7});
             l.clear();
             l.appendMany(10, 15), ref.assign(10, 15);
             l.resize(4, 15), ref.resize(4);
             l.resize(8, 16), ref.resize(8, 16);
             std::vector<int> order(8);
             std::iota(order.rbegin(), order.rend(), 0);
             l.permute(order);
             const std::vector<int> was = ref;
             for (size_t i = 0; i < order.size(); ++i)
                 ref[i] = was[size_t(order[i])];
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        model::RowHeightList l;
        std::vector<int> ref;
        k.steps(l, ref);
        expectSame(l, ref);
    }
}

// Whether every row has one height, asked of a list of one height and of one that keeps a height a
// row (a row set apart and back again).
TEST(RowHeightList, KnowsWhetherEveryRowHasAHeight)
{
    struct Case {
        const char *name;
        std::function<void(model::RowHeightList &)> make;
        int asked;
        bool all;
    };
    const Case cases[] = {
        {"no rows", [](model::RowHeightList &) {}, 18, true},
        {"one height", [](model::RowHeightList &l) { l.appendMany(5, 18); }, 18, true},
        {"another height", [](model::RowHeightList &l) { l.appendMany(5, 18); }, 20, false},
        {"set apart and back",
         [](model::RowHeightList &l) {
             l.appendMany(5, 18);
             l.set(2, 40);
             l.set(2, 18);
         },
         18, true},
        {"one row apart",
         [](model::RowHeightList &l) {
             l.appendMany(5, 18);
             l.set(4, 40);
         },
         18, false},
    };
    for (const Case &c : cases) {
        model::RowHeightList l;
        c.make(l);
        EXPECT_EQ(l.allAre(c.asked), c.all) << c.name;
    }
}
