// A second grid on the document of a window, in a window of its own, while the document's window
// runs the column commands from its menu (its dialogs answered through their controls): the
// second grid shows what the first shows, a listener of the document hears each command once,
// and the document is changed exactly when a command went through (not after キャンセル, not
// after memory ran out).
#include "common/CautionDialog.h"
#include "document/settings/SettingsTestSupport.h"
#include "fw/LongTask.h"
#include "model/AllocationFault.h"
#include "support/DialogHands.h"
#include "support/HeardChanges.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace settingstest;

namespace {

// A cell's alignment as the grid draws it: the list box keeps it on the cell, the canvas grid
// reads it in its table.
int alignmentOf(const SingleLineGridWidget &g, int r, int c) { return g.cells().cellAlignment(r, c); }
int alignmentOf(const MultiLineGridWidget &g, int r, int c) { return 1 + int(g.cells().cellAlignment(r, c)); }
// The width list, the column count and a cell's kind, where each grid keeps them.
QString widthListOf(const SingleLineGridWidget &g) { return g.geometry().columnWidths(); }
QString widthListOf(const MultiLineGridWidget &g) { return g.cells().columnWidths(); }
int columnCountOf(const SingleLineGridWidget &g) { return g.geometry().columnCount(); }
int columnCountOf(const MultiLineGridWidget &g) { return g.cells().columnCount(); }
int kindOf(const SingleLineGridWidget &g, int r, int c) { return g.cells().cellType(r, c); }
int kindOf(const MultiLineGridWidget &g, int r, int c) { return int(g.cells().cellType(r, c)); }

// What a grid shows of its columns: the width list, the count, the total and the selected-column
// state, then row by row each cell's text, kind and alignment, and the headings.
template <class Grid>
QStringList shownByColumnView(const Grid &g)
{
    QStringList out{widthListOf(g), QString::number(columnCountOf(g)), QString::number(g.columnLayout().totalWidth()),
                    g.columnLayout().hasColumns() ? QStringLiteral("columns") : QStringLiteral("none")};
    const model::TableModel &t = g.columnLayout().tableModel();
    for (int c = 0; c < t.columns(); ++c)
        out << t.heading(c);
    for (int r = 0; r < t.rows(); ++r)
        for (int c = 0; c < columnCountOf(g); ++c)
            out << QStringLiteral("%1|%2|%3").arg(g.columnLayout().grid().shownCellText(r, c)).arg(kindOf(g, r, c)).arg(alignmentOf(g, r, c));
    return out;
}

class SecondViewColumns : public Windows {
protected:
    void SetUp() override
    {
        Windows::SetUp();
        table(3, 4);
        for (int c = 0; c < 3; ++c)
            fill(c, {QStringLiteral("a%1").arg(c), QStringLiteral("b%1").arg(c), QStringLiteral("c%1").arg(c),
                     QStringLiteral("d%1").arg(c)});
        second = std::make_unique<QWidget>();
        second->resize(500, 300);
        if (multi())
            secondGrid = new MultiLineGridWidget(win->document(), second.get());
        else
            secondGrid = new SingleLineGridWidget(win->document(), second.get());
        secondGrid->setGeometry(0, 0, 500, 300);
        secondLayer()->setDefaults();
        secondLayer()->followLooks();
        win->document().table().addListener(&heard);
        win->document().setSavePoint();
    }
    void TearDown() override
    {
        if (win)
            win->document().table().removeListener(&heard);
        second.reset();
        Windows::TearDown();
    }
    ColumnLayout *secondLayer() const
    {
        if (multi())
            return &static_cast<MultiLineGridWidget *>(secondGrid)->columnLayout();
        return &static_cast<SingleLineGridWidget *>(secondGrid)->columnLayout();
    }
    QStringList shownByFirst() const
    {
        if (multi())
            return shownByColumnView(*static_cast<MultiLineWindow *>(win.data())->grid());
        return shownByColumnView(*static_cast<SingleLineWindow *>(win.data())->grid());
    }
    QStringList shownBySecond() const
    {
        if (multi())
            return shownByColumnView(*static_cast<MultiLineGridWidget *>(secondGrid));
        return shownByColumnView(*static_cast<SingleLineGridWidget *>(secondGrid));
    }
    // The progress window's キャンセル, pressed as soon as the window stands.
    static void cancelProgress()
    {
        fw::testing::Answer cancel;
        cancel.expectKind = QStringLiteral("progress");
        cancel.act = [](QWidget *w) {
            for (QPushButton *b : w->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("キャンセル"))
                    b->click();
        };
        fw::testing::push(cancel);
    }

    std::unique_ptr<QWidget> second;
    QWidget *secondGrid = nullptr;
    testsupport::HeardChanges heard;
};

struct ColumnCommandCase {
    const char *name;
    const char *item; // the menu item's handler
    std::function<void()> answer;
    QStringList heard; // what a listener of the document hears
    int columnsAfter;
};

const ColumnCommandCase kColumnCommands[] = {
    {"一列生成", "TableAddCol", [] {}, {"columns", "looks"}, 4},
    {"ｎ列生成", "TableGenCol", [] {
         fw::testing::pushAct([](QWidget *d) {
             QTest::keyClicks(ctl<QLineEdit>(d, "countField"), QStringLiteral("2"));
             QTest::mouseClick(ctl<QPushButton>(d, "okButton"), Qt::LeftButton);
         });
     },
     {"columns", "looks"},
     5},
    {"一列挿入", "TableInsCol", [] {}, {"columns", "looks"}, 4},
    {"一列削除", "TableDelCol", [] {}, {"columns", "looks"}, 2},
    {"全削除", "TableDelAll", [] { fw::testing::pushButton(Globals::CautionAction); }, {"reset", "looks"}, 1},
    {"列を降順に並べ替え", "OpSortColD", [] {}, {"columns", "looks"}, 3},
    {"列幅", "OpResetColW", [] {
         fw::testing::pushAct([](QWidget *d) {
             hands::typeInto(d, "widthField", QStringLiteral("60"));
             hands::click(d, "okButton");
         });
     },
     {"looks"},
     3},
    {"列設定", "OpSetCol", [] {
         fw::testing::pushAct([](QWidget *d) {
             hands::commitInto(d, "headingField", QStringLiteral("名前"));
             hands::typeInto(d, "widthField", QStringLiteral("150"));
             hands::click(d, "alignRightButton"); // right-aligned
             hands::click(d, "boldCheck");        // bold
             hands::click(d, "okButton");
         });
     },
     {"columns", "looks"},
     3},
};

TEST_P(SecondViewColumns, EachColumnCommandShowsInTheSecondGridAndIsHeardOnce)
{
    for (const ColumnCommandCase &k : kColumnCommands) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        win->columns()->setSelectedColumn(1);
        const QStringList before = shownBySecond();
        k.answer();
        win->runMenuHandler(QString::fromLatin1(k.item), 0);
        EXPECT_EQ(fw::testing::pending(), 0);
        EXPECT_EQ(heard.take(), k.heard);
        EXPECT_EQ(win->document().table().columns(), k.columnsAfter);
        EXPECT_NE(shownBySecond(), before);
        EXPECT_EQ(shownBySecond(), shownByFirst());
        EXPECT_TRUE(win->document().isModified());
        EXPECT_TRUE(win->isWindowModified());
    }
}

// The person's キャンセル in the progress window of a command that can be taken back (here as the
// window comes up at the command's first step): the table, both grids and the document are as
// before.
TEST_P(SecondViewColumns, ACancelledColumnCommandLeavesBothGridsAndTheDocumentAsTheyWere)
{
    const struct {
        const char *name, *item;
        std::function<void()> answer;
    } cases[] = {
        {"ｎ列生成", "TableGenCol",
         [] {
             fw::testing::pushAct([](QWidget *d) {
                 QTest::keyClicks(ctl<QLineEdit>(d, "countField"), QStringLiteral("3"));
                 QTest::mouseClick(ctl<QPushButton>(d, "okButton"), Qt::LeftButton);
             });
         }},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        win->columns()->setSelectedColumn(1);
        const QStringList before = shownBySecond();
        k.answer();
        cancelProgress();
        fw::LongTask::setShowAfter(0);
        win->runMenuHandler(QString::fromLatin1(k.item), 0);
        fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
        EXPECT_EQ(fw::testing::pending(), 0) << "no progress window came up";
        EXPECT_EQ(shownBySecond(), before);
        EXPECT_EQ(shownByFirst(), before);
        EXPECT_FALSE(win->document().isModified());
        EXPECT_FALSE(win->isWindowModified());
    }
}

// Memory running out at any step of a column command: the command is not done, both grids show the
// table as it was, and the document is as it was; with enough memory it goes through.
TEST_P(SecondViewColumns, AColumnCommandShortOfMemoryLeavesBothGridsAndTheDocumentAsTheyWere)
{
    for (const char *item : {"TableGenCol", "OpSetCol"}) {
        SCOPED_TRACE(item);
        TearDown();
        SetUp();
        win->columns()->setSelectedColumn(1);
        const QStringList before = shownBySecond();
        const auto answer = [item] {
            if (QString::fromLatin1(item) == QStringLiteral("TableGenCol"))
                fw::testing::pushAct([](QWidget *d) {
                    QTest::keyClicks(ctl<QLineEdit>(d, "countField"), QStringLiteral("2"));
                    QTest::mouseClick(ctl<QPushButton>(d, "okButton"), Qt::LeftButton);
                });
            else if (QString::fromLatin1(item) == QStringLiteral("OpSetCol"))
                fw::testing::pushAct([](QWidget *d) {
                    hands::click(d, "kindCheckButton"); // check boxes: the texts go
                    fw::testing::pushButton(Globals::CautionAction);
                    hands::click(d, "okButton");
                });
        };
        int failures = 0;
        for (int n = 0; n < 200; ++n) {
            fw::testing::reset();
            fw::testing::setScripted(true);
            answer();
            fw::testing::setDeclineWhenEmpty(true); // the shortage's message
            model::testing::failAllocationAt(n);
            win->runMenuHandler(QString::fromLatin1(item), 0);
            const bool failed = model::testing::allocationFailed();
            model::testing::failAllocationAt(-1);
            if (!failed)
                break;
            ++failures;
            heard.take();
            ASSERT_EQ(shownBySecond(), before) << "allocation " << n;
            ASSERT_EQ(shownByFirst(), before) << "allocation " << n;
            ASSERT_FALSE(win->document().isModified()) << "allocation " << n;
        }
        EXPECT_GE(failures, 1);
        EXPECT_EQ(shownBySecond(), shownByFirst());
        EXPECT_TRUE(win->document().isModified());
        fw::testing::reset();
        fw::testing::setScripted(true);
    }
}

INSTANTIATE_TEST_SUITE_P(Both, SecondViewColumns, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<KindCase> &i) { return std::string(i.param.name); });

} // namespace
