// What the grids' own roads tell the table's other listeners (the document, a second view): each
// row operation, an edit reaching its cell, a sort, a check mark and emptying the grid is heard
// once, as what it is; so is each change of the single-line grid's columns.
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
             o.grid->EditCell(1, 1);
             o.edit->setPlainText(QStringLiteral("typed"));
             o.grid->EditCell(-1, -1);
         },
         {"cells 1,1-1,1"}},
        {"an edit stored, the editor staying",
         [](GridOwner &o) {
             o.grid->EditCell(2, 0);
             o.edit->setPlainText(QStringLiteral("typed"));
             o.grid->storeEditor();
         },
         {"cells 2,0-2,0"}},
        // The row grows as the lines are typed, the text goes in when the editor closes.
        {"an edit growing its row",
         [](GridOwner &o) {
             o.grid->setRowHeightMode(1);
             o.grid->EditCell(1, 1);
             o.edit->setPlainText(QStringLiteral("one\ntwo\nthree"));
             o.grid->EditCell(-1, -1);
         },
         {"cells 1,0-1,2", "cells 1,1-1,1"}},
        {"an unchanged edit", [](GridOwner &o) {
             o.grid->EditCell(1, 1);
             o.grid->EditCell(-1, -1);
         },
         {}},
        {"a sort", [](GridOwner &o) {
             o.grid->setColumnSortDirection(0, -1);
             o.grid->setHeadingIndex(0);
         },
         {"permuted"}},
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
             b.EditCell(1, 1);
             QTest::keyClicks(b.ActiveCell(), QStringLiteral("x"));
             b.EditCell(-1, -1);
         },
         {"cells 1,1-1,1"}},
        {"an edit stored, the editor staying",
         [](SingleLineGridBase &b) {
             b.EditCell(2, 0);
             QTest::keyClicks(b.ActiveCell(), QStringLiteral("x"));
             b.storeEditor();
         },
         {"cells 2,0-2,0"}},
        {"a cell written", [](SingleLineGridBase &b) { b.setCell(0, 2, QStringLiteral("w")); }, {"cells 0,2-0,2"}},
        {"a check mark", [](SingleLineGridBase &b) { b.setCellCheck(0, 2, true); }, {"cells 0,2-0,2"}},
        {"a sort",
         [](SingleLineGridBase &b) {
             b.setColumnSortDirection(0, -1);
             b.setHeadingIndex(0);
         },
         {"permuted"}},
        {"every row deleted", [](SingleLineGridBase &b) { tablerows::removeAllRows(b); }, {"reset"}},
        {"columns added", [](SingleLineGridBase &b) { b.setColumnCount(5); }, {"columns"}},
        {"columns dropped", [](SingleLineGridBase &b) { b.setColumnCount(2); }, {"columns"}},
        {"the count it has", [](SingleLineGridBase &b) { b.setColumnCount(3); }, {}},
        {"a column of cells inserted", [](SingleLineGridBase &b) { b.insertColumnCells(0); }, {"columns"}},
        {"an insert stopped", [](SingleLineGridBase &b) { b.insertColumnCells(0, [](qint64, qint64) { return false; }); }, {}},
        {"a column of cells removed", [](SingleLineGridBase &b) { b.removeColumnCells(0); }, {"columns"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        model::RowTable table;
        QWidget host;
        host.resize(420, 220);
        auto *b = new SingleLineGridBase(table, &host);
        b->setGeometry(0, 0, 400, 200);
        b->setColumnCount(3);
        for (int r = 0; r < 3; ++r)
            tablerows::addRow(*b, QStringLiteral("r%1").arg(r));
        host.show();
        HeardChanges heard;
        b->table().addListener(&heard);
        k.run(*b);
        b->table().removeListener(&heard);
        EXPECT_EQ(heard.said, k.said);
        // The list box shows the columns its table has.
        EXPECT_EQ(b->ColumnCount(), table.columns());
        // The heights travel with the rows, one entry each.
        EXPECT_GE(b->table().heights().size(), b->ListCount());
    }
}
