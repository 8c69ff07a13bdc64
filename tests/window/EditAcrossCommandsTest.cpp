// Every command of the table run over an open, changed edit, from the menu bar (or the context
// menu that offers it), in both window kinds: with its dialogs and questions declined, the edit
// goes on with its text and caret where the person left them, and no other cell took anything of
// it; with its question answered "実行", a command whose entry ends the edit closes the editor
// for good and the status line names no cell. Where a command takes the edited cell away, the
// edit goes on in the cell that came into its place, or ends for good when its row went.
#include "support/DocumentWindowProbe.h"
#include "support/OwnSettings.h"
#include "support/WindowKinds.h"
#include "support/WindowScenes.h"

#include "common/AppMenuBar.h"
#include "common/CautionDialog.h"
#include "fw/KeyMap.h"
#include "fw/Testing.h"
#include "grid/ColumnLayout.h"
#include "model/TableModel.h"
#include "window/CommandTable.h"

#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The commands that work on the editor itself (the clipboard's), or leave it for a block by what
// they are (a row or column chosen as the block), have tests of their own.
bool sweptEntry(const menus::Entry &e)
{
    static const QSet<QString> own = {QStringLiteral("EditCut"), QStringLiteral("EditCopy"),
                                      QStringLiteral("EditPasteDoc"), QStringLiteral("EditClear"),
                                      QStringLiteral("CellSelectRow"), QStringLiteral("CellSelectColumn")};
    return e.isCommand() && !own.contains(QLatin1String(e.item));
}

struct SweepCase {
    const menus::Entry *entry;
    bool multi;
    bool confirm; // its question answered "実行" (else every dialog and question declined)
};

std::vector<SweepCase> sweepCases()
{
    std::vector<SweepCase> out;
    for (const menus::Entry &e : commandtable::entries()) {
        if (!sweptEntry(e))
            continue;
        for (const bool multi : {true, false}) {
            out.push_back({&e, multi, false});
            if (*e.question)
                out.push_back({&e, multi, true});
        }
    }
    return out;
}

class EditAcrossCommands : public testing::TestWithParam<SweepCase> {
protected:
    testsupport::OwnSettings settings;
    DocumentWindow *w = nullptr;
    scenes::SceneClock clock;

    void SetUp() override
    {
        settings.setDefaultFontSize(12);
        settings.setDefaultFontName(QStringLiteral("osaka"));
        w = testsupport::newDocumentWindow(GetParam().multi);
        ASSERT_TRUE(testsupport::startShown(w, settings));
        DocumentWindowProbe probe(*w);
        for (int c = 0; c < 3; ++c)
            ASSERT_TRUE(probe.runMenuCommand(QStringLiteral("TableAddCol")));
        for (int r = 0; r < 5; ++r)
            ASSERT_TRUE(probe.runMenuCommand(QStringLiteral("TableAddRow")));
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                w->document().table().setText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
        w->document().setSavePoint();
    }
    void TearDown() override
    {
        fw::testing::setDeclineWhenEmpty(false);
        AppMenuBar::instance()->setFrontmostOverride(nullptr);
        if (w) {
            w->document().setSavePoint();
            delete w;
        }
        fw::KeyState::instance().clear();
    }
    QWidget *editor() const
    {
        if (auto *s = qobject_cast<SingleLineWindow *>(w))
            return s->grid()->activeCell();
        return w->control<QPlainTextEdit>(QStringLiteral("cellEditField"));
    }
    QStringList texts() const
    {
        QStringList out;
        const model::TableModel &t = w->document().table();
        for (int r = 0; r < t.rows(); ++r)
            for (int c = 0; c < t.columns(); ++c)
                out << t.text(r, c);
        return out;
    }
};

TEST_P(EditAcrossCommands, TheEditGoesOnWhereThePersonLeftItOrEndsForGoodWhereTheEntrySays)
{
    const SweepCase &k = GetParam();
    const menus::Entry &e = *k.entry;
    DocumentWindowProbe probe(*w);
    // The edited cell's column is the selected one; the multi-line click chooses its row too.
    w->columns()->setSelectedColumn(1);
    scenes::clickCell(w, 3, 1);
    ASSERT_EQ(probe.editedCell(), (DocumentWindow::Cell{3, 1}));
    QTest::keyClicks(editor(), QStringLiteral("xyz"));
    qsizetype anchorBefore = -1, caretBefore = -1;
    ASSERT_TRUE(probe.editorSelection(anchorBefore, caretBefore));
    ASSERT_GT(caretBefore, 0);
    const QStringList before = texts();
    w->storeEditor();
    const QString editedText = w->document().table().text(3, 1);
    ASSERT_TRUE(editedText.contains(QStringLiteral("xyz"))) << editedText.toStdString();

    if (k.confirm)
        fw::testing::pushButton(Globals::CautionAction);
    fw::testing::setDeclineWhenEmpty(true);
    bool ran = false;
    if (e.inBar()) {
        AppMenuBar::instance()->setFrontmostOverride(w);
        ran = AppMenuBar::instance()->choose(QLatin1String(e.item));
        AppMenuBar::instance()->setFrontmostOverride(nullptr);
    } else if (probe.offers(e)) {
        probe.onContextMenuItem(QLatin1String(e.item));
        ran = true;
    }
    fw::testing::setDeclineWhenEmpty(false);
    if (!ran)
        GTEST_SKIP() << e.item << " is not offered over a cell being edited";
    EXPECT_EQ(fw::testing::pending(), 0) << "the question was not asked";

    // No cell took anything of the edit: every text is one the table held, or empty.
    const QStringList after = texts();
    int withEdit = 0;
    for (const QString &text : after) {
        withEdit += text.contains(QStringLiteral("xyz")) ? 1 : 0;
        EXPECT_TRUE(text.isEmpty() || text == editedText || before.contains(text)) << text.toStdString();
    }
    EXPECT_LE(withEdit, 1);
    const std::optional<DocumentWindow::Cell> edited = probe.editedCell();
    const bool endsForGood = (e.needs & menus::NeedsEditorClosed) && k.confirm;
    if (endsForGood || !edited) {
        // Closed for good: where the entry ends it, or where the edited row went.
        EXPECT_TRUE(endsForGood || (withEdit == 0 && e.item == std::string("TableDelRow"))) << "the edit ended";
        EXPECT_FALSE(edited) << "an editor is open";
        EXPECT_TRUE(probe.statusText().startsWith(QStringLiteral("[0,0] "))) << probe.statusText().toStdString();
        return;
    }
    const QString place = QStringLiteral("[%1,%2] ").arg(edited->column + 1).arg(edited->row + 1);
    EXPECT_TRUE(probe.statusText().startsWith(place)) << probe.statusText().toStdString();
    qsizetype anchor = -1, caret = -1;
    ASSERT_TRUE(probe.editorSelection(anchor, caret));
    const QString cell = w->document().table().text(edited->row, edited->column);
    if (withEdit == 1) {
        EXPECT_EQ(cell, editedText);
        EXPECT_EQ(caret, caretBefore);
        EXPECT_EQ(anchor, anchorBefore);
    } else {
        // The edited column went: the edit goes on in the cell that came into its place, after
        // its text.
        EXPECT_EQ(e.item, std::string("TableDelCol"));
        EXPECT_EQ(caret, cell.size());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEntry, EditAcrossCommands, testing::ValuesIn(sweepCases()),
                         [](const testing::TestParamInfo<SweepCase> &i) {
                             return std::string(i.param.entry->item) + (i.param.multi ? "Multi" : "Single") +
                                    (i.param.confirm ? "Confirmed" : "Declined");
                         });

} // namespace
