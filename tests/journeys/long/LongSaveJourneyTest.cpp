// A person saves a document that takes a while: a progress window with キャンセル comes up;
// pressing キャンセル leaves the file exactly as it was and the document still marked changed,
// and the save goes through whole when it is let run.
#include "journeys/Journey.h"

#include "fw/LongTask.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>

using namespace journey;

namespace {

class LongSaveJourney : public Journey, public ::testing::WithParamInterface<Edition> {
protected:
    void TearDown() override
    {
        fw::LongTask::setShowAfter(1000);
        Journey::TearDown();
    }
};

} // namespace

TEST_P(LongSaveJourney, CancelLeavesTheOldFileWholeAndTheDocumentChanged)
{
    DocShape shape;
    shape.columns = 4;
    shape.rows = 3000;
    shape.multiLine = GetParam() != Edition::SingleLine;
    const QString path = writeDocument(QStringLiteral("保存する表.qlm"), shape);
    const QByteArray before = fileBytes(path);
    start({path}, GetParam());
    // A change to save: a new row at the end.
    choose(QStringLiteral("表"), QStringLiteral("一行生成"));
    ASSERT_TRUE(title().endsWith(QStringLiteral("*"))) << qPrintable(title());
    // The save here is short; the window comes up the first time the work looks at the clock,
    // as it does a second into a long one.
    fw::LongTask::setShowAfter(0);

    bool shown = false;
    fw::testing::Answer cancel;
    cancel.expectKind = QStringLiteral("progress");
    cancel.act = [&](QWidget *w) {
        shown = w->isVisible() && qobject_cast<QProgressDialog *>(w);
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->isVisible() && b->text() == QStringLiteral("キャンセル"))
                QTest::mouseClick(b, Qt::LeftButton);
    };
    fw::testing::push(cancel);
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    settle();

    EXPECT_TRUE(shown) << "no progress window came up";
    EXPECT_EQ(fw::testing::pending(), 0);
    EXPECT_EQ(fileBytes(path), before) << "a cancelled save touched the file";
    EXPECT_TRUE(title().endsWith(QStringLiteral("*"))) << "the change is no longer offered for saving";
    for (const fw::testing::Request &r : fw::testing::asked())
        EXPECT_EQ(r.kind, QStringLiteral("progress")) << "a cancel is no failure to report: " << qPrintable(r.message);

    // Let run, the save goes through with the new row.
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    settle();
    EXPECT_NE(fileBytes(path), before);
    EXPECT_FALSE(title().endsWith(QStringLiteral("*"))) << qPrintable(title());
    EXPECT_TRUE(statusLine().endsWith(QStringLiteral("4列 x 3001行"))) << qPrintable(statusLine());
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, LongSaveJourney, ::testing::Values(Edition::MultiLine, Edition::SingleLine),
                         [](const auto &info) {
                             return std::string(info.param == Edition::SingleLine
                                                    ? "SingleLine"
                                                    : "MultiLine");
                         });

// The progress window of a long save stands over the document being saved, wherever that is on
// the screen.
TEST_P(LongSaveJourney, TheProgressWindowStandsOverItsDocument)
{
    DocShape shape;
    shape.rows = 2000;
    shape.multiLine = GetParam() != Edition::SingleLine;
    const QString path = writeDocument(QStringLiteral("表.qlm"), shape);
    start({path}, GetParam());
    choose(QStringLiteral("表"), QStringLiteral("一行生成"));
    fw::LongTask::setShowAfter(0);
    QRect progress;
    fw::testing::Answer letRun;
    letRun.expectKind = QStringLiteral("progress");
    letRun.act = [&](QWidget *w) {
        if (w->isVisible())
            progress = w->frameGeometry();
    };
    fw::testing::push(letRun);
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    ASSERT_FALSE(progress.isNull()) << "no progress window came up";
    const QRect doc = front()->frameGeometry();
    EXPECT_TRUE(doc.contains(progress.center())) << "the document stands at " << doc.x() << "," << doc.y() << " "
                                                 << doc.width() << "x" << doc.height() << ", the progress window at "
                                                 << progress.x() << "," << progress.y();
    EXPECT_LE(std::abs(progress.center().x() - doc.center().x()), 1);
    EXPECT_FALSE(title().endsWith(QStringLiteral("*")));
}

// The bytes go into a new file beside the old one as they are made, under the one progress window
// of the save: キャンセル while it stands leaves the old file whole, nothing beside it, and the
// change unsaved.
TEST_P(LongSaveJourney, CancelWhileTheFileIsWrittenLeavesTheOldFileWhole)
{
    DocShape shape;
    shape.columns = 4;
    shape.rows = 3000;
    shape.multiLine = GetParam() != Edition::SingleLine;
    const QString path = writeDocument(QStringLiteral("書き込み中.qlm"), shape);
    const QByteArray before = fileBytes(path);
    const QDir folder = QFileInfo(path).absoluteDir();
    const QStringList there = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    start({path}, GetParam());
    choose(QStringLiteral("表"), QStringLiteral("一行生成"));
    fw::LongTask::setShowAfter(0);
    int windows = 0;
    fw::testing::Answer cancel;
    cancel.expectKind = QStringLiteral("progress");
    cancel.act = [&](QWidget *w) {
        ++windows;
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->isVisible() && b->text() == QStringLiteral("キャンセル"))
                QTest::mouseClick(b, Qt::LeftButton);
    };
    fw::testing::push(cancel);
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    settle();

    EXPECT_EQ(windows, 1) << "one progress window stands from the first cell to the last byte";
    EXPECT_EQ(fw::testing::pending(), 0);
    EXPECT_EQ(fileBytes(path), before) << "a cancelled save touched the file";
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden | QDir::System), there) << "a cancelled save left a file";
    EXPECT_TRUE(title().endsWith(QStringLiteral("*"))) << "the change is no longer offered for saving";
}

// Ctrl+S while a cell is being typed in saves what was typed and takes the change mark away,
// also when the save is long enough to show its progress window; the editor stays on the cell.
TEST_P(LongSaveJourney, SavingWhileTypingInACellLeavesNoChangeMark)
{
    DocShape shape;
    shape.columns = 4;
    shape.rows = 3000;
    shape.multiLine = GetParam() != Edition::SingleLine;
    const QString path = writeDocument(QStringLiteral("入力中.qlm"), shape);
    start({path}, GetParam());
    click(1, 1);
    ASSERT_NE(editor(), nullptr);
    key(Qt::Key_End);
    type(QStringLiteral("xyz"));
    fw::LongTask::setShowAfter(0);
    bool shown = false;
    fw::testing::Answer letRun;
    letRun.expectKind = QStringLiteral("progress");
    letRun.act = [&](QWidget *w) { shown = shown || w->isVisible(); };
    fw::testing::push(letRun);
    key(Qt::Key_S, Qt::ControlModifier);
    settle();

    EXPECT_TRUE(shown) << "no progress window came up";
    EXPECT_EQ(readDocument(path).cells.value(1 * 4 + 1), QStringLiteral("r1c1xyz"));
    EXPECT_FALSE(title().endsWith(QStringLiteral("*"))) << qPrintable(title());
    EXPECT_EQ(fw::testing::pending(), 0);
    EXPECT_NE(editor(), nullptr) << "the editor left its cell";
}
