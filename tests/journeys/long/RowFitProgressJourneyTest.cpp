// Rows switched to follow their lines in a long table: 文書設定 fits every row, and its progress
// window stands over the document before the pass; キャンセル pressed as it comes up leaves the
// document as it was.
#include "journeys/Journey.h"

#include "fw/LongTask.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

using namespace journey;

namespace {

class RowFitProgressJourney : public Journey, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override
    {
        fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
        fw::LongTask::setCellsAhead(fw::LongTask::kCellsAhead);
        Journey::TearDown();
    }
    int shownHeight(int row) const { return cellRect(row + 1, 0).top() - cellRect(row, 0).top(); }
};

} // namespace

TEST_P(RowFitProgressJourney, RowsMadeToFollowTheirLinesShowTheFitsProgress)
{
    const bool cancel = GetParam();
    DocShape shape;
    shape.rows = 700;
    shape.cell = [](int r, int c) { return r == 1 && c == 0 ? QStringLiteral("a\rb\rc") : QStringLiteral("r%1c%2").arg(r).arg(c); };
    const QString path = writeDocument(QStringLiteral("長い表.qlm"), shape);
    start({path});
    DocumentWindow *document = front();
    const int one = shownHeight(0);
    ASSERT_EQ(shownHeight(1), one);
    // The table here is short: the window comes up as ahead of a pass over a long one.
    fw::LongTask::setShowAfter(1 << 30);
    fw::LongTask::setCellsAhead(1);

    // 文書設定: 行数に応じて高さ自動調節 on its 拡張機能 page, 保存.
    fw::testing::pushAct([](QWidget *d) {
        auto *tabs = d->findChild<QTabWidget *>(QStringLiteral("tabs"));
        auto *save = d->findChild<QPushButton *>(QStringLiteral("okButton"));
        ASSERT_TRUE(tabs && save);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(3).center());
        auto *button = d->findChild<QRadioButton *>(QStringLiteral("autoHeightButton"));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
        QTest::mouseClick(save, Qt::LeftButton);
    });
    QString label;
    QWidget *over = nullptr;
    fw::testing::Answer progress;
    progress.expectKind = QStringLiteral("progress");
    progress.act = [&](QWidget *w) {
        if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible())
            label = d->labelText();
        over = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        if (cancel)
            for (QPushButton *b : w->findChildren<QPushButton *>())
                if (b->isVisible() && b->text() == QStringLiteral("キャンセル"))
                    QTest::mouseClick(b, Qt::LeftButton);
    };
    fw::testing::push(progress);
    choose(QStringLiteral("操作"), QStringLiteral("文書設定..."));
    settle();
    EXPECT_EQ(fw::testing::pending(), 0);
    EXPECT_EQ(label, QStringLiteral("行の高さを合わせています…")) << "no progress window came up";
    EXPECT_EQ(over, document) << "the progress window stands over another window";
    // Fitted, a row of one line stands one line of the font high, a row of three three times.
    EXPECT_EQ(shownHeight(1), cancel ? one : 3 * shownHeight(0));
    EXPECT_EQ(title(), cancel ? QStringLiteral("長い表.qlm") : QStringLiteral("長い表.qlm*"));
    if (cancel) {
        key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(readDocument(path).pref[docfile::SetRowHeightMode], 2);
    }
}

INSTANTIATE_TEST_SUITE_P(GoneThroughOrCancelled, RowFitProgressJourney, ::testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "Cancelled" : "GoneThrough"); });
