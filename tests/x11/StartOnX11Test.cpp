// The program on a real X server: its first document window is the one that takes the keyboard.
#include "journeys/Journey.h"
#include "support/TestSupport.h"

namespace {
class StartOnX11 : public journey::Journey {};

TEST_F(StartOnX11, TheOpenedDocumentTakesTheKeyboard)
{
    if (!testsupport::onRealX11())
        GTEST_SKIP() << "needs an X server";
    journey::DocShape empty;
    empty.cell = [](int, int) { return QString(); };
    const QString path = writeDocument(QStringLiteral("a.qlm"), empty);
    start({path});
    // However long the server takes to hand it over, the keyboard goes to the document.
    EXPECT_TRUE(QTest::qWaitFor([this] { return front()->isActiveWindow(); }, 30000));
    click(1, 1);
    type(QStringLiteral("x"));
    key(Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_EQ(journey::readDocument(path).cells.value(1 * 3 + 1), QStringLiteral("x"));
}
} // namespace
