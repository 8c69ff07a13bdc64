// A person exports a table as text with the progress window up: pressing キャンセル leaves the
// file that was there exactly as it was, with no message, and the export goes through whole when
// it is let run.
#include "journeys/Journey.h"

#include "fw/LongTask.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>

using namespace journey;

namespace {

class LongExportJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    void TearDown() override
    {
        fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
        fw::LongTask::setYieldEvery(fw::LongTask::kYieldEvery);
        fw::LongTask::setCellsAhead(fw::LongTask::kCellsAhead);
        Journey::TearDown();
    }
    // File > text export to target with the dialog's defaults; progress plays the person in
    // front of the progress window.
    void exportTo(const QString &target, std::function<void(QWidget *)> progress)
    {
        fw::testing::pushAct([](QWidget *d) {
            for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                if (b->text() == QStringLiteral("実行"))
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        fw::testing::pushText(target);
        fw::testing::Answer a;
        a.expectKind = QStringLiteral("progress");
        a.act = std::move(progress);
        fw::testing::push(a);
        choose(QStringLiteral("ファイル"), QStringLiteral("テキスト書き出し..."));
        settle();
    }
};

} // namespace

TEST_P(LongExportJourney, CancelLeavesTheOldFileAsItWasAndALetRunExportIsWhole)
{
    DocShape shape;
    shape.columns = 4;
    shape.rows = 3000;
    shape.multiLine = GetParam().multiLine;
    shape.cell = [](int r, int c) { return c == 1 ? QStringLiteral("行%1").arg(r) : QStringLiteral("r%1c%2").arg(r).arg(c); };
    const QString path = writeDocument(QStringLiteral("書き出す表.qlm"), shape);
    const QString target = QFileInfo(path).dir().filePath(QStringLiteral("表.txt"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the file that was there\n");
    }
    start({path}, GetParam().edition);
    // The export here is short; the window comes up the first time the work looks at the clock,
    // as it does a second into a long one.
    fw::LongTask::setShowAfter(0);

    QString label;
    exportTo(target, [&](QWidget *w) {
        if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible())
            label = d->labelText();
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->isVisible() && b->text() == QStringLiteral("キャンセル"))
                QTest::mouseClick(b, Qt::LeftButton);
    });
    EXPECT_EQ(label, QStringLiteral("「表.txt」を書き出しています…")) << "no progress window came up";
    EXPECT_EQ(fw::testing::pending(), 0);
    EXPECT_EQ(fileBytes(target), QByteArray("the file that was there\n")) << "a cancelled export touched the file";
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QFileInfo(path).fileName(), QStringLiteral("表.txt")}))
        << "a part of the new file was left behind";
    for (const fw::testing::Request &r : fw::testing::asked())
        EXPECT_NE(r.kind, QStringLiteral("message")) << "a cancel is no failure to report: " << qPrintable(r.message);

    // Let run, the whole table is written (Shift-JIS, commas, the heading line first).
    exportTo(target, [](QWidget *) {});
    const QByteArray bytes = fileBytes(target);
    EXPECT_EQ(bytes.count('\n'), 3001);
    EXPECT_TRUE(bytes.endsWith("r2999c0,\x8D\x73" "2999,r2999c2,r2999c3\n"))
        << bytes.right(60).toStdString();
}

TEST_P(LongExportJourney, CancelAtTheLastPieceStillLeavesTheOldFileAsItWas)
{
    // A table of a few pieces of text: キャンセル pressed as the last piece goes out (the window
    // at its end) still throws the new file away, since the old one is replaced only after it.
    DocShape shape;
    shape.columns = 4;
    shape.rows = 60000;
    shape.multiLine = GetParam().multiLine;
    const QString path = writeDocument(QStringLiteral("書き出す表.qlm"), shape);
    const QString target = QFileInfo(path).dir().filePath(QStringLiteral("表.txt"));
    const QByteArray old("the file that was there\n");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    start({path}, GetParam().edition);
    fw::LongTask::setShowAfter(0);
    fw::LongTask::setYieldEvery(0); // the window follows every piece

    int before = 0; // pieces shown before the last
    bool pressed = false;
    exportTo(target, [&](QWidget *w) {
        auto *bar = w->findChild<QProgressBar *>();
        QPushButton *cancel = nullptr;
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("キャンセル"))
                cancel = b;
        ASSERT_TRUE(bar && cancel);
        QObject::connect(bar, &QProgressBar::valueChanged, cancel, [&, bar, cancel](int value) {
            if (value < bar->maximum()) {
                ++before;
            } else if (!pressed) {
                pressed = true;
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
        });
    });
    fw::LongTask::setYieldEvery(fw::LongTask::kYieldEvery);
    EXPECT_EQ(fw::testing::pending(), 0) << "no progress window came up";
    EXPECT_TRUE(pressed) << "the window never stood at the last piece";
    EXPECT_GE(before, 1) << "the text went out in one piece";
    EXPECT_EQ(fileBytes(target), old) << "an export cancelled at its last piece replaced the file";
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QFileInfo(path).fileName(), QStringLiteral("表.txt")}))
        << "a part of the new file was left behind";
    for (const fw::testing::Request &r : fw::testing::asked())
        EXPECT_NE(r.kind, QStringLiteral("message")) << "a cancel is no failure to report: " << qPrintable(r.message);
}

TEST_P(LongExportJourney, ALongTablesWindowStandsFromTheStartOverItsDocument)
{
    // However long the first piece of text takes (a busy machine), a long table's export shows
    // its window before it: the clock here would show it never; the table counts as long.
    DocShape shape;
    shape.columns = 3;
    shape.rows = 40;
    shape.multiLine = GetParam().multiLine;
    const QString path = writeDocument(QStringLiteral("書き出す表.qlm"), shape);
    const QString target = QFileInfo(path).dir().filePath(QStringLiteral("表.txt"));
    start({path}, GetParam().edition);
    DocumentWindow *document = front();
    fw::LongTask::setShowAfter(1 << 30);
    fw::LongTask::setCellsAhead(1);

    QString label;
    QWidget *over = nullptr;
    exportTo(target, [&](QWidget *w) {
        if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible())
            label = d->labelText();
        over = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    });
    EXPECT_EQ(label, QStringLiteral("「表.txt」を書き出しています…")) << "no progress window came up";
    EXPECT_EQ(over, document) << "the progress window stands over another window";
    EXPECT_EQ(fw::testing::pending(), 0);
    EXPECT_EQ(fileBytes(target).count('\n'), 41) << "the export did not go through whole";
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, LongExportJourney, ::testing::ValuesIn(kBothKinds), kindName);
