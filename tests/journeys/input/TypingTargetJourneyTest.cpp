// Where typing and the row commands land: keys go into the cell the person clicked last, never
// into one a row selection left behind, and "一行挿入" takes the row the person is on.
#include "journeys/Journey.h"

using namespace journey;

namespace {

class TypingTargetJourney : public Journey {
protected:
    QString open(bool multiLine, int columns = 3)
    {
        DocShape shape;
        shape.multiLine = multiLine;
        shape.columns = columns;
        const QString path = writeDocument(QStringLiteral("行.qlm"), shape);
        start({path}, multiLine ? Edition::MultiLine : Edition::SingleLine);
        return path;
    }
    // "行を選択" from the cell menu of the cell being edited: in the single-line window over its
    // editor, in the multi-line window over a cell of its row (the menu there takes the cell
    // under the pointer).
    void chooseRowFromTheEditor(int row = -1)
    {
        QWidget *ed = editor();
        ASSERT_NE(ed, nullptr);
        fw::testing::pushText(QStringLiteral("行を選択"));
        pause();
        if (row < 0)
            clickAt(ed, ed->rect().center(), Qt::NoModifier, Qt::RightButton);
        else
            clickAt(gridSurface(), cellRect(row, 0).center(), Qt::NoModifier, Qt::RightButton);
        ASSERT_EQ(fw::testing::pending(), 0) << "no cell menu came up";
    }
    QWidget *head() const { return front()->findChild<QWidget *>(QStringLiteral("head")); }
    QPoint heading(int column) const
    {
        const QPoint at = head()->mapFrom(front(), gridSurface()->mapTo(front(), cellRect(0, column).center()));
        return {at.x(), head()->height() / 2};
    }
    static QStringList column(const docfile::Document &d, int c)
    {
        QStringList out;
        for (int r = 0; r < d.rows(); ++r)
            out << d.cells.value(r * d.columns() + c);
        return out;
    }
};

TEST_F(TypingTargetJourney, KeysAfterARowSelectionGoIntoTheCellClickedNext)
{
    const QString path = open(false);
    click(1, 0);
    chooseRowFromTheEditor();
    click(2, 2);
    type(QStringLiteral("W2"));
    key(Qt::Key_S, Qt::ControlModifier);
    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.columns(), 3);
    EXPECT_EQ(saved.cells.value(1 * 3 + 0), QStringLiteral("r1c0"));
    EXPECT_EQ(saved.cells.value(2 * 3 + 2), QStringLiteral("r2c2W2"));
}

TEST_F(TypingTargetJourney, KeysAfterTheRowAndColumnCommandsGoIntoTheCellClickedNext)
{
    const QString path = open(false);
    pause();
    clickAt(head(), heading(1));
    click(1, 0);
    chooseRowFromTheEditor();
    choose(QStringLiteral("表"), QStringLiteral("一行挿入"));
    choose(QStringLiteral("表"), QStringLiteral("一列挿入"));
    EXPECT_EQ(fw::testing::unanswered(), 0) << "a message came up";
    // Rows r0, (new), r1 ...; columns c0, (new), c1, c2.
    click(3, 2);
    type(QStringLiteral("V"));
    key(Qt::Key_S, Qt::ControlModifier);
    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.columns(), 4);
    ASSERT_EQ(saved.rows(), 6);
    EXPECT_EQ(saved.cells.value(3 * 4 + 2), QStringLiteral("r2c1V"));
    EXPECT_EQ(saved.cells.value(2 * 4 + 0), QStringLiteral("r1c0"));
}

struct RowCase {
    const char *name;
    bool multiLine;
    bool rowChosenFirst; // "行を選択" on the first clicked row before the second click
    bool quick;          // the second click follows the first at once, as a quick hand does
    QStringList firstColumn;
};

// The multi-line grid's click chooses its row; the single-line grid's rows are chosen only with
// "行を選択", and a click elsewhere afterwards leaves none chosen, so the new row goes last.
const RowCase kRowCases[] = {
    {"MultiLineClicks", true, false, false, {"r0c0", "", "r1c0", "r2c0", "r3c0", "r4c0"}},
    {"MultiLineQuickClicks", true, false, true, {"r0c0", "", "r1c0", "r2c0", "r3c0", "r4c0"}},
    {"MultiLineRowChosenThenClick", true, true, false, {"r0c0", "", "r1c0", "r2c0", "r3c0", "r4c0"}},
    {"SingleLineQuickClicks", false, false, true, {"r0c0", "r1c0", "r2c0", "r3c0", "r4c0", ""}},
    {"SingleLineRowChosenThenClick", false, true, false, {"r0c0", "r1c0", "r2c0", "r3c0", "r4c0", ""}},
};

class RowCommandJourney : public TypingTargetJourney, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowCommandJourney, InsertingARowTakesTheRowTheUserIsOn)
{
    const RowCase &k = GetParam();
    const QString path = open(k.multiLine);
    click(3, 1);
    if (k.rowChosenFirst)
        chooseRowFromTheEditor(k.multiLine ? 3 : -1);
    if (k.quick)
        clickAt(gridSurface(), cellRect(1, 1).center());
    else
        click(1, 1);
    // The click reached its cell: the editor stands there.
    type(QStringLiteral("!"));
    choose(QStringLiteral("表"), QStringLiteral("一行挿入"));
    key(Qt::Key_S, Qt::ControlModifier);
    const docfile::Document saved = readDocument(path);
    EXPECT_EQ(column(saved, 0), k.firstColumn);
    const int clickedRow = k.firstColumn.indexOf(QStringLiteral("r1c0"));
    EXPECT_EQ(saved.cells.value(clickedRow * 3 + 1), QStringLiteral("r1c1!"));
}

INSTANTIATE_TEST_SUITE_P(RowCommands, RowCommandJourney, ::testing::ValuesIn(kRowCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- keys typed after a command ------------------------------------------------------------------

struct AfterCommandCase {
    const char *name;
    bool multiLine;
    // Chosen with the editor open on (3, 1), after typing "A" there: from the menu bar, or
    // (menu null) from column 1's heading menu.
    const char *menu, *item;
    int row; // where that cell's record stands afterwards
};

// The multi-line grid's click chooses its row, so the new row goes in above it; the single-line
// one's new row goes last. Sorting column 1 downwards puts record 3 in row 1.
const AfterCommandCase kAfterCommandCases[] = {
    {"MultiLineInsertRow", true, "表", "一行挿入", 4},
    {"SingleLineInsertRow", false, "表", "一行挿入", 3},
    {"MultiLineSort", true, nullptr, "降順にソート", 1},
    {"SingleLineSort", false, nullptr, "降順にソート", 1},
};

class AfterCommandJourney : public TypingTargetJourney,
                            public ::testing::WithParamInterface<AfterCommandCase> {};

TEST_P(AfterCommandJourney, KeysGoOnIntoTheCellTheUserWasOnAtItsNewPlace)
{
    const AfterCommandCase &k = GetParam();
    const QString path = open(k.multiLine);
    click(3, 1);
    type(QStringLiteral("A"));
    if (k.menu) {
        choose(QString::fromUtf8(k.menu), QString::fromUtf8(k.item));
    } else {
        fw::testing::pushText(QString::fromUtf8(k.item));
        pause();
        clickAt(head(), heading(1), Qt::NoModifier, Qt::RightButton);
        ASSERT_EQ(fw::testing::pending(), 0) << "no heading menu came up";
    }
    EXPECT_EQ(fw::testing::unanswered(), 0) << "a message came up";
    // The editor shows on the cell, where the keys go.
    ASSERT_NE(editor(), nullptr) << "no editor after the command";
    const QRect shown(gridSurface()->mapFromGlobal(editor()->mapToGlobal(QPoint(0, 0))), editor()->size());
    EXPECT_TRUE(shown.contains(cellRect(k.row, 1).center()));
    type(QStringLiteral("B"));
    key(Qt::Key_S, Qt::ControlModifier);
    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.columns(), 3);
    EXPECT_EQ(saved.cells.value(k.row * 3 + 1), QStringLiteral("r3c1AB"));
    EXPECT_EQ(saved.cells.value(k.row * 3 + 0), QStringLiteral("r3c0"));
    int typedInto = 0;
    for (const QString &cell : saved.cells)
        typedInto += cell.contains(QLatin1Char('B')) ? 1 : 0;
    EXPECT_EQ(typedInto, 1);
}

INSTANTIATE_TEST_SUITE_P(Commands, AfterCommandJourney, ::testing::ValuesIn(kAfterCommandCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Sorting the columns by their headings (操作 > 列の並べ替え) with the editor open: the edit goes
// on in the same cell at its new place. Downwards, 列3 列2 列1: column 0 becomes column 2.
class ColumnSortJourney : public TypingTargetJourney, public ::testing::WithParamInterface<Kind> {};

TEST_P(ColumnSortJourney, KeysGoOnIntoTheCellTheUserWasOnInItsMovedColumn)
{
    const QString path = open(GetParam().multiLine);
    click(3, 0);
    type(QStringLiteral("A"));
    choose(QStringLiteral("操作"), QStringLiteral("列の並べ替え"), QStringLiteral("降順にソート"));
    EXPECT_EQ(fw::testing::unanswered(), 0) << "a message came up";
    ASSERT_NE(editor(), nullptr) << "no editor after the sort";
    const QRect shown(gridSurface()->mapFromGlobal(editor()->mapToGlobal(QPoint(0, 0))), editor()->size());
    EXPECT_TRUE(shown.contains(cellRect(3, 2).center()));
    type(QStringLiteral("B"));
    key(Qt::Key_S, Qt::ControlModifier);
    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.columns(), 3);
    EXPECT_EQ(saved.headings.value(2), QStringLiteral("列1"));
    EXPECT_EQ(saved.cells.value(3 * 3 + 2), QStringLiteral("r3c0AB"));
    int typedInto = 0;
    for (const QString &cell : saved.cells)
        typedInto += cell.contains(QLatin1Char('B')) ? 1 : 0;
    EXPECT_EQ(typedInto, 1);
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, ColumnSortJourney, ::testing::ValuesIn(kBothKinds), kindName);

// A chosen row is no cell being edited: what is typed next, also after a click on the grid's
// empty space, goes nowhere.
class RowChosenJourney : public TypingTargetJourney, public ::testing::WithParamInterface<Kind> {};

TEST_P(RowChosenJourney, KeysAfterChoosingARowChangeNothing)
{
    const bool multiLine = GetParam().multiLine;
    const QString path = open(multiLine);
    for (const bool thenEmptySpace : {false, true}) {
        click(1, 0);
        chooseRowFromTheEditor(multiLine ? 1 : -1);
        if (thenEmptySpace) {
            const QPoint below(cellRect(4, 0).center().x(), cellRect(4, 0).bottom() + 20);
            ASSERT_TRUE(gridSurface()->rect().contains(below));
            pause();
            clickAt(gridSurface(), below);
        }
        type(QStringLiteral("QQ"));
        EXPECT_EQ(editor(), nullptr) << (thenEmptySpace ? "after a click below the rows" : "");
    }
    key(Qt::Key_S, Qt::ControlModifier);
    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.columns(), 3);
    ASSERT_EQ(saved.rows(), 5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(saved.cells.value(r * 3 + c), QStringLiteral("r%1c%2").arg(r).arg(c));
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, RowChosenJourney, ::testing::ValuesIn(kBothKinds), kindName);

} // namespace
