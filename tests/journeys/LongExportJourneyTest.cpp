// A person exports a table as text with the progress window up: pressing キャンセル leaves the
// file that was there exactly as it was, with no message, and the export goes through whole when
// it is let run.
#include "journeys/Journey.h"

#include "fw/LongTask.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>

using namespace journey;

namespace {

class LongExportJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    void TearDown() override
    {
        fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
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
    start({path}, QString::fromLatin1(GetParam().edition));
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

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, LongExportJourney, ::testing::ValuesIn(kBothKinds), kindName);
