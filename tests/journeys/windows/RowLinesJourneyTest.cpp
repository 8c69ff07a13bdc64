// Rows that follow their lines as a person sees and saves them: a cell's lines stand one row
// height apart, in the cell and in its editor alike; a row is as tall on the screen as in the
// file after lines are typed, taken back and the window resized meanwhile; and a document is
// changed by what its person does, never by being opened or saved.
#include "journeys/Journey.h"
#include "support/ShownMessages.h"

#include <QFile>

using namespace journey;

namespace {

class RowLinesJourney : public Journey {
protected:
    // The height of a row as the grid shows it: from its top to the next row's top.
    int shownHeight(int row) const { return cellRect(row + 1, 0).top() - cellRect(row, 0).top(); }
    static QList<int32_t> savedHeights(const QString &path)
    {
        const docfile::Document doc = readDocument(path);
        QList<int32_t> heights;
        for (int32_t r = 0; r < doc.rows(); ++r)
            heights << (doc.sameHeight ? *doc.sameHeight : doc.rowHeights.value(r));
        return heights;
    }
    // A document of 2 columns and 4 rows whose rows follow their lines, row 3 of three lines.
    QString byLines(int fontSize = 12, int storedHeight = 0)
    {
        DocShape shape;
        shape.columns = 2;
        shape.rows = 4;
        shape.rowHeightMode = 1;
        shape.fontSize = fontSize;
        shape.rowHeight = storedHeight;
        shape.cell = [](int r, int c) {
            return r == 3 && c == 0 ? QStringLiteral("一\r一\r一") : QStringLiteral("r%1c%2").arg(r).arg(c);
        };
        return writeDocument(QStringLiteral("行.qlm"), shape);
    }
    // The window as it shows, the editor over the grid included, and a cell's place in it.
    QImage windowPixels() const
    {
        settle();
        return front()->grab().toImage();
    }
    QRect cellInWindow(int row, int column) const
    {
        const QRect r = cellRect(row, column);
        return QRect(gridSurface()->mapTo(front(), r.topLeft()), r.size());
    }
    // The tops of the bands of pixel rows that hold ink within the area's columns from left to
    // left + width (its top and bottom two rows, where borders run, left out), relative to its top.
    static QList<int> inkBandTops(const QImage &pixels, const QRect &area, int width)
    {
        const QRgb paper = pixels.pixel(area.left() + area.width() - 3, area.top() + 2);
        QList<int> tops;
        bool inBand = false;
        for (int y = area.top() + 2; y < area.bottom() - 1; ++y) {
            bool ink = false;
            for (int x = area.left() + 1; x < area.left() + width && !ink; ++x)
                ink = pixels.pixel(x, y) != paper;
            if (ink && !inBand)
                tops << y - area.top();
            inBand = ink;
        }
        return tops;
    }
};

} // namespace

TEST_F(RowLinesJourney, ACellsLinesStandOneRowHeightApartInTheCellAndInItsEditor)
{
    for (const int size : {12, 18}) {
        SCOPED_TRACE(size);
        start({byLines(size)});
        const int one = shownHeight(0);
        ASSERT_GT(one, size);
        ASSERT_EQ(shownHeight(3), 3 * one);
        // The left half of the first character of each line: its stroke's top.
        const int width = 2 + size / 2;
        const QList<int> drawn = inkBandTops(windowPixels(), cellInWindow(3, 0), width);
        ASSERT_EQ(drawn.size(), 3) << "the three lines do not show apart";
        EXPECT_EQ(drawn[1] - drawn[0], one);
        EXPECT_EQ(drawn[2] - drawn[1], one);

        // Clicked past its text, the cell's editor shows the lines where the cell showed them.
        pause();
        clickAt(gridSurface(), cellRect(3, 0).bottomRight() - QPoint(4, 4));
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(inkBandTops(windowPixels(), cellInWindow(3, 0), width), drawn);
        EXPECT_EQ(shownHeight(3), 3 * one);
        TearDown();
        SetUp();
    }
}

TEST_F(RowLinesJourney, LinesTypedAndTakenBackLeaveTheRowOneLineOnScreenAndInTheFile)
{
    const QString path = byLines();
    start({path});
    const int one = shownHeight(0);
    click(0, 0);
    ASSERT_NE(editor(), nullptr);
    key(Qt::Key_End);
    key(Qt::Key_Return);
    type(QStringLiteral("more"));
    key(Qt::Key_Return);
    type(QStringLiteral("third"));
    EXPECT_EQ(shownHeight(0), 3 * one);
    // Back to the text the cell holds.
    for (int i = 0; i < 11; ++i)
        key(Qt::Key_Backspace);
    click(1, 1);
    EXPECT_EQ(shownHeight(0), one);
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(title(), QStringLiteral("行.qlm"));
    EXPECT_EQ(shownHeight(0), one);
    EXPECT_EQ(readDocument(path).cells.value(0), QStringLiteral("r0c0"));
    EXPECT_EQ(savedHeights(path), (QList<int32_t>{one, one, one, 3 * one}));

    TearDown();
    SetUp();
    start({path});
    EXPECT_EQ(title(), QStringLiteral("行.qlm")) << "opened again, the document is marked changed";
    EXPECT_EQ(shownHeight(0), one);
}

TEST_F(RowLinesJourney, RowsShownAndSavedAgreeWhenTheWindowIsResizedWhileLinesAreTyped)
{
    const QString path = byLines();
    start({path});
    const int one = shownHeight(0);
    click(0, 0);
    ASSERT_NE(editor(), nullptr);
    key(Qt::Key_End);
    key(Qt::Key_Return);
    type(QStringLiteral("more"));
    key(Qt::Key_Return);
    type(QStringLiteral("third"));
    front()->resize(front()->width() + 40, front()->height() + 30);
    settle();
    for (int i = 0; i < 11; ++i)
        key(Qt::Key_Backspace);
    front()->resize(front()->width() - 20, front()->height() - 10);
    settle();
    // A click on the second row as it is drawn goes into that row.
    click(1, 0);
    key(Qt::Key_End);
    type(QStringLiteral("!"));
    click(2, 1);
    EXPECT_EQ(shownHeight(0), one);
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(shownHeight(0), one);
    const docfile::Document saved = readDocument(path);
    EXPECT_EQ(saved.cells.value(0), QStringLiteral("r0c0"));
    EXPECT_EQ(saved.cells.value(2), QStringLiteral("r1c0!"));
    EXPECT_EQ(savedHeights(path), (QList<int32_t>{one, one, one, 3 * one}));
    EXPECT_EQ(title(), QStringLiteral("行.qlm"));
}

TEST_F(RowLinesJourney, RowsReadAtAnotherFontsHeightsOpenUnchangedAndAreSavedFitted)
{
    // Every row of the file one height, its row of three lines too (another font, another
    // program): the window shows the rows fitted to this font, and the document is as its file
    // until its person changes it; the next save writes the rows as they are shown.
    const QString path = byLines(12, 16);
    const QByteArray written = fileBytes(path);
    start({path});
    const int one = shownHeight(0);
    ASSERT_NE(one, 16);
    EXPECT_EQ(shownHeight(3), 3 * one);
    EXPECT_EQ(title(), QStringLiteral("行.qlm")) << "opening marked the document changed";
    EXPECT_EQ(fileBytes(path), written);

    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(title(), QStringLiteral("行.qlm"));
    EXPECT_EQ(savedHeights(path), (QList<int32_t>{one, one, one, 3 * one}));
    const QByteArray saved = fileBytes(path);

    TearDown();
    SetUp();
    start({path});
    EXPECT_EQ(title(), QStringLiteral("行.qlm"));
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(fileBytes(path), saved);
    EXPECT_EQ(testsupport::shownMessages(), QStringList{});
}

TEST_F(RowLinesJourney, ASaveLeavesTheDocumentUnmarkedWhateverTheRowsRule)
{
    // Rows stored at another font's height, one line a row (0), following their lines (1) or as
    // dragged (2), in the edition that makes each window kind: an edit, a save, and nothing is
    // left to save.
    struct Case {
        Edition edition;
        int mode;
    };
    for (const Case &k : {Case{Edition::MultiLine, 0}, Case{Edition::MultiLine, 1}, Case{Edition::MultiLine, 2},
                          Case{Edition::SingleLine, 0}}) {
        SCOPED_TRACE(k.mode);
        DocShape shape;
        shape.rows = 5;
        shape.rowHeightMode = k.mode;
        shape.multiLine = k.edition == Edition::MultiLine;
        shape.rowHeight = 16;
        const QString path = writeDocument(QStringLiteral("表.qlm"), shape);
        start({path}, k.edition);
        EXPECT_EQ(title(), QStringLiteral("表.qlm"));
        click(1, 1);
        type(QStringLiteral("z"));
        click(2, 1);
        key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(title(), QStringLiteral("表.qlm")) << "the save left the document marked";
        EXPECT_EQ(readDocument(path).cells.value(1 * 3 + 1), QStringLiteral("r1c1z"));
        const qsizetype asked = fw::testing::asked().size();
        choose(QStringLiteral("ファイル"), QStringLiteral("閉じる"));
        EXPECT_EQ(fw::testing::asked().size(), asked) << "closing asked about a saved document";
        TearDown();
        SetUp();
    }
}

TEST_F(RowLinesJourney, AnAutomaticDecimalColumnShowsItsFractionsAsItOpens)
{
    // A column aligned on the point with automatic places, stored with none (another program):
    // it shows its fractions at once, as it does after an edit of one of its cells, and the
    // document opens unchanged.
    for (const Kind &kind : kBothKinds) {
        SCOPED_TRACE(kind.multiLine);
        DocShape shape;
        shape.columns = 2;
        shape.rows = 3;
        shape.multiLine = kind.multiLine;
        shape.cell = [](int r, int c) {
            return c == 0 ? QStringList{QStringLiteral("1.25"), QStringLiteral("3.5"), QString()}.value(r)
                          : QStringLiteral("x");
        };
        shape.column = [](int c, docfile::ColumnInfo &info) {
            if (c == 0) {
                info.align = 3;
                info.autoDecimals = true;
                info.decimals = 0;
            }
        };
        start({writeDocument(QStringLiteral("小数.qlm"), shape)}, kind.edition);
        EXPECT_EQ(title(), QStringLiteral("小数.qlm"));
        const QImage opened = gridPixels().copy(cellRect(1, 0));
        click(2, 0);
        type(QStringLiteral("7"));
        click(0, 1);
        settle();
        EXPECT_TRUE(gridPixels().copy(cellRect(1, 0)) == opened) << "3.5 showed otherwise as the document opened";
        TearDown();
        SetUp();
    }
}
