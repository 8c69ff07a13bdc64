// The canvas grid's in-place editing in the owner's edit field, and rows growing with their lines.
#include "grid/MultiLineGridWidgetOwner.h"
#include "support/TableRows.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

namespace {

bool parked(const QPlainTextEdit *e) { return e->y() == -500 && e->width() == 1 && e->height() == 1; }

} // namespace

TEST(MultiLineGridWidgetEdit, EditorCoversTheCellInterior)
{
    struct Case {
        int row, col, sx, sy;
    };
    for (const Case &c : {Case{2, 1, 0, 0}, Case{2, 1, 30, 17}, Case{0, 0, 0, 0}, Case{4, 2, 0, 300}}) {
        GridOwner o;
        TestGrid &g = *o.grid;
        o.fill(5, 3);
        g.table().setRowHeight(2, 40);
        g.cells().setCell(c.row, c.col, "one\rtwo");
        g.setScrollPositionX(c.sx);
        g.setScrollPosition(c.sy);
        g.editCell(c.row, c.col);
        const int x0 = 100 * c.col, y0 = int(g.geometry().rowTop(c.row));
        EXPECT_EQ(o.edit->x(), x0 - c.sx + GridOwner::kLeft + 1);
        // On the interior's top whatever the font: a font whose ascent is taller than the size
        // starts its lines above the editor instead of lifting the editor over the line above.
        EXPECT_EQ(o.edit->y(), y0 - c.sy + GridOwner::kTop + 1);
        EXPECT_EQ(o.edit->width(), 99);
        // At least the interior; more where its two lines need it.
        EXPECT_GE(o.edit->height(), g.table().heights().at(c.row) - 1);
        EXPECT_EQ(o.edit->document()->documentMargin(), 0);
        EXPECT_EQ(o.edit->toPlainText(), "one\ntwo");
        EXPECT_EQ(o.edit->textCursor().position(), 0);
        EXPECT_EQ(g.editRow_, c.row);
        EXPECT_EQ(g.editColumn_, c.col);
        EXPECT_EQ(g.drawMode(), DrawMode::Editing);
    }
}

TEST(MultiLineGridWidgetEdit, CommitStoresLinesWithCrAndReportsTheChange)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(3, 2);
    g.editCell(1, 1);
    o.edit->setPlainText("first\nsecond");
    g.editCell(0, 0);
    EXPECT_EQ(g.cells().cellText(1, 1), "first\rsecond");
    EXPECT_EQ(o.log.filter("CellTextChange"), QStringList({"CellTextChange 1 1"}));
    // Unchanged text: nothing stored, nothing raised.
    g.editCell(0, 1);
    EXPECT_EQ(o.log.filter("CellTextChange").size(), 1);
}

TEST(MultiLineGridWidgetEdit, ReopeningTheSameCellCommitsAndReloads)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(2, 2);
    g.editCell(1, 0);
    o.edit->setPlainText("new");
    QTextCursor cur = o.edit->textCursor();
    cur.setPosition(3);
    o.edit->setTextCursor(cur);
    g.editCell(1, 0);
    EXPECT_EQ(g.cells().cellText(1, 0), "new");
    EXPECT_EQ(o.edit->toPlainText(), "new");
    EXPECT_EQ(o.edit->textCursor().position(), 0);
    EXPECT_EQ(o.log.filter("CellTextChange").size(), 1);
}

TEST(MultiLineGridWidgetEdit, AnInvalidCellEndsEditing)
{
    struct Case {
        int row, col;
        HighlightFrame highlight;
        DrawMode mode;
    };
    const HighlightFrame none = HighlightFrame::None, shown = HighlightFrame::Shown;
    for (const Case &c : {Case{-1, -1, none, DrawMode::Scrolled}, Case{3, 0, none, DrawMode::Scrolled},
                          Case{0, 2, none, DrawMode::Scrolled}, Case{-1, -1, shown, DrawMode::Editing}}) {
        GridOwner o;
        TestGrid &g = *o.grid;
        o.fill(3, 2);
        g.editCell(0, 0);
        o.edit->setPlainText("kept");
        g.setHighlightFrame(c.highlight);
        g.editCell(c.row, c.col);
        EXPECT_TRUE(parked(o.edit));
        EXPECT_EQ(g.editRow_, -1);
        EXPECT_EQ(g.editColumn_, -1);
        EXPECT_EQ(g.drawMode(), c.mode);
        EXPECT_EQ(g.cells().cellText(0, 0), "kept");
    }
}

TEST(MultiLineGridWidgetEdit, EndingWithNothingOpenRaisesNothing)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(2, 2);
    o.log.clear();
    g.editCell(-1, -1);
    EXPECT_TRUE(parked(o.edit));
    EXPECT_EQ(g.drawMode(), DrawMode::Scrolled);
    EXPECT_TRUE(o.log.isEmpty());
}

TEST(MultiLineGridWidgetEdit, OpensAsSoonAsTheGridHasACell)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    g.table().setColumnCount(2);
    tablerows::addRow(g, "a");
    g.editCell(0, 0);
    EXPECT_EQ(g.editRow_, 0);
    EXPECT_EQ(o.edit->toPlainText(), "a");
}

TEST(MultiLineGridWidgetEdit, CellTypeZeroCommitsTheEditor)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(2, 2);
    g.editCell(0, 0);
    o.edit->setPlainText("done");
    g.closeEditorOn(1, 1);
    EXPECT_EQ(g.cells().cellText(0, 0), "done");
    EXPECT_EQ(g.editRow_, -1);
}

TEST(MultiLineGridWidgetEdit, LosingFocusCommitsThenReportsTheEditedCell)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(3, 2);
    g.pressRow_ = 2;
    g.pressColumn_ = 1;
    g.editCell(0, 0);
    o.edit->setPlainText("typed");
    o.log.clear();
    g.Event_LostFocus();
    EXPECT_EQ(g.cells().cellText(0, 0), "typed");
    EXPECT_TRUE(parked(o.edit));
    EXPECT_EQ(o.log, QStringList({"CellTextChange 0 0", "CellLostFocus 0 0", "LostFocus"}));
}

TEST(MultiLineGridWidgetEdit, CommittedTextIsPaintedInItsCell)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(2, 2);
    g.cells().setCell(1, 1, QString());
    o.render();
    auto ink = [&] {
        const QImage img = g.screenImage();
        int n = 0;
        for (int y = 18; y < 34; ++y)
            for (int x = 100; x < 199; ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_EQ(ink(), 0);
    g.editCell(1, 1);
    o.edit->setPlainText("HHH");
    g.editCell(-1, -1);
    EXPECT_GT(ink(), 0);
}

TEST(MultiLineGridWidgetEdit, ACommitShowsWhatTheNextBlitWouldShow)
{
    // Scrolled so that the edited cell reaches above the canvas: its repaint must not cover the
    // border line along the top edge.
    for (int sy : {0, 5, 17, 23}) {
        GridOwner o;
        TestGrid &g = *o.grid;
        o.fill(30, 2);
        g.setScrollPositionX(7);
        g.setScrollPosition(sy);
        const int row = sy / 17;
        g.editCell(row, 1);
        o.edit->setPlainText("HHH\nWWW");
        g.editCell(-1, -1);
        ASSERT_EQ(g.drawMode(), DrawMode::Scrolled);
        const QImage committed = g.screenImage();
        EXPECT_EQ(committed.pixel(150, 0), qRgb(192, 192, 192)) << sy;
        g.Event_Paint(g.graphics()); // DrawMode 1: a blit of the picture, nothing repainted
        EXPECT_EQ(committed, g.screenImage()) << sy;
    }
}

TEST(MultiLineGridWidgetEdit, ACommitInsideAFramedBlockKeepsTheFrameWhole)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(5, 3);
    o.highlight = true;
    o.hr1 = 1;
    o.hr2 = 2;
    o.hc1 = o.hc2 = 1;
    g.painter().setHighlightColour(QColor(255, 0, 0));
    o.render();
    g.setHighlightFrame(HighlightFrame::Shown);
    g.editCell(1, 1); // DrawMode 2: the frame is drawn after each blit
    g.redrawCells(-1, -1, 0, 0);
    const QRgb red = qRgb(255, 0, 0);
    ASSERT_EQ(g.screenImage().pixel(100, 25), red); // the frame's inner column is the cell's first
    o.edit->setPlainText("typed");
    g.editCell(2, 1); // commits (1, 1) and repaints it
    EXPECT_EQ(g.cells().cellText(1, 1), "typed");
    const QImage img = g.screenImage();
    for (int y : {20, 25, 30}) {
        EXPECT_EQ(img.pixel(99, y), red) << y;
        EXPECT_EQ(img.pixel(100, y), red) << y;
        EXPECT_EQ(img.pixel(198, y), red) << y;
        EXPECT_EQ(img.pixel(199, y), red) << y;
    }
}

TEST(MultiLineGridWidgetEdit, RowsGrowWithTheirLinesInModeOne)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(2, 2);
    g.setRowHeightMode(1);
    g.table().setRowHeight(0, 51);
    g.editCell(0, 0);
    const int repaints = g.painter().picture().repaints();
    // The row grows with the lines as they are typed, and is drawn so at once.
    o.edit->setPlainText("1\n2\n3\n4");
    EXPECT_EQ(g.table().heights().at(0), 4 * 17);
    EXPECT_GT(g.painter().picture().repaints(), repaints);
    g.editCell(1, 0); // the next editor is placed below the grown row
    // Four lines: four default heights, as the rows are laid out by their lines.
    EXPECT_EQ(g.table().heights().at(0), 4 * 17);
    EXPECT_EQ(g.geometry().totalHeight(), 68 + 17);
    EXPECT_EQ(o.edit->y(), 68 + GridOwner::kTop + 1);
    // Lines taken away leave the row as it is while typing; the stored text's one line sets it.
    g.editCell(0, 0);
    o.edit->setPlainText("one line");
    EXPECT_EQ(g.table().heights().at(0), 68);
    g.editCell(-1, -1);
    EXPECT_EQ(g.table().heights().at(0), 17);

    g.cells().setCell(1, 1, "a\rb\rc");
    g.editCell(1, 0);
    o.edit->setPlainText("x");
    g.editCell(-1, -1);
    EXPECT_EQ(g.table().heights().at(1), 3 * 17);
}

TEST(MultiLineGridWidgetEdit, RowsKeepTheirHeightInModesZeroAndTwo)
{
    for (int mode : {0, 2}) {
        GridOwner o;
        TestGrid &g = *o.grid;
        o.fill(1, 1);
        g.setRowHeightMode(mode);
        g.editCell(0, 0);
        o.edit->setPlainText("1\n2\n3\n4");
        g.editCell(-1, -1);
        EXPECT_EQ(g.table().heights().at(0), 17) << mode;
    }
}

TEST(MultiLineGridWidgetEdit, CharacterAtTakesTheLineAndTheCharacterUnderThePoint)
{
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(5, 3);
    g.table().setRowHeight(1, 60);
    g.cells().setCell(1, 1, "ab\rcdef");
    const QFontMetrics fm(fw::fontFor(g.cells().textFont(), 12));
    const int left = 100, top = int(g.geometry().rowTop(1)) + 1, pitch = 12 + 3;
    struct Case {
        model::CellAlign align;
        int x, y, at;
    };
    const int cd = fm.horizontalAdvance("cd");
    for (const Case &c : {Case{model::CellAlign::Left, left + 2 + cd, top + pitch + 5, 5}, // between d and e
                          Case{model::CellAlign::Left, left + 90, top + 5, 2},             // right of the first line
                          Case{model::CellAlign::Left, left + 1, top + pitch + 5, 3},      // left of the second
                          Case{model::CellAlign::Left, left + 2 + cd, top + 55, 5},        // below the text: last line
                          Case{model::CellAlign::Left, left + 2 + cd, top - 10, 2},        // above: first line
                          Case{model::CellAlign::Right, left + 99 - 2 - fm.horizontalAdvance("ef"), top + pitch + 5, 5},
                          Case{model::CellAlign::Right, left + 5, top + 5, 0}}) {
        g.setAlignment(1, c.align, 0);
        EXPECT_EQ(g.characterAt(1, 1, c.x, c.y), c.at) << int(c.align) << " " << c.x << "," << c.y;
    }
    // Scrolled: the point is on the screen, the cell where the scroll puts it.
    g.setAlignment(1, model::CellAlign::Left, 0);
    g.setScrollPositionX(30);
    g.setScrollPosition(10);
    EXPECT_EQ(g.characterAt(1, 1, left - 30 + 2 + cd, top - 10 + pitch + 5), 5);
}

TEST(MultiLineGridWidgetEdit, RevealCellShowsTheWholeCell)
{
    GridOwner o(400, 300);
    TestGrid &g = *o.grid;
    o.fill(100, 10);
    g.table().setRowHeight(80, 500);
    g.updateVerticalScroll();
    auto bottomOf = [&](int row) { return int(g.geometry().rowTop(row + 1)); };
    // Down: the row's bottom edge comes to the grid's bottom, through the owner's bar.
    EXPECT_EQ(g.revealCell(50, 0), 0);
    EXPECT_EQ(g.scrollPosition(), bottomOf(50) - 300);
    EXPECT_EQ(o.vbar->value(), g.scrollPosition());
    // Up: the row's top comes to the grid's top; a row already shown moves nothing.
    g.revealCell(10, 0);
    EXPECT_EQ(g.scrollPosition(), int(g.geometry().rowTop(10)));
    g.revealCell(12, 0);
    EXPECT_EQ(g.scrollPosition(), int(g.geometry().rowTop(10)));
    // A row taller than the grid shows its top.
    g.revealCell(80, 0);
    EXPECT_EQ(g.scrollPosition(), int(g.geometry().rowTop(80)));
    // Columns: the position that shows the column whole.
    EXPECT_EQ(g.revealCell(0, 7), 800 - 400);
    g.setScrollPositionX(400);
    EXPECT_EQ(g.revealCell(0, 1), 100);
    EXPECT_EQ(g.revealCell(0, 5), 400);
}

TEST(MultiLineGridWidgetEdit, AnEditorOnACellTallerThanTheGridLaysOutOnlyWhatShows)
{
    // A cell of 20 000 lines in a row as tall as they are: the editor holds the lines around the
    // caret, ends at the grid's bottom and lays out only the lines it shows; the text typed is
    // committed into the whole text.
    GridOwner o;
    TestGrid &g = *o.grid;
    o.fill(3, 1);
    QStringList lines;
    for (int i = 0; i < 20000; ++i)
        lines << QStringLiteral("line %1").arg(i);
    g.table().setRowHeight(1, 20000 * 15);
    g.cells().setCell(1, 0, lines.join(QLatin1Char('\r')));
    g.editCell(1, 0);
    QTextDocument *doc = o.edit->document();
    ASSERT_GT(doc->blockCount(), 200);
    ASSERT_LT(doc->blockCount(), 20000);
    EXPECT_LE(o.edit->y() + o.edit->height(), GridOwner::kTop + g.height());
    EXPECT_GT(doc->firstBlock().layout()->lineCount(), 0);
    EXPECT_EQ(doc->lastBlock().layout()->lineCount(), 0);
    o.edit->insertPlainText(QStringLiteral("x"));
    g.editCell(-1, -1);
    EXPECT_TRUE(parked(o.edit));
    EXPECT_TRUE(g.cells().cellText(1, 0).startsWith(QStringLiteral("xline 0\rline 1\r")));
    EXPECT_EQ(g.cells().cellText(1, 0), QLatin1Char('x') + lines.join(QLatin1Char('\r')));
}

namespace {

// A text of n characters that tells every place from its neighbours.
QString countingText(qsizetype n)
{
    QString s(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        s[i] = QChar(u'a' + char16_t(i % 26));
    return s;
}

struct HugeCase {
    const char *name;
    std::function<QString()> text;
};

} // namespace

TEST(MultiLineGridWidgetEditSlow, AHugeCellIsEditedExactlyThroughThePartAroundTheCaret)
{
    // One line of a million characters, and 100 000 short lines: the editor holds only a part
    // of the text (the edit field shapes all it holds, which takes minutes for such texts);
    // every key and every character typed still acts on the whole text as it would on a small
    // one, and the caret shows.
    const HugeCase cases[] = {
        {"OneLongLine", [] { return countingText(1000000); }},
        {"ManyLines", [] {
             QStringList l;
             for (int i = 0; i < 100000; ++i)
                 l << QStringLiteral("l%1").arg(i, 6, 10, QLatin1Char('0'));
             return l.join(QLatin1Char('\r'));
         }},
    };
    for (const HugeCase &k : cases) {
        SCOPED_TRACE(k.name);
        GridOwner o;
        TestGrid &g = *o.grid;
        o.fill(3, 1);
        QString want = k.text();
        g.cells().setCell(1, 0, want);
        g.editCell(1, 0);
        EXPECT_LT(o.edit->document()->characterCount(), 30000);
        auto caretShows = [&] { return o.edit->viewport()->rect().intersects(o.edit->cursorRect()); };
        auto typeAt = [&](qsizetype at, const QString &s) { want.insert(at, s); QTest::keyClicks(o.edit, s); };
        const qsizetype firstLineEnd = [&] { const qsizetype e = want.indexOf(QLatin1Char('\r')); return e < 0 ? want.size() : e; }();
        // The end of the first line, then of the text; back to the start.
        QTest::keyClick(o.edit, Qt::Key_End);
        EXPECT_TRUE(caretShows());
        EXPECT_EQ(g.edit().caret(), firstLineEnd);
        typeAt(firstLineEnd, QStringLiteral("E"));
        QTest::keyClick(o.edit, Qt::Key_End, Qt::ControlModifier);
        EXPECT_TRUE(caretShows());
        typeAt(want.size(), QStringLiteral("Z"));
        QTest::keyClick(o.edit, Qt::Key_Home, Qt::ControlModifier);
        typeAt(0, QStringLiteral("A"));
        // Far into the text, then past the part's ends character by character and line by line.
        g.placeEditorCaret(500000);
        qsizetype at = g.edit().caret();
        EXPECT_EQ(at, 500000);
        for (int i = 0; i < 2500; ++i)
            QTest::keyClick(o.edit, Qt::Key_Right);
        at += 2500;
        EXPECT_EQ(g.edit().caret(), at);
        QTest::keyClick(o.edit, Qt::Key_Backspace);
        want.remove(--at, 1);
        typeAt(at, QStringLiteral("R"));
        at += 1;
        for (int i = 0; i < 9000; ++i)
            QTest::keyClick(o.edit, Qt::Key_Left);
        at -= 9000;
        EXPECT_EQ(g.edit().caret(), at);
        QTest::keyClick(o.edit, Qt::Key_Delete);
        want.remove(at, 1);
        typeAt(at, QStringLiteral("L"));
        EXPECT_TRUE(caretShows());
        g.editCell(-1, -1);
        EXPECT_EQ(g.cells().cellText(1, 0).size(), want.size());
        EXPECT_TRUE(g.cells().cellText(1, 0) == want);
    }
}

namespace {

// A key pressed on the editor so many times.
struct Press {
    int key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    int times = 1;
};

// Keys pressed in a huge cell from a caret, and what they do to its whole text: [from, to) taken
// out (and onto the clipboard when copied), insert typed in its place.
struct SelectionCase {
    const char *name;
    qsizetype caret;
    std::vector<Press> keys;
    QString typed; // typed after the keys
    std::function<std::pair<qsizetype, qsizetype>(const QString &text)> taken;
    bool copied = false;                            // the taken text is on the clipboard
    std::function<void(TestGrid &)> then = nullptr; // what the Edit menu does before the typing
};

qsizetype lineEndAfter(const QString &t, qsizetype at)
{
    const qsizetype e = t.indexOf(QLatin1Char('\r'), at);
    return e < 0 ? t.size() : e;
}

} // namespace

TEST(MultiLineGridWidgetEditSlow, SelectionsAndWordKeysInAHugeCellActOnTheWholeText)
{
    // The editor holds only the part of a huge text around its caret; a selection, a word key
    // or a page key reaches as far as it would in the whole text, and what is cut, copied, typed
    // or pasted over it is exact. One line of 200 000 letters (one word) and 20 000 lines.
    const QString longLine = countingText(200000);
    QStringList l;
    for (int i = 0; i < 20000; ++i)
        l << QStringLiteral("l%1").arg(i, 6, 10, QLatin1Char('0'));
    const QString manyLines = l.join(QLatin1Char('\r'));
    const auto to = [](qsizetype from, qsizetype end) {
        return [=](const QString &) { return std::pair<qsizetype, qsizetype>(from, end); };
    };
    const auto all = [](const QString &t) { return std::pair<qsizetype, qsizetype>(0, t.size()); };
    const SelectionCase cases[] = {
        {"ShiftEndThenTyping", 100000, {{Qt::Key_End, Qt::ShiftModifier}}, QStringLiteral("X"), [](const QString &t) { return std::pair<qsizetype, qsizetype>(100000, lineEndAfter(t, 100000)); }},
        {"ShiftCtrlEndThenTyping", 100000, {{Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier}}, QStringLiteral("X"), [](const QString &t) { return std::pair<qsizetype, qsizetype>(100000, t.size()); }},
        {"ShiftCtrlHomeThenCut", 100000, {{Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier}, {Qt::Key_X, Qt::ControlModifier}}, QString(), to(0, 100000), true},
        {"SelectAllCopyThenTyping", 100000, {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_C, Qt::ControlModifier}}, QStringLiteral("Y"), all, true},
        {"ShiftRightPastThePartThenDelete", 100000, {{Qt::Key_Right, Qt::ShiftModifier, 9000}, {Qt::Key_Delete}}, QString(), to(100000, 109000)},
        {"ShiftLeftPastThePartThenTyping", 100000, {{Qt::Key_Left, Qt::ShiftModifier, 9000}}, QStringLiteral("Q"), to(91000, 100000)},
        {"ArrowLeftEndsAFarSelectionAtItsStart", 100000, {{Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier}, {Qt::Key_Left}}, QStringLiteral("S"), to(0, 0)},
        {"ArrowRightEndsAFarSelectionAtItsEnd", 100000, {{Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier}, {Qt::Key_Right}}, QStringLiteral("S"), [](const QString &t) { return std::pair<qsizetype, qsizetype>(t.size(), t.size()); }},
        {"MenuCutOfAFarSelection", 100000, {{Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier}}, QString(), [](const QString &t) { return std::pair<qsizetype, qsizetype>(100000, t.size()); }, true, [](TestGrid &g) { g.edit().copy(true); }},
        // The Edit menu's paste takes the selection away, then the text goes in at the caret.
        {"MenuPasteOverAll", 100000, {{Qt::Key_A, Qt::ControlModifier}}, QStringLiteral("M"), all, false, [](TestGrid &g) { g.edit().removeSelection(); }},
    };
    for (const QString *text : {&longLine, &manyLines}) {
        for (const SelectionCase &k : cases) {
            SCOPED_TRACE(std::string(text == &longLine ? "OneLongLine/" : "ManyLines/") + k.name);
            GridOwner o;
            TestGrid &g = *o.grid;
            o.fill(3, 1);
            g.cells().setCell(1, 0, *text);
            g.editCell(1, 0);
            g.placeEditorCaret(int(k.caret));
            QApplication::clipboard()->setText(QStringLiteral("before"));
            for (const Press &p : k.keys)
                for (int i = 0; i < p.times; ++i)
                    QTest::keyClick(o.edit, Qt::Key(p.key), p.mods);
            if (k.then)
                k.then(g);
            QTest::keyClicks(o.edit, k.typed);
            const auto [from, end] = k.taken(*text);
            QString want = *text;
            want.replace(from, end - from, k.typed);
            QString clipped = text->mid(from, end - from);
            clipped.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            EXPECT_EQ(QApplication::clipboard()->text().size(), k.copied ? clipped.size() : 6);
            EXPECT_TRUE(QApplication::clipboard()->text() == (k.copied ? clipped : QStringLiteral("before")));
            g.editCell(-1, -1);
            EXPECT_EQ(g.cells().cellText(1, 0).size(), want.size());
            EXPECT_TRUE(g.cells().cellText(1, 0) == want);
        }
    }
}

TEST(MultiLineGridWidgetEdit, WordKeysInAHugeLineReachTheWholeWord)
{
    // Ctrl+Backspace and Ctrl+Delete in the middle of one word of 200 000 letters take it away
    // to its start or its end, as in a small cell: where the edit field's word keys go in the
    // whole line laid out at once.
    const QString word = countingText(200000);
    const QString words = QStringLiteral("one two ") + word + QStringLiteral(" three");
    struct WordCase {
        const char *name;
        const QString *text;
        qsizetype caret;
        Qt::Key key;
    };
    const WordCase cases[] = {
        {"CtrlBackspaceToTheWordsStart", &word, 100000, Qt::Key_Backspace},
        {"CtrlDeleteToTheWordsEnd", &word, 100000, Qt::Key_Delete},
        {"CtrlBackspaceAfterTwoWords", &words, 100008, Qt::Key_Backspace},
        {"CtrlDeleteBeforeTheLastWord", &words, 100008, Qt::Key_Delete},
        {"CtrlBackspaceInsideThePart", &words, words.size(), Qt::Key_Backspace},
    };
    for (const WordCase &k : cases) {
        SCOPED_TRACE(k.name);
        QTextLayout whole(*k.text);
        const bool back = k.key == Qt::Key_Backspace;
        const qsizetype edge = back ? whole.previousCursorPosition(int(k.caret), QTextLayout::SkipWords)
                                    : whole.nextCursorPosition(int(k.caret), QTextLayout::SkipWords);
        if (k.text == &word) {
            EXPECT_EQ(edge, back ? 0 : word.size());
        }
        GridOwner o;
        TestGrid &g = *o.grid;
        o.fill(3, 1);
        g.cells().setCell(1, 0, *k.text);
        g.editCell(1, 0);
        g.placeEditorCaret(int(k.caret));
        QTest::keyClick(o.edit, k.key, Qt::ControlModifier);
        QTest::keyClicks(o.edit, QStringLiteral("W"));
        QString want = *k.text;
        want.replace(std::min(edge, k.caret), std::abs(edge - k.caret), QStringLiteral("W"));
        g.editCell(-1, -1);
        EXPECT_EQ(g.cells().cellText(1, 0).size(), want.size());
        EXPECT_TRUE(g.cells().cellText(1, 0) == want);
    }
}

TEST(MultiLineGridWidgetEdit, PageDownInATallEditorOfAHugeCellMovesAWholePage)
{
    // An editor taller than the lines the part keeps past the caret: PageDown still moves the
    // caret a whole page, never only to the part's last line.
    QStringList l;
    for (int i = 0; i < 20000; ++i)
        l << QStringLiteral("l%1").arg(i, 6, 10, QLatin1Char('0'));
    const QString text = l.join(QLatin1Char('\r'));
    const qsizetype lineLength = 8; // seven characters and the CR
    auto lineOf = [&](const TestGrid &g) { return g.edit().caret() / lineLength; };
    qsizetype page = 0;
    for (const int downsFirst : {0, 140}) {
        SCOPED_TRACE(downsFirst);
        GridOwner o(400, 3000);
        TestGrid &g = *o.grid;
        o.fill(3, 1);
        o.show();
        g.cells().setCell(0, 0, text);
        g.editCell(0, 0);
        g.placeEditorCaret(int(10000 * lineLength));
        for (int i = 0; i < downsFirst; ++i)
            QTest::keyClick(o.edit, Qt::Key_Down);
        const qsizetype before = lineOf(g);
        ASSERT_EQ(before, 10000 + downsFirst);
        QTest::keyClick(o.edit, Qt::Key_PageDown);
        const qsizetype moved = lineOf(g) - before;
        if (downsFirst == 0) {
            page = moved;
            ASSERT_GT(page, 120) << "the editor shows fewer lines than the part keeps: " << o.edit->height();
        } else {
            EXPECT_GE(moved, page - 1);
            EXPECT_LE(moved, page + 1);
        }
    }
}
