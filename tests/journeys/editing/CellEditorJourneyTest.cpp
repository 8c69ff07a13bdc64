// The cell editor as a person meets it: a very long cell edited at its end, the caret put where
// the click fell, the keys and the find window bringing the cell they reach into view, and a row
// chosen from the cell menu taken by the row commands.
#include "journeys/Journey.h"

#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWindow>

using namespace journey;

namespace {

class CellEditorJourney : public Journey {
protected:
    // The place of the grid's visible area and of a widget on the screen.
    QRect onScreen(QWidget *w) const { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

    // Whether the whole cell shows in the grid with the editor standing on it.
    ::testing::AssertionResult editorShownOn(int row, int column) const
    {
        QWidget *surface = gridSurface();
        const QRect cell = cellRect(row, column);
        if (!surface->rect().contains(cell))
            return ::testing::AssertionFailure()
                   << "cell (" << row << "," << column << ") lies at (" << cell.x() << "," << cell.y()
                   << " " << cell.width() << "x" << cell.height() << "), outside the grid's "
                   << surface->width() << "x" << surface->height();
        QWidget *ed = editor();
        if (!ed)
            return ::testing::AssertionFailure() << "no editor is shown";
        const QPoint centre = surface->mapToGlobal(cell.center());
        if (!onScreen(ed).contains(centre))
            return ::testing::AssertionFailure() << "the editor does not stand on the cell";
        return ::testing::AssertionSuccess();
    }
};

class CellEditorKinds : public CellEditorJourney, public ::testing::WithParamInterface<Kind> {};

} // namespace

// ---- a long cell ------------------------------------------------------------------------------

TEST_P(CellEditorKinds, AFortyThousandCharacterCellEditedAtItsEndKeepsEveryCharacter)
{
    const QString longText = QString(40000, QLatin1Char('a'));
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    shape.cell = [&](int r, int c) { return r == 0 && c == 0 ? longText : QStringLiteral("r%1c%2").arg(r).arg(c); };
    const QString path = writeDocument(QStringLiteral("長い.qlm"), shape);
    start({path}, GetParam().edition);

    click(0, 0);
    ASSERT_NE(editor(), nullptr);
    key(Qt::Key_End);
    type(QStringLiteral("z"));
    click(2, 1); // leaving the cell stores it
    key(Qt::Key_S, Qt::ControlModifier);

    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.columns(), 3);
    const QString cell = saved.cells.value(0);
    EXPECT_EQ(cell.size(), 40001);
    EXPECT_EQ(cell, longText + QLatin1Char('z'));
}

// A double click as the window system delivers it (press, release, press with its double-click
// event, release) at a point of the window: the widget under the pointer gets each in turn.
TEST_P(CellEditorKinds, ADoubleClickPutsTheCaretWhereASingleClickDoesAndSelectsNothing)
{
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    shape.columns = 2;
    shape.cell = [](int r, int c) { return c == 0 ? QStringLiteral("a21 bcd efg") : QStringLiteral("r%1c%2").arg(r).arg(c); };
    const QString path = writeDocument(QStringLiteral("二度.qlm"), shape);
    start({path}, GetParam().edition);
    QWindow *window = front()->windowHandle();
    ASSERT_NE(window, nullptr);
    // A point on the middle word of the cell: the first word's width past its left edge.
    auto inWindow = [&](int row) {
        const QRect cell = cellRect(row, 0);
        return gridSurface()->mapTo(front(), QPoint(cell.left() + cell.width() / 4, cell.center().y()));
    };
    // Once with the editor elsewhere (the double click opens it), once with it open on the cell.
    for (const int row : {1, 3}) {
        if (row == 3)
            click(3, 0);
        pause();
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, inWindow(row));
        settle();
        ASSERT_NE(editor(), nullptr) << "row " << row;
        type(QStringLiteral("Y"));
    }
    // The same point clicked once.
    pause();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, inWindow(2));
    settle();
    type(QStringLiteral("Y"));
    click(4, 1);
    key(Qt::Key_S, Qt::ControlModifier);

    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.columns(), 2);
    const QString once = saved.cells.value(2 * 2);
    EXPECT_EQ(once.size(), 12);
    EXPECT_EQ(QString(once).remove(QLatin1Char('Y')), QStringLiteral("a21 bcd efg"));
    EXPECT_EQ(saved.cells.value(1 * 2), once);
    EXPECT_EQ(saved.cells.value(3 * 2), once);
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, CellEditorKinds, ::testing::ValuesIn(kBothKinds), kindName);

// ---- the caret at the click -------------------------------------------------------------------

namespace {

struct CaretCase {
    const char *name;
    int align;          // 0 left, 1 centre, 2 right, 3 decimal point
    int width;          // the column's width in pixels
    const char *text;   // holds one full-width space, visible in the cell before a character
    const char *after;  // the text after typing X where the character after the space begins
};

// Narrow columns show only part of their text (the part the alignment puts in the cell); wide
// ones show all of it.
const CaretCase kCaretCases[] = {
    {"LeftWide", 0, 200, "あ　うえるろ", "あ　Xうえるろ"},
    {"CentreWide", 1, 200, "あうえ　るろあ", "あうえ　Xるろあ"},
    {"RightWide", 2, 200, "あうえる　ろ", "あうえる　Xろ"},
    {"DecimalWide", 3, 200, "あうえ　ろ.5", "あうえ　Xろ.5"},
    {"LeftNarrow", 0, 70, "あ　うえるろ", "あ　Xうえるろ"},
    {"CentreNarrow", 1, 70, "あうえ　るろあ", "あうえ　Xるろあ"},
    {"RightNarrow", 2, 70, "あうえる　ろ", "あうえる　Xろ"},
    {"DecimalNarrow", 3, 70, "あうえ　ろ.5", "あうえ　Xろ.5"},
};

// The first column of ink after a blank stretch at least `gap` pixels wide that follows ink, as
// the cell shows it; -1 when the cell shows none.
int inkAfterGap(const QImage &pixels, const QRect &cell, int gap)
{
    const QRect inner = cell.adjusted(1, 2, -1, -2).intersected(pixels.rect());
    const QRgb background = journey::backgroundOf(pixels, inner).colour;
    auto inked = [&](int x) {
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            if (pixels.pixel(x, y) != background)
                return true;
        return false;
    };
    bool seenInk = false;
    int blank = 0;
    for (int x = inner.left(); x <= inner.right(); ++x) {
        if (inked(x)) {
            if (seenInk && blank >= gap)
                return x;
            seenInk = true;
            blank = 0;
        } else {
            ++blank;
        }
    }
    return -1;
}

class CaretJourney : public CellEditorJourney,
                     public ::testing::WithParamInterface<std::tuple<Kind, CaretCase>> {};

} // namespace

TEST_P(CaretJourney, AClickBetweenTwoCharactersPutsTheCaretThere)
{
    const auto &[kind, k] = GetParam();
    DocShape shape;
    shape.multiLine = kind.multiLine;
    shape.columns = 2;
    shape.rows = 3;
    shape.cell = [&](int r, int c) {
        if (c == 1)
            return r == 0 ? QString::fromUtf8(k.text) : QStringLiteral("abcdefghijklmnopqrstuvwxyz");
        return QStringLiteral("r%1").arg(r);
    };
    shape.column = [&](int c, docfile::ColumnInfo &info) {
        info.width = c == 1 ? k.width : 100;
        info.align = c == 1 ? k.align : 0;
        info.decimals = c == 1 && k.align == 3 ? 1 : 0;
    };
    const QString path = writeDocument(QStringLiteral("揃え.qlm"), shape);
    start({path}, kind.edition);

    // Another cell of the column is edited first, as a person goes from cell to cell.
    click(1, 1);
    ASSERT_NE(editor(), nullptr);
    const QRect cell = cellRect(0, 1);
    const int x = inkAfterGap(gridPixels(), cell, 6);
    ASSERT_GT(x, cell.left()) << "the cell shows no space between two characters";
    pause();
    clickAt(gridSurface(), QPoint(x - 1, cell.center().y()));
    ASSERT_NE(editor(), nullptr);
    type(QStringLiteral("X"));
    click(2, 0);
    key(Qt::Key_S, Qt::ControlModifier);

    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.columns(), 2);
    EXPECT_EQ(saved.cells.value(1), QString::fromUtf8(k.after));
}

INSTANTIATE_TEST_SUITE_P(AlignmentsAndWidths, CaretJourney,
                         ::testing::Combine(::testing::ValuesIn(kBothKinds), ::testing::ValuesIn(kCaretCases)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).multiLine ? "MultiLine" : "SingleLine") +
                                    std::get<1>(info.param).name;
                         });

// ---- the caret at the click in a huge cell -------------------------------------------------------

namespace {

// A cell of 100 000 characters of fill around a few of its own: the cell shows its start, its
// middle or its end, the part holding a full-width space before a character.
struct HugeCaretCase {
    const char *name;
    int align;        // 0 left, 1 centre, 2 right, 3 decimal point
    int width;        // the column's width in pixels
    const char *head; // before the fill
    const char *tail; // after it (in the middle of it for a centred cell)
    char16_t fill;
    qsizetype at;  // where the click puts the caret: from the start, or from the end when < 0
    bool scrolled; // the grid scrolled to its right end first
};

constexpr qsizetype kHugeFill = 100000;

const HugeCaretCase kHugeCaretCases[] = {
    {"LeftShowsTheStart", 0, 100, "あ　う", "", u'あ', 2, false},
    {"CentreShowsTheMiddle", 1, 100, "", "る　ろ", u'あ', kHugeFill / 2 + 2, false},
    {"RightShowsTheEnd", 2, 100, "", "る　ろ", u'あ', -1, false},
    {"DecimalShowsTheFirstDigits", 3, 100, "あ　う", ".5", u'1', 2, false},
    {"RightInAColumnScrolledToItsEnd", 2, 1500, "", "る　ろ", u'あ', -1, true},
};

QString hugeText(const HugeCaretCase &k)
{
    const QString fill(kHugeFill, QChar(k.fill));
    if (k.align == 1)
        return fill.left(kHugeFill / 2) + QString::fromUtf8(k.tail) + fill.mid(kHugeFill / 2);
    return QString::fromUtf8(k.head) + fill + QString::fromUtf8(k.tail);
}

class HugeCaretJourney : public CellEditorJourney,
                         public ::testing::WithParamInterface<std::tuple<Kind, HugeCaretCase>> {};

} // namespace

TEST_P(HugeCaretJourney, AClickPutsTheCaretBetweenTheCharactersItFellBetween)
{
    const auto &[kind, k] = GetParam();
    const QString text = hugeText(k);
    DocShape shape;
    shape.multiLine = kind.multiLine;
    shape.columns = 2;
    shape.rows = 3;
    shape.cell = [&](int r, int c) { return r == 0 && c == 1 ? text : QStringLiteral("r%1c%2").arg(r).arg(c); };
    shape.column = [&](int c, docfile::ColumnInfo &info) {
        info.width = c == 1 ? k.width : 100;
        info.align = c == 1 ? k.align : 0;
        info.decimals = c == 1 && k.align == 3 ? 1 : 0;
    };
    const QString path = writeDocument(QStringLiteral("巨大.qlm"), shape);
    start({path}, kind.edition);

    if (k.scrolled) {
        auto *sideways = front()->findChild<QScrollBar *>(QStringLiteral("hscrollbar"));
        ASSERT_NE(sideways, nullptr);
        ASSERT_GT(sideways->maximum(), 0);
        // Pages through the groove left of the arrow, then steps with the arrow once the
        // handle covers that point.
        const int y = sideways->height() / 2;
        for (int i = 0; i < 100 && sideways->value() < sideways->maximum(); ++i)
            clickAt(sideways, QPoint(sideways->width() - (i % 2 ? 3 : sideways->height() + 4), y));
        ASSERT_EQ(sideways->value(), sideways->maximum());
    }
    const QRect cell = cellRect(0, 1);
    const int x = inkAfterGap(gridPixels(), cell, 6);
    ASSERT_GT(x, cell.left()) << "the cell shows no space between two characters";
    pause();
    clickAt(gridSurface(), QPoint(x - 1, cell.center().y()));
    ASSERT_NE(editor(), nullptr);
    type(QStringLiteral("X"));
    // Another cell of the column, where it shows, stores the edit.
    const QRect below = cellRect(2, 1).intersected(gridSurface()->rect());
    ASSERT_FALSE(below.isEmpty());
    clickAt(gridSurface(), below.center());
    key(Qt::Key_S, Qt::ControlModifier);

    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.columns(), 2);
    const QString got = saved.cells.value(1);
    QString want = text;
    want.insert(k.at < 0 ? want.size() + k.at : k.at, QLatin1Char('X'));
    ASSERT_EQ(got.size(), want.size());
    const qsizetype x0 = got.indexOf(QLatin1Char('X'));
    EXPECT_TRUE(got == want) << "X went in at " << x0 << ", not at " << want.indexOf(QLatin1Char('X'));
}

INSTANTIATE_TEST_SUITE_P(AlignmentsAndScrolling, HugeCaretJourney,
                         ::testing::Combine(::testing::ValuesIn(kBothKinds), ::testing::ValuesIn(kHugeCaretCases)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).multiLine ? "MultiLine" : "SingleLine") + std::get<1>(info.param).name;
                         });

// ---- keys and find bring the cell into view -----------------------------------------------------

namespace {

struct MoveCase {
    const char *name;
    bool multiLine;
    std::vector<std::pair<int, Qt::KeyboardModifiers>> keys; // pressed in turn from cell (0, 0)
    int row, column;                                         // where the editor ends
};

const MoveCase kMoveCases[] = {
    {"SingleLineReturnTwentyTimes", false, {20, {Qt::Key_Return, Qt::NoModifier}}, 20, 0},
    {"SingleLineCtrlEnd", false, {{Qt::Key_End, Qt::ControlModifier}}, 998, 9},
    {"MultiLineCtrlEnd", true, {{Qt::Key_End, Qt::ControlModifier}}, 998, 9},
    {"SingleLineCtrlEndThenCtrlHome", false,
     {{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Home, Qt::ControlModifier}}, 0, 0},
    {"MultiLineCtrlEndThenCtrlHome", true,
     {{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Home, Qt::ControlModifier}}, 0, 0},
    {"SingleLineTabSevenTimes", false, {7, {Qt::Key_Tab, Qt::NoModifier}}, 0, 7},
    {"MultiLineTabSevenTimes", true, {7, {Qt::Key_Tab, Qt::NoModifier}}, 0, 7},
    {"MultiLineCtrlEndThenShiftReturnAndShiftTab", true,
     {{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Return, Qt::ShiftModifier},
      {Qt::Key_Tab, Qt::ShiftModifier}}, 997, 8},
};

class MoveJourney : public CellEditorJourney, public ::testing::WithParamInterface<MoveCase> {};

} // namespace

TEST_P(MoveJourney, TheCellTheKeysReachIsOnScreenAndTakesWhatIsTyped)
{
    const MoveCase &k = GetParam();
    DocShape shape;
    shape.multiLine = k.multiLine;
    shape.columns = 10;
    shape.rows = 999;
    const QString path = writeDocument(QStringLiteral("千行.qlm"), shape);
    start({path}, k.multiLine ? Edition::MultiLine : Edition::SingleLine);

    click(0, 0);
    ASSERT_NE(editor(), nullptr);
    for (const auto &[code, mods] : k.keys)
        key(code, mods);
    EXPECT_TRUE(editorShownOn(k.row, k.column));

    // What is typed now goes into that cell (where a moved editor puts the caret: after the text
    // in the single-line window, at its start in the multi-line one); moving on stores it.
    type(QStringLiteral("ここ"));
    key(Qt::Key_Tab, k.column > 0 ? Qt::ShiftModifier : Qt::NoModifier);
    key(Qt::Key_S, Qt::ControlModifier);
    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.columns(), 10);
    const QString was = QStringLiteral("r%1c%2").arg(k.row).arg(k.column);
    EXPECT_EQ(saved.cells.value(k.row * 10 + k.column), k.multiLine ? QStringLiteral("ここ") + was : was + QStringLiteral("ここ"));
}

INSTANTIATE_TEST_SUITE_P(Moves, MoveJourney, ::testing::ValuesIn(kMoveCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(CellEditorKinds, FindBringsAMatchFarDownIntoViewAndOpensItForTyping)
{
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    shape.columns = 10;
    shape.rows = 6000;
    shape.cell = [](int r, int c) {
        return r == 5000 && c == 6 ? QStringLiteral("みつけた") : QStringLiteral("r%1c%2").arg(r).arg(c);
    };
    const QString path = writeDocument(QStringLiteral("検索.qlm"), shape);
    start({path}, GetParam().edition);

    findWithTheFindWindow(QStringLiteral("つけ"));
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_TRUE(editorShownOn(5000, 6));
    // The match is open for typing: the text goes into it.
    key(Qt::Key_End);
    type(QStringLiteral("!"));
    key(Qt::Key_Tab);
    key(Qt::Key_S, Qt::ControlModifier);
    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.columns(), 10);
    EXPECT_EQ(saved.cells.value(5000 * 10 + 6), QStringLiteral("みつけた!"));
}

// ---- a row chosen from the cell menu --------------------------------------------------------------

namespace {

struct RowCase {
    const char *name;
    const char *command;
    bool menuOnEditor;  // the menu is opened over the cell being edited, else over another cell
    QStringList firstColumn;
};

// The menu belongs to the cell being edited: it chooses that cell's row wherever it is opened.
const RowCase kRowCases[] = {
    {"DeleteFromTheEditedCell", "一行削除", true, {"r0", "r1", "r3", "r4"}},
    {"InsertFromAnotherCell", "一行挿入", false, {"r0", "r1", "", "r2", "r3", "r4"}},
};

class RowJourney : public CellEditorJourney, public ::testing::WithParamInterface<RowCase> {};

} // namespace

TEST_P(RowJourney, ARowChosenFromTheCellMenuIsTheOneTheRowCommandTakes)
{
    const RowCase &k = GetParam();
    DocShape shape;
    shape.multiLine = false;
    shape.cell = [](int r, int c) { return c == 0 ? QStringLiteral("r%1").arg(r) : QStringLiteral("x"); };
    const QString path = writeDocument(QStringLiteral("行.qlm"), shape);
    start({path}, Edition::SingleLine);

    click(2, 1);
    ASSERT_NE(editor(), nullptr);
    fw::testing::pushText(QStringLiteral("行を選択"));
    pause();
    if (k.menuOnEditor) {
        QWidget *ed = editor();
        clickAt(ed, ed->rect().center(), Qt::NoModifier, Qt::RightButton);
    } else {
        clickAt(gridSurface(), cellRect(2, 0).center(), Qt::NoModifier, Qt::RightButton);
    }
    choose(QStringLiteral("表"), QString::fromUtf8(k.command));
    EXPECT_EQ(fw::testing::unanswered(), 0) << "a message came up";
    key(Qt::Key_S, Qt::ControlModifier);

    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.columns(), 3);
    QStringList firstColumn;
    for (int r = 0; r < saved.rows(); ++r)
        firstColumn << saved.cells.value(r * 3);
    EXPECT_EQ(firstColumn, k.firstColumn);
}

INSTANTIATE_TEST_SUITE_P(RowCommands, RowJourney, ::testing::ValuesIn(kRowCases),
                         [](const auto &info) { return std::string(info.param.name); });
