// The multi-line grid writes its table through the table's operations: a new column count (with
// the headings of new columns) is one change every listener hears once, whole or not at all.
#include "grid/MultiLineGridWidgetOwner.h"
#include "model/AllocationFault.h"
#include "model/Transaction.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <new>

namespace {

class ColumnsHeard : public model::TableListener {
public:
    QStringList said;
    void cellsChanged(int, int, int, int) override { said << QStringLiteral("cells"); }
    void rowsInserted(int, int) override { said << QStringLiteral("inserted"); }
    void rowsRemoved(int, int) override { said << QStringLiteral("removed"); }
    void rowsPermuted(const model::RowOrder &) override { said << QStringLiteral("permuted"); }
    void columnsChanged(const model::ColumnMoves &) override { said << QStringLiteral("columns"); }
    void reset() override { said << QStringLiteral("reset"); }
};

TEST(GridTableWrites, AColumnCountIsOneChangeHeardOnceOrNoneWhenMemoryRunsOut)
{
    GridOwner o;
    o.fill(3, 2);
    o.table.setHeading(1, QStringLiteral("second"));
    ColumnsHeard second;
    o.table.addListener(&second);
    const uint64_t before = o.table.stamp();
    bool through = false;
    int failures = 0;
    for (int n = 0; n < 60 && !through; ++n) {
        second.said.clear();
        model::testing::failAllocationsFrom(n);
        try {
            o.grid->table().setColumnCount(6);
            through = true;
        } catch (const std::bad_alloc &) {
            ++failures;
        }
        model::testing::failAllocationAt(-1);
        if (through)
            break;
        // As it was: the count, the headings, the cells, the stamp; nobody told.
        EXPECT_EQ(o.table.columns(), 2) << "allocation " << n;
        EXPECT_EQ(o.grid->cells().columnCount(), 2);
        EXPECT_EQ(o.table.heading(1), QStringLiteral("second"));
        EXPECT_EQ(o.table.text(2, 1), QStringLiteral("2,1"));
        EXPECT_EQ(o.table.stamp(), before);
        EXPECT_TRUE(second.said.isEmpty()) << second.said.join(u';').toStdString();
    }
    ASSERT_TRUE(through);
    EXPECT_GT(failures, 0);
    EXPECT_EQ(o.table.columns(), 6);
    EXPECT_EQ(o.grid->cells().columnCount(), 6);
    EXPECT_EQ(second.said, QStringList({"columns"}));
    EXPECT_NE(o.table.stamp(), before);
    EXPECT_EQ(o.table.heading(1), QStringLiteral("second"));
    EXPECT_EQ(o.table.heading(5), QStringLiteral("5"));
    EXPECT_EQ(o.table.text(2, 1), QStringLiteral("2,1"));

    // A command that changed the count and put it back, ended without committing: the table has
    // its stamp back (its document is as it was) and the listener hears once.
    const uint64_t six = o.table.stamp();
    second.said.clear();
    {
        model::Transaction change(o.table);
        o.grid->table().setColumnCount(4);
        o.grid->table().setColumnCount(6);
    }
    EXPECT_EQ(o.table.stamp(), six);
    EXPECT_EQ(second.said, QStringList({"columns"}));
    o.table.removeListener(&second);
}

// The row-height refit of modes 0 and 1 is the table's operation: a second view hears it once.
// The heights are the document's, so a refit that changes one changes the document; one that
// finds nothing to fit leaves a saved document saved.
TEST(GridTableWrites, ARowHeightRefitIsHeardOnceAndChangesTheDocumentOnlyWhenAHeightDiffers)
{
    GridOwner o;
    o.fill(4, 2);
    o.grid->setRowHeightMode(1);
    o.grid->handLineHeight(17);
    o.table.setText(2, 1, QStringLiteral("a\rb\rc"));
    ColumnsHeard second;
    o.table.addListener(&second);
    const uint64_t before = o.table.stamp();
    o.grid->handLineHeight(20);
    EXPECT_EQ(o.table.rowHeight(2), 60);
    EXPECT_EQ(o.table.rowHeight(1), 20);
    EXPECT_EQ(second.said, QStringList({"cells"}));
    EXPECT_NE(o.table.stamp(), before);
    second.said.clear();
    const uint64_t fitted = o.table.stamp();
    o.grid->handLineHeight(20); // nothing to fit
    EXPECT_TRUE(second.said.isEmpty());
    EXPECT_EQ(o.table.stamp(), fitted);
    o.table.removeListener(&second);
}

} // namespace
