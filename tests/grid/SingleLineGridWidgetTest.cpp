// The list box under the single-line grid: its columns and cells, the in-place editor, clicks
// and check boxes, sorting, and the row heights the single-line grid keeps per row.

#include "SingleLineGridWidgetBox.h"

#include "commands/RowCommands.h"

#include "grid/LongCellEditWindow.h"
#include "model/AllocationFault.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(SingleLineGridWidget, ColumnCountKeepsCellsInPlace)
{
    Box b;
    EXPECT_EQ(b.lb->cells().heading(2), "2");
    b.lb->cells().setHeading(2, "C");
    b.lb->cells().table().setColumnCount(4);
    EXPECT_EQ(b.lb->shownCellText(1, 2), "1.2");
    EXPECT_EQ(b.lb->shownCellText(1, 3), "");
    EXPECT_EQ(b.lb->cells().heading(3), "3");
    b.lb->cells().table().setColumnCount(2);
    EXPECT_EQ(b.lb->geometry().columnCount(), 2);
    EXPECT_EQ(b.lb->shownCellText(1, 2), ""); // the dropped column went with its cells
    b.lb->cells().table().setColumnCount(3);
    EXPECT_EQ(b.lb->shownCellText(1, 2), "");
    EXPECT_EQ(b.lb->cells().heading(2), "2");
    EXPECT_EQ(b.lb->shownCellText(1, 1), "1.1");
    b.lb->cells().table().setColumnCount(0);
    EXPECT_EQ(b.lb->geometry().columnCount(), 1); // a list box always shows one column
}

TEST(SingleLineGridWidget, WidthListLaysOutColumns)
{
    Box b;
    struct W {
        const char *text;
        std::vector<int> widths;
    };
    const int avail = b.lb->viewport()->width();
    for (const W &w : {W{"100,80,120", {100, 80, 120}}, W{"50", {50, 50, 50}}, W{"", {100, 100, 100}},
                       W{"10,x,30", {10, 0, 30}}, W{"50%,25%,10", {avail / 2, avail / 4, 10}}}) {
        showWidths(*b.lb, w.text);
        EXPECT_EQ(b.lb->geometry().columnWidths(), w.text);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(b.lb->geometry().columnPixelWidth(c), w.widths[size_t(c)]) << w.text << " column " << c;
    }
}

TEST(SingleLineGridWidget, OutsideCellsReadEmptyAndIgnoreWrites)
{
    Box b;
    b.lb->cells().setCell(9, 0, "x");
    b.lb->cells().setCellCheck(-1, 0, true);
    b.lb->cells().setCellType(0, 7, SingleLineGridWidget::TypeCheckbox);
    EXPECT_EQ(b.lb->shownCellText(9, 0), "");
    EXPECT_FALSE(b.lb->cells().cellCheck(-1, 0));
    EXPECT_EQ(b.lb->cells().cellType(0, 7), 0);
    EXPECT_EQ(b.lb->cells().rowCount(), 5);
}

TEST(SingleLineGridWidget, ClickRaisesCellClickWithPointInCell)
{
    Box b;
    b.host.show();
    QList<QList<int>> clicks;
    b.owner.cellClick = [&](int r, int c, int x, int y) {
        clicks << QList<int>{r, c, x, y};
        return true;
    };
    QTest::mouseClick(b.lb->viewport(), Qt::LeftButton, Qt::NoModifier, b.cellPoint(2, 1, 7, 4));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0], (QList<int>{2, 1, 7, 4}));
    EXPECT_EQ(b.lb->listIndex(), -1); // a handled click selects nothing
    // Right of the last column or below the last row: no cell click.
    QTest::mouseClick(b.lb->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(350, 10));
    QTest::mouseClick(b.lb->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 150));
    EXPECT_EQ(clicks.size(), 1);
}

TEST(SingleLineGridWidget, UnhandledClickTogglesCheckBoxAndRaisesCellAction)
{
    Box b;
    b.host.show();
    b.lb->cells().setCellType(3, 2, SingleLineGridWidget::TypeCheckbox);
    QList<QPoint> actions;
    b.owner.cellClick = [](int, int, int, int) { return false; };
    QObject::connect(&b.lb->mouse(), &SingleLineMouse::checkBoxClicked, [&](int r, int c) { actions << QPoint(c, r); });
    QTest::mouseClick(b.lb->viewport(), Qt::LeftButton, Qt::NoModifier, b.cellPoint(3, 2));
    EXPECT_TRUE(b.lb->cells().cellCheck(3, 2));
    QTest::mouseClick(b.lb->viewport(), Qt::LeftButton, Qt::NoModifier, b.cellPoint(3, 2));
    EXPECT_FALSE(b.lb->cells().cellCheck(3, 2));
    EXPECT_EQ(actions, (QList<QPoint>{QPoint(2, 3), QPoint(2, 3)}));
    // A text cell clicked without a handler's claim selects its row.
    int changes = 0;
    QObject::connect(b.lb, &SingleLineGridWidget::listIndexChanged, [&] { ++changes; });
    QTest::mouseClick(b.lb->viewport(), Qt::LeftButton, Qt::NoModifier, b.cellPoint(1, 0));
    EXPECT_EQ(b.lb->listIndex(), 1);
    EXPECT_EQ(changes, 1);
}

TEST(SingleLineGridWidget, ContextClickAndMouseEvents)
{
    Box b;
    b.host.show();
    QList<bool> contextual;
    QList<QPoint> moves;
    b.owner.mousePress = [&](int, int) {
        contextual << b.lb->mouse().isContextualClick();
        return true; // consumed: no cell click follows
    };
    int cellClicks = 0;
    b.owner.cellClick = [&](int, int, int, int) { return ++cellClicks, true; };
    QObject::connect(&b.lb->mouse(), &SingleLineMouse::mouseMoved, [&](int x, int y) { moves << QPoint(x, y); });
    QTest::mouseMove(b.lb->viewport(), QPoint(30, 30));
    QTest::mouseMove(b.lb->viewport(), QPoint(40, 31));
    QTest::mouseClick(b.lb->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(40, 31));
    QTest::mouseClick(b.lb->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 31));
    EXPECT_EQ(contextual, (QList<bool>{true, false}));
    EXPECT_EQ(cellClicks, 0);
    ASSERT_FALSE(moves.isEmpty());
    EXPECT_EQ(moves.last(), QPoint(40, 31));
}

TEST(SingleLineGridWidget, EditorStoresTextWhenItLeavesTheCell)
{
    Box b;
    b.host.show();
    QList<QPoint> changes, lost;
    QObject::connect(b.lb, &SingleLineGridWidget::cellTextChanged, [&](int r, int c) { changes << QPoint(c, r); });
    QObject::connect(b.lb, &SingleLineGridWidget::cellLostFocus, [&](int r, int c) { lost << QPoint(c, r); });
    b.lb->editCell(1, 1);
    ASSERT_TRUE(b.lb->editorOpen());
    QLineEdit *ed = b.lb->activeCell();
    EXPECT_EQ(ed->text(), "1.1");
    EXPECT_TRUE(ed->isVisible());
    EXPECT_TRUE(changes.isEmpty()); // opening marks nothing
    QTest::keyClicks(ed, "x");
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(b.lb->shownCellText(1, 1), "x1.1"); // the edit in progress reads as the cell's text
    b.lb->editCell(-1, -1);
    EXPECT_FALSE(b.lb->editorOpen());
    EXPECT_EQ(b.lb->shownCellText(1, 1), "x1.1");
    EXPECT_EQ(lost, (QList<QPoint>{QPoint(1, 1)}));
    b.lb->editCell(2, 0);
    b.lb->closeEditorOn(2, 0);
    EXPECT_FALSE(b.lb->editorOpen());
    EXPECT_EQ(lost.size(), 2);
}

// A row read at one call is what reading its cells one by one gives, an edit in progress too
// (the editor's text once typed in), whatever the count and the row asked for.
TEST(SingleLineGridWidget, ARowReadIsItsCellsReadOneByOne)
{
    Box b;
    b.host.show();
    const auto sameAsCells = [&](const char *when) {
        for (const int row : {-1, 0, 1, 2, 4, 5, 99})
            for (const int count : {0, 2, 3, 5}) {
                SCOPED_TRACE(testing::Message() << when << ", row " << row << ", " << count << " columns");
                std::vector<model::CellView> got(size_t(count), model::CellView(QStringLiteral("stale")));
                b.lb->rowViews(row, got.data(), count);
                QStringList texts; // taken before a cell read makes the edited cell's view again
                for (const model::CellView &v : got)
                    texts << v.toString();
                for (int c = 0; c < count; ++c)
                    EXPECT_EQ(texts[c], b.lb->cellView(row, c).toString()) << c;
            }
    };
    sameAsCells("no editor");
    b.lb->editCell(1, 2);
    ASSERT_TRUE(b.lb->editorOpen());
    sameAsCells("editor opened");
    QTest::keyClicks(b.lb->activeCell(), "typed ");
    ASSERT_EQ(b.lb->shownCellText(1, 2), "typed 1.2");
    sameAsCells("text typed");
    std::vector<model::CellView> row(3);
    b.lb->rowViews(1, row.data(), 3);
    EXPECT_EQ(row[2].toString(), "typed 1.2");
    EXPECT_EQ(row[0].toString(), "r1");
    b.lb->editCell(-1, -1);
    sameAsCells("edit ended");
}

TEST(SingleLineGridWidget, ContextClickWhileEditingReachesOwnerBeforeTheEditEnds)
{
    Box b;
    b.host.show();
    int lost = 0;
    QList<bool> openAtPress;
    QObject::connect(b.lb, &SingleLineGridWidget::cellLostFocus, [&](int, int) { ++lost; });
    b.owner.mousePress = [&](int, int) {
        openAtPress << (b.lb->editorOpen() && b.lb->mouse().isContextualClick());
        return false;
    };
    b.lb->editCell(1, 1);
    // On the editor itself: the owner hears it, the edit field shows no menu of its own.
    QTest::mouseClick(b.lb->activeCell(), Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    // On another cell: the owner hears it first, then the edit ends.
    QTest::mouseClick(b.lb->viewport(), Qt::RightButton, Qt::NoModifier, b.cellPoint(3, 0));
    EXPECT_EQ(openAtPress, (QList<bool>{true, true}));
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(b.lb->editorOpen());
}

TEST(SingleLineGridWidget, EditorKeysGoToCellKeyDownFirst)
{
    Box b;
    b.host.show();
    QStringList keys;
    b.owner.cellKey = [&](int, int, const QString &k) {
        keys << k;
        return k == QString(QChar(9)); // Tab is taken, letters are left to the editor
    };
    b.lb->editCell(0, 1);
    QLineEdit *ed = b.lb->activeCell();
    ed->setFocus();
    QTest::keyClick(ed, Qt::Key_Tab);
    QTest::keyClick(ed, Qt::Key_A);
    EXPECT_EQ(keys, (QStringList{QString(QChar(9)), "a"}));
    EXPECT_TRUE(b.lb->editorOpen());
    EXPECT_EQ(ed->text(), "a0.1"); // the caret starts at the beginning
}

TEST(SingleLineGridWidget, ShowsTheRowsSortedWholeByTheDocumentsSort)
{
    Box b;
    const QStringList values = {"10", "9", "10", "100", "2"};
    for (int r = 0; r < 5; ++r) {
        b.lb->cells().setCell(r, 2, values[r]);
        b.lb->cells().setCellCheck(r, 1, r == 3);
    }
    commands::sortRows(b.lb->cells().table(), 2, 1, commands::SortKey::Number);
    QStringList got, first;
    for (int r = 0; r < 5; ++r) {
        got << b.lb->shownCellText(r, 2);
        first << b.lb->shownCellText(r, 0);
    }
    EXPECT_EQ(got, (QStringList{"2", "9", "10", "10", "100"}));
    EXPECT_EQ(first, (QStringList{"r4", "r1", "r0", "r2", "r3"})); // equal keys keep their order
    EXPECT_TRUE(b.lb->cells().cellCheck(4, 1));                    // rows move whole
    commands::sortRows(b.lb->cells().table(), 2, -1, commands::SortKey::Text);
    EXPECT_EQ(b.lb->shownCellText(0, 2), "9");
    EXPECT_EQ(b.lb->shownCellText(4, 2), "10");
}

TEST(SingleLineGridWidget, RevealCellShowsTheWholeCell)
{
    Box b;
    for (int r = 5; r < 100; ++r)
        tablerows::addRow(*b.lb, QString("r%1").arg(r));
    b.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.host));
    const int shown = b.lb->viewport()->height() / 20; // whole rows the grid shows
    const int width = b.lb->viewport()->width();
    showWidths(*b.lb, "300,200," + QString::number(width + 40));
    // Down to a row below: it becomes the last whole row shown.
    EXPECT_EQ(b.lb->revealCell(50, 0), 0);
    EXPECT_EQ(b.lb->scrollPosition(), 50 - shown + 1);
    EXPECT_TRUE(b.lb->viewport()->rect().contains(b.lb->geometry().cellRect(50, 0)));
    // Up to a row above: it becomes the first.
    b.lb->revealCell(10, 0);
    EXPECT_EQ(b.lb->scrollPosition(), 10);
    // A row already shown: nothing moves.
    b.lb->revealCell(12, 0);
    EXPECT_EQ(b.lb->scrollPosition(), 10);
    // Columns: the right edge comes in, a column wider than the grid shows its left part, and a
    // column to the left brings its left edge in.
    EXPECT_EQ(b.lb->revealCell(10, 1), 500 - width);
    EXPECT_EQ(b.lb->revealCell(10, 2), 500);
    b.lb->setScrollPositionX(400);
    EXPECT_EQ(b.lb->revealCell(10, 1), 300);
    EXPECT_EQ(b.lb->revealCell(10, 0), 0);
}

// The sort's new order is taken by the cells and by their row heights together: memory running
// out for either (each allocation failing in turn) leaves both as they were.
TEST(SingleLineGridWidget, SortRunningOutOfMemoryLeavesTheRowsAndTheirHeightsAsTheyWere)
{
    model::TableDocument document{std::make_unique<model::RowTable>()};
    SingleLineGridWidget lb(document);
    for (int r = 0; r < 5; ++r) {
        tablerows::addRow(lb, QString::number(r));
        lb.cells().table().setRowHeight(r, 100 + r);
    }
    const auto rows = [&] {
        QStringList out;
        for (int r = 0; r < lb.cells().rowCount(); ++r)
            out << lb.shownCellText(r, 0) + u'/' + QString::number(lb.cells().table().heights().at(r));
        return out;
    };
    const QStringList before = rows();
    int failures = 0;
    for (int n = 0; n < 100; ++n) {
        model::testing::failAllocationAt(n);
        // The rows' blocks laid out again in the new order is a step the sort may go without:
        // a failure there leaves the sort done.
        bool failed = false;
        try {
            commands::sortRows(lb.cells().table(), 0, -1, commands::SortKey::Number);
        } catch (const std::bad_alloc &) {
            failed = true;
        }
        model::testing::failAllocationAt(-1);
        if (!failed)
            break;
        ++failures;
        ASSERT_EQ(rows(), before) << "with allocation " << n << " failing";
    }
    EXPECT_GE(failures, 2);
    EXPECT_EQ(rows(), (QStringList{"4/104", "3/103", "2/102", "1/101", "0/100"}));
}

TEST(SingleLineGridWidget, RowHeightsFollowTheRows)
{
    model::TableDocument document{std::make_unique<model::RowTable>()};
    SingleLineGridWidget lb(document);
    EXPECT_EQ(lb.cells().table().heights().size(), 101);
    EXPECT_EQ(lb.cells().table().heights().at(100), 0);
    for (int r = 0; r < 150; ++r)
        tablerows::addRow(lb, QString::number(r));
    ASSERT_EQ(lb.cells().table().heights().size(), 150);
    for (int r = 0; r < 150; ++r)
        lb.cells().table().setRowHeight(r, 100 + r);
    tablerows::insertRow(lb, 1, "new");
    EXPECT_EQ(lb.cells().table().heights().at(0), 100);
    EXPECT_EQ(lb.cells().table().heights().at(1), 0);
    EXPECT_EQ(lb.cells().table().heights().at(2), 101);
    EXPECT_EQ(lb.cells().table().heights().at(150), 249);
    tablerows::removeRow(lb, 0);
    EXPECT_EQ(lb.cells().table().heights().at(0), 0);
    EXPECT_EQ(lb.cells().table().heights().at(149), 249);
    EXPECT_EQ(lb.cells().table().heights().size(), 150);
    // Sorting carries each row's height with it.
    commands::sortRows(lb.cells().table(), 0, -1, commands::SortKey::Number);
    EXPECT_EQ(lb.shownCellText(0, 0), "149");
    EXPECT_EQ(lb.cells().table().heights().at(0), 249);
    // Past the end reads 0 and writes are dropped.
    lb.cells().table().setRowHeight(5000, 7);
    EXPECT_EQ(lb.cells().table().heights().at(5000), 0);
    tablerows::removeAllRows(lb);
    EXPECT_EQ(lb.cells().table().heights().size(), 101);
    EXPECT_EQ(lb.cells().table().heights().at(3), 0);
}

// Rows that come and go through the table (another view's command, a load) keep the selected row
// and the open editor on their rows; a row that goes takes them with it, without storing.
TEST(SingleLineGridWidget, TheSelectedRowAndTheEditorStayOnTheirRowsWhileRowsComeAndGo)
{
    struct Case {
        const char *name;
        std::function<void(SingleLineGridWidget &)> change;
        int selected, edited; // afterwards, -1 none
    };
    const Case cases[] = {
        {"a row inserted above", [](SingleLineGridWidget &b) { tablerows::insertRow(b, 0); }, 3, 4},
        {"a row inserted between", [](SingleLineGridWidget &b) { tablerows::insertRow(b, 3); }, 2, 4},
        {"rows added after", [](SingleLineGridWidget &b) { tablerows::appendRows(b, 3); }, 2, 3},
        {"a row removed above", [](SingleLineGridWidget &b) { tablerows::removeRow(b, 0); }, 1, 2},
        {"the selected row removed", [](SingleLineGridWidget &b) { tablerows::removeRow(b, 2); }, -1, 2},
        {"the edited row removed", [](SingleLineGridWidget &b) { tablerows::removeRow(b, 3); }, 2, -1},
        {"every row removed", [](SingleLineGridWidget &b) { tablerows::removeAllRows(b); }, -1, -1},
    };
    for (const Case &c : cases) {
        Box b;
        b.host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.host));
        b.lb->setListIndex(2);
        b.lb->editCell(3, 1);
        b.lb->activeCell()->setText("typed");
        c.change(*b.lb);
        EXPECT_EQ(b.lb->listIndex(), c.selected) << c.name;
        EXPECT_EQ(b.lb->editRow(), c.edited) << c.name;
        if (c.edited >= 0) {
            // The typed text lands in its own cell.
            b.lb->editCell(-1, -1);
            EXPECT_EQ(b.lb->shownCellText(c.edited, 1), "typed") << c.name;
        } else {
            for (int r = 0; r < b.lb->cells().rowCount(); ++r)
                EXPECT_NE(b.lb->shownCellText(r, 1), "typed") << c.name;
        }
    }
}

} // namespace

TEST(SingleLineGridWidget, AHugeCellIsEditedExactlyThroughThePartAroundTheCaret)
{
    // One line of a million characters: the edit field lays out all it holds as one line (for
    // millions of characters, minutes), so it holds the part around the caret; Home, End, the
    // arrows past the part's ends and typing act on the whole text, which the cell reads.
    Box b;
    b.host.show();
    QString want(1000000, Qt::Uninitialized);
    for (qsizetype i = 0; i < want.size(); ++i)
        want[i] = QChar(u'a' + char16_t(i % 26));
    b.lb->cells().setCell(1, 1, want);
    b.lb->editCell(1, 1);
    QLineEdit *ed = b.lb->activeCell();
    EXPECT_LT(ed->text().size(), 30000);
    auto typeAt = [&](qsizetype at, const QString &s) {
        want.insert(at, s);
        QTest::keyClicks(ed, s);
    };
    QTest::keyClick(ed, Qt::Key_End);
    EXPECT_EQ(b.lb->edit().caret(), want.size());
    typeAt(want.size(), QStringLiteral("Z"));
    QTest::keyClick(ed, Qt::Key_Home);
    EXPECT_EQ(b.lb->edit().caret(), 0);
    typeAt(0, QStringLiteral("A"));
    b.lb->placeEditorCaret(500000);
    qsizetype at = 500000;
    for (int i = 0; i < 2500; ++i)
        QTest::keyClick(ed, Qt::Key_Right);
    at += 2500;
    EXPECT_EQ(b.lb->edit().caret(), at);
    QTest::keyClick(ed, Qt::Key_Backspace);
    want.remove(--at, 1);
    typeAt(at, QStringLiteral("R"));
    at += 1;
    for (int i = 0; i < 9000; ++i)
        QTest::keyClick(ed, Qt::Key_Left);
    at -= 9000;
    EXPECT_EQ(b.lb->edit().caret(), at);
    QTest::keyClick(ed, Qt::Key_Delete);
    want.remove(at, 1);
    typeAt(at, QStringLiteral("L"));
    EXPECT_LT(ed->text().size(), 30000);
    EXPECT_TRUE(b.lb->shownCellText(1, 1) == want); // the edit in progress reads as the cell's text
    b.lb->editCell(-1, -1);
    EXPECT_EQ(b.lb->shownCellText(1, 1).size(), want.size());
    EXPECT_TRUE(b.lb->shownCellText(1, 1) == want);
    EXPECT_LT(ed->text().size(), 30000); // the parked editor lets the text go
}

TEST(SingleLineGridWidget, SelectionsInAHugeCellActOnTheWholeText)
{
    // The edit field holds only the part of a huge cell around the caret; a selection reaches as
    // far as it would in the whole text, and what is cut, copied, typed or deleted over it is
    // exact. The rule does not depend on the sizes, so they are made small (a cell of 8 000
    // characters edited through 600 on each side of the caret), and 900 keys cross a part: each
    // key lays the field's text out again, which at the program's own sizes takes minutes. One
    // line, the selection started in its middle.
    struct Sizes {
        LongCellEditWindow was = setLongCellEditWindow({2000, 600, 150});
        ~Sizes() { setLongCellEditWindow(was); }
    } const sizes;
    const int far = 900;
    QString text(8000, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(u'a' + char16_t(i % 26));
    const qsizetype mid = 4000, n = text.size();
    struct Key {
        int key;
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        int times = 1;
    };
    struct Case {
        const char *name;
        std::vector<Key> keys;
        QString typed;
        qsizetype from, end; // what the keys take away, in the whole text
        bool copied = false;
        bool pasted = false; // the clipboard's "before" goes in ahead of what is typed
    };
    const Case cases[] = {
        {"ShiftEndThenTyping", {{Qt::Key_End, Qt::ShiftModifier}}, QStringLiteral("X"), mid, n},
        {"ShiftEndThenDelete", {{Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_Delete}}, QString(), mid, n},
        {"ShiftHomeThenBackspace", {{Qt::Key_Home, Qt::ShiftModifier}, {Qt::Key_Backspace}}, QString(), 0, mid},
        {"ShiftHomeThenCut", {{Qt::Key_Home, Qt::ShiftModifier}, {Qt::Key_X, Qt::ControlModifier}}, QString(), 0, mid, true},
        {"ShiftEndThenCopyThenTyping", {{Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_C, Qt::ControlModifier}}, QStringLiteral("Y"), mid, n, true},
        {"SelectAllThenCopyThenTyping", {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_C, Qt::ControlModifier}}, QStringLiteral("Z"), 0, n, true},
        {"ShiftRightPastThePartThenDelete", {{Qt::Key_Right, Qt::ShiftModifier, far}, {Qt::Key_Delete}}, QString(), mid, mid + far},
        {"ShiftLeftPastThePartThenTyping", {{Qt::Key_Left, Qt::ShiftModifier, far}}, QStringLiteral("Q"), mid - far, mid},
        {"ShiftEndThenShiftLeftThenDelete", {{Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_Left, Qt::ShiftModifier, 3}, {Qt::Key_Delete}}, QString(), mid, n - 3},
        {"ShiftEndThenPaste", {{Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_V, Qt::ControlModifier}}, QStringLiteral("P"), mid, n, false, true},
        {"LeftEndsAFarSelectionAtItsStart", {{Qt::Key_Home, Qt::ShiftModifier}, {Qt::Key_Left}}, QStringLiteral("S"), 0, 0},
        {"RightEndsAFarSelectionAtItsEnd", {{Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_Right}}, QStringLiteral("S"), n, n},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Box b;
        b.host.show();
        b.lb->cells().setCell(1, 1, text);
        b.lb->editCell(1, 1);
        b.lb->placeEditorCaret(int(mid));
        QLineEdit *ed = b.lb->activeCell();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        for (const Key &p : k.keys)
            for (int i = 0; i < p.times; ++i)
                QTest::keyClick(ed, Qt::Key(p.key), p.mods);
        QTest::keyClicks(ed, k.typed);
        const QString clipped = k.copied ? text.mid(k.from, k.end - k.from) : QStringLiteral("before");
        EXPECT_EQ(QApplication::clipboard()->text().size(), clipped.size());
        EXPECT_TRUE(QApplication::clipboard()->text() == clipped);
        QString want = text;
        want.replace(k.from, k.end - k.from, (k.pasted ? QStringLiteral("before") : QString()) + k.typed);
        EXPECT_LT(ed->text().size(), 3000) << "the field holds more than the part around the caret";
        b.lb->editCell(-1, -1);
        EXPECT_EQ(b.lb->shownCellText(1, 1).size(), want.size());
        EXPECT_TRUE(b.lb->shownCellText(1, 1) == want);
    }
}
