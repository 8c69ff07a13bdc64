// A dialog of a command over a cell being edited, on a real X server: the dialog takes the front
// and gives it back after the command has gone back to the edit, as a window manager does. What
// is typed after a cancelled dialog goes on where the caret was, in both window kinds.
#include "journeys/Journey.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QTimer>

namespace {

class EditAcrossDialogOnX11 : public journey::Journey, public ::testing::WithParamInterface<journey::Kind> {};

TEST_P(EditAcrossDialogOnX11, TypingAfterACancelledCountGoesOnWhereTheCaretWas)
{
    if (!testsupport::onRealX11())
        GTEST_SKIP() << "needs an X server";
    journey::DocShape shape;
    shape.multiLine = GetParam().multiLine;
    const QString path = writeDocument(QStringLiteral("a.qlm"), shape);
    start({path}, GetParam().edition);
    DocumentWindow *doc = front();
    click(3, 1);
    // The caret inside the text: "r3c" + "abc" + "1".
    key(Qt::Key_End);
    key(Qt::Key_Left);
    type(QStringLiteral("abc"));
    // The count dialog runs as it does for a person, in a loop of its own: it comes up, takes
    // the keyboard, and Escape closes it.
    fw::testing::pushAct([](QWidget *d) {
        QTimer::singleShot(0, d, [d] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(d, kPatience)) << "the dialog never came to the front";
            QTest::keyClick(d, Qt::Key_Escape);
        });
        static_cast<QDialog *>(d)->exec();
    });
    choose(QStringLiteral("表"), QStringLiteral("ｎ列生成..."));
    ASSERT_EQ(fw::testing::pending(), 0) << "ｎ列生成... asked nothing";
    ASSERT_TRUE(QTest::qWaitFor([doc] { return doc->isActiveWindow(); }, kPatience));
    settle();
    type(QStringLiteral("kawa"));
    key(Qt::Key_S, Qt::ControlModifier);
    const docfile::Document saved = journey::readDocument(path);
    ASSERT_EQ(saved.columns(), 3);
    EXPECT_EQ(saved.cells.value(3 * 3 + 1), QStringLiteral("r3cabckawa1"));
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, EditAcrossDialogOnX11, ::testing::ValuesIn(journey::kBothKinds), journey::kindName);

} // namespace
