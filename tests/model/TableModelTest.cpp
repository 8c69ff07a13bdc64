// The table model of both kinds against a plain table: cells, check marks, headings, row heights
// and column looks through every row and column operation, and what listeners are told.
// Also what the row heights cost in a table.
#include "model/AllocationFault.h"
#include "support/LookEdits.h"
#include "model/ColumnTable.h"
#include "model/RowHeightList.h"
#include "model/RowStore.h"
#include "model/RowTable.h"
#include "support/HeardChanges.h"
#include "model/TableMoves.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <random>

namespace {

// What a table should hold, kept the plainest way.
struct Plain {
    std::vector<std::vector<QString>> text; // [row][column]
    std::vector<std::vector<bool>> check;
    std::vector<int> height;
    QStringList headings;
    std::vector<int32_t> widths;
    int cols = 0;
};

void expectSame(const model::TableModel &t, const Plain &p, const char *step)
{
    SCOPED_TRACE(step);
    ASSERT_EQ(t.rows(), int(p.text.size()));
    ASSERT_EQ(t.columns(), p.cols);
    for (int c = 0; c < p.cols; ++c) {
        EXPECT_EQ(t.heading(c), p.headings.value(c)) << c;
        EXPECT_EQ(t.looks().width.value(c), p.widths[size_t(c)]) << c;
    }
    std::vector<model::CellView> views(size_t(p.cols));
    for (int r = 0; r < t.rows(); ++r) {
        EXPECT_EQ(t.rowHeight(r), p.height[size_t(r)]) << r;
        for (int c = 0; c < p.cols; ++c) {
            EXPECT_EQ(t.text(r, c), p.text[size_t(r)][size_t(c)]) << r << "," << c;
            EXPECT_EQ(t.check(r, c), p.check[size_t(r)][size_t(c)]) << r << "," << c;
        }
        // The row read at one call, whole or from its last column: each cell as textView gives
        // it, in the same form.
        for (int from : {0, std::max(p.cols - 1, 0)}) {
            t.rowTextViews(r, from, views.data());
            for (int c = from; c < p.cols; ++c) {
                const model::CellView v = views[size_t(c - from)], one = t.textView(r, c);
                EXPECT_TRUE(v == one && v.form() == one.form()) << r << "," << c << " from " << from;
            }
        }
    }
    // A column's cells read many rows at a call, in another order than the table's and some
    // rows twice (a sort's ties): each as textView gives it, in the same form.
    std::vector<int> rows;
    for (int r = t.rows() - 1; r >= 0; r -= 2)
        rows.push_back(r);
    for (int r = 0; r < t.rows(); r += 3)
        rows.insert(rows.end(), {r, r});
    std::vector<model::CellView> many(rows.size());
    for (int c = 0; c < p.cols; ++c) {
        t.textViews(rows.data(), rows.size(), c, many.data());
        for (size_t k = 0; k < rows.size(); ++k) {
            const model::CellView one = t.textView(rows[k], c);
            EXPECT_TRUE(many[k] == one && many[k].form() == one.form()) << rows[k] << "," << c << " among many";
        }
    }
}

// A kind of table, made fresh by its function; named for the test's name and its report.
struct Make {
    const char *name;
    std::function<std::unique_ptr<model::TableModel>()> make;
    std::unique_ptr<model::TableModel> operator()() const { return make(); }
};

class TableModelKinds : public testing::TestWithParam<Make> {};

std::unique_ptr<model::TableModel> threeColumns(const Make &make, Plain &p)
{
    auto t = make();
    t->setColumnCount(3);
    editLooks(*t, [&](model::ColumnLooks &edit) { edit = model::ColumnLooks{}; });
    editLooks(*t, [](model::ColumnLooks &edit) { edit.resizeStyles(0); });
    editLooks(*t, [&](model::ColumnLooks &edit) { edit.width.clear(); });
    for (int c = 0; c < 3; ++c) {
        editLooks(*t, [c](model::ColumnLooks &edit) { edit.appendDefault(100 + c); });
        p.widths.push_back(100 + c);
        p.headings.append(QString::number(c));
    }
    p.cols = 3;
    return t;
}

TEST_P(TableModelKinds, EveryOperationReadsBackAsAPlainTable)
{
    Plain p;
    auto t = threeColumns(GetParam(), p);
    std::mt19937 rnd(7);
    const auto pick = [&](int n) { return int(rnd() % unsigned(n)); };
    for (int step = 0; step < 400; ++step) {
        const int rows = t->rows();
        switch (pick(9)) {
        case 0: { // rows inserted
            const int at = pick(rows + 1), n = 1 + pick(3), h = 10 + pick(20);
            t->insertRows(at, n, h);
            for (int i = 0; i < n; ++i) {
                p.text.insert(p.text.begin() + at, std::vector<QString>(size_t(p.cols)));
                p.check.insert(p.check.begin() + at, std::vector<bool>(size_t(p.cols)));
                p.height.insert(p.height.begin() + at, h);
            }
            break;
        }
        case 1: { // rows removed
            if (rows == 0)
                break;
            const int at = pick(rows), n = 1 + pick(2);
            t->removeRows(at, n);
            const int gone = std::min(n, rows - at);
            p.text.erase(p.text.begin() + at, p.text.begin() + at + gone);
            p.check.erase(p.check.begin() + at, p.check.begin() + at + gone);
            p.height.erase(p.height.begin() + at, p.height.begin() + at + gone);
            break;
        }
        case 2: { // rows permuted
            std::vector<int> order(static_cast<size_t>(rows));
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), rnd);
            t->permuteRows(order);
            const Plain was = p;
            for (int r = 0; r < rows; ++r) {
                p.text[size_t(r)] = was.text[size_t(order[size_t(r)])];
                p.check[size_t(r)] = was.check[size_t(order[size_t(r)])];
                p.height[size_t(r)] = was.height[size_t(order[size_t(r)])];
            }
            break;
        }
        case 3:
        case 4: { // texts and check marks, including a text taken from the table itself
            if (rows == 0)
                break;
            const int r = pick(rows), c = pick(p.cols);
            const int r2 = pick(rows), c2 = pick(p.cols);
            const QString own = t->text(r2, c2);
            const QString t1 = pick(2) ? own + QStringLiteral("漢") : QString::number(step);
            t->setText(r, c, t1);
            p.text[size_t(r)][size_t(c)] = t1;
            const bool on = pick(2);
            t->setCheck(r2, c2, on);
            p.check[size_t(r2)][size_t(c2)] = on;
            break;
        }
        case 5: { // a column inserted
            const int at = pick(p.cols + 1), w = 50 + pick(50);
            t->insertColumn(at, w);
            for (auto &row : p.text)
                row.insert(row.begin() + at, QString());
            for (auto &row : p.check)
                row.insert(row.begin() + at, false);
            p.headings.insert(at, QString::number(at));
            p.widths.insert(p.widths.begin() + at, w);
            ++p.cols;
            break;
        }
        case 6: { // a column removed (never the last ones: a single-line table keeps one)
            if (p.cols < 4)
                break;
            const int at = pick(p.cols);
            t->removeColumn(at);
            for (auto &row : p.text)
                row.erase(row.begin() + at);
            for (auto &row : p.check)
                row.erase(row.begin() + at);
            p.headings.removeAt(at);
            p.widths.erase(p.widths.begin() + at);
            --p.cols;
            break;
        }
        case 7: { // a column moved
            const int from = pick(p.cols), to = pick(p.cols);
            t->moveColumn(from, to);
            const auto mv = [&](auto &v) {
                auto x = v[size_t(from)];
                v.erase(v.begin() + from);
                v.insert(v.begin() + to, x);
            };
            for (auto &row : p.text)
                mv(row);
            for (auto &row : p.check) {
                const bool x = row[size_t(from)];
                row.erase(row.begin() + from);
                row.insert(row.begin() + to, x);
            }
            p.headings.move(from, to);
            mv(p.widths);
            break;
        }
        case 8: { // a heading and a row height
            const int c = pick(p.cols);
            t->setHeading(c, QStringLiteral("h%1").arg(step));
            p.headings[c] = QStringLiteral("h%1").arg(step);
            if (rows > 0) {
                const int r = pick(rows);
                t->setRowHeight(r, 40 + step);
                p.height[size_t(r)] = 40 + step;
            }
            break;
        }
        }
        expectSame(*t, p, "after a step");
        if (testing::Test::HasFailure())
            return;
    }
    // The walk reached a table of some size, not an empty one throughout.
    EXPECT_GT(t->rows(), 5);
    EXPECT_GE(t->columns(), 3);
}

TEST_P(TableModelKinds, OutsideTheTableReadsEmptyAndDropsWrites)
{
    Plain p;
    auto t = threeColumns(GetParam(), p);
    t->insertRows(0, 2, 17);
    for (const auto &[r, c] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {2, 0}, {0, 3}, {99, 99}}) {
        t->setText(r, c, u"x");
        t->setCheck(r, c, true);
        EXPECT_EQ(t->text(r, c), QString());
        EXPECT_FALSE(t->check(r, c));
    }
    t->removeRows(2, 1);
    t->removeRows(-1, 1);
    t->permuteRows({0}); // not a permutation of two rows
    t->permuteColumns({0, 0, 1});
    t->insertColumn(4, 10);
    t->removeColumn(3);
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->columns(), 3);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(t->text(r, c).isEmpty() && !t->check(r, c));
    // A row outside the table read at one call: empty views.
    t->setText(0, 1, u"x");
    for (int r : {-1, 2}) {
        std::vector<model::CellView> views(3, model::CellView(QStringView(u"old")));
        t->rowTextViews(r, 0, views.data());
        for (const model::CellView &v : views)
            EXPECT_TRUE(v.isEmpty()) << r;
    }
}

TEST_P(TableModelKinds, BulkAppendFillsTheGivenColumnsAndLeavesTheRestEmpty)
{
    Plain p;
    auto t = threeColumns(GetParam(), p);
    t->insertRows(0, 1, 5);
    t->setText(0, 2, u"kept");
    const QString a = QStringLiteral("a"), b = QStringLiteral("b\rline"), c = QStringLiteral("漢字"), d;
    const QStringView texts[] = {a, b, c, d};
    t->appendRows(texts, 2, 2, 21);
    ASSERT_EQ(t->rows(), 3);
    EXPECT_EQ(t->text(0, 2), QStringLiteral("kept"));
    EXPECT_EQ(t->text(1, 0), a);
    EXPECT_EQ(t->text(1, 1), b);
    EXPECT_EQ(t->text(2, 0), c);
    EXPECT_EQ(t->text(2, 1), QString());
    EXPECT_EQ(t->text(1, 2), QString());
    EXPECT_EQ(t->rowHeight(0), 5);
    EXPECT_EQ(t->rowHeight(1), 21);
    EXPECT_EQ(t->rowHeight(2), 21);
}

TEST_P(TableModelKinds, CellsMoveWithTheirColumnOnARemoval)
{
    // The cells move with their column; the vacated last place is left clean, so a column added
    // there later shows none of the old cells.
    Plain p;
    auto t = threeColumns(GetParam(), p);
    t->insertRows(0, 1, 17);
    t->setText(0, 2, u"z");
    t->removeColumn(0);
    EXPECT_EQ(t->text(0, 1), QStringLiteral("z"));
    t->insertColumn(2, 80);
    EXPECT_EQ(t->text(0, 2), QString());
    EXPECT_EQ(t->heading(2), QStringLiteral("2"));
}

using Log = testsupport::HeardChanges;

TEST_P(TableModelKinds, ListenersHearWhatChangedAndNothingOfDroppedWrites)
{
    Plain p;
    auto t = threeColumns(GetParam(), p);
    Log log;
    t->addListener(&log);
    t->addListener(&log); // once is enough
    t->insertRows(5, 2, 17); // clamped to the end
    t->setText(1, 2, u"x");
    t->setText(9, 0, u"dropped");
    t->setCheck(0, 1, true);
    t->removeRows(0, 5);     // held to the rows there are
    const QStringView row[] = {u"a"};
    t->appendRows(row, 1, 1, 17);
    t->permuteRows({0});
    t->moveColumn(0, 2);
    t->clearRows();
    t->removeListener(&log);
    t->setText(0, 0, u"unheard");
    EXPECT_EQ(log.said, QStringList({"inserted 0+2", "cells 1,2-1,2", "cells 0,1-0,1", "removed 0+2",
                                     "inserted 0+1", "permuted", "columns", "reset"}));
}

// A listener that keeps positions learns where each row and column went: the rows' new order
// and where each column of before stands now (-1: gone), alone or at a batch's close.
struct HeardMoves : model::TableListener {
    QStringList said;
    int columnsBefore = 3;
    void rowsPermuted(const model::RowOrder &order) override
    {
        QStringList to;
        for (int r = 0; r < order.rows(); ++r)
            to << QString::number(order.newRow(r));
        said << QStringLiteral("rows ") + to.join(QLatin1Char(','));
    }
    void columnsChanged(const model::ColumnMoves &moves) override
    {
        QStringList to;
        for (int c = 0; c < columnsBefore; ++c)
            to << QString::number(moves.newColumn(c));
        said << QStringLiteral("columns ") + to.join(QLatin1Char(','));
    }
    void reset() override { said << QStringLiteral("reset"); }
};

TEST_P(TableModelKinds, ListenersHearWhereEachRowAndColumnWent)
{
    struct Case {
        const char *name;
        std::function<void(model::TableModel &)> run;
        const char *said;
        bool batchOnly = false; // more than one change, heard as one at the batch's close
    };
    const Case cases[] = {
        {"a sort", [](model::TableModel &t) { t.permuteRows({2, 0, 3, 1}); }, "rows 1,3,0,2"},
        {"a heading", [](model::TableModel &t) { t.setHeading(1, QStringLiteral("h")); }, "columns 0,1,2"},
        {"a column inserted", [](model::TableModel &t) { t.insertColumn(1, 40); }, "columns 0,2,3"},
        {"a column removed", [](model::TableModel &t) { t.removeColumn(1); }, "columns 0,-1,1"},
        {"a column moved", [](model::TableModel &t) { t.moveColumn(0, 2); }, "columns 2,0,1"},
        {"fewer columns", [](model::TableModel &t) { t.setColumnCount(2); }, "columns 0,1,-1"},
        {"cells moved for a column, then one removed",
         [](model::TableModel &t) {
             t.insertColumnCells(1);
             t.removeColumnCells(0);
         },
         "columns -1,1,2", true},
    };
    for (const bool batched : {false, true}) {
        for (const Case &k : cases) {
            if (k.batchOnly && !batched)
                continue;
            SCOPED_TRACE(std::string(k.name) + (batched ? " in a batch" : ""));
            Plain p;
            auto t = threeColumns(GetParam(), p);
            t->insertRows(0, 4, 17);
            HeardMoves heard;
            t->addListener(&heard);
            {
                std::optional<model::TableModel::Batch> batch;
                if (batched)
                    batch.emplace(*t);
                k.run(*t);
            }
            EXPECT_EQ(heard.said, QStringList({QString::fromUtf8(k.said)}));
            t->removeListener(&heard);
        }
    }
    // A sort taken back in one batch (a cancelled command) is no one order: everything changed.
    Plain p;
    auto t = threeColumns(GetParam(), p);
    t->insertRows(0, 4, 17);
    HeardMoves heard;
    t->addListener(&heard);
    {
        const model::TableModel::Batch batch(*t);
        t->permuteRows({2, 0, 3, 1});
        t->permuteRows({1, 3, 0, 2});
    }
    EXPECT_EQ(heard.said, QStringList({"reset"}));
    t->removeListener(&heard);
}

TEST_P(TableModelKinds, ALoadedTableTakenWholeKeepsItsListenersAndTellsThemOnce)
{
    // Filled on the bulk road apart from anything that shows it, then taken by a table that is
    // being listened to.
    auto loaded = GetParam()();
    loaded->setColumnCount(3);
    loaded->setHeading(1, QStringLiteral("名前"));
    editLooks(*loaded, [](model::ColumnLooks &edit) { edit.resizeStyles(3); });
    editLooks(*loaded, [&](model::ColumnLooks &edit) { edit.width = {40, 50, 60}; });
    loaded->beginLoad({20, 21, 22});
    const QStringView row0[] = {u"a", u"", u"c"}, row2[] = {u"x", u"y"};
    loaded->loadRow(0, row0, 3);
    loaded->loadRow(2, row2, 2);
    loaded->setCheck(1, 1, true);

    auto shown = GetParam()();
    const QStringView old[] = {u"old"};
    shown->appendRows(old, 1, 1, 5);
    Log log;
    shown->addListener(&log);
    shown->takeContent(std::move(*loaded));

    EXPECT_EQ(log.said, QStringList({"reset"}));
    ASSERT_EQ(shown->rows(), 3);
    ASSERT_EQ(shown->columns(), 3);
    EXPECT_EQ(shown->text(0, 0), QStringLiteral("a"));
    EXPECT_EQ(shown->text(0, 2), QStringLiteral("c"));
    EXPECT_EQ(shown->text(1, 0), QString());
    EXPECT_EQ(shown->text(2, 1), QStringLiteral("y"));
    EXPECT_EQ(shown->text(2, 2), QString());
    EXPECT_TRUE(shown->check(1, 1));
    EXPECT_FALSE(shown->check(0, 1));
    EXPECT_EQ(shown->rowHeight(2), 22);
    EXPECT_EQ(shown->heading(1), QStringLiteral("名前"));
    EXPECT_EQ(shown->looks().width, QList<int32_t>({40, 50, 60}));
    EXPECT_EQ(loaded->rows(), 0);
    shown->setText(0, 0, u"heard");
    EXPECT_EQ(log.said.size(), 2);
    shown->removeListener(&log);
}

TEST_P(TableModelKinds, ABatchIsToldOnceWhenItCloses)
{
    Plain p;
    auto t = threeColumns(GetParam(), p);
    t->insertRows(0, 4, 17);
    Log log;
    t->addListener(&log);
    {
        const model::TableModel::Batch outer(*t);
        t->setText(1, 2, u"a");
        {
            const model::TableModel::Batch inner(*t);
            t->setCheck(3, 0, true);
        }
        EXPECT_TRUE(log.said.isEmpty()); // nothing until the outer batch closes
        t->setText(2, 1, u"b");
    }
    {
        const model::TableModel::Batch batch(*t);
        t->setText(0, 0, u"c");
        t->removeRows(0, 1);
    }
    {
        const model::TableModel::Batch batch(*t); // nothing changed: nothing told
        t->setText(99, 0, u"dropped");
    }
    t->removeListener(&log);
    EXPECT_EQ(log.said, QStringList({"cells 1,0-3,2", "reset"}));
}

TEST_P(TableModelKinds, ALooksChangeIsToldOnceAfterTheRestOfItsBatch)
{
    Plain p;
    auto t = threeColumns(GetParam(), p);
    t->insertRows(0, 2, 17);
    Log log;
    t->addListener(&log);
    t->setColumnLooks(t->looks());
    {
        const model::TableModel::Batch batch(*t);
        t->setColumnLooks(t->looks());
        t->setText(1, 1, u"a");
        t->setColumnLooks(t->looks());
        EXPECT_EQ(log.said, QStringList({"looks"}));
    }
    {
        const model::TableModel::Batch batch(*t);
        t->setColumnLooks(t->looks());
        t->insertColumn(0, 50);
    }
    t->removeListener(&log);
    EXPECT_EQ(log.said, QStringList({"looks", "cells 1,1-1,1", "looks", "columns", "looks"}));
}

// The grids' commands each open a batch; a listener hears one change per command, as itself when
// it is of one kind: an edit that grows its row, a row insert, a sort, a column command.
TEST_P(TableModelKinds, ABatchOfOneKindOfChangeIsToldAsThatChange)
{
    struct Case {
        const char *name;
        std::function<void(model::TableModel &)> run;
        QStringList said;
    };
    const Case cases[] = {
        {"an edit growing its row",
         [](model::TableModel &t) {
             t.setText(1, 1, u"a\rb");
             t.setRowHeight(1, 40);
         },
         {"cells 1,0-1,2"}},
        {"a row inserted", [](model::TableModel &t) { t.insertRows(1, 1, 17); }, {"inserted 1+1"}},
        {"rows added one by one",
         [](model::TableModel &t) {
             for (int i = 0; i < 3; ++i)
                 t.insertRows(t.rows(), 1, 17);
         },
         {"inserted 4+3"}},
        {"a row removed", [](model::TableModel &t) { t.removeRows(2, 1); }, {"removed 2+1"}},
        {"a sort", [](model::TableModel &t) { t.permuteRows({3, 2, 1, 0}); }, {"permuted"}},
        {"a column inserted with its headings",
         [](model::TableModel &t) {
             t.permuteColumnCells({0, -1, 1});
             t.setHeading(2, QStringLiteral("1"));
             t.setHeading(1, QStringLiteral("new"));
             t.setColumnLooks(t.looks());
         },
         {"columns", "looks"}},
        {"a row inserted with a text", [](model::TableModel &t) {
             t.insertRows(0, 1, 17);
             t.setText(0, 0, u"x");
         },
         {"inserted 0+1"}},
        {"a text, then a row inserted above it", [](model::TableModel &t) {
             t.setText(1, 0, u"x");
             t.insertRows(1, 1, 17);
         },
         {"reset"}},
        {"a row inserted and a text elsewhere", [](model::TableModel &t) {
             t.insertRows(0, 1, 17);
             t.setText(3, 0, u"x");
         },
         {"reset"}},
        {"rows and columns", [](model::TableModel &t) {
             t.insertRows(0, 1, 17);
             t.setHeading(0, QStringLiteral("h"));
         },
         {"reset"}},
        {"two row changes", [](model::TableModel &t) {
             t.insertRows(0, 1, 17);
             t.removeRows(3, 1);
         },
         {"reset"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Plain p;
        auto t = threeColumns(GetParam(), p);
        t->insertRows(0, 4, 17);
        Log log;
        t->addListener(&log);
        {
            const model::TableModel::Batch batch(*t);
            k.run(*t);
        }
        t->removeListener(&log);
        EXPECT_EQ(log.said, k.said);
    }
}

// The column commands' cell roads: what each leaves and that each is told once, as what it is.
TEST_P(TableModelKinds, TheColumnRoadsOfTheCommandsAreEachToldOnce)
{
    const auto stop = [](qint64, qint64) { return false; };
    struct Case {
        const char *name;
        std::function<void(model::TableModel &)> run;
        const char *cells; // the rows' texts (a mark as "+"), rows apart by "|"
        const char *headings;
        const char *widths;
        QStringList said;
    };
    const Case cases[] = {
        {"texts cleared", [](model::TableModel &t) { t.clearColumn(1, model::TableModel::ColumnPart::Texts); }, "a0,+,a2|b0,,b2|c0,+,c2", "0,h1,2", "100,101,102", {"cells 0,1-2,1"}},
        {"marks cleared", [](model::TableModel &t) { t.clearColumn(1, model::TableModel::ColumnPart::Marks); }, "a0,a1,a2|b0,b1,b2|c0,c1,c2", "0,h1,2", "100,101,102", {"cells 0,1-2,1"}},
        {"an empty column cleared",
         [](model::TableModel &t) {
             t.clearColumn(2, model::TableModel::ColumnPart::Marks);
         },
         "a0,+a1,a2|b0,b1,b2|c0,+c1,c2",
         "0,h1,2",
         "100,101,102",
         {}},
        {"cells inserted", [](model::TableModel &t) { EXPECT_TRUE(t.insertColumnCells(1)); }, "a0,,+a1,a2|b0,,b1,b2|c0,,+c1,c2", "0,h1,2,3", "100,101,102", {"columns"}},
        {"cells appended", [](model::TableModel &t) { EXPECT_TRUE(t.insertColumnCells(3)); }, "a0,+a1,a2,|b0,b1,b2,|c0,+c1,c2,", "0,h1,2,3", "100,101,102", {"columns"}},
        {"an insert stopped", [stop](model::TableModel &t) { EXPECT_FALSE(t.insertColumnCells(1, stop)); }, "a0,+a1,a2|b0,b1,b2|c0,+c1,c2", "0,h1,2", "100,101,102", {}},
        {"cells removed", [](model::TableModel &t) { t.removeColumnCells(0); }, "+a1,a2|b1,b2|+c1,c2", "0,h1", "100,101,102", {"columns"}},
        {"a column moved", [](model::TableModel &t) { t.moveColumn(1, 2); }, "a0,a2,+a1|b0,b2,b1|c0,c2,+c1", "0,2,h1", "100,102,101", {"columns"}},
        {"columns reordered", [](model::TableModel &t) { t.permuteColumns({2, 0, 1}); }, "a2,a0,+a1|b2,b0,b1|c2,c0,+c1", "2,0,h1", "102,100,101", {"columns"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Plain p;
        auto t = threeColumns(GetParam(), p);
        t->insertRows(0, 3, 17);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                t->setText(r, c, QString(QChar(u'a' + r)) + QString::number(c));
        t->setCheck(0, 1, true);
        t->setCheck(2, 1, true);
        t->setHeading(1, QStringLiteral("h1"));
        Log log;
        t->addListener(&log);
        k.run(*t);
        t->removeListener(&log);
        QStringList rows, headings, widths;
        for (int r = 0; r < t->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < t->columns(); ++c)
                cells << (t->check(r, c) ? QStringLiteral("+") : QString()) + t->text(r, c);
            rows << cells.join(u',');
        }
        for (int c = 0; c < t->columns(); ++c)
            headings << t->heading(c);
        for (const int32_t w : t->looks().width)
            widths << QString::number(w);
        EXPECT_EQ(rows.join(u'|'), QString::fromUtf8(k.cells));
        EXPECT_EQ(headings.join(u','), QString::fromUtf8(k.headings));
        EXPECT_EQ(widths.join(u','), QString::fromUtf8(k.widths));
        EXPECT_EQ(log.said, k.said);
    }
}

// Memory running out at any point of clearing a column puts back what went; the listeners hear
// of the put-back with the rest, or of nothing when nothing changed.
TEST_P(TableModelKinds, AColumnIsClearedWholeOrNotAtAllWhenMemoryRunsOut)
{
    for (const auto part : {model::TableModel::ColumnPart::Texts, model::TableModel::ColumnPart::Marks}) {
        bool finished = false;
        for (int passing = 0; passing < 200 && !finished; ++passing) {
            SCOPED_TRACE(passing);
            Plain p;
            auto t = threeColumns(GetParam(), p);
            t->insertRows(0, 40, 17);
            for (int r = 0; r < 40; ++r) {
                t->setText(r, 1, QStringLiteral("text %1 漢字").arg(r));
                t->setCheck(r, 1, r % 3 == 0);
            }
            const auto column = [&t] {
                QStringList out;
                for (int r = 0; r < t->rows(); ++r)
                    out << (t->check(r, 1) ? QStringLiteral("+") : QString()) + t->text(r, 1);
                return out;
            };
            const QStringList before = column();
            model::testing::failAllocationAt(passing);
            bool failed = false;
            try {
                t->clearColumn(1, part);
            } catch (const std::bad_alloc &) {
                failed = true;
            }
            model::testing::failAllocationAt(-1);
            if (failed) {
                EXPECT_EQ(column(), before);
                continue;
            }
            finished = true;
            for (int r = 0; r < 40; ++r) {
                EXPECT_EQ(t->text(r, 1).isEmpty(), part == model::TableModel::ColumnPart::Texts) << r;
                EXPECT_EQ(t->check(r, 1), part == model::TableModel::ColumnPart::Texts && r % 3 == 0) << r;
            }
        }
        EXPECT_TRUE(finished) << "the clearing never went through";
    }
}

TEST_P(TableModelKinds, EmptiedOfAMillionRowsItKeepsNoRoomForThem)
{
    Plain p;
    auto t = threeColumns(GetParam(), p);
    const size_t empty = t->bytes();
    const QStringView texts[3] = {u"東京都", u"12345", u"備考"};
    for (int r = 0; r < 1000; ++r)
        t->appendRows(texts, 1, 3, 18);
    t->appendRows(texts, 999000, 0, 18); // empty rows
    ASSERT_EQ(t->rows(), 1000000);
    ASSERT_GT(t->bytes(), size_t(2) << 20); // a million rows of three columns hold megabytes
    t->clearRows();
    EXPECT_EQ(t->rows(), 0);
    EXPECT_LE(t->bytes(), empty + 4096) << "the room of the rows is still held";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TableModelKinds,
    testing::Values(Make{"multi", [] { return std::unique_ptr<model::TableModel>(new model::ColumnTable); }},
                    Make{"single", [] { return std::unique_ptr<model::TableModel>(new model::RowTable); }}),
    [](const testing::TestParamInfo<Make> &i) { return i.param.name; });

TEST(ColumnLooks, StoredCodesReadBackAsTheirKindAndAlignmentOthersAsText)
{
    // The codes the document file keeps; any other code (a kind field holds 0..3, an alignment
    // field 0..15) is drawn as a left-aligned text, and reads back as one.
    const std::pair<int32_t, model::ColumnKind> kinds[] = {{0, model::ColumnKind::Text},
                                                           {1, model::ColumnKind::CheckBox},
                                                           {2, model::ColumnKind::Link},
                                                           {3, model::ColumnKind::Text},
                                                           {-1, model::ColumnKind::Text}};
    for (const auto &[code, kind] : kinds)
        EXPECT_EQ(model::columnKindFromCode(code), kind) << code;
    const std::pair<int32_t, model::CellAlign> aligns[] = {{0, model::CellAlign::Left},
                                                           {1, model::CellAlign::Centre},
                                                           {2, model::CellAlign::Right},
                                                           {3, model::CellAlign::DecimalPoint},
                                                           {15, model::CellAlign::Left}};
    for (const auto &[code, align] : aligns) {
        EXPECT_EQ(model::cellAlignFromCode(code), align) << code;
        if (code <= 3) {
            EXPECT_EQ(int32_t(align), code); // what a save writes back
        }
    }
}

TEST(ColumnLooks, InsertRemovePermuteAndMoveKeepEveryListInStep)
{
    model::ColumnLooks l;
    l.resizeStyles(0);
    l.width.clear();
    EXPECT_FALSE(l.hasColumns());
    for (int c = 0; c < 4; ++c) {
        l.appendDefault(10 * (c + 1));
        l.align[c] = model::CellAlign(c);
        l.bold[c] = c == 1;
    }
    EXPECT_EQ(l.widthText(4), QStringLiteral("10,20,30,40"));
    EXPECT_EQ(l.totalWidth(4), 100);
    l.move(3, 0);            // 40 10 20 30
    l.permute({3, 2, 1, 0}); // 30 20 10 40
    EXPECT_TRUE(l.removeAt(1)); // 30 10 40
    EXPECT_TRUE(l.insertDefault(3, 7));
    EXPECT_FALSE(l.insertDefault(9, 7));
    EXPECT_FALSE(l.removeAt(4));
    l.permute({0, 0, 1, 2}); // not a permutation: nothing moves
    l.move(0, 9);
    EXPECT_EQ(l.covered(), 4);
    EXPECT_EQ(l.widthText(9), QStringLiteral("30,10,40,7"));
    EXPECT_EQ(l.align, QList<model::CellAlign>({model::CellAlign::Right, model::CellAlign::Left, model::CellAlign::DecimalPoint, model::CellAlign::Left}));
    EXPECT_EQ(l.bold, QList<bool>({false, false, false, false}));
    l.resizeStyles(2);
    EXPECT_EQ(l.align, QList<model::CellAlign>({model::CellAlign::Right, model::CellAlign::Left}));
    EXPECT_EQ(l.width.size(), 4); // the widths are the caller's
}

// The list box's one-pass column insert and removal against the two steps they stand for, on
// rows of every kind: none stored, texts of many lengths, empty cells, check marks and looks.
TEST(RowStore, OnePassColumnInsertAndRemoveLeaveWhatTheTwoStepsLeave)
{
    constexpr int kCols = 5, kRows = 40;
    std::mt19937 rnd(7);
    const auto fill = [&rnd](model::RowStore &a, model::RowStore &b) {
        a.setColumns(kCols);
        b.setColumns(kCols);
        for (int r = 0; r < kRows; ++r) {
            a.insertRow(r);
            b.insertRow(r);
            if (r % 7 == 3)
                continue; // a row with nothing stored
            for (int c = 0; c < kCols; ++c) {
                const int len = int(rnd() % 4) * int(rnd() % 9); // often empty, up to 24 units
                QString t;
                for (int i = 0; i < len; ++i)
                    t += QChar(char16_t(u'a' + (r + c + i) % 26));
                if (len == 7)
                    t += QStringLiteral("表");
                const bool check = rnd() % 3 == 0;
                for (model::RowStore *x : {&a, &b}) {
                    x->setText(r, c, t);
                    x->setCheck(r, c, check);
                }
            }
        }
    };
    const auto expectSameCells = [](const model::RowStore &a, const model::RowStore &b) {
        ASSERT_EQ(a.columns(), b.columns());
        ASSERT_EQ(a.rows(), b.rows());
        for (int r = 0; r < a.rows(); ++r) {
            QString all;
            for (int c = 0; c < a.columns(); ++c) {
                EXPECT_EQ(a.text(r, c), b.text(r, c)) << r << "," << c;
                EXPECT_EQ(a.check(r, c), b.check(r, c)) << r << "," << c;
                all += a.text(r, c);
            }
            // The units as the row keeps them: its texts themselves unless some are kept as bytes.
            EXPECT_EQ(a.rowTexts(r), b.rowTexts(r)) << r;
            EXPECT_EQ(a.rowHoldsBytes(r), b.rowHoldsBytes(r)) << r;
            if (!a.rowHoldsBytes(r)) {
                EXPECT_EQ(a.rowTexts(r), all) << r;
            }
        }
    };
    for (int at = 0; at <= kCols; ++at) {
        SCOPED_TRACE(at);
        model::RowStore one, two;
        fill(one, two);
        one.insertColumn(at);
        two.setColumns(kCols + 1);
        std::vector<int> src(kCols + 1);
        for (int c = 0; c <= kCols; ++c)
            src[size_t(c)] = c < at ? c : c == at ? -1 : c - 1;
        two.permuteTexts(src);
        expectSameCells(one, two);
        // A text written afterwards lands in the cell it names only.
        one.setText(kRows - 1, at, u"新");
        two.setText(kRows - 1, at, u"新");
        expectSameCells(one, two);
    }
    for (int at = 0; at < kCols; ++at) {
        SCOPED_TRACE(at);
        model::RowStore one, two;
        fill(one, two);
        one.removeColumn(at);
        std::vector<int> src(kCols);
        for (int c = 0; c < kCols - 1; ++c)
            src[size_t(c)] = c < at ? c : c + 1;
        src[kCols - 1] = -1;
        two.permuteTexts(src);
        two.setColumns(kCols - 1);
        expectSameCells(one, two);
        one.insertColumn(kCols - 1); // at the end: a wider table
        two.setColumns(kCols);
        expectSameCells(one, two);
    }
}

// The memory figures count what the heights hold: nothing a row while the rows are one height,
// a height and a running sum a row once they differ; a multi-line table counts its heights alike.
TEST(RowHeightList, ItsBytesAreWhatItHolds)
{
    constexpr int kRows = 100000;
    model::RowHeightList l;
    l.appendMany(kRows, 18);
    EXPECT_LT(l.bytes(), size_t(4096));
    l.set(7, 30);
    EXPECT_GE(l.bytes(), size_t(kRows) * (sizeof(int) + sizeof(int64_t)));
    EXPECT_LE(l.bytes(), size_t(kRows) * (sizeof(int) + sizeof(int64_t)) * 5 / 4 + 4096);

    model::ColumnTable t;
    t.setColumnCount(3);
    const size_t empty = t.bytes();
    t.insertRows(0, kRows, 18);
    EXPECT_LE(t.bytes() - empty, size_t(kRows) * 2 + 4096) << "bytes a row: " << double(t.bytes() - empty) / kRows;
}

// A table whose rows are all one height, as a loaded or imported one mostly is, keeps no height a
// row: neither the running sums nor the heights themselves. The first row of another height
// makes them; every row taking one height again lets them go.
TEST(RowHeightList, RowsOfOneHeightKeepNothingARow)
{
    constexpr int kRows = 1000000;
    model::ColumnTable t;
    t.setColumnCount(3);
    t.beginLoad(std::vector<int>(size_t(kRows), 18));
    const size_t loaded = t.bytes();
    EXPECT_LT(loaded, size_t(64) << 10);
    t.insertRows(500, 10, 18);
    t.removeRows(0, 3);
    t.insertRows(t.rows(), 1000, 18);
    EXPECT_LT(t.bytes(), size_t(64) << 10);
    EXPECT_EQ(t.heights().total(), int64_t(kRows + 1007) * 18);

    t.setRowHeight(7, 40);
    EXPECT_GE(t.bytes(), loaded + size_t(kRows) * 12);
    EXPECT_EQ(t.rowHeight(7), 40);
    EXPECT_EQ(t.heights().top(8), 7 * 18 + 40);
    t.fitRowHeights(model::RowFit{0, 20});
    EXPECT_LT(t.bytes(), size_t(64) << 10);
    EXPECT_EQ(t.heights().top(kRows), int64_t(kRows) * 20);
}

} // namespace

// An imported text's rows handed over to a table kept by column: every text (a Latin-1 one
// still in its narrow form), heading and column look arrives, each row of the given height, and
// the rows are left empty.
TEST(ColumnsFromRows, EveryTextHeadingAndLookArrivesAndTheRowsAreEmptied)
{
    model::RowTable rows;
    rows.setColumnCount(3);
    rows.setColumnLooks(model::ColumnLooks::defaults(3, 77));
    rows.setHeading(1, QStringLiteral("住所"));
    const QString a = QStringLiteral("plain"), b = QStringLiteral("b\rline"), c = QStringLiteral("漢字"), d;
    const QStringView texts[] = {a, b, c, d, d, a};
    rows.appendRows(texts, 2, 3, 5);
    const model::ColumnLooks looks = rows.looks();

    std::unique_ptr<model::ColumnTable> t = model::columnsFromRows(rows, 19);
    ASSERT_EQ(t->columns(), 3);
    ASSERT_EQ(t->rows(), 2);
    for (int r = 0; r < 2; ++r) {
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(t->text(r, col), texts[r * 3 + col].toString()) << r << "," << col;
        EXPECT_EQ(t->rowHeight(r), 19);
    }
    EXPECT_EQ(t->textView(0, 0).form(), model::CellView::Form::Latin1);
    EXPECT_EQ(t->heading(1), QStringLiteral("住所"));
    EXPECT_EQ(t->looks(), looks);
    EXPECT_EQ(rows.rows(), 0);
}
