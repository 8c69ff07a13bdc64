// The regions the list box's rows lie in after a command that moves every row: the regions the
// rows left go back, whatever few blocks might have found room in them.
#include "model/ListBoxCells.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

namespace {

void fillRegionRows(model::ListBoxCells &cells, int rows)
{
    cells.setColumns(3);
    for (int r = 0; r < rows; ++r) {
        const QString a = QString::number(r), b = QStringLiteral("名前%1").arg(r), c = QStringLiteral("JP-%1").arg(r * 7919 % 1000003);
        const QStringView row[] = {a, b, c};
        cells.appendRow(row, 3);
    }
    cells.fitRows();
}

} // namespace

TEST(ListBoxCellsRegionsSlow, AColumnInsertedKeepsNoRegionItsRowsLeft)
{
    struct Case {
        const char *name;
        bool sorted; // the rows laid out again in one region of their own, as a sort leaves them
    };
    for (const Case &k : {Case{"fresh", false}, Case{"after a sort", true}}) {
        SCOPED_TRACE(k.name);
        constexpr int kRows = 200000;
        model::ListBoxCells cells;
        fillRegionRows(cells, kRows);
        std::vector<int> order(kRows);
        for (int r = 0; r < kRows; ++r)
            order[size_t(r)] = k.sorted ? kRows - 1 - r : r;
        if (k.sorted)
            cells.permuteRows(order);
        const size_t before = cells.bytes();
        ASSERT_TRUE(cells.insertColumn(1));
        // Two words more a row; the rows' old places all given back.
        EXPECT_LT(double(cells.bytes()), double(before) * 1.15) << "bytes before " << before;
        for (int r : {0, kRows / 2, kRows - 1}) {
            const int was = order[size_t(r)];
            EXPECT_EQ(cells.text(r, 0), QString::number(was)) << r;
            EXPECT_EQ(cells.text(r, 1), QString()) << r;
            EXPECT_EQ(cells.text(r, 2), QStringLiteral("名前%1").arg(was)) << r;
        }
    }
}
