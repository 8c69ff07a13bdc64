// A second grid on the document of a real window, while the window runs every row command from
// its menus: the second grid follows from the table's notifications alone (its rows, heights,
// cells and marks, and the picture it draws, which is the one a grid made afresh on the document
// draws), a listener hears each command once, and the document is changed after a command and as
// it was after one cancelled or one that ran out of memory. Every command of the command table
// that changes the table is swept so too, as its entry says.
#include "document/settings/SettingsTestSupport.h"
#include "support/DocumentWindowProbe.h"
#include "model/AllocationFault.h"
#include "support/HeardChanges.h"
#include "fw/LongTask.h"
#include "support/DialogHands.h"
#include "support/TestSupport.h"
#include "window/CommandTable.h"

#include <QImage>
#include <QSignalBlocker>
#include <QStringList>
#include <QTest>
#include <map>
#include <memory>

namespace {

// A grid of the window's kind on the window's document, that no window drives.
struct SecondView {
    std::unique_ptr<QWidget> grid;
    static SecondView on(DocumentWindow &w)
    {
        SecondView v;
        if (w.kind() == DocumentWindow::KindMulti)
            v.grid = std::make_unique<MultiLineGridWidget>(w.document());
        else
            v.grid = std::make_unique<SingleLineGridWidget>(w.document());
        v.grid->resize(300, 200);
        return v;
    }
    // Each row as its height, then its cells' texts and marks (a star).
    QStringList shown() const
    {
        QStringList out;
        if (auto *m = dynamic_cast<MultiLineGridWidget *>(grid.get())) {
            for (int r = 0; r < m->table().rows(); ++r) {
                QString row = QString::number(m->table().heights().at(r));
                for (int c = 0; c < m->cells().columnCount(); ++c)
                    row += QLatin1Char('|') + m->cells().cellView(r, c).toString() + (m->table().check(r, c) ? "*" : "");
                out << row;
            }
            out << QStringLiteral("total %1").arg(m->geometry().totalHeight());
        } else {
            auto *s = static_cast<SingleLineGridWidget *>(grid.get());
            // The single-line rows are all of the grid's own height.
            for (int r = 0; r < s->cells().rowCount(); ++r) {
                QString row;
                for (int c = 0; c < s->geometry().columnCount(); ++c)
                    row += QLatin1Char('|') + s->cellView(r, c).toString() + (s->cells().table().check(r, c) ? "*" : "");
                out << row;
            }
        }
        return out;
    }
    QImage picture() const { return testsupport::grab(grid.get()); }
};

// What the window's own grid shows, in the same form.
QStringList secondViewFirstShown(DocumentWindow &w)
{
    if (auto *m = qobject_cast<MultiLineWindow *>(&w)) {
        QStringList out;
        MultiLineGridWidget *g = m->grid();
        for (int r = 0; r < g->table().rows(); ++r) {
            QString row = QString::number(g->table().heights().at(r));
            for (int c = 0; c < g->cells().columnCount(); ++c)
                row += QLatin1Char('|') + g->cells().cellView(r, c).toString() + (g->table().check(r, c) ? "*" : "");
            out << row;
        }
        out << QStringLiteral("total %1").arg(g->geometry().totalHeight());
        return out;
    }
    SingleLineGridWidget *g = static_cast<SingleLineWindow &>(w).grid();
    QStringList out;
    for (int r = 0; r < g->cells().rowCount(); ++r) {
        QString row;
        for (int c = 0; c < g->geometry().columnCount(); ++c)
            row += QLatin1Char('|') + g->cellView(r, c).toString() + (g->cells().table().check(r, c) ? "*" : "");
        out << row;
    }
    return out;
}

class SecondViewRowCommands : public settingstest::Windows {
protected:
    void selectRow(int row)
    {
        if (auto *m = qobject_cast<MultiLineWindow *>(win.data())) {
            static_cast<GridView *>(m->grid())->chooseRow(row);
            return;
        }
        // As a click on the row leaves it, without the editor the click opens.
        SingleLineGridWidget *g = static_cast<SingleLineWindow *>(win.data())->grid();
        const QSignalBlocker quiet(g);
        g->setListIndex(row);
    }
    // Three columns of four rows: texts out of order in column 0, numbers in column 1, marks in
    // column 2; as the document was saved.
    void secondViewTable()
    {
        table(3, 4);
        fill(0, {"c", "a", "d", "b"});
        fill(1, {"10", "9", "-1", "10"});
        g()->tableModel().setCheck(1, 2, true);
        win->document().setSavePoint();
    }
};

struct SecondViewCase {
    const char *name;
    const char *item;             // the menu item, or the cell menu's
    std::function<void()> answer; // what the person answers to its dialogs
    int rowsAdded;
    bool cancellable; // has a progress window whose キャンセル leaves the table as it was
};

TEST_P(SecondViewRowCommands, TheSecondGridFollowsEveryRowCommandHeardOnce)
{
    const auto none = [] {};
    const auto confirm = [] { fw::testing::pushButton(Globals::CautionAction); };
    const SecondViewCase cases[] = {
        {"一行生成", "TableAddRow", none, 1, false},
        {"ｎ行生成", "TableGenRow", [] { fw::testing::pushText(QStringLiteral("3"), 1); }, 3, true},
        {"一行挿入", "TableInsRow", none, 1, true},
        {"一行削除", "TableDelRow", none, -1, false},
        {"昇順にソート", "OpSortA", none, 0, true},
        {"降順にソート（数値）", "OpSortDn", none, 0, true},
        {"列クリア", "OpClrCol", confirm, 0, true},
        {"全クリア", "OpClrAll", confirm, 0, true},
        {"全てチェックする", "ColCheckAll", none, 0, false},
        {"全てクリアする", "ColUncheckAll", none, 0, false},
        {"全行削除", "TableDelAllRow", confirm, -4, false},
    };
    // The menu bar's items and the header menu's entries, by name.
    const auto run = [this](const SecondViewCase &k) {
        const QString item = QString::fromUtf8(k.item);
        if (item.startsWith(QStringLiteral("Col")))
            DocumentWindowProbe(*win).onContextMenuItem(item);
        else
            win->runMenuHandler(item, 0);
    };
    secondViewTable();
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
    SecondView second = SecondView::on(*win);
    second.grid->show();
    testsupport::HeardChanges heard;
    model::TableModel &t = win->document().table();
    t.addListener(&heard);
    const auto prepare = [&](const SecondViewCase &k) {
        // A fresh table each time, with a row and a column chosen; the marks column for the
        // check commands.
        t.removeListener(&heard);
        const bool checks = QString::fromUtf8(k.name).startsWith(QStringLiteral("全て"));
        for (int r = 0; r < 4; ++r) {
            if (t.rows() < 4)
                t.insertRows(t.rows(), 1, t.rows() > 0 ? t.rowHeight(0) : 17);
            t.setText(r, 0, QStringList({"c", "a", "d", "b"})[r]);
            t.setText(r, 1, QStringList({"10", "9", "-1", "10"})[r]);
            t.setCheck(r, 2, r == 1);
        }
        if (t.rows() > 4)
            t.removeRows(4, t.rows() - 4);
        selectRow(1);
        g()->setSelectedColumn(checks ? 2 : 0);
        if (QString::fromUtf8(k.name).contains(QStringLiteral("数値")))
            g()->setSelectedColumn(1);
        win->document().setSavePoint();
        t.addListener(&heard);
        heard.take();
    };
    const auto sameViews = [&] {
        EXPECT_EQ(second.shown(), secondViewFirstShown(*win));
        SecondView fresh = SecondView::on(*win);
        fresh.grid->show();
        EXPECT_EQ(second.picture(), fresh.picture());
    };
    int failures = 0; // runs that ran out of memory, over all the commands
    for (const SecondViewCase &k : cases) {
        SCOPED_TRACE(k.name);
        // Run to its end.
        prepare(k);
        const QStringList before = second.shown();
        fw::testing::reset();
        fw::testing::setScripted(true);
        k.answer();
        run(k);
        EXPECT_EQ(fw::testing::unanswered(), 0);
        EXPECT_EQ(heard.take().size(), 1);
        EXPECT_EQ(t.rows(), 4 + k.rowsAdded);
        EXPECT_NE(second.shown(), before);
        EXPECT_TRUE(win->document().isModified());
        sameViews();
        const QStringList after = second.shown();

        if (k.cancellable) {
            SCOPED_TRACE("cancelled");
            prepare(k);
            fw::testing::reset();
            fw::testing::setScripted(true);
            k.answer();
            {
                // The window stands from the start, however short the table.
                testsupport::CancelNextProgress cancel;
                fw::LongTask::setCellsAhead(1);
                run(k);
                fw::LongTask::setCellsAhead(fw::LongTask::kCellsAhead);
            }
            EXPECT_EQ(fw::testing::asked().last().kind, QStringLiteral("progress"));
            EXPECT_EQ(fw::testing::pending(), 0);
            EXPECT_LE(heard.take().size(), 1);
            EXPECT_EQ(second.shown(), before);
            EXPECT_FALSE(win->document().isModified());
            sameViews();
        }

        {
            SCOPED_TRACE("memory short");
            for (int n = 0; n < 50; ++n) {
                prepare(k);
                fw::testing::reset();
                fw::testing::setScripted(true);
                k.answer();
                fw::testing::setDeclineWhenEmpty(true); // the shortage's message
                model::testing::failAllocationAt(n);
                run(k);
                const bool failed = model::testing::allocationFailed();
                model::testing::failAllocationAt(-1);
                if (!failed)
                    break;
                ++failures;
                // Whole or none: the memory may run out after the command's change stood (the
                // window's own steps after it), never in its middle.
                const QStringList shown = second.shown();
                ASSERT_TRUE(shown == before || shown == after) << n;
                ASSERT_EQ(win->document().isModified(), shown == after) << n;
                ASSERT_LE(heard.take().size(), 1) << n;
                sameViews();
            }
            fw::testing::reset();
            fw::testing::setScripted(true);
        }
    }
    EXPECT_GE(failures, 5);
    t.removeListener(&heard);
}

// What a table-changing command of the command table needs to change the sweep's table, where
// answering its question "実行" is not enough: the answer to its dialog, the column it works on,
// or why the sweep leaves it out.
struct SecondViewSetUp {
    std::function<void()> answer;  // what the person answers to its dialogs
    int selected = 0;              // the selected column (column 2 holds the marks)
    const char *leftOut = nullptr; // why the sweep does not run it
};

const std::map<std::string, SecondViewSetUp> &secondViewSetUps()
{
    static const std::map<std::string, SecondViewSetUp> named = {
        {"TableGenCol", {[] { fw::testing::pushText(QStringLiteral("2"), 1); }}},
        {"TableGenRow", {[] { fw::testing::pushText(QStringLiteral("3"), 1); }}},
        {"OpAutoIns",
         {[] {
             fw::testing::pushAct([](QWidget *d) {
                 hands::click(d, "textButton");
                 hands::commitInto(d, "textField", QStringLiteral("済"));
                 hands::tick(d, "onlyEmptyCheck", false);
                 hands::click(d, "okButton");
             });
             // The column holds texts: the person goes on (the dialog's second button).
             fw::testing::pushButton(Globals::CautionCancel);
         }}},
        {"OpSetCol",
         {[] {
             fw::testing::pushAct([](QWidget *d) {
                 hands::commitInto(d, "headingField", QStringLiteral("名前"));
                 hands::click(d, "alignRightButton");
                 hands::click(d, "boldCheck");
                 hands::click(d, "okButton");
             });
         }}},
        {"OpResetColW",
         {[] {
             fw::testing::pushAct([](QWidget *d) {
                 hands::typeInto(d, "widthField", QStringLiteral("60"));
                 hands::click(d, "okButton");
             });
         }}},
        {"OpSortAn", {[] {}, 1}},
        {"OpSortDn", {[] {}, 1}},
        {"ColCheckAll", {[] {}, 2}},
        {"ColUncheckAll", {[] {}, 2}},
        {"OpSetDoc", {nullptr, 0, "it changes the document's settings, not its table; DocumentSettingsTest has it"}},
    };
    return named;
}

// A second view that follows the columns' looks too, as one in a window of its own does.
SecondView followingView(DocumentWindow &w)
{
    SecondView v = SecondView::on(w);
    ColumnLayout &layout = w.kind() == DocumentWindow::KindMulti
                               ? static_cast<MultiLineGridWidget *>(v.grid.get())->columnLayout()
                               : static_cast<SingleLineGridWidget *>(v.grid.get())->columnLayout();
    layout.setDefaults();
    layout.followLooks();
    v.grid->show();
    return v;
}

// Every command of the command table that changes the table (its entry does not keep the editor
// open), its question answered "実行": the second grid shows what the window's grid shows, and
// draws what a grid made afresh on the document draws. A command that asks more, or changes
// nothing in the sweep's table, is named with what it needs, or the sweep fails.
TEST_P(SecondViewRowCommands, TheSecondGridFollowsEveryTableChangingCommandOfTheTable)
{
    for (const menus::Entry &e : commandtable::entries()) {
        if (!e.isCommand() || !(e.needs & (menus::NeedsEditKept | menus::NeedsEditorClosed)))
            continue;
        SCOPED_TRACE(e.item);
        const auto named = secondViewSetUps().find(e.item);
        const SecondViewSetUp setUp = named != secondViewSetUps().end() ? named->second : SecondViewSetUp{[] {}};
        if (setUp.leftOut)
            continue;
        if (win) {
            win->document().setSavePoint();
            win->close();
            delete win;
        }
        win = startWindow();
        secondViewTable();
        for (int c = 0; c < 3; ++c)
            g()->tableModel().setHeading(c, QStringList({"20", "3", "100"})[c]);
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
        selectRow(1);
        g()->setSelectedColumn(setUp.selected);
        win->document().setSavePoint();
        SecondView second = followingView(*win);
        testsupport::HeardChanges heard;
        win->document().table().addListener(&heard);
        fw::testing::reset();
        fw::testing::setScripted(true);
        if (*e.question)
            fw::testing::pushButton(Globals::CautionAction);
        setUp.answer();
        fw::testing::setDeclineWhenEmpty(true);
        if (e.inBar())
            win->runMenuHandler(QString::fromLatin1(e.item), 0);
        else
            DocumentWindowProbe(*win).onContextMenuItem(QString::fromLatin1(e.item));
        fw::testing::setDeclineWhenEmpty(false);
        win->document().table().removeListener(&heard);
        QStringList asked;
        for (const fw::testing::Request &r : fw::testing::asked())
            asked << r.message;
        EXPECT_EQ(fw::testing::pending(), 0) << "an answer was not taken";
        if (named == secondViewSetUps().end()) {
            EXPECT_TRUE(asked.isEmpty() || asked == QStringList{QString::fromUtf8(e.question)})
                << e.item << " asks " << asked.join(u'/').toStdString() << ": name its answer";
        }
        ASSERT_TRUE(win->document().isModified()) << e.item << " changed nothing: name its set-up";
        EXPECT_FALSE(heard.take().isEmpty());
        EXPECT_EQ(second.shown(), secondViewFirstShown(*win));
        SecondView fresh = followingView(*win);
        EXPECT_EQ(second.picture(), fresh.picture());
        fw::testing::reset();
        fw::testing::setScripted(true);
    }
}

INSTANTIATE_TEST_SUITE_P(Both, SecondViewRowCommands, testing::ValuesIn(settingstest::kKinds),
                         [](const testing::TestParamInfo<settingstest::KindCase> &i) { return std::string(i.param.name); });

} // namespace
