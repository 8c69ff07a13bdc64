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
        start({path}, QString::fromLatin1(multiLine ? "Zudirevivav" : "Quelmo"));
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

} // namespace
