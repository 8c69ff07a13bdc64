// Writes that go through the table's own operations: a row-height fit is one change, heard once
// by every listener, and counted as a change of the document or not as its caller says; a batch
// whose listener fails as it closes goes on without throwing and says so.
#include "model/ColumnTable.h"
#include "model/Transaction.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <functional>
#include <new>
#include <utility>
#include <vector>

namespace {

// Says what it heard; throws std::bad_alloc instead while failing is set.
class HeardWrites : public model::TableListener {
public:
    QStringList said;
    bool failing = false;

    void cellsChanged(int r1, int c1, int r2, int c2) override
    {
        say(QStringLiteral("cells %1,%2-%3,%4").arg(r1).arg(c1).arg(r2).arg(c2));
    }
    void rowsInserted(int at, int count) override { say(QStringLiteral("inserted %1+%2").arg(at).arg(count)); }
    void rowsRemoved(int at, int count) override { say(QStringLiteral("removed %1+%2").arg(at).arg(count)); }
    void rowsPermuted(const model::RowOrder &) override { say(QStringLiteral("permuted")); }
    void columnsChanged(const model::ColumnMoves &) override { say(QStringLiteral("columns")); }
    void reset() override { say(QStringLiteral("reset")); }

private:
    void say(const QString &what)
    {
        if (failing)
            throw std::bad_alloc();
        said << what;
    }
};

// Five rows of two columns, 18 pixels each.
void fillForFit(model::ColumnTable &t)
{
    t.setColumnCount(2);
    t.insertRows(0, 5, 18);
}

TEST(ModelWrites, ARowHeightFitIsOneChangeHeardOnceByEveryListener)
{
    struct Case {
        const char *name;
        std::function<void(model::ColumnTable &)> run;
        std::vector<int> heights; // what the rows have then
        bool everyRow = true;     // a fit of the rows, which forgets the rows noted as changed
    };
    const Case cases[] = {
        {"every row one line high", [](model::ColumnTable &t) { t.fitRowHeights(model::RowFit{0, 30}); }, {30, 30, 30, 30, 30}},
        {"rows by their lines", [](model::ColumnTable &t) { t.fitRowHeights(model::RowFit{1, 18}); }, {18, 18, 36, 18, 18}},
        {"the edited row as tall as its editor",
         [](model::ColumnTable &t) { t.fitRowHeights(model::RowFit{1, 18, 3, 3}); },
         {18, 18, 36, 54, 18}},
        {"one row by its lines, stored", [](model::ColumnTable &t) { t.fitRowHeight(model::RowFit{1, 18}, 2); }, {18, 18, 36, 18, 18}, false},
        {"one row grown", [](model::ColumnTable &t) { t.growRowHeight(model::RowFit{1, 18}, 4, 2); }, {18, 18, 18, 18, 36}, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        model::ColumnTable t;
        fillForFit(t);
        HeardWrites view, second;
        t.addListener(&view);
        t.addListener(&second);
        t.setText(2, 1, QStringLiteral("a\rb")); // a row whose lines changed since
        ASSERT_FALSE(t.rowsChangedSinceFit(true).empty());
        view.said.clear(), second.said.clear();
        const uint64_t before = t.stamp();

        k.run(t);
        std::vector<int> now;
        for (int r = 0; r < t.rows(); ++r)
            now.push_back(t.rowHeight(r));
        EXPECT_EQ(now, k.heights);
        EXPECT_EQ(view.said.size(), 1) << view.said.join(u';').toStdString();
        EXPECT_EQ(second.said, view.said);
        EXPECT_TRUE(view.said.value(0).startsWith(QStringLiteral("cells ")));
        // Heights are what the document holds, as its texts are: a fit that changes one is a
        // change of the document, whoever worked the heights out.
        EXPECT_NE(t.stamp(), before);
        if (k.everyRow) {
            EXPECT_TRUE(t.rowsChangedSinceFit(true).empty());
        }

        // The same fit again changes no height: nothing to tell, the stamp stays.
        view.said.clear(), second.said.clear();
        const uint64_t fitted = t.stamp();
        k.run(t);
        EXPECT_TRUE(view.said.isEmpty());
        EXPECT_TRUE(second.said.isEmpty());
        EXPECT_EQ(t.stamp(), fitted);
        t.removeListener(&view);
        t.removeListener(&second);
    }
}

TEST(ModelWrites, RowsChangedSinceTheFitAreTheWrittenOnesSortedAndJoined)
{
    model::ColumnTable t;
    fillForFit(t);
    t.fitRowHeights(model::RowFit{0, 18});
    t.setText(3, 0, QStringLiteral("x"));
    t.setRowHeight(1, 40);
    t.setText(2, 1, QStringLiteral("y"));
    const auto spans = t.rowsChangedSinceFit(true);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].first, 1);
    EXPECT_EQ(spans[0].last, 3);
    const auto heightsOnly = t.rowsChangedSinceFit(false);
    ASSERT_EQ(heightsOnly.size(), 1u);
    EXPECT_EQ(heightsOnly[0].first, 1);
    EXPECT_EQ(heightsOnly[0].last, 1);
}

TEST(ModelWrites, ABatchWhoseListenerFailsAsItClosesGoesOnAndSaysSo)
{
    model::ColumnTable t;
    fillForFit(t);
    HeardWrites view;
    t.addListener(&view);
    model::TableModel::takeListenersFailure(); // nothing left from elsewhere

    // Closed by its scope: no throw, the change stands, the failure is kept for the runner.
    const uint64_t before = t.stamp();
    EXPECT_NO_THROW({
        const model::TableModel::Batch batch(t);
        t.setText(0, 0, QStringLiteral("kept"));
        view.failing = true;
    });
    view.failing = false;
    EXPECT_EQ(t.text(0, 0), QStringLiteral("kept"));
    EXPECT_NE(t.stamp(), before);
    EXPECT_TRUE(model::TableModel::takeListenersFailure());
    EXPECT_FALSE(model::TableModel::takeListenersFailure()); // told once

    // Closed by the command: close() answers; the destructor does nothing more.
    {
        model::TableModel::Batch batch(t);
        t.setText(1, 0, QStringLiteral("b"));
        view.failing = true;
        EXPECT_FALSE(batch.close());
        view.failing = false;
        EXPECT_FALSE(batch.close());
    }
    EXPECT_TRUE(model::TableModel::takeListenersFailure());

    // Closing while another failure is on its way out: that one is told, not this.
    EXPECT_THROW(
        {
            const model::TableModel::Batch batch(t);
            t.setText(2, 0, QStringLiteral("c"));
            view.failing = true;
            throw std::bad_alloc();
        },
        std::bad_alloc);
    view.failing = false;
    EXPECT_FALSE(model::TableModel::takeListenersFailure());

    // The table tells again as before.
    view.said.clear();
    t.setText(3, 0, QStringLiteral("d"));
    EXPECT_EQ(view.said, QStringList({"cells 3,0-3,0"}));
    t.removeListener(&view);
}

TEST(ModelWrites, ATransactionEndedWithoutCommitGivesTheStampBackAndIsHeardOnce)
{
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "ended");
        model::ColumnTable t;
        fillForFit(t);
        HeardWrites view;
        t.addListener(&view);
        const uint64_t before = t.stamp();
        {
            model::Transaction change(t);
            change.table().setText(0, 0, QStringLiteral("a"));
            change.table().setText(0, 0, QString()); // the command put back what it wrote
            if (commit)
                change.commit();
        }
        EXPECT_EQ(t.stamp() == before, !commit);
        EXPECT_EQ(view.said.size(), 1) << view.said.join(u';').toStdString();
        t.removeListener(&view);
    }
}

} // namespace
