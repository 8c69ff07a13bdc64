// A person gives a command that takes a while on a long table: its progress window comes up over
// the document it works on, in both window kinds, and where the window offers キャンセル, pressing
// it leaves the document as it was: as the window comes up, or while a step that looks at no
// window runs (the press waits for the step's end, and what the step did is put back).
#include "journeys/Journey.h"

#include "common/CautionDialog.h"
#include "fw/LongTask.h"

#include <QProgressDialog>
#include <QPushButton>
#include <tuple>
#include <vector>

using namespace journey;

namespace {

struct CommandCase {
    const char *name;
    const char *menu; // empty: from the clicked column's heading menu
    const char *item; // empty: the find window's search for the last row's text
    const char *label;
    bool onColumn = false; // the command works on the column whose heading was clicked
    bool onRow = false;    // it works on a row the person chose
    bool asks = false;     // it asks 実行 / キャンセル before it starts
    bool cancel = false;   // キャンセル is pressed in its window; the cells stay as they were
    // キャンセル is pressed while a step that looks at no window runs with the window standing:
    // the press is seen as the step ends.
    bool cancelWhileRunning = false;
    // A step that can be neither stopped nor put back runs with キャンセル greyed: pressed then,
    // it does nothing and the command goes through.
    bool pressedPastStopping = false;
    const char *typed = "";    // typed into its number dialog
    bool multiLineToo = true;  // false: a step the multi-line grid takes in a moment
    bool singleLineToo = true; // false: a step the single-line grid takes in a moment
    // The window comes before a step without progress of its own, or early in work that may
    // end at once (a search): so even when the usual clock would show it only after a long while.
    bool ahead = false;
};

const CommandCase kCommands[] = {
    {.name = "ClearColumn", .menu = "操作", .item = "列クリア", .label = "列をクリアしています…", .onColumn = true, .asks = true},
    {.name = "ClearColumnCancelled", .menu = "操作", .item = "列クリア", .label = "列をクリアしています…", .onColumn = true, .asks = true, .cancel = true},
    {.name = "ClearAll", .menu = "操作", .item = "全クリア", .label = "クリアしています…", .asks = true},
    {.name = "ClearAllInALongTable", .menu = "操作", .item = "全クリア", .label = "クリアしています…", .asks = true, .ahead = true},
    {.name = "ClearAllCancelled", .menu = "操作", .item = "全クリア", .label = "クリアしています…", .asks = true, .cancel = true},
    {.name = "Find", .menu = "", .item = "", .label = "検索しています…"},
    {.name = "FindInALongTable", .menu = "", .item = "", .label = "検索しています…", .ahead = true},
    {.name = "MakeColumns", .menu = "表", .item = "ｎ列生成...", .label = "列を生成しています…", .typed = "2", .ahead = true},
    {.name = "MakeColumn", .menu = "表", .item = "一列生成", .label = "列を生成しています…", .multiLineToo = false, .ahead = true},
    {.name = "MakeColumnsCancelledWhileRunning", .menu = "表", .item = "ｎ列生成...", .label = "列を生成しています…", .cancelWhileRunning = true, .typed = "2", .ahead = true},
    {.name = "MakeColumnCancelledWhileRunning", .menu = "表", .item = "一列生成", .label = "列を生成しています…", .cancelWhileRunning = true, .multiLineToo = false, .ahead = true},
    {.name = "MakeRows", .menu = "表", .item = "ｎ行生成...", .label = "行を生成しています…", .typed = "3"},
    {.name = "MakeRowsCancelled", .menu = "表", .item = "ｎ行生成...", .label = "行を生成しています…", .cancel = true, .typed = "3"},
    {.name = "InsertRow", .menu = "表", .item = "一行挿入", .label = "行を挿入しています…", .onRow = true, .ahead = true},
    {.name = "InsertRowCancelledWhileRunning", .menu = "表", .item = "一行挿入", .label = "行を挿入しています…", .onRow = true, .cancelWhileRunning = true, .ahead = true},
    // No row chosen: the new row goes at the end, where the row list may have to grow whole.
    {.name = "InsertRowAtTheEnd", .menu = "表", .item = "一行挿入", .label = "行を挿入しています…", .ahead = true},
    {.name = "InsertRowAtTheEndCancelledWhileRunning", .menu = "表", .item = "一行挿入", .label = "行を挿入しています…", .cancelWhileRunning = true, .ahead = true},
    {.name = "MakeRow", .menu = "表", .item = "一行生成", .label = "行を生成しています…", .ahead = true},
    {.name = "MakeRowCancelledWhileRunning", .menu = "表", .item = "一行生成", .label = "行を生成しています…", .cancelWhileRunning = true, .ahead = true},
    {.name = "RemoveRow", .menu = "表", .item = "一行削除", .label = "行を削除しています…", .onRow = true, .singleLineToo = false, .ahead = true},
    {.name = "RemoveRowPressedPastStopping", .menu = "表", .item = "一行削除", .label = "行を削除しています…", .onRow = true, .pressedPastStopping = true, .singleLineToo = false, .ahead = true},
    {.name = "InsertColumn", .menu = "表", .item = "一列挿入", .label = "列を挿入しています…", .onColumn = true, .ahead = true},
    {.name = "InsertColumnCancelledWhileRunning", .menu = "表", .item = "一列挿入", .label = "列を挿入しています…", .onColumn = true, .cancelWhileRunning = true, .ahead = true},
    {.name = "RemoveColumn", .menu = "表", .item = "一列削除", .label = "列を削除しています…", .onColumn = true, .multiLineToo = false, .ahead = true},
    {.name = "RemoveColumnPressedPastStopping", .menu = "表", .item = "一列削除", .label = "列を削除しています…", .onColumn = true, .pressedPastStopping = true, .multiLineToo = false, .ahead = true},
    {.name = "RemoveAllRows", .menu = "表", .item = "全行削除", .label = "行を削除しています…", .asks = true, .multiLineToo = false, .ahead = true},
    {.name = "RemoveAllRowsPressedPastStopping", .menu = "表", .item = "全行削除", .label = "行を削除しています…", .asks = true, .pressedPastStopping = true, .multiLineToo = false, .ahead = true},
    {.name = "RemoveAll", .menu = "表", .item = "全削除", .label = "削除しています…", .asks = true, .ahead = true},
    {.name = "RemoveAllPressedPastStopping", .menu = "表", .item = "全削除", .label = "削除しています…", .asks = true, .pressedPastStopping = true, .ahead = true},
    // The 列の並べ替え submenu's item, which orders the columns by their headings.
    {.name = "SortColumns", .menu = "操作", .item = "降順にソート", .label = "列を並べ替えています…", .multiLineToo = false, .ahead = true},
    {.name = "SortColumnsCancelledWhileRunning", .menu = "操作", .item = "降順にソート", .label = "列を並べ替えています…", .cancelWhileRunning = true, .multiLineToo = false, .ahead = true},
    {.name = "SortNumbers", .menu = "", .item = "降順にソート（数値）", .label = "並べ替えています…", .onColumn = true, .ahead = true},
    {.name = "SortNumbersCancelledWhileRunning", .menu = "", .item = "降順にソート（数値）", .label = "並べ替えています…", .onColumn = true, .cancelWhileRunning = true, .ahead = true},
    {.name = "SortTextsCancelledWhileRunning", .menu = "", .item = "降順にソート", .label = "並べ替えています…", .onColumn = true, .cancelWhileRunning = true, .ahead = true},
};

std::vector<std::tuple<Kind, CommandCase>> commandsInKinds()
{
    std::vector<std::tuple<Kind, CommandCase>> out;
    for (const Kind &kind : kBothKinds)
        for (const CommandCase &command : kCommands)
            if (kind.multiLine ? command.multiLineToo : command.singleLineToo)
                out.emplace_back(kind, command);
    return out;
}

class LongCommandJourney : public Journey, public ::testing::WithParamInterface<std::tuple<Kind, CommandCase>> {
protected:
    void TearDown() override
    {
        fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
        fw::LongTask::setCellsAhead(fw::LongTask::kCellsAhead);
        fw::LongTask::setShowSoonAfter(fw::LongTask::kShowSoonAfter);
        Journey::TearDown();
    }
    QWidget *head() const { return front()->findChild<QWidget *>(QStringLiteral("head")); }
    QPoint heading(int column) const
    {
        const QPoint at = head()->mapFrom(front(), gridSurface()->mapTo(front(), cellRect(0, column).center()));
        return {at.x(), head()->height() / 2};
    }
};

} // namespace

TEST_P(LongCommandJourney, ItsProgressWindowStandsOverTheDocument)
{
    const auto &[kind, command] = GetParam();
    // Enough rows that the work looks at the clock on its way.
    DocShape shape;
    shape.rows = 700;
    shape.multiLine = kind.multiLine;
    // Column 1 holds numbers out of order, which a sort by numbers moves.
    shape.cell = [](int r, int c) {
        return c == 1 ? QString::number(r * 7919 % 701) : QStringLiteral("r%1c%2").arg(r).arg(c);
    };
    const QString path = writeDocument(QStringLiteral("長い表.qlm"), shape);
    start({path}, kind.edition);
    DocumentWindow *document = front();
    if (command.onColumn) {
        pause();
        clickAt(head(), heading(1));
    }
    // The table here is short; the window comes up the first time the work looks at the clock,
    // as it does a moment into a long one; or, for a step without progress, only ahead of it,
    // as for a step over a long table.
    const bool cancels = command.cancel || command.cancelWhileRunning;
    // What a save writes before the command, to set beside what it writes after a cancelled one.
    const QString before = dir.filePath(QStringLiteral("前.qlm"));
    if (cancels) {
        fw::testing::pushText(before);
        choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
        settle();
    }
    if (command.onRow) {
        // A click on the multi-line grid chooses its row; the single-line grid's row is chosen
        // with "行を選択" from the menu of the cell clicked.
        click(3, 1);
        if (!kind.multiLine) {
            QWidget *ed = editor();
            ASSERT_NE(ed, nullptr);
            fw::testing::pushText(QStringLiteral("行を選択"));
            pause();
            clickAt(ed, ed->rect().center(), Qt::NoModifier, Qt::RightButton);
            ASSERT_EQ(fw::testing::pending(), 0) << "no cell menu came up";
        }
    }
    fw::LongTask::setShowAfter(command.ahead ? 1 << 30 : 0);
    fw::LongTask::setCellsAhead(1);
    fw::LongTask::setShowSoonAfter(0);

    if (command.asks)
        fw::testing::pushButton(Globals::CautionAction);
    if (*command.typed)
        fw::testing::pushText(QString::fromLatin1(command.typed));
    const bool headingMenu = *command.item && !*command.menu;
    if (headingMenu)
        fw::testing::pushText(QString::fromUtf8(command.item));
    const auto pressCancel = [](QWidget *w) {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->isVisible() && b->text() == QStringLiteral("キャンセル"))
                QTest::mouseClick(b, Qt::LeftButton);
    };
    QString label;
    QWidget *over = nullptr;
    fw::testing::Answer progress;
    progress.expectKind = QStringLiteral("progress");
    progress.act = [&](QWidget *w) {
        if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible())
            label = d->labelText();
        over = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        if (command.cancel)
            pressCancel(w);
    };
    fw::testing::push(progress);
    bool greyed = false;
    if (command.cancelWhileRunning || command.pressedPastStopping) {
        fw::testing::Answer pressed;
        pressed.expectKind = QStringLiteral("progress step");
        pressed.act = [&](QWidget *w) {
            for (QPushButton *b : w->findChildren<QPushButton *>())
                greyed = greyed || (b->isVisible() && b->text() == QStringLiteral("キャンセル") && !b->isEnabled());
            pressCancel(w);
        };
        fw::testing::push(pressed);
    }
    if (!*command.item) {
        findWithTheFindWindow(QStringLiteral("r699c2"));
    } else if (headingMenu) {
        pause();
        clickAt(head(), heading(1), Qt::NoModifier, Qt::RightButton);
    } else {
        choose(QString::fromUtf8(command.menu), QString::fromUtf8(command.item));
    }
    settle();

    EXPECT_EQ(label, QString::fromUtf8(command.label)) << "no progress window came up";
    EXPECT_EQ(over, document) << "the progress window stands over another window";
    EXPECT_EQ(fw::testing::pending(), 0);
    EXPECT_EQ(greyed, command.pressedPastStopping) << "キャンセル greyed, or not, while the step ran";
    if (command.pressedPastStopping) {
        const QString copy = dir.filePath(QStringLiteral("写し.qlm"));
        fw::testing::pushText(copy);
        choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
        settle();
        EXPECT_NE(readDocument(copy).cells, readDocument(path).cells) << "the command did not go through";
    }
    if (cancels) {
        const QString copy = dir.filePath(QStringLiteral("写し.qlm"));
        fw::testing::pushText(copy);
        choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
        settle();
        EXPECT_EQ(readDocument(copy).cells, readDocument(path).cells) << "the cells changed";
        EXPECT_EQ(fileBytes(copy), fileBytes(before)) << "the document saved is not what it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, LongCommandJourney,
                         ::testing::ValuesIn(commandsInKinds()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).multiLine ? "MultiLine" : "SingleLine") + std::get<1>(info.param).name;
                         });
