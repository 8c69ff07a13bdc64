// Amounts as people write them (group commas, full-width digits) on screen, in both windows: an
// amount too wide for its cell shows whole over the empty cells beside it, or as # marks across
// its cell, as an amount in ASCII digits does; never in part.
#include "journeys/Journey.h"

#include <QHash>
#include <vector>

using namespace journey;

namespace {

class AmountJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    // What the window shows over the grid, the cell editor over its cell included.
    QImage seen()
    {
        settle();
        QWidget *window = front(), *grid = gridSurface();
        return window->grab(QRect(grid->mapTo(window, QPoint(0, 0)), grid->size())).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

const QString kPlain = QStringLiteral("1234567.891");
const QString kGrouped = QStringLiteral("1,234,567,890");
const QString kFullWidth = QStringLiteral("１２３４５６７８９０");

// What a row shows over the columns x from..to (grid pixels), as the pixels where it differs from
// an empty row of the same grid: the grid lines and backgrounds are the same in both.
QImage rowInk(const QImage &pixels, const QRect &row, const QRect &blank, int from, int to)
{
    QImage ink(to - from + 1, row.height(), QImage::Format_Grayscale8);
    ink.fill(0);
    for (int y = 0; y < row.height(); ++y)
        for (int x = from; x <= to; ++x)
            if (pixels.pixel(x, row.top() + y) != pixels.pixel(x, blank.top() + y))
                ink.scanLine(y)[x - from] = 255;
    return ink;
}

// The first and last pixel columns holding ink; {-1, -1} when none does.
std::pair<int, int> inkSpan(const QImage &ink)
{
    int first = -1, last = -1;
    for (int x = 0; x < ink.width(); ++x)
        for (int y = 0; y < ink.height(); ++y)
            if (ink.constScanLine(y)[x]) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

} // namespace

TEST_P(AmountJourney, AnAmountWithGroupCommasOrFullWidthDigitsShowsWholeOrAsMarks)
{
    // Columns: 150 left, 50 right, 100 left, 50 on the point, 60 left. The first rows hold the
    // amounts between filled cells; then each amount alone in its row, and as wide in a cell
    // that holds it; the last row is empty.
    const QString rows[][5] = {
        {QStringLiteral("a"), kPlain, QStringLiteral("b"), kPlain, QStringLiteral("c")},
        {QStringLiteral("a"), kGrouped, QStringLiteral("b"), kGrouped, QStringLiteral("c")},
        {QStringLiteral("a"), kFullWidth, QStringLiteral("b"), kFullWidth, QStringLiteral("c")},
        {{}, kGrouped, {}, {}, {}},
        {kGrouped, {}, {}, {}, {}},
        {{}, kFullWidth, {}, {}, {}},
        {kFullWidth, {}, {}, {}, {}},
        {{}, {}, {}, {}, {}},
    };
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    shape.columns = 5;
    shape.rows = 8;
    shape.cell = [&](int r, int c) { return rows[r][c]; };
    shape.column = [](int c, docfile::ColumnInfo &info) {
        const int widths[] = {150, 50, 100, 50, 60};
        info.width = widths[c];
        const int aligns[] = {0, 2, 0, 3, 0}; // left, right, on the point
        info.align = aligns[c];
        info.decimals = c == 3 ? 3 : 0;
    };
    start({writeDocument(QStringLiteral("金額.qlm"), shape)}, GetParam().edition);

    const QImage pixels = gridPixels();
    const QRect blank = cellRect(7, 0);
    for (int c : {1, 3}) {
        SCOPED_TRACE(c == 1 ? "right" : "on the point");
        const QRect cell = cellRect(0, c);
        const QImage marks = rowInk(pixels, cellRect(0, c), blank, cell.left(), cell.right());
        const auto [first, last] = inkSpan(marks);
        ASSERT_GE(first, 0);
        // The marks end inside the cell, the last one whole: not cut at its edge.
        EXPECT_LT(last, cell.width() - 1);
        // Between filled cells every amount shows the same marks.
        for (int r : {1, 2})
            EXPECT_EQ(rowInk(pixels, cellRect(r, c), blank, cell.left(), cell.right()), marks) << "row " << r;
    }
    // Alone in its row, an amount runs whole over the empty cell left of it: as wide as where it
    // fits its cell.
    const int from = cellRect(0, 0).left(), to = cellRect(0, 1).right();
    for (int r : {3, 5}) {
        SCOPED_TRACE(r == 3 ? "grouped" : "full width");
        const auto [first, last] = inkSpan(rowInk(pixels, cellRect(r, 0), blank, from, to));
        const auto [fitFirst, fitLast] = inkSpan(rowInk(pixels, cellRect(r + 1, 0), blank, from, to));
        ASSERT_GE(first, 0);
        ASSERT_GE(fitFirst, 0);
        EXPECT_NEAR(last - first, fitLast - fitFirst, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(BothWindows, AmountJourney, ::testing::ValuesIn(kBothKinds), kindName);

namespace {

// The pixels of a row strip over the given stretches of columns that differ from the colour most
// of them have (the row's background, whether or not the row is highlighted).
QImage inkOver(const QImage &pixels, const QRect &row, const std::vector<std::pair<int, int>> &stretches)
{
    QHash<QRgb, int> counts;
    for (const auto &[from, to] : stretches)
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = from; x <= to; ++x)
                ++counts[pixels.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            background = it.key(), most = it.value();
    QImage ink(pixels.width(), row.height(), QImage::Format_Grayscale8);
    ink.fill(0);
    for (const auto &[from, to] : stretches)
        for (int y = 0; y < row.height(); ++y)
            for (int x = from; x <= to; ++x)
                if (pixels.pixel(x, row.top() + y) != background)
                    ink.scanLine(y)[x] = 255;
    return ink;
}

bool noInk(const QImage &ink) { return inkSpan(ink).first < 0; }

} // namespace

TEST_P(AmountJourney, ANumberBesideTheOpenEditorShowsWholeOrAsMarksNeverInPart)
{
    // A number 50 pixels wide at most runs right over the empty cell beside it; the rows below
    // show it whole over that cell, and as marks beside a filled one.
    const QString rows[][3] = {
        {kPlain, {}, QStringLiteral("x")},
        {kPlain, {}, QStringLiteral("x")},
        {kPlain, QStringLiteral("z"), QStringLiteral("x")},
    };
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    shape.columns = 3;
    shape.rows = 3;
    shape.cell = [&](int r, int c) { return rows[r][c]; };
    shape.column = [](int c, docfile::ColumnInfo &info) { info.width = c == 0 ? 50 : 100; };
    start({writeDocument(QStringLiteral("隣.qlm"), shape)}, GetParam().edition);

    const QRect number = cellRect(0, 0), beside = cellRect(0, 1);
    // The number's cell, and the cell beside it away from the editor's caret at its left.
    const std::vector<std::pair<int, int>> numberCell{{number.left() + 1, number.right() - 2}};
    const std::vector<std::pair<int, int>> besideCell{{beside.left() + 8, beside.right() - 2}};
    const auto row = [&](const QImage &pixels, int r, const std::vector<std::pair<int, int>> &where) {
        return inkOver(pixels, cellRect(r, 0).united(cellRect(r, 1)), where);
    };
    const QImage before = seen();
    const QImage wholeStart = row(before, 1, numberCell), wholeEnd = row(before, 1, besideCell);
    const QImage marks = row(before, 2, numberCell);
    ASSERT_FALSE(noInk(wholeEnd));
    ASSERT_NE(marks, wholeStart);

    // The editor open on the empty cell: the number whole over it, or its marks; not its start.
    click(0, 1);
    ASSERT_NE(editor(), nullptr);
    const auto neverInPart = [&] {
        const QImage now = seen();
        const bool whole = row(now, 0, numberCell) == wholeStart && row(now, 0, besideCell) == wholeEnd;
        const bool asMarks = row(now, 0, numberCell) == marks && noInk(row(now, 0, besideCell));
        return whole || asMarks;
    };
    EXPECT_TRUE(neverInPart()) << "the number shows in part beside the open editor";

    // Typed into, the cell shows something: the number is marks at once, before the edit is
    // stored.
    type(QStringLiteral("7"));
    EXPECT_EQ(row(seen(), 0, numberCell), marks);
    // Typed away again: whole over the empty editor, or marks.
    key(Qt::Key_Backspace);
    EXPECT_TRUE(neverInPart()) << "the number shows in part beside the emptied editor";
}

TEST_P(AmountJourney, ANumberRunsOverAnEmptyLinkCellNeverOverACheckBox)
{
    // Columns: check boxes, a narrow number aligned right, links, a narrow number aligned right.
    // Each number is too wide for its cell and has an empty cell at its left; the second row is
    // the same with no numbers.
    const QString rows[][4] = {
        {{}, kPlain, {}, kPlain},
        {{}, {}, {}, {}},
    };
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    shape.columns = 4;
    shape.rows = 2;
    shape.cell = [&](int r, int c) { return rows[r][c]; };
    shape.column = [](int c, docfile::ColumnInfo &info) {
        const int widths[] = {100, 50, 100, 50};
        info.width = widths[c];
        info.align = c % 2 == 1 ? 2 : 0;
        info.kind = c == 0 ? docfile::KindCheck : c == 2 ? docfile::KindLink : docfile::KindText;
    };
    start({writeDocument(QStringLiteral("隣の種類.qlm"), shape)}, GetParam().edition);

    const QImage pixels = gridPixels();
    const QRect box = cellRect(0, 0), link = cellRect(0, 2);
    // The check box shows as in the row without numbers: the number beside it is marks.
    EXPECT_LT(inkSpan(rowInk(pixels, box, cellRect(1, 0), box.left(), box.right())).first, 0)
        << "a number runs over the check box";
    // The empty link cell takes the number running over it, whole.
    EXPECT_GE(inkSpan(rowInk(pixels, link, cellRect(1, 2), link.left(), link.right())).first, 0)
        << "a number stops at an empty link cell";
}
