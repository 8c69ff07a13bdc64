// A command meets a shortage of memory, or the person cancels it, and the window's changed mark
// tells the truth afterwards: it shows a change exactly when the document holds one, which a save
// then shows by what it writes.
#include "journeys/Journey.h"

#include "common/CautionDialog.h"
#include "fw/LongTask.h"
#include "model/AllocationFault.h"

#include <QProgressDialog>
#include <QPushButton>

using namespace journey;

namespace {

class WholeOrNoneJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    void TearDown() override
    {
        model::testing::failAllocationAt(-1);
        fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
        Journey::TearDown();
    }
    void startWith(const QString &path) { start({path}, GetParam().edition); }
    QString document(int rows)
    {
        DocShape shape;
        shape.multiLine = GetParam().multiLine;
        shape.rows = rows;
        return writeDocument(QStringLiteral("表.qlm"), shape);
    }
    QWidget *head() const { return front()->findChild<QWidget *>(QStringLiteral("head")); }
    QPoint heading(int column) const
    {
        const QPoint at = head()->mapFrom(front(), gridSurface()->mapTo(front(), cellRect(0, column).center()));
        return {at.x(), head()->height() / 2};
    }
};

} // namespace

// 一行生成 with each allocation it makes failing in turn. Where memory runs out after the row was
// made, the row stays and the window shows the document changed; where it runs out before,
// nothing changed and the mark stays off. A save after each try writes the rows the mark
// promised. (Both grids now give the new row its looks within its insert, so memory runs out
// only before the row is made; the mark must still follow the file should that change.)
TEST_P(WholeOrNoneJourney, TheChangedMarkShowsARowThatStoodWhenMemoryRanOutAfterIt)
{
    const QString path = document(3);
    startWith(path);
    const QString unchanged = title();
    int rows = 3;
    for (int n = 0; n < 200; ++n) {
        fw::testing::setDeclineWhenEmpty(true); // the shortage's message
        model::testing::failAllocationAt(n);
        choose(QStringLiteral("表"), QStringLiteral("一行生成"));
        const bool failed = model::testing::allocationFailed();
        model::testing::failAllocationAt(-1);
        settle();
        fw::testing::setDeclineWhenEmpty(false);
        const bool markShown = title() != unchanged;
        choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
        settle();
        const int saved = readDocument(path).rows();
        EXPECT_EQ(markShown, saved != rows)
            << "with allocation " << n << " failing: " << rows << " rows before, " << saved << " saved";
        EXPECT_EQ(title(), unchanged) << n;
        rows = saved;
        if (!failed)
            break;
    }
    EXPECT_GT(rows, 3);
}

// 列クリア and 全クリア, each cancelled in its progress window: the cells are as they were and the
// window shows no change; saved under another name, the document holds the cells of its file.
TEST_P(WholeOrNoneJourney, ACancelledClearLeavesTheDocumentUnchanged)
{
    // Enough rows that the work looks at the clock on its way.
    const QString path = document(700);
    startWith(path);
    const QString unchanged = title();
    fw::LongTask::setShowAfter(0);
    for (const char *item : {"列クリア", "全クリア"}) {
        SCOPED_TRACE(item);
        pause();
        clickAt(head(), heading(1)); // the column 列クリア empties
        fw::testing::pushButton(Globals::CautionAction);
        bool cancelled = false;
        fw::testing::Answer progress;
        progress.expectKind = QStringLiteral("progress");
        progress.act = [&cancelled](QWidget *w) {
            for (QPushButton *b : w->findChildren<QPushButton *>())
                if (b->isVisible() && b->text() == QStringLiteral("キャンセル")) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    cancelled = true;
                }
        };
        fw::testing::push(progress);
        choose(QStringLiteral("操作"), QString::fromUtf8(item));
        settle();
        EXPECT_TRUE(cancelled) << "no progress window to cancel in";
        EXPECT_EQ(title(), unchanged) << "the document is marked changed";
    }
    const QString copy = dir.filePath(QStringLiteral("写し.qlm"));
    fw::testing::pushText(copy);
    choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
    settle();
    EXPECT_EQ(readDocument(copy).cells, readDocument(path).cells) << "the cells changed";
}

INSTANTIATE_TEST_SUITE_P(Kinds, WholeOrNoneJourney, ::testing::ValuesIn(kBothKinds), kindName);
