// What Copy, Cut, Clear and Paste do the same in both window kinds, driven through the menu
// command on a real window.
#include "common/Globals.h"
#include "support/WindowKinds.h"
#include "support/DocumentWindowProbe.h"
#include "document/editing/SharedClipboard.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "fw/KeyMap.h"
#include "grid/ColumnLayout.h"
#include "model/AllocationFault.h"
#include "support/OwnSettings.h"
#include "support/ShownMessages.h"
#include "support/WindowScenes.h"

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
        settings.setDefaultFontSize(12);
        settings.setDefaultFontName(QStringLiteral("osaka"));
        w = testsupport::newDocumentWindow(GetParam().multi);
        ASSERT_TRUE(testsupport::startShown(w, settings));
        fw::KeyState::instance().clear();
    }
    void TearDown() override
    {
        edit(-1, -1);
        w->document().setSavePoint();
        delete w;
        fw::KeyState::instance().clear();
    }
    // cols columns and rows rows of cells "r<row>c<col>".
    void table(int cols, int rows)
    {
        for (int c = 0; c < cols; ++c)
            DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddCol"));
        for (int r = 0; r < rows; ++r)
            DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddRow"));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                w->columns()->tableModel().setText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
        w->document().setSavePoint();
    }
    // The editor opened on a cell by a click; row -1: a click on the status placard closes it
    // and drops every selection.
    void edit(int row, int column)
    {
        if (row < 0) {
            QTest::mouseClick(w->control(QStringLiteral("statusPlacard")), Qt::LeftButton, {}, QPoint(5, 5));
            return;
        }
        scenes::clickCell(w, row, column);
        ASSERT_EQ(scenes::edited(w), (QList<int>{row, column}));
    }
    QWidget *editor() const
    {
        if (auto *s = qobject_cast<SingleLineWindow *>(w))
            return s->grid()->activeCell();
        return w->control<QPlainTextEdit>(QStringLiteral("cellEditField"));
    }
    QString cell(int r, int c) const { return w->columns()->grid().shownCellText(r, c); }
    DocumentWindow *w = nullptr;
    scenes::SceneClock clock; // the clicks come apart, as a person's do
};

TEST_P(ClipboardKinds, OptionOnTheCommandsEventPastesAnyTextAsABlockIntoTheCells)
{
    table(3, 4);
    edit(1, 0);
    QApplication::clipboard()->setText(QStringLiteral("x\ty\nz\n"));
    // Option held on the input event before the command, unseen by the key tracking (pressed
    // before the window had the keyboard).
    QTest::mouseClick(editor(), Qt::LeftButton, Qt::AltModifier);
    ASSERT_TRUE(DocumentWindowProbe(*w).editedCell());
    bool handled = false;
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("EditPasteDoc"), &handled);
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

// A block pasted with the editor open on its corner: the document is changed only where a cell
// takes another text; the editor showing what its cell holds afterwards is no edit.
TEST_P(ClipboardKinds, ABlockPastedOverTheSameTextsLeavesTheDocumentUnchanged)
{
    const struct {
        const char *clipboard;
        bool changed;
    } cases[] = {
        {"r1c0\tr1c1\nr2c0\n", false},
        {"r1c0\tother\n", true},
        {"other\tr1c1\n", true},
    };
    table(3, 4);
    for (const auto &k : cases) {
        SCOPED_TRACE(k.clipboard);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                w->columns()->tableModel().setText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
        w->document().setSavePoint();
        edit(1, 0);
        clipblock::put(QString::fromUtf8(k.clipboard));
        DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("EditPasteDoc"));
        EXPECT_EQ(scenes::edited(w), (QList<int>{1, 0}));
        EXPECT_EQ(w->document().isModified(), k.changed);
        EXPECT_EQ(w->isWindowModified(), k.changed);
        edit(-1, -1);
        EXPECT_EQ(w->document().isModified(), k.changed);
    }
}

// Memory running out in the middle of a block's Cut, Clear or Paste: each allocation the command
// makes fails in turn; every time the command stops with 「メモリが足りません。」 and every cell holds
// what it held, the document not marked changed. Then the command goes through.
TEST_P(ClipboardKinds, BlockCommandsWriteEveryCellOrNoneWhenMemoryRunsOut)
{
    struct Case {
        const char *item;
        QString clipboard; // what a paste finds
        QStringList after; // rows 1 and 2, columns 0..2, once the command went through
    };
    const QString big(3000, u'x');
    const auto kept = [](int r, int c) { return QStringLiteral("r%1c%2").arg(r).arg(c).repeated(500); };
    const Case cases[] = {
        {"EditPasteDoc", QStringLiteral("%1\t%1y\n%1z\t\tw\n").arg(big), {big, big + u'y', kept(1, 2), big + u'z', QString(), QStringLiteral("w")}},
        {"EditClear", QString(), {QString(), QString(), kept(1, 2), QString(), QString(), kept(2, 2)}},
        {"EditCut", QString(), {QString(), QString(), kept(1, 2), QString(), QString(), kept(2, 2)}},
    };
    table(3, 4);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.item);
        // Long texts, so that every write needs memory.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                w->columns()->tableModel().setText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c).repeated(r == 1 || r == 2 ? 500 : 1));
        w->document().setSavePoint();
        const auto cells = [&] {
            QStringList out;
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 3; ++c)
                    out << cell(r, c);
            return out;
        };
        const QStringList before = cells();
        if (k.clipboard.isEmpty()) {
            scenes::makeBlock(w, 1, 0, 2, 1);
            ASSERT_EQ(scenes::block(w), (QList<int>{1, 0, 2, 1}));
        } else {
            clipblock::put(k.clipboard);
            edit(1, 0);
        }
        int failures = 0;
        for (int n = 0; n < 100; ++n) {
            fw::testing::reset();
            fw::testing::pushButton(1);
            model::testing::failAllocationAt(n);
            DocumentWindowProbe(*w).runMenuCommand(QString::fromLatin1(k.item));
            const bool failed = model::testing::allocationFailed();
            model::testing::failAllocationAt(-1);
            if (!failed)
                break;
            ++failures;
            ASSERT_EQ(testsupport::shownMessages().value(0).section(u'|', 0, 0), QStringLiteral("メモリが足りません。")) << n;
            ASSERT_EQ(cells(), before) << "with allocation " << n << " failing";
            ASSERT_FALSE(w->document().isModified()) << n;
        }
        // Every command needs memory somewhere, if only to keep the old texts it may put back, so
        // each was tried failing.
        EXPECT_GE(failures, 1);
        fw::testing::reset(); // the answer kept for a shortage that did not come
        const QStringList now = cells();
        EXPECT_EQ(now.mid(3, 6), k.after);
        EXPECT_EQ(now.mid(0, 3), before.mid(0, 3));
        EXPECT_EQ(now.mid(9), before.mid(9));
        EXPECT_TRUE(w->document().isModified());
        edit(-1, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClipboardKinds,
                         testing::Values(ClipboardKind{"single", false}, ClipboardKind{"multi", true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
