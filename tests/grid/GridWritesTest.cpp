// What the grids' own roads tell the table's other listeners (the document, a second view): each
// row operation, an edit reaching its cell, a check mark and emptying the grid is heard once, as
// what it is; a grid made on a table, or following any change of its document, writes nothing.
#include "commands/ColumnCommands.h"
#include "commands/RowCommands.h"
#include "grid/MultiLineGridWidget.h"
#include "grid/MultiLineGridWidgetOwner.h"
#include "grid/SingleLineGridWidget.h"
#include "grid/SingleLineGridWidget.h"
#include "model/DocumentSettings.h"
#include "model/TableDocument.h"
#include "support/HeardChanges.h"
#include "support/LookEdits.h"
#include "support/TableRows.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <typeinfo>

namespace {

using testsupport::HeardChanges;

// The table's stamp when it is first told of a change. Listening before a grid does, it is told
// first: a grid that wrote the table while following would move the stamp past it.
class StampWhenTold : public model::TableListener {
public:
    explicit StampWhenTold(const model::TableModel &t) : t_(t) {}
    std::optional<uint64_t> first;
    void cellsChanged(int, int, int, int) override { note(); }
    void rowsInserted(int, int) override { note(); }
    void rowsRemoved(int, int) override { note(); }
    void rowsPermuted(const model::RowOrder &) override { note(); }
    void columnsChanged(const model::ColumnMoves &) override { note(); }
    void reset() override { note(); }
    void looksChanged() override { note(); }

private:
    void note()
    {
        if (!first)
            first = t_.stamp();
    }
    const model::TableModel &t_;
};

// Either grid on a document of its kind, with an editor open on a text cell holding a text not
// stored yet.
struct EditedGrid {
    virtual ~EditedGrid() = default;
    virtual QString editorText() const = 0;
    virtual int editColumn() const = 0;
};

struct EditedSingle : EditedGrid {
    SingleLineGridWidget *g;
    EditedSingle(model::TableDocument &d, QWidget &host, int r, int c) : g(new SingleLineGridWidget(d, &host))
    {
        g->setGeometry(0, 0, 400, 200);
        g->columnLayout().applyLooksAndRedraw();
        g->editCell(r, c);
        g->activeCell()->setText(QStringLiteral("typed"));
    }
    QString editorText() const override { return g->editorOpen() ? g->activeCell()->text() : QString(); }
    int editColumn() const override { return g->editColumn(); }
};

struct EditedMulti : EditedGrid {
    MultiLineGridWidget *g;
    EditedMulti(model::TableDocument &d, QWidget &host, int r, int c) : g(new MultiLineGridWidget(d, &host))
    {
        g->setGeometry(0, 0, 400, 200);
        g->setEditor(new QPlainTextEdit(&host));
        g->open();
        view().columnLayout().applyLooksAndRedraw();
        view().editCell(r, c);
        g->editor()->setPlainText(QStringLiteral("typed"));
    }
    QString editorText() const override { return view().editRow() >= 0 ? g->editor()->toPlainText() : QString(); }
    int editColumn() const override { return view().editColumn(); }
    GridView &view() const { return *g; }
};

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
             o.grid->storeEdit();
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
        std::function<void(SingleLineGridWidget &)> run;
        QStringList said;
    };
    const Case cases[] = {
        {"a row added", [](SingleLineGridWidget &b) { tablerows::addRow(b, QStringLiteral("x")); }, {"inserted 3+1"}},
        {"a row inserted", [](SingleLineGridWidget &b) { tablerows::insertRow(b, 1, QString()); }, {"inserted 1+1"}},
        {"a row removed", [](SingleLineGridWidget &b) { tablerows::removeRow(b, 2); }, {"removed 2+1"}},
        {"an edit committed",
         [](SingleLineGridWidget &b) {
             b.editCell(1, 1);
             QTest::keyClicks(b.activeCell(), QStringLiteral("x"));
             b.editCell(-1, -1);
         },
         {"cells 1,1-1,1"}},
        {"an edit stored, the editor staying",
         [](SingleLineGridWidget &b) {
             b.editCell(2, 0);
             QTest::keyClicks(b.activeCell(), QStringLiteral("x"));
             static_cast<ColumnLayoutGrid &>(b).storeEdit();
         },
         {"cells 2,0-2,0"}},
        {"a cell written", [](SingleLineGridWidget &b) { b.cells().setCell(0, 2, QStringLiteral("w")); }, {"cells 0,2-0,2"}},
        {"a check mark", [](SingleLineGridWidget &b) { b.cells().setCellCheck(0, 2, true); }, {"cells 0,2-0,2"}},
        {"every row deleted", [](SingleLineGridWidget &b) { tablerows::removeAllRows(b); }, {"reset"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        model::TableDocument document(std::make_unique<model::RowTable>());
        const model::TableModel &table = document.table();
        QWidget host;
        host.resize(420, 220);
        auto *b = new SingleLineGridWidget(document, &host);
        b->setGeometry(0, 0, 400, 200);
        b->cells().table().setColumnCount(3);
        for (int r = 0; r < 3; ++r)
            tablerows::addRow(*b, QStringLiteral("r%1").arg(r));
        host.show();
        HeardChanges heard;
        b->cells().table().addListener(&heard);
        k.run(*b);
        b->cells().table().removeListener(&heard);
        EXPECT_EQ(heard.said, k.said);
        // The list box shows the columns its table has.
        EXPECT_EQ(b->geometry().columnCount(), table.columns());
        // The heights travel with the rows, one entry each.
        EXPECT_GE(b->cells().table().heights().size(), b->cells().rowCount());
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
        model::TableDocument document(std::make_unique<model::RowTable>());
        check(
            document.table(), [&](QWidget &host) { return new SingleLineGridWidget(document, &host); },
            [](QWidget *g) { return static_cast<SingleLineGridWidget *>(g)->geometry().columnCount(); });
    }
    {
        SCOPED_TRACE("multi-line");
        model::TableDocument document(std::make_unique<model::ColumnTable>());
        check(
            document.table(), [&](QWidget &host) { return new TestGrid(document, &host); },
            [](QWidget *g) {
                auto *grid = static_cast<TestGrid *>(g);
                return int(grid->geometry().laidOutWidths().size()) == grid->cells().columnCount() ? grid->cells().columnCount() : -1;
            });
    }
}

// Whatever changes in its document (looks, settings, rows, columns, cells), a grid follows by
// drawing what it derives: the table holds what it held after the change, its stamp too, and an
// open editor keeps what was typed in it, unstored.
TEST(GridWrites, FollowingAChangeOfItsDocumentNeverWritesTheTable)
{
    struct Step {
        const char *name;
        std::function<void(model::TableDocument &)> run;
    };
    const Step steps[] = {
        {"the columns' looks",
         [](model::TableDocument &d) {
             editLooks(d.table(), [](model::ColumnLooks &l) {
                 l.kind[1] = model::ColumnKind::CheckBox;
                 l.align[0] = model::CellAlign::DecimalPoint;
                 l.decimals[0] = 2;
                 l.bold[2] = true;
             });
         }},
        {"a column inserted", [](model::TableDocument &d) { commands::insertColumn(d.table(), 1, QString(), 70); }},
        {"rows added", [](model::TableDocument &d) { commands::appendRows(d.table(), 3, 17); }},
        {"a row inserted", [](model::TableDocument &d) { commands::insertRow(d.table(), 1, 17); }},
        {"the rows sorted",
         [](model::TableDocument &d) {
             std::vector<int> order(size_t(d.table().rows()));
             std::iota(order.rbegin(), order.rend(), 0);
             d.table().permuteRows(order);
         }},
        {"a cell written", [](model::TableDocument &d) { d.table().setText(2, 0, QStringLiteral("w")); }},
        {"the border codes",
         [](model::TableDocument &d) {
             d.editSettings([](DocumentSettings &s) {
                 s.setVerticalBorder(3);
                 s.setHorizontalBorder(2);
             });
         }},
        {"the font", [](model::TableDocument &d) { d.editSettings([](DocumentSettings &s) { s.setFontSize(16); }); }},
        {"a column removed", [](model::TableDocument &d) { commands::removeColumn(d.table(), 0); }},
        {"the column count", [](model::TableDocument &d) { d.table().setColumnCount(6); }},
    };
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single ? "single-line" : "multi-line");
        model::TableDocument doc(single ? std::unique_ptr<model::TableModel>(std::make_unique<model::RowTable>())
                                        : std::unique_ptr<model::TableModel>(std::make_unique<model::ColumnTable>()));
        model::TableModel &t = doc.table();
        commands::addColumns(t, 3, 80);
        commands::appendRows(t, 4, 17);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                t.setText(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
        StampWhenTold probe(t);
        t.addListener(&probe);
        {
            QWidget host;
            host.resize(420, 220);
            std::unique_ptr<EditedGrid> grid;
            if (single)
                grid = std::make_unique<EditedSingle>(doc, host, 0, 2);
            else
                grid = std::make_unique<EditedMulti>(doc, host, 0, 2);
            host.show();
            for (const Step &step : steps) {
                SCOPED_TRACE(step.name);
                probe.first.reset();
                step.run(doc);
                ASSERT_TRUE(probe.first.has_value());
                EXPECT_EQ(t.stamp(), *probe.first);
                EXPECT_EQ(grid->editorText(), QStringLiteral("typed"));
            }
            // The edited cell went with its row (last after the reversal of eight) and its column
            // (one in at 1, one out at 0), and holds what it held.
            EXPECT_EQ(grid->editColumn(), 2);
            EXPECT_EQ(t.text(7, 2), QStringLiteral("0,2"));
        }
        t.removeListener(&probe);
    }
}

// A grid is made on the document's table as the stores it draws from: a document whose table is
// kept the other way round makes no grid, rather than one reading the wrong stores.
TEST(GridKinds, AGridOnATableOfTheOtherKindIsNotMade)
{
    QWidget host;
    model::TableDocument byRows(std::make_unique<model::RowTable>());
    model::TableDocument byColumns(std::make_unique<model::ColumnTable>());
    EXPECT_THROW(new MultiLineGridWidget(byRows, &host), std::bad_cast);
    EXPECT_THROW(new SingleLineGridWidget(byColumns, &host), std::bad_cast);
}
