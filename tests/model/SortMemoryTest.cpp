// A sort of the multi-line table when memory runs out in its middle and stays out: every store
// takes the new order or none does, and leaving them as they were must need no memory at all.
#include "model/AllocationFault.h"
#include "model/ColumnTable.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <new>

namespace {

// Each row as its height, then each cell's text and check mark.
QStringList stores(const model::ColumnTable &t)
{
    QStringList out;
    for (int r = 0; r < t.cellTexts().rows(); ++r) {
        QString row = QString::number(t.heights().at(r));
        for (int c = 0; c < t.cellTexts().cols(); ++c)
            row += QStringLiteral("|%1%2").arg(t.cellTexts().text(r, c),
                                               t.checkMarks()(r, c) ? QStringLiteral("*") : QString());
        out << row;
    }
    return out;
}

TEST(SortMemory, EveryStoreTakesTheOrderOrNoneWithoutMemoryToPutBack)
{
    struct Case {
        const char *name;
        int rows;
    };
    for (const Case &k : {Case{"a short table", 40}, Case{"a longer table", 200}}) {
        SCOPED_TRACE(k.name);
        model::ColumnTable t;
        t.setColumnCount(3);
        t.insertRows(0, k.rows, 18);
        for (int r = 0; r < k.rows; ++r) {
            t.setRowHeight(r, 10 + r % 7);
            for (int c = 0; c < 3; ++c) {
                t.setText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
                t.setCheck(r, c, (r + c) % 3 == 0);
            }
        }
        // Several cycles, none of them the whole table.
        std::vector<int> order(size_t(k.rows));
        for (int r = 0; r < k.rows; ++r)
            order[size_t(r)] = r % 4 == 3 ? r : (r % 4 == 2 ? r - 2 : r + 1);
        const QStringList before = stores(t);
        QStringList sorted;
        for (const int from : order)
            sorted << before[from];

        int failures = 0;
        bool through = false;
        for (int n = 0; n < 100 && !through; ++n) {
            model::testing::failAllocationsFrom(n);
            try {
                t.permuteRows(order);
                through = true;
            } catch (const std::bad_alloc &) {
                ++failures;
            }
            model::testing::failAllocationAt(-1);
            const QStringList now = stores(t);
            EXPECT_EQ(now, through ? sorted : before) << "with allocation " << n << " and every later one failing";
            if (now != (through ? sorted : before))
                break;
        }
        EXPECT_TRUE(through);
        EXPECT_GE(failures, 2) << "the texts' room and the order's walker each need memory";
    }
}

} // namespace
