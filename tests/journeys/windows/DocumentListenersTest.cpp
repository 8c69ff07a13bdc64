// A second view of a document, as another window or a plug-in would be: a listener attached to the
// front window's document through the document's own interface hears each change a person makes
// with the menus, the mouse and the keys once, as what it is. The person's side is a journey's;
// what is checked besides the file is the listener, which a person cannot see.
#include "journeys/Journey.h"
#include "common/CautionDialog.h"
#include "support/HeardChanges.h"

#include <QAbstractButton>

#include <QPointer>
#include <utility>

using namespace journey;

namespace {

using SecondView = testsupport::HeardChanges; // a view of the document besides the window

class DocumentListeners : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    void TearDown() override
    {
        if (window_)
            window_->document().table().removeListener(&view);
        Journey::TearDown();
    }
    void listen()
    {
        window_ = front();
        ASSERT_NE(window_, nullptr);
        window_->document().table().addListener(&view);
    }
    QWidget *head() const { return front()->findChild<QWidget *>(QStringLiteral("head")); }
    QPoint heading(int column) const
    {
        const QPoint at = head()->mapFrom(front(), gridSurface()->mapTo(front(), cellRect(0, column).center()));
        return {at.x(), head()->height() / 2};
    }

    SecondView view;

private:
    QPointer<DocumentWindow> window_;
};

TEST_P(DocumentListeners, EachChangeMadeThroughTheWindowIsHeardOnce)
{
    const bool multiLine = GetParam().multiLine;
    DocShape shape;
    shape.multiLine = multiLine;
    const QString path = writeDocument(QStringLiteral("聞く.qlm"), shape);
    start({path}, GetParam().edition);
    listen();

    click(1, 1);
    EXPECT_EQ(view.take(), QStringList()) << "a click";
    // The multi-line grid's click chooses its row, where the new row goes; the single-line
    // one's goes last.
    choose(QStringLiteral("表"), QStringLiteral("一行挿入"));
    EXPECT_EQ(view.take(), QStringList({multiLine ? "inserted 1+1" : "inserted 5+1"})) << "一行挿入";
    // The editor is back on the clicked record; the keys stay in it until the edit ends.
    type(QStringLiteral("Z"));
    EXPECT_EQ(view.take(), QStringList()) << "typing";
    click(4, 2);
    const int typedRow = multiLine ? 2 : 1;
    EXPECT_EQ(view.take(), QStringList({QStringLiteral("cells %1,1-%1,1").arg(typedRow)})) << "the edit ending";

    pause();
    clickAt(head(), heading(1));
    choose(QStringLiteral("表"), QStringLiteral("一列挿入"));
    EXPECT_EQ(view.take(), QStringList({"columns", "looks"})) << "一列挿入";

    // The old column 1, now 2, downwards from its heading's menu.
    fw::testing::pushText(QStringLiteral("降順にソート"));
    pause();
    clickAt(head(), heading(2), Qt::NoModifier, Qt::RightButton);
    ASSERT_EQ(fw::testing::pending(), 0) << "no heading menu came up";
    EXPECT_EQ(view.take(), QStringList({"permuted"})) << "the sort";
    EXPECT_EQ(fw::testing::unanswered(), 0) << "a message came up";

    key(Qt::Key_S, Qt::ControlModifier);
    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.columns(), 4);
    ASSERT_EQ(saved.rows(), 6);
    QStringList sorted;
    for (int r = 0; r < 6; ++r)
        sorted << saved.cells.value(r * 4 + 2);
    EXPECT_EQ(sorted, QStringList({"r4c1", "r3c1", "r2c1", "r1c1Z", "r0c1", ""}));
}

TEST_P(DocumentListeners, EachColumnCommandIsHeardOnce)
{
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    const QString path = writeDocument(QStringLiteral("列を聞く.qlm"), shape);
    start({path}, GetParam().edition);
    listen();

    // Column 1 becomes a check-box column; the person lets its texts go.
    pause();
    clickAt(head(), heading(1));
    EXPECT_EQ(view.take(), QStringList()) << "a heading chosen";
    fw::testing::pushAct([](QWidget *d) {
        auto *checkBoxes = d->findChild<QAbstractButton *>(QStringLiteral("kindCheckButton"));
        auto *save = d->findChild<QAbstractButton *>(QStringLiteral("okButton"));
        ASSERT_TRUE(checkBoxes && save);
        fw::testing::pushButton(Globals::CautionCancel); // "実行"
        QTest::mouseClick(checkBoxes, Qt::LeftButton);
        QTest::mouseClick(save, Qt::LeftButton);
    });
    choose(QStringLiteral("操作"), QStringLiteral("列設定..."));
    EXPECT_EQ(view.take(), QStringList({"columns", "looks"})) << "列設定 clearing the texts";

    pause();
    clickAt(head(), heading(1));
    choose(QStringLiteral("表"), QStringLiteral("一列挿入"));
    EXPECT_EQ(view.take(), QStringList({"columns", "looks"})) << "一列挿入";
    pause();
    clickAt(head(), heading(1));
    choose(QStringLiteral("表"), QStringLiteral("一列削除"));
    EXPECT_EQ(view.take(), QStringList({"columns", "looks"})) << "一列削除";

    pause();
    drag(head(), heading(0), heading(2));
    EXPECT_EQ(view.take(), QStringList({"columns", "looks"})) << "a heading dragged";
    EXPECT_EQ(fw::testing::unanswered(), 0) << "a message came up";

    key(Qt::Key_S, Qt::ControlModifier);
    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.columns(), 3);
    ASSERT_EQ(saved.rows(), 5);
    EXPECT_EQ(saved.cells.mid(3, 3), QStringList({"", "r1c2", "r1c0"}));
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, DocumentListeners, ::testing::ValuesIn(kBothKinds), kindName);

} // namespace
