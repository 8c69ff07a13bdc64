// A table of few rows and many columns holds as many cells as a long one, and the commands that
// go through every cell take as long on it: their progress window comes up ahead of the work, as
// in a long table, over the document; キャンセル pressed there leaves the document and its file
// as they were.
#include "journeys/Journey.h"

#include "fw/LongTask.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <tuple>
#include <vector>

using namespace journey;

namespace {

enum class Road { HeadingMenu, Save, Export, Find };

struct WideCase {
    const char *name;
    Road road;
    const char *item; // the heading menu's item
    const char *label;
};

const WideCase kWideCases[] = {
    {"TextSort", Road::HeadingMenu, "降順にソート", "並べ替えています…"},
    {"NumberSort", Road::HeadingMenu, "降順にソート（数値）", "並べ替えています…"},
    {"Save", Road::Save, "", "「広い表.qlm」を保存しています…"},
    {"Export", Road::Export, "", "「表.txt」を書き出しています…"},
    {"Find", Road::Find, "", "検索しています…"},
};

std::vector<std::tuple<Kind, WideCase>> wideCasesInKinds()
{
    std::vector<std::tuple<Kind, WideCase>> out;
    for (const Kind &kind : kBothKinds)
        for (const WideCase &c : kWideCases)
            out.emplace_back(kind, c);
    return out;
}

// Fewer rows than the cells that count as a long step, more cells.
constexpr int kRows = 300;
constexpr int kColumns = 40;
constexpr qint64 kCellsAhead = 5000;
static_assert(kRows < kCellsAhead && qint64(kRows) * kColumns >= kCellsAhead);

class WideTableProgressJourney : public Journey, public ::testing::WithParamInterface<std::tuple<Kind, WideCase>> {
protected:
    void TearDown() override
    {
        theProgramsOwnClock();
        Journey::TearDown();
    }
    static void theProgramsOwnClock()
    {
        fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
        fw::LongTask::setShowSoonAfter(fw::LongTask::kShowSoonAfter);
        fw::LongTask::setCellsAhead(fw::LongTask::kCellsAhead);
    }
    QWidget *head() const { return front()->findChild<QWidget *>(QStringLiteral("head")); }
    QPoint heading(int column) const
    {
        const QPoint at = head()->mapFrom(front(), gridSurface()->mapTo(front(), cellRect(0, column).center()));
        return {at.x(), head()->height() / 2};
    }
};

} // namespace

TEST_P(WideTableProgressJourney, TheWindowComesAheadOfTheWorkAndCancelLeavesAllAsItWas)
{
    const auto &[kind, command] = GetParam();
    DocShape shape;
    shape.rows = kRows;
    shape.columns = kColumns;
    shape.multiLine = kind.multiLine;
    // Column 1 holds numbers out of order, which either sort moves.
    shape.cell = [](int r, int c) {
        return c == 1 ? QString::number(r * 7919 % 301) : QStringLiteral("r%1c%2").arg(r).arg(c);
    };
    const QString path = writeDocument(QStringLiteral("広い表.qlm"), shape);
    const QString target = QFileInfo(path).dir().filePath(QStringLiteral("表.txt"));
    start({path}, kind.edition);
    DocumentWindow *document = front();
    if (command.road == Road::Save) {
        // A change to save: a new row at the end.
        choose(QStringLiteral("表"), QStringLiteral("一行生成"));
        ASSERT_TRUE(title().endsWith(QStringLiteral("*"))) << qPrintable(title());
    }
    const QByteArray fileBefore = fileBytes(path);
    // What a save writes before the command, to set beside what it writes after it.
    const QString before = dir.filePath(QStringLiteral("前.qlm"));
    if (command.road == Road::HeadingMenu) {
        fw::testing::pushText(before);
        choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
        settle();
    }
    const QString titleBefore = title();
    // The clock would show no window here: only the count of cells ahead of the work does. The
    // table counts as big by its cells, not by its rows.
    fw::LongTask::setShowAfter(1 << 30);
    fw::LongTask::setShowSoonAfter(0);
    fw::LongTask::setCellsAhead(kCellsAhead);

    if (command.road == Road::Export) {
        fw::testing::pushAct([](QWidget *d) {
            for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                if (b->text() == QStringLiteral("実行"))
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        fw::testing::pushText(target);
    }
    if (command.road == Road::HeadingMenu)
        fw::testing::pushText(QString::fromUtf8(command.item));
    QString label;
    QWidget *over = nullptr;
    fw::testing::Answer progress;
    progress.expectKind = QStringLiteral("progress");
    progress.act = [&](QWidget *w) {
        if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible())
            label = d->labelText();
        over = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->isVisible() && b->text() == QStringLiteral("キャンセル"))
                QTest::mouseClick(b, Qt::LeftButton);
    };
    fw::testing::push(progress);
    switch (command.road) {
    case Road::HeadingMenu:
        pause();
        clickAt(head(), heading(1), Qt::NoModifier, Qt::RightButton);
        break;
    case Road::Save:
        choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
        break;
    case Road::Export:
        choose(QStringLiteral("ファイル"), QStringLiteral("テキスト書き出し..."));
        break;
    case Road::Find:
        findWithTheFindWindow(QStringLiteral("r299c39"));
        break;
    }
    settle();
    theProgramsOwnClock();

    EXPECT_EQ(label, QString::fromUtf8(command.label)) << "no progress window came up";
    EXPECT_EQ(over, document) << "the progress window stands over another window";
    EXPECT_EQ(fw::testing::pending(), 0);
    EXPECT_EQ(title(), titleBefore) << "the document's change mark moved";
    EXPECT_EQ(fileBytes(path), fileBefore) << "the document's file changed";
    EXPECT_FALSE(QFileInfo::exists(target)) << "a cancelled export left a file";
    for (const fw::testing::Request &r : fw::testing::asked())
        EXPECT_NE(r.kind, QStringLiteral("message")) << "a cancel is no failure to report: " << qPrintable(r.message);
    if (command.road == Road::HeadingMenu) {
        const QString copy = dir.filePath(QStringLiteral("写し.qlm"));
        fw::testing::pushText(copy);
        choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
        settle();
        EXPECT_EQ(readDocument(copy).cells, readDocument(path).cells) << "the rows moved";
        EXPECT_EQ(fileBytes(copy), fileBytes(before)) << "the document saved is not what it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, WideTableProgressJourney, ::testing::ValuesIn(wideCasesInKinds()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).multiLine ? "MultiLine" : "SingleLine") +
                                    std::get<1>(info.param).name;
                         });
