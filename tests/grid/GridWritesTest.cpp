// What the grids' own roads tell the table's other listeners (the document, a second view): each
// row operation, an edit reaching its cell, a check mark and emptying the grid is heard once, as
// what it is; a grid made on a table, or following its column count, tells nothing.
#include "grid/SingleLineGridBase.h"
#include "grid/MultiLineGridWidgetOwner.h"
#include "support/HeardChanges.h"
#include "support/TableRows.h"

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::HeardChanges;

} // namespace

TEST(GridWrites, TheCanvasGridsRoadsAreEachHeardOnce)
{
    struct Case {
        const char *name;
        std::function<void(GridOwner &)> run;
        QStringList said;
    };
    const Case cases[] = {
        {"a row added", [](GridOwner &o) { tablerows::addRow(*o.grid, QStringLiteral("x")); }, {"inserted 4+1"}},
        {"rows added", [](GridOwner &o) { tablerows::appendRows(*o.grid, 3); }, {"inserted 4+3"}},
        {"a row inserted", [](GridOwner &o) { tablerows::insertRow(*o.grid, 1, QString()); }, {"inserted 1+1"}},
        {"a row removed", [](GridOwner &o) { tablerows::removeRow(*o.grid, 2); }, {"removed 2+1"}},
        {"an edit committed",
         [](GridOwner &o) {
             o.grid->editCell(1, 1);
             o.edit->setPlainText(QStringLiteral("typed"));
             o.grid->editCell(-1, -1);
         },
         {"cells 1,1-1,1"}},
        {"an edit stored, the editor staying",
         [](GridOwner &o) {
             o.grid->editCell(2, 0);
             o.edit->setPlainText(QStringLiteral("typed"));
             o.grid->storeEditor();
         },
         {"cells 2,0-2,0"}},
        // The row grows as the lines are typed, the text goes in when the editor closes.
        {"an edit growing its row",
         [](GridOwner &o) {
             o.grid->setRowHeightMode(1);
             o.grid->editCell(1, 1);
             o.edit->setPlainText(QStringLiteral("one\ntwo\nthree"));
             o.grid->editCell(-1, -1);
         },
         {"cells 1,0-1,2", "cells 1,1-1,1"}},
        {"an unchanged edit", [](GridOwner &o) {
             o.grid->editCell(1, 1);
             o.grid->editCell(-1, -1);
         },
         {}},
        {"every row deleted", [](GridOwner &o) { tablerows::removeAllRows(*o.grid); }, {"reset"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        GridOwner o;
        o.fill(4, 3);
        HeardChanges heard;
        o.grid->table().addListener(&heard);
        k.run(o);
        o.grid->table().removeListener(&heard);
        EXPECT_EQ(heard.said, k.said);
    }
}

TEST(GridWrites, TheSingleLineGridsRoadsAreEachHeardOnce)
{
    struct Case {
        const char *name;
        std::function<void(SingleLineGridBase &)> run;
        QStringList said;
    };
    const Case cases[] = {
        {"a row added", [](SingleLineGridBase &b) { tablerows::addRow(b, QStringLiteral("x")); }, {"inserted 3+1"}},
        {"a row inserted", [](SingleLineGridBase &b) { tablerows::insertRow(b, 1, QString()); }, {"inserted 1+1"}},
        {"a row removed", [](SingleLineGridBase &b) { tablerows::removeRow(b, 2); }, {"removed 2+1"}},
        {"an edit committed",
         [](SingleLineGridBase &b) {
             b.editCell(1, 1);
             QTest::keyClicks(b.activeCell(), QStringLiteral("x"));
             b.editCell(-1, -1);
         },
         {"cells 1,1-1,1"}},
        {"an edit stored, the editor staying",
         [](SingleLineGridBase &b) {
             b.editCell(2, 0);
             QTest::keyClicks(b.activeCell(), QStringLiteral("x"));
             b.storeEditor();
         },
         {"cells 2,0-2,0"}},
        {"a cell written", [](SingleLineGridBase &b) { b.setCell(0, 2, QStringLiteral("w")); }, {"cells 0,2-0,2"}},
        {"a check mark", [](SingleLineGridBase &b) { b.setCellCheck(0, 2, true); }, {"cells 0,2-0,2"}},
        {"every row deleted", [](SingleLineGridBase &b) { tablerows::removeAllRows(b); }, {"reset"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        model::RowTable table;
        QWidget host;
        host.resize(420, 220);
        auto *b = new SingleLineGridBase(table, &host);
        b->setGeometry(0, 0, 400, 200);
        b->table().setColumnCount(3);
        for (int r = 0; r < 3; ++r)
            tablerows::addRow(*b, QStringLiteral("r%1").arg(r));
        host.show();
        HeardChanges heard;
        b->table().addListener(&heard);
        k.run(*b);
        b->table().removeListener(&heard);
        EXPECT_EQ(heard.said, k.said);
        // The list box shows the columns its table has.
        EXPECT_EQ(b->columnCount(), table.columns());
        // The heights travel with the rows, one entry each.
        EXPECT_GE(b->table().heights().size(), b->listCount());
    }
}

TEST(GridWrites, AGridMadeOnATableOrFollowingItsColumnCountWritesNothing)
{
    // A view shows the table's columns: made on a table that has some (a second view), or told
    // of a new count, it adds nothing to what the table's other listeners hear.
    const auto check = [](model::TableModel &table, const std::function<QWidget *(QWidget &)> &make,
                          const std::function<int(QWidget *)> &columnsShown) {
        table.setColumnCount(4);
        QWidget host;
        HeardChanges heard;
        table.addListener(&heard);
        QWidget *grid = make(host);
        host.show();
        EXPECT_EQ(heard.take(), QStringList());
        EXPECT_EQ(columnsShown(grid), 4);
        for (const int n : {6, 2, 1}) {
            table.setColumnCount(n);
            EXPECT_EQ(heard.take(), QStringList({"columns"})) << n;
            EXPECT_EQ(columnsShown(grid), n);
        }
        delete grid;
        table.removeListener(&heard);
    };
    {
        SCOPED_TRACE("single-line");
        model::RowTable table;
        check(
            table, [&](QWidget &host) { return new SingleLineGridBase(table, &host); },
            [](QWidget *g) { return static_cast<SingleLineGridBase *>(g)->columnCount(); });
    }
    {
        SCOPED_TRACE("multi-line");
        model::ColumnTable table;
        check(
            table, [&](QWidget &host) { return new TestGrid(table, &host); },
            [](QWidget *g) {
                auto *grid = static_cast<TestGrid *>(g);
                return int(grid->columnWidths_.size()) == grid->columnCount() ? grid->columnCount() : -1;
            });
    }
}
