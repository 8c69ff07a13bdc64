// A grid made with an open edit handed in (as a window hands its grid the edit session's): the
// grid's editor is a view of that edit, the edit's cell follows its row as rows come and go, and
// the edit outlives the grid without keeping a way to it.
#include "GridKit.h"

#include "grid/EditedCellText.h"

#include <gtest/gtest.h>

class EditHandedToGrid : public ::testing::TestWithParam<GridKind> {};

TEST_P(EditHandedToGrid, TheEditorIsAViewOfTheEditItWasHandedAndLetsGoOfItWhenDestroyed)
{
    EditedCellText edit; // made before the grid and gone after it, as a window's session
    auto kit = makeKit(GetParam(), &edit);
    kit->build({80, 80}, 4);
    kit->startEdit(1, 1, QStringLiteral("typed"));
    ASSERT_TRUE(edit.isOpen());
    EXPECT_EQ(edit.row(), 1);
    EXPECT_EQ(edit.column(), 1);
    EXPECT_EQ(edit.text(), QStringLiteral("typed"));

    // Rows inserted above move the edit with its cell; what was typed stays there.
    kit->model->tableModel().insertRows(0, 2, 0);
    EXPECT_EQ(edit.row(), 3);
    EXPECT_EQ(edit.column(), 1);
    edit.setCaret(2);
    EXPECT_EQ(edit.caret(), 2);

    kit.reset();
    EXPECT_FALSE(edit.isOpen());
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(edit.caret(), 0);
    edit.select(0, 3); // nothing to select: no field is left
    edit.copy(false);
    EXPECT_FALSE(edit.isOpen());
}

INSTANTIATE_TEST_SUITE_P(BothGrids, EditHandedToGrid, ::testing::Values(GridKind::Single, GridKind::Multi),
                         [](const ::testing::TestParamInfo<GridKind> &info) { return kindName(info.param); });
