// Where the caret and the keys are after a command that moves the editor or the cells under it:
// a find leaves the match selected in the found cell, the cell keys of the single-line window
// put the caret at the end of the cell they reach, and after inserting, sorting, moving or
// making columns, or confirming the document's settings, what is typed goes on into the cell the
// person was on, at its new place. The status line names the cell being edited after each. A
// command that ends the edit for good (clearing, removing every row)
// leaves the keys with the window: the cell keys go on from the cell the edit was on.
#include "journeys/Journey.h"
#include "common/CautionDialog.h"

#include <QDialog>
#include <QPushButton>

using namespace journey;

namespace {

class KeysAfterCommandsJourney : public Journey {
protected:
    QString open(bool multiLine, std::function<QString(int, int)> cell = {})
    {
        DocShape shape;
        shape.multiLine = multiLine;
        if (cell)
            shape.cell = std::move(cell);
        path = writeDocument(QStringLiteral("表.qlm"), shape);
        start({path}, multiLine ? Edition::MultiLine : Edition::SingleLine);
        return path;
    }
    QWidget *head() const { return front()->findChild<QWidget *>(QStringLiteral("head")); }
    // The middle of a column's heading, in the header's coordinates.
    QPoint heading(int column) const
    {
        const QPoint at = head()->mapFrom(front(), gridSurface()->mapTo(front(), cellRect(0, column).center()));
        return {at.x(), head()->height() / 2};
    }
    // The status line's place of a cell ("[2,4] " for row 3, column 1).
    static QString place(int row, int column) { return QStringLiteral("[%1,%2] ").arg(column + 1).arg(row + 1); }
    // The editor stands over the cell, where the keys go.
    void expectEditorOn(int row, int column)
    {
        ASSERT_NE(editor(), nullptr) << "no editor";
        const QRect shown(gridSurface()->mapFromGlobal(editor()->mapToGlobal(QPoint(0, 0))), editor()->size());
        EXPECT_TRUE(shown.contains(cellRect(row, column).center()));
    }
    docfile::Document saved()
    {
        key(Qt::Key_S, Qt::ControlModifier);
        return readDocument(path);
    }
    static int cellsHolding(const docfile::Document &d, QChar c)
    {
        int n = 0;
        for (const QString &cell : d.cells)
            n += cell.contains(c) ? 1 : 0;
        return n;
    }

    QString path;
};

// ---- find -------------------------------------------------------------------------------------

class FindCaretJourney : public KeysAfterCommandsJourney, public ::testing::WithParamInterface<Kind> {};

TEST_P(FindCaretJourney, TheMatchIsSelectedInTheFoundCellWhateverTheCaretWasBefore)
{
    open(GetParam().multiLine, [](int r, int c) {
        return r == 3 && c == 1 ? QStringLiteral("apple pie tin") : QStringLiteral("r%1c%2").arg(r).arg(c);
    });
    click(0, 0);
    // The caret in the middle of the cell the person was in.
    key(Qt::Key_End);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    findWithTheFindWindow(QStringLiteral("PIE"));
    expectEditorOn(3, 1);
    EXPECT_TRUE(statusLine().startsWith(place(3, 1))) << statusLine().toStdString();
    type(QStringLiteral("cake"));
    const docfile::Document d = saved();
    ASSERT_EQ(d.columns(), 3);
    EXPECT_EQ(d.cells.value(3 * 3 + 1), QStringLiteral("apple cake tin"));
    EXPECT_EQ(d.cells.value(0), QStringLiteral("r0c0"));
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, FindCaretJourney, ::testing::ValuesIn(kBothKinds), kindName);

// ---- the status line while the pointer is away from the grid -----------------------------------

class StatusLineJourney : public KeysAfterCommandsJourney, public ::testing::WithParamInterface<Kind> {
protected:
    // The pointer goes to a point of a widget and clicks there as the window system tells it:
    // the widget it leaves hears that it left.
    void pointAndClick(QWidget *w, QPoint p)
    {
        pause();
        QTest::mouseMove(front()->windowHandle(), w->mapTo(front(), p));
        QTest::mouseClick(front()->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(front(), p));
        settle();
    }
    // Opens a menu of the menu bar by a click on its title, and closes it by another.
    void openAndCloseMenu(const QString &title)
    {
        QMenuBar *bar = front()->menuBar();
        ASSERT_NE(bar, nullptr);
        QAction *item = nullptr;
        for (QAction *a : bar->actions())
            if (a->menu() && a->text().remove(QLatin1Char('&')) == title)
                item = a;
        ASSERT_NE(item, nullptr) << "no menu " << title.toStdString();
        pointAndClick(bar, bar->actionGeometry(item).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return item->menu()->isVisible(); }, kPatience)) << "the menu did not open";
        pointAndClick(bar, bar->actionGeometry(item).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !item->menu()->isVisible(); }, kPatience)) << "the menu stayed open";
    }
};

// The pointer on the header or on a menu names no cell: the line names the one the keys go to.
TEST_P(StatusLineJourney, TheLineNamesTheCellTheKeysGoToAfterAHeaderClickAndAMenu)
{
    open(GetParam().multiLine);
    pointAndClick(gridSurface(), cellRect(2, 1).center());
    EXPECT_TRUE(statusLine().startsWith(place(2, 1))) << statusLine().toStdString();
    pointAndClick(head(), heading(0));
    EXPECT_TRUE(statusLine().startsWith(place(2, 1))) << statusLine().toStdString();
    type(QStringLiteral("X"));
    // Back over the grid the line follows the pointer again, until it goes to the menu bar.
    QTest::mouseMove(front()->windowHandle(), gridSurface()->mapTo(front(), cellRect(0, 0).center()));
    settle();
    ASSERT_TRUE(statusLine().startsWith(place(0, 0))) << statusLine().toStdString();
    openAndCloseMenu(QStringLiteral("表"));
    EXPECT_TRUE(statusLine().startsWith(place(2, 1))) << statusLine().toStdString();
    type(QStringLiteral("Y"));
    const docfile::Document d = saved();
    ASSERT_EQ(d.columns(), 3);
    EXPECT_EQ(d.cells.value(2 * 3 + 1), QStringLiteral("r2c1XY"));
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, StatusLineJourney, ::testing::ValuesIn(kBothKinds), kindName);

// ---- the cell keys of the single-line window ------------------------------------------------------

TEST_F(KeysAfterCommandsJourney, TabAndReturnPutTheCaretAtTheEndOfTheCellTheyReach)
{
    open(false);
    click(1, 0);
    key(Qt::Key_Home);
    key(Qt::Key_Tab);
    type(QStringLiteral("X"));
    key(Qt::Key_Return);
    EXPECT_TRUE(statusLine().startsWith(place(2, 1))) << statusLine().toStdString();
    type(QStringLiteral("Y"));
    key(Qt::Key_Tab, Qt::ShiftModifier);
    type(QStringLiteral("Z"));
    const docfile::Document d = saved();
    ASSERT_EQ(d.columns(), 3);
    EXPECT_EQ(d.cells.value(1 * 3 + 1), QStringLiteral("r1c1X"));
    EXPECT_EQ(d.cells.value(2 * 3 + 1), QStringLiteral("r2c1Y"));
    EXPECT_EQ(d.cells.value(2 * 3 + 0), QStringLiteral("r2c0Z"));
    EXPECT_EQ(d.cells.value(1 * 3 + 0), QStringLiteral("r1c0"));
}

// ---- commands with the editor open ------------------------------------------------------------

enum class Command { InsertRow,
                     SortDown,
                     DragColumn,
                     InsertColumn,
                     AddColumnByKey,
                     DocumentSettings,
                     RemoveColumnBefore,
                     RemoveEditedColumn };

struct EditedCellCommandCase {
    const char *name;
    bool multiLine;
    Command command;
    int row, column; // where the edited cell (3, 1) stands afterwards
    int columns;     // the table's columns afterwards
    // What that cell holds then: the edited cell's text and what was typed before and after.
    const char *holds = "r3c1AB";
};

// The multi-line grid's click chooses its row, so the new row goes in above it; the single-line
// one's new row goes last. Sorting column 1 downwards puts record 3 in row 1. Column 1's heading
// dragged onto column 2 takes it there; a column inserted at the chosen column 1 moves it right;
// removing column 0 moves it left; removing column 1 itself goes on in the cell that came into its
// place, at the end of its text.
const EditedCellCommandCase kCommandCases[] = {
    {"MultiLineInsertRow", true, Command::InsertRow, 4, 1, 3},
    {"SingleLineInsertRow", false, Command::InsertRow, 3, 1, 3},
    {"MultiLineSort", true, Command::SortDown, 1, 1, 3},
    {"SingleLineSort", false, Command::SortDown, 1, 1, 3},
    {"MultiLineColumnDragged", true, Command::DragColumn, 3, 2, 3},
    {"SingleLineColumnDragged", false, Command::DragColumn, 3, 2, 3},
    {"MultiLineColumnInserted", true, Command::InsertColumn, 3, 2, 4},
    {"SingleLineColumnInserted", false, Command::InsertColumn, 3, 2, 4},
    {"MultiLineColumnMadeByKey", true, Command::AddColumnByKey, 3, 1, 4},
    {"SingleLineColumnMadeByKey", false, Command::AddColumnByKey, 3, 1, 4},
    {"MultiLineDocumentSettings", true, Command::DocumentSettings, 3, 1, 3},
    {"SingleLineDocumentSettings", false, Command::DocumentSettings, 3, 1, 3},
    {"MultiLineColumnBeforeRemoved", true, Command::RemoveColumnBefore, 3, 0, 2},
    {"SingleLineColumnBeforeRemoved", false, Command::RemoveColumnBefore, 3, 0, 2},
    {"MultiLineEditedColumnRemoved", true, Command::RemoveEditedColumn, 3, 1, 2, "r3c2B"},
    {"SingleLineEditedColumnRemoved", false, Command::RemoveEditedColumn, 3, 1, 2, "r3c2B"},
};

void PrintTo(const EditedCellCommandCase &c, std::ostream *os)
{
    *os << c.name;
}

class CommandJourney : public KeysAfterCommandsJourney, public ::testing::WithParamInterface<EditedCellCommandCase> {};

TEST_P(CommandJourney, KeysAndTheStatusLineFollowTheEditedCellToItsNewPlace)
{
    const EditedCellCommandCase &k = GetParam();
    open(k.multiLine);
    click(3, 1);
    type(QStringLiteral("A"));
    switch (k.command) {
    case Command::InsertRow:
        choose(QStringLiteral("表"), QStringLiteral("一行挿入"));
        break;
    case Command::SortDown:
        fw::testing::pushText(QStringLiteral("降順にソート"));
        pause();
        clickAt(head(), heading(1), Qt::NoModifier, Qt::RightButton);
        ASSERT_EQ(fw::testing::pending(), 0) << "no heading menu came up";
        break;
    case Command::DragColumn:
        pause();
        drag(head(), heading(1), heading(2));
        break;
    case Command::InsertColumn:
        pause();
        clickAt(head(), heading(1));
        choose(QStringLiteral("表"), QStringLiteral("一列挿入"));
        break;
    case Command::AddColumnByKey:
        key(Qt::Key_J, Qt::ControlModifier);
        break;
    case Command::RemoveColumnBefore:
    case Command::RemoveEditedColumn:
        pause();
        clickAt(head(), heading(k.command == Command::RemoveColumnBefore ? 0 : 1));
        choose(QStringLiteral("表"), QStringLiteral("一列削除"));
        break;
    case Command::DocumentSettings:
        // The pointer rests below the rows, where the status line names no cell, and the
        // settings are confirmed as they stand.
        moveTo(gridSurface(), QPoint(cellRect(4, 0).center().x(), cellRect(4, 0).bottom() + 30));
        ASSERT_TRUE(statusLine().startsWith(QStringLiteral("[-,-] "))) << statusLine().toStdString();
        fw::testing::pushAct([](QWidget *d) {
            auto *ok = d->findChild<QPushButton *>(QStringLiteral("okButton"));
            ASSERT_TRUE(ok);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        choose(QStringLiteral("操作"), QStringLiteral("文書設定..."));
        break;
    }
    EXPECT_EQ(fw::testing::unanswered(), 0) << "a message came up";
    expectEditorOn(k.row, k.column);
    EXPECT_TRUE(statusLine().startsWith(place(k.row, k.column))) << statusLine().toStdString();
    type(QStringLiteral("B"));
    const docfile::Document d = saved();
    ASSERT_EQ(d.columns(), k.columns);
    EXPECT_EQ(d.cells.value(k.row * k.columns + k.column), QString::fromUtf8(k.holds));
    EXPECT_EQ(cellsHolding(d, QLatin1Char('B')), 1);
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandJourney, ::testing::ValuesIn(kCommandCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- commands that end the edit ---------------------------------------------------------------

enum class Reply { Confirm, Ok, Cancel };

struct EditEndingCase {
    const char *name;
    bool multiLine;
    const char *menu;
    const char *item;
    bool onColumn; // the edited cell's column chosen in the header first
    Reply reply;   // the command's question or dialog answered so
    int columns, rows;
    // What the cell right of the edited one (3, 1) holds after Tab and "B"; none when the
    // table has no cells left. The multi-line window's Tab puts the caret at the start of the
    // cell it reaches, the single-line one's at its end.
    const char *next;
};

const EditEndingCase kEditEndingCases[] = {
    {"MultiLineClearAll", true, "操作", "全クリア", false, Reply::Confirm, 3, 5, "B"},
    {"SingleLineClearAll", false, "操作", "全クリア", false, Reply::Confirm, 3, 5, "B"},
    {"MultiLineClearColumn", true, "操作", "列クリア", true, Reply::Confirm, 3, 5, "Br3c2"},
    {"SingleLineClearColumn", false, "操作", "列クリア", true, Reply::Confirm, 3, 5, "r3c2B"},
    {"MultiLineRemoveAllRows", true, "表", "全行削除", false, Reply::Confirm, 3, 0, nullptr},
    {"SingleLineRemoveAllRows", false, "表", "全行削除", false, Reply::Confirm, 3, 0, nullptr},
    {"MultiLineRemoveAll", true, "表", "全削除", false, Reply::Confirm, 0, 0, nullptr},
    {"SingleLineRemoveAll", false, "表", "全削除", false, Reply::Confirm, 0, 0, nullptr},
};

void PrintTo(const EditEndingCase &c, std::ostream *os)
{
    *os << c.name;
}

class EditEndingJourney : public KeysAfterCommandsJourney, public ::testing::WithParamInterface<EditEndingCase> {};

// Once the editor is gone no text stands where the keys go: the line names no cell, what is
// typed lands nowhere (select-all and copy take nothing of it), and Tab opens the cell right of
// the one edited, which then takes what is typed.
TEST_P(EditEndingJourney, TheKeysGoToTheWindowAndTheCellKeysGoOnFromTheEditedCell)
{
    const EditEndingCase &k = GetParam();
    open(k.multiLine);
    click(3, 1);
    type(QStringLiteral("A"));
    if (k.onColumn) {
        pause();
        clickAt(head(), heading(1));
    }
    switch (k.reply) {
    case Reply::Confirm: fw::testing::pushButton(Globals::CautionAction); break;
    case Reply::Cancel: fw::testing::pushButton(QDialog::Rejected); break;
    case Reply::Ok:
        fw::testing::pushAct([](QWidget *d) {
            auto *ok = d->findChild<QPushButton *>(QStringLiteral("okButton"));
            ASSERT_TRUE(ok);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        break;
    }
    choose(QString::fromUtf8(k.menu), QString::fromUtf8(k.item));
    EXPECT_EQ(fw::testing::pending(), 0) << "the command asked nothing";
    EXPECT_EQ(fw::testing::unanswered(), 0) << "a message came up";
    EXPECT_EQ(editor(), nullptr) << "an editor is open";
    EXPECT_TRUE(statusLine().startsWith(QStringLiteral("[0,0] "))) << statusLine().toStdString();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    type(QStringLiteral("Z"));
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), QStringLiteral("before"));
    key(Qt::Key_Tab);
    if (k.next) {
        expectEditorOn(3, 2);
        EXPECT_TRUE(statusLine().startsWith(place(3, 2))) << statusLine().toStdString();
    }
    type(QStringLiteral("B"));
    const docfile::Document d = saved();
    ASSERT_EQ(d.columns(), k.columns);
    ASSERT_EQ(d.cells.size(), k.columns * k.rows);
    if (k.next) {
        EXPECT_EQ(d.cells.value(3 * k.columns + 2), QString::fromUtf8(k.next));
    }
    EXPECT_EQ(cellsHolding(d, QLatin1Char('B')), k.next ? 1 : 0);
    EXPECT_EQ(cellsHolding(d, QLatin1Char('Z')), 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, EditEndingJourney, ::testing::ValuesIn(kEditEndingCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
