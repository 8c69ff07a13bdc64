// A person moves a block between the program and another desktop program through the clipboard,
// pastes another program's lines into a cell, and saves what Linux input typed.
#include "journeys/Journey.h"

using namespace journey;

namespace {

class ClipboardJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    QString open(const QString &name)
    {
        DocShape shape;
        shape.multiLine = GetParam().multiLine;
        shape.rows = 6;
        shape.cell = [](int r, int c) {
            if (r == 0 && c == 1)
                return QStringLiteral("say \"hi\"");
            if (r == 1 && c == 0)
                return QString();
            return QStringLiteral("r%1c%2").arg(r).arg(c);
        };
        const QString path = writeDocument(name, shape);
        start({path}, GetParam().edition);
        return path;
    }
};

} // namespace

TEST_P(ClipboardJourney, ACopiedBlockReadsAsRowsInAnotherProgramAndItsTextComesBack)
{
    const QString path = open(QStringLiteral("clip.qlm"));
    click(0, 0);
    click(1, 1, Qt::ShiftModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    // A text editor or spreadsheet reads two rows of two cells.
    EXPECT_EQ(clipboard(), QStringLiteral("r0c0\t\"say \"\"hi\"\"\"\n\tr1c1\n"));

    // The other program's own text, rows ended by CR LF and a cell of two lines, pasted as a
    // block with Ctrl+Alt+V.
    QApplication::clipboard()->setText(QStringLiteral("x\t\"two\r\nlines\"\r\ny\tz\r\n"));
    click(3, 0);
    key(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    click(5, 2);
    key(Qt::Key_S, Qt::ControlModifier);
    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.columns(), 3);
    EXPECT_EQ(saved.cells.value(3 * 3 + 0), QStringLiteral("x"));
    // A single-line cell takes the two lines as one.
    EXPECT_EQ(saved.cells.value(3 * 3 + 1), GetParam().multiLine ? QStringLiteral("two\rlines") : QStringLiteral("two lines"));
    EXPECT_EQ(saved.cells.value(4 * 3 + 0), QStringLiteral("y"));
    EXPECT_EQ(saved.cells.value(4 * 3 + 1), QStringLiteral("z"));
    EXPECT_EQ(saved.cells.value(4 * 3 + 2), QStringLiteral("r4c2"));
}

TEST_P(ClipboardJourney, WhatLinuxInputTypesIsSavedAsShiftJis)
{
    const QString path = open(QStringLiteral("wave.qlm"));
    click(2, 2);
    ASSERT_NE(editor(), nullptr);
    type(QStringLiteral("10時〜12時¥"));
    click(4, 0);
    key(Qt::Key_S, Qt::ControlModifier);
    // No question about characters the file cannot hold, and the bytes of the Windows forms.
    EXPECT_EQ(fw::testing::asked().size(), 0);
    EXPECT_TRUE(fileBytes(path).contains(QByteArray("10\x8E\x9E\x81\x60" "12\x8E\x9E\\")));
    // Typed after the cell's own text; read back in the Windows forms.
    EXPECT_EQ(readDocument(path).cells.value(2 * 3 + 2), QStringLiteral("r2c210時～12時\\"));
}

TEST_P(ClipboardJourney, APlainPasteOfAnotherProgramsLinesTakesTheFirstWhateverTheirEnds)
{
    const QString path = open(QStringLiteral("lines.qlm"));
    // Editors, browsers and spreadsheets end lines with LF, some with CR LF, old ones with CR.
    const QString ends[] = {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r")};
    for (int i = 0; i < 3; ++i) {
        QApplication::clipboard()->setText(QStringLiteral("first%1second%1third%1").arg(ends[i]));
        click(1 + i, 0);
        ASSERT_NE(editor(), nullptr);
        key(Qt::Key_End);
        key(Qt::Key_V, Qt::ControlModifier);
    }
    click(5, 2);
    key(Qt::Key_S, Qt::ControlModifier);
    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.rows(), 6);
    EXPECT_EQ(saved.cells.value(1 * 3), QStringLiteral("first"));
    EXPECT_EQ(saved.cells.value(2 * 3), QStringLiteral("r2c0first"));
    EXPECT_EQ(saved.cells.value(3 * 3), QStringLiteral("r3c0first"));
    EXPECT_EQ(saved.cells.value(4 * 3), QStringLiteral("r4c0"));
}

TEST_P(ClipboardJourney, APasteIntoTheEditorLeavesASingleLineCellOnOneLine)
{
    const QString path = open(QStringLiteral("one.qlm"));
    // Another program's row of two fields, then another row, each ended by CR LF; pasted into
    // the open editor by Ctrl+V and by Shift+Insert, and as a block of a field quoted over two
    // lines beside one holding a TAB.
    QApplication::clipboard()->setText(QStringLiteral("a\tb\r\nc\r\n"));
    click(2, 0);
    ASSERT_NE(editor(), nullptr);
    key(Qt::Key_End);
    key(Qt::Key_V, Qt::ControlModifier);
    click(3, 0);
    key(Qt::Key_End);
    key(Qt::Key_Insert, Qt::ShiftModifier);
    QApplication::clipboard()->setText(QStringLiteral("\"x\r\ny\"\t\"p\tq\"\r\n"));
    click(4, 0);
    key(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    click(5, 2);
    key(Qt::Key_S, Qt::ControlModifier);

    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.rows(), 6);
    // A multi-line cell keeps what its lines can hold; in the single-line one a blank stands
    // for each TAB and line break, and no row of a later export is split.
    const bool multi = GetParam().multiLine;
    EXPECT_EQ(saved.cells.value(2 * 3), multi ? QStringLiteral("r2c0a\tb") : QStringLiteral("r2c0a b"));
    EXPECT_EQ(saved.cells.value(3 * 3), multi ? QStringLiteral("r3c0a\tb") : QStringLiteral("r3c0a b"));
    EXPECT_EQ(saved.cells.value(4 * 3), multi ? QStringLiteral("x\ry") : QStringLiteral("x y"));
    EXPECT_EQ(saved.cells.value(4 * 3 + 1), multi ? QStringLiteral("p\tq") : QStringLiteral("p q"));
    EXPECT_EQ(saved.cells.value(5 * 3), QStringLiteral("r5c0"));
}

// What is typed while no cell is open goes nowhere: no later select-all and copy takes it, and
// the clipboard stays as the person left it.
TEST_P(ClipboardJourney, KeysTypedWithNoCellOpenReachNoCopy)
{
    const QString path = open(QStringLiteral("none.qlm"));
    ASSERT_EQ(editor(), nullptr);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    type(QStringLiteral("hello"));
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), QStringLiteral("before"));
    // Nor does a cut.
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), QStringLiteral("before"));
    key(Qt::Key_S, Qt::ControlModifier);
    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.rows(), 6);
    for (const QString &cell : saved.cells)
        EXPECT_FALSE(cell.contains(QStringLiteral("hello")));
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, ClipboardJourney,
                         ::testing::ValuesIn(kBothKinds), kindName);
