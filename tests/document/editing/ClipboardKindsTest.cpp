// What Copy, Cut, Clear and Paste do the same in both window kinds, driven through the menu
// command on a real window.
#include "common/Globals.h"
#include "document/window/ListWin.h"
#include "document/window/ListWinM.h"
#include "fw/KeyMap.h"
#include "grid/ColumnModel.h"
#include "support/OwnSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct ClipboardKind {
    const char *name;
    bool multi;
};

class ClipboardKinds : public testing::TestWithParam<ClipboardKind> {
protected:
    testsupport::OwnSettings settings;
    void SetUp() override
    {
        Globals::ResetAll();
        settings.setDefaultFontSize(12);
        settings.setDefaultFontName(QStringLiteral("osaka"));
        w = GetParam().multi ? static_cast<ListWinBase *>(new ListWinM) : new ListWin;
        w->InitApp();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        fw::KeyState::instance().clear();
    }
    void TearDown() override
    {
        edit(-1, -1);
        w->wChanged(false);
        delete w;
        fw::KeyState::instance().clear();
        Globals::ResetAll();
    }
    // cols columns and rows rows of cells "r<row>c<col>".
    void table(int cols, int rows)
    {
        for (int c = 0; c < cols; ++c)
            w->ListAddCol();
        for (int r = 0; r < rows; ++r)
            w->ListAddRow();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                w->columns()->tableModel().setText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
        w->wChanged(false);
    }
    // The editor open on a cell as a click leaves it (row -1 closes it).
    void edit(int row, int column)
    {
        if (auto *s = qobject_cast<ListWin *>(w))
            s->grid()->EditCell(row, column);
        else
            qobject_cast<ListWinM *>(w)->grid()->EditCell(row, column);
        if (row < 0)
            return;
        w->selection.pPosRow = w->cellEditor.pPosCellRow = row;
        w->selection.pPosCol = w->cellEditor.pPosCellCol = column;
        w->cellEditor.pEditCell = true;
    }
    QWidget *editor() const
    {
        if (auto *s = qobject_cast<ListWin *>(w))
            return s->grid()->ActiveCell();
        return qobject_cast<ListWinM *>(w)->EditField1;
    }
    QString cell(int r, int c) const { return w->columns()->cmText(r, c); }
    ListWinBase *w = nullptr;
};

TEST_P(ClipboardKinds, OptionOnTheCommandsEventPastesAnyTextAsABlockIntoTheCells)
{
    table(3, 4);
    edit(1, 0);
    QApplication::clipboard()->setText(QStringLiteral("x\ty\nz\n"));
    // Option held on the input event before the command, unseen by the key tracking (pressed
    // before the window had the keyboard).
    QTest::mouseClick(editor(), Qt::LeftButton, Qt::AltModifier);
    ASSERT_TRUE(w->cellEditor.pEditCell);
    bool handled = false;
    w->RunMenuCommand(QStringLiteral("EditPaste2"), &handled);
    QTest::mouseClick(editor(), Qt::LeftButton);
    ASSERT_TRUE(handled);
    // The corner's value is the cell's at once, with the editor still open on it.
    EXPECT_EQ(cell(1, 0), QStringLiteral("x"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("y"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("z"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("r2c1")); // no field for it: kept
    EXPECT_EQ(cell(1, 2), QStringLiteral("r1c2"));
    EXPECT_TRUE(w->document().isModified());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClipboardKinds,
                         testing::Values(ClipboardKind{"single", false}, ClipboardKind{"multi", true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
