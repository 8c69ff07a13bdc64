// A command runs out of memory: the message says so first and then names the command that was not
// done, as its menu item reads, so that a person who gave several commands knows which to give
// again.
#include "journeys/Journey.h"

#include "model/AllocationFault.h"
#include "support/ShownMessages.h"

using namespace journey;

namespace {

class ShortageMessageJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    void TearDown() override
    {
        model::testing::failAllocationAt(-1);
        Journey::TearDown();
    }
};

} // namespace

TEST_P(ShortageMessageJourney, TheMessageNamesTheCommandThatWasNotDone)
{
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    start({writeDocument(QStringLiteral("表.qlm"), shape)}, GetParam().edition);
    fw::testing::pushButton(1);
    model::testing::failAllocationAt(0);
    choose(QStringLiteral("表"), QStringLiteral("一行生成"));
    ASSERT_TRUE(model::testing::allocationFailed());
    model::testing::failAllocationAt(-1);
    settle();
    EXPECT_EQ(testsupport::shownMessages(),
              QStringList{QStringLiteral("メモリが足りません。|「一行生成」を実行できませんでした。")});
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShortageMessageJourney, ::testing::ValuesIn(kBothKinds), kindName);
