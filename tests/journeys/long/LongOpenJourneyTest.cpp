// A person opens a document that takes a while: a progress window with キャンセル comes up in
// front; pressing キャンセル leaves no window of the document behind and the file as it was, and
// the same file opens whole when it is let run.
#include "journeys/Journey.h"

#include "fw/LongTask.h"

#include <QProgressDialog>
#include <QPushButton>

using namespace journey;

namespace {

class LongOpenJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    void TearDown() override
    {
        fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
        Journey::TearDown();
    }
};

// Every visible top-level window of the given kind.
template <class W>
int visibleWindows()
{
    int n = 0;
    for (QWidget *t : QApplication::topLevelWidgets())
        n += qobject_cast<W *>(t) && t->isVisible();
    return n;
}

} // namespace

TEST_P(LongOpenJourney, CancelLeavesNoWindowAndTheFileOpensWholeWhenLetRun)
{
    DocShape shape;
    shape.columns = 4;
    shape.rows = 3000;
    shape.multiLine = GetParam().multiLine;
    const QString path = writeDocument(QStringLiteral("大きな表.qlm"), shape);
    const QByteArray before = fileBytes(path);
    start({}, GetParam().edition);
    // The open here is short; the window comes up the first time the work looks at the clock,
    // as it does a second into a long one.
    fw::LongTask::setShowAfter(0);

    QString caption;
    bool shown = false;
    fw::testing::pushText(path); // the Open dialog
    fw::testing::Answer cancel;
    cancel.expectKind = QStringLiteral("progress");
    cancel.act = [&](QWidget *w) {
        shown = w->isVisible() && qobject_cast<QProgressDialog *>(w);
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->isVisible()) {
                caption = b->text();
                QTest::mouseClick(b, Qt::LeftButton);
            }
    };
    fw::testing::push(cancel);
    choose(QStringLiteral("ファイル"), QStringLiteral("開く..."));
    settle();

    EXPECT_TRUE(shown) << "no progress window came up";
    EXPECT_EQ(caption, QStringLiteral("キャンセル"));
    EXPECT_EQ(fw::testing::pending(), 0);
    EXPECT_EQ(visibleWindows<DocumentWindow>(), 0) << "a window of the cancelled document is left";
    EXPECT_EQ(visibleWindows<QProgressDialog>(), 0);
    for (const fw::testing::Request &r : fw::testing::asked())
        EXPECT_TRUE(r.kind == QLatin1String("open") || r.kind == QLatin1String("progress"))
            << "a cancel is no failure to report: " << qPrintable(r.kind) << " " << qPrintable(r.message);
    EXPECT_EQ(fileBytes(path), before);

    // Let run, the same file opens with all its rows.
    fw::testing::pushText(path);
    choose(QStringLiteral("ファイル"), QStringLiteral("開く..."));
    settle();
    ASSERT_NE(front(), nullptr);
    EXPECT_EQ(title(), QStringLiteral("大きな表.qlm"));
    EXPECT_TRUE(statusLine().endsWith(QStringLiteral("4列 x 3000行"))) << qPrintable(statusLine());
    EXPECT_EQ(visibleWindows<QProgressDialog>(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, LongOpenJourney,
                         ::testing::ValuesIn(kBothKinds), kindName);
