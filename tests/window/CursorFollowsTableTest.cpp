// The window's cursor follows its table: with the editor open on a record (and something typed in
// it), rows inserted or removed above it or the rows sorted, whether by a command on the document
// from outside the window or by the window's own menu commands, leave the editor, the current cell
// and the highlighted block on the same record, and what is typed next lands there.
#include "commands/ColumnCommands.h"
#include "support/WindowKinds.h"
#include "support/DocumentWindowProbe.h"
#include "commands/RowCommands.h"
#include "common/Globals.h"
#include "fw/KeyMap.h"
#include "fw/Testing.h"
#include "grid/ColumnLayout.h"
#include "model/AllocationFault.h"
#include "model/TableModel.h"
#include "support/OwnSettings.h"
#include "support/WindowScenes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct CursorKind {
    const char *name;
    bool multi;
};

class CursorFollowsTable : public testing::TestWithParam<CursorKind> {
protected:
    testsupport::OwnSettings settings;
    void SetUp() override
    {
        settings.setDefaultFontSize(12);
        settings.setDefaultFontName(QStringLiteral("osaka"));
        w = testsupport::newDocumentWindow(GetParam().multi);
        ASSERT_TRUE(testsupport::startShown(w, settings));
        fw::KeyState::instance().clear();
        // Two columns of four records: a name and a number.
        for (int c = 0; c < 2; ++c)
            DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddCol"));
        for (int r = 0; r < 4; ++r)
            DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddRow"));
        const QStringList names{"d", "c", "a", "b"};
        for (int r = 0; r < 4; ++r) {
            table().setText(r, 0, names[r]);
            table().setText(r, 1, QString::number(r + 1));
        }
        w->columns()->setSelectedColumn(0);
    }
    void TearDown() override
    {
        QTest::mouseClick(w->control(QStringLiteral("statusPlacard")), Qt::LeftButton, {}, QPoint(5, 5));
        w->document().setSavePoint();
        delete w;
        fw::KeyState::instance().clear();
    }
    model::TableModel &table() const { return w->document().table(); }
    QWidget *editor() const
    {
        if (auto *s = qobject_cast<SingleLineWindow *>(w))
            return s->grid()->activeCell();
        return w->control<QPlainTextEdit>(QStringLiteral("cellEditField"));
    }
    QString editorText() const
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor()))
            return line->text();
        return static_cast<QPlainTextEdit *>(editor())->toPlainText();
    }
    // Each record's cells.
    QList<QStringList> records() const
    {
        QList<QStringList> out;
        for (int r = 0; r < table().rows(); ++r) {
            out.append(QStringList());
            for (int c = 0; c < table().columns(); ++c)
                out.back() << table().text(r, c);
        }
        return out;
    }
    DocumentWindow *w = nullptr;
    scenes::SceneClock clock; // the clicks come apart, as a person's do
};

struct Move {
    const char *name;
    std::function<void(DocumentWindow &)> run;
    // Where the cell edited (row 1, column 1 before: record "c"'s number) and its record's name
    // stand after.
    int row = 1;
    int column = 1;
    int nameColumn = 0;
};

// From outside the window (a command on its document) and through its own menus.
const Move kMoves[] = {
    {"a row inserted above, on the document",
     [](DocumentWindow &w) {
         model::TableModel &t = w.document().table();
         ASSERT_TRUE(commands::insertRow(t, 0, t.rowHeight(0)));
     },
     2, 1, 0},
    {"two rows appended and the first removed, on the document",
     [](DocumentWindow &w) {
         model::TableModel &t = w.document().table();
         commands::appendRows(t, 2, t.rowHeight(0));
         commands::removeRow(t, 0);
     },
     0, 1, 0},
    {"the rows sorted, on the document",
     [](DocumentWindow &w) {
         const auto sorted = commands::sortRows(w.document().table(), 0, 1, commands::SortKey::Text);
         ASSERT_EQ(sorted.kind, commands::SortOutcome::Sorted);
     },
     2, 1, 0},
    {"the rows sorted downwards twice, on the document",
     [](DocumentWindow &w) {
         commands::sortRows(w.document().table(), 1, -1, commands::SortKey::Number);
         commands::sortRows(w.document().table(), 0, -1, commands::SortKey::Text);
     },
     1, 1, 0},
    {"its column moved first, on the document",
     [](DocumentWindow &w) { commands::moveColumn(w.document().table(), 1, 0); }, 1, 0, 1},
    {"昇順にソート from the menu", [](DocumentWindow &w) { DocumentWindowProbe(w).runMenuCommand(QStringLiteral("OpSortA")); }, 2, 1, 0},
};

TEST_P(CursorFollowsTable, TheEditorStaysOnItsRecordAndWhatIsTypedNextLandsThere)
{
    for (const Move &m : kMoves) {
        SCOPED_TRACE(m.name);
        if (&m != &kMoves[0]) {
            TearDown();
            SetUp();
        }
        scenes::clickCell(w, 1, 1);
        ASSERT_EQ(scenes::edited(w), (QList<int>{1, 1}));
        QTest::keyClicks(editor(), QStringLiteral("x"));
        const QString typed = editorText();
        ASSERT_TRUE(typed.contains(QLatin1Char('x')));

        m.run(*w);

        EXPECT_EQ(scenes::edited(w), (QList<int>{m.row, m.column}));
        EXPECT_EQ(scenes::current(w), (QList<int>{m.row, m.column}));
        ASSERT_EQ(table().text(m.row, m.nameColumn), QStringLiteral("c"));
        QTest::keyClicks(editor(), QStringLiteral("y"));
        const QString more = editorText();
        EXPECT_EQ(more.size(), typed.size() + 1);
        EXPECT_TRUE(more.contains(QLatin1Char('y')));
        QList<QStringList> expected = records();
        expected[m.row][m.column] = more;
        w->storeEditor();
        EXPECT_EQ(records(), expected);
    }
}

TEST_P(CursorFollowsTable, TheHighlightedBlockStaysOnItsCellsUntilTheirRowsGoApart)
{
    scenes::makeBlock(w, 1, 0, 2, 1);
    ASSERT_EQ(scenes::block(w), (QList<int>{1, 0, 2, 1}));
    model::TableModel &t = table();
    ASSERT_TRUE(commands::insertRow(t, 0, t.rowHeight(0)));
    EXPECT_EQ(scenes::block(w), (QList<int>{2, 0, 3, 1}));
    commands::removeRow(t, 2);
    EXPECT_EQ(scenes::block(w), (QList<int>{2, 0, 2, 1}));
    commands::moveColumn(t, 0, 1); // its columns change places: no longer its cells in order
    EXPECT_EQ(scenes::block(w), QList<int>{});

    scenes::makeBlock(w, 1, 0, 2, 0);
    commands::insertColumn(t, 0, QString(), 100);
    EXPECT_EQ(scenes::block(w), (QList<int>{1, 1, 2, 1}));
    ASSERT_EQ(commands::sortRows(t, 2, 1, commands::SortKey::Text).kind, commands::SortOutcome::Sorted);
    EXPECT_EQ(scenes::block(w), QList<int>{});
}

// A sort the table tells as a change of everything (memory too short to keep the rows' new order
// aside for those who follow it) says nothing of where the records went: the editor does not come
// back on whichever record now stands where the edited one stood, and what is typed next lands
// on no other record.
TEST_P(CursorFollowsTable, ASortToldAsAChangeOfEverythingPutsTheEditorOnNoOtherRecord)
{
    fw::testing::setScripted(true);
    fw::testing::setDeclineWhenEmpty(true);
    QString typed;
    bool toldWhole = false;
    // The allocations the sort makes fail one after another, from the first on, until one fails
    // after the rows took their new order.
    for (int n = 0; n < 200 && !toldWhole; ++n) {
        if (n > 0) {
            TearDown();
            SetUp();
        }
        scenes::clickCell(w, 1, 1);
        ASSERT_EQ(scenes::edited(w), (QList<int>{1, 1}));
        QTest::keyClicks(editor(), QStringLiteral("x"));
        typed = editorText();
        model::testing::failAllocationAt(n);
        try {
            DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("OpSortA"));
        } catch (const std::bad_alloc &) {
        }
        const bool failed = model::testing::allocationFailed();
        model::testing::failAllocationAt(-1);
        toldWhole = failed && table().text(2, 0) == QStringLiteral("c");
    }
    ASSERT_TRUE(toldWhole) << "no shortage left the rows sorted";
    const QList<int> edited = scenes::edited(w);
    EXPECT_TRUE(edited.isEmpty() || edited == (QList<int>{2, 1})) << edited[0] << "," << edited[1];
    QWidget *typing = QApplication::focusWidget();
    QTest::keyClicks(typing ? typing : w, QStringLiteral("y"));
    w->storeEditor();
    const QList<QStringList> now = records();
    EXPECT_EQ(now[0], (QStringList{"a", "3"}));
    EXPECT_EQ(now[1], (QStringList{"b", "4"}));
    EXPECT_EQ(now[3], (QStringList{"d", "1"}));
    EXPECT_EQ(now[2][0], QStringLiteral("c"));
    EXPECT_EQ(QString(now[2][1]).remove(QLatin1Char('y')), typed) << "record c keeps what was typed";
    fw::testing::reset();
}

INSTANTIATE_TEST_SUITE_P(Kinds, CursorFollowsTable,
                         testing::Values(CursorKind{"single", false}, CursorKind{"multi", true}),
                         [](const testing::TestParamInfo<CursorKind> &i) { return std::string(i.param.name); });

} // namespace
