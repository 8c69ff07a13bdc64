// The command object reaches only the grid, header and window of its own kind.
#include "SettingsTestSupport.h"

#include "grid/ColumnHeader.h"

using namespace settingstest;

namespace {

// Fixture on the shared Windows base, run once per window kind.
class CommandObject : public Windows {};

TEST_P(CommandObject, WorksOnItsOwnKindOnly)
{
    // lw() gives the commands object. Every accessor must lead back to this window's own grid and
    // header, and its view must report the same single-line flag.
    SettingsCommands *x = lw();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->grid(), g());
    EXPECT_EQ(x->header(), win->header());
    EXPECT_EQ(x->ownerWindow(), static_cast<QWidget *>(win.data()));
    EXPECT_EQ(x->view().singleLine, !multi());
}

TEST_P(CommandObject, NoSelectedColumnRunsNothing)
{
    table(2, 2);
    fill(0, {"1", "2"});
    // -1 selects no column, and 2 is one past the last of two columns. With either, the dialog
    // opener returns false and the sum does nothing.
    for (int c : {-1, 2}) {
        g()->setSelectedColumn(c);
        EXPECT_FALSE(lw()->openAutoInsertDialog(0, 1));
        lw()->showColumnSum(false, 0, 0, 0, 0);
    }
    // No answer was queued, so an empty asked list shows that neither call raised a dialog or
    // message.
    EXPECT_TRUE(fw::testing::asked().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Both, CommandObject, testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
