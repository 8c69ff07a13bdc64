// The four renderers and the dotted frame, recorded in pictures with fixed text widths.
#include "printing/PrintRenderers.h"
#include "support/LookEdits.h"
#include "PrintKit.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <algorithm>

using namespace printing;
using namespace printkit;

namespace {

bool sameRects(std::vector<QRect> a, std::vector<QRect> b)
{
    auto key = [](const QRect &r) { return std::make_tuple(r.x(), r.y(), r.width(), r.height()); };
    auto less = [&](const QRect &x, const QRect &y) { return key(x) < key(y); };
    std::sort(a.begin(), a.end(), less);
    std::sort(b.begin(), b.end(), less);
    return a == b;
}

Grid eightColumns(int rows = 1)
{
    Grid g;
    g.widths.assign(8, 100);
    g.heights.assign(size_t(rows), 17);
    return g;
}

} // namespace

TEST(DotLine, DashesOfTwoUnitsEveryThreeAlongEachEdge)
{
    PrintPicture p(100, 100);
    PrintFileDotLine(p, 10, 20, 6, 3);
    EXPECT_TRUE(sameRects(fills(p), {
        QRect(10, 20, 2, 1), QRect(13, 20, 2, 1), QRect(16, 20, 2, 1),
        QRect(10, 23, 2, 1), QRect(13, 23, 2, 1), QRect(16, 23, 2, 1),
        QRect(10, 20, 1, 2), QRect(10, 23, 1, 2), QRect(16, 20, 1, 2), QRect(16, 23, 1, 2)}));
    for (const auto &op : p.ops())
        EXPECT_EQ(op.state.color, QColor(0, 0, 0));
}

struct LListCase {
    const char *name;
    int align;
    QString text;
    int periodOffset;
    int textX;     // where the text's origin lands in the rows picture
    int clipLeft;  // the visible window of the copy
    int clipRight; // one past its last unit
    QString shown = {};     // what is drawn, when not the text: the marks of a number too wide
    bool nextEmpty = false; // the cell right of it holds nothing
};

class LListAlign : public testing::TestWithParam<LListCase> {};

TEST_P(LListAlign, CopiesThePartTheColumnShows)
{
    FixedWidths fixed;
    const LListCase &k = GetParam();
    Grid g = eightColumns();
    g.cells[{0, 0}] = k.text;
    if (k.nextEmpty)
        g.cells[{0, 1}] = QString();
    auto s = g.source();
    editLooks(*s.table, [&](model::ColumnLooks &edit) { edit.align[0] = model::CellAlign(k.align); });
    s.periodOffset[0] = k.periodOffset;
    const auto rows = PrintFileLList(s, 0, 0, 0, 0, 518, 693, false);
    EXPECT_EQ(rows->width(), 801);
    EXPECT_EQ(rows->height(), 693);
    const PictureOp *op = findText(*rows, k.shown.isEmpty() ? k.text : k.shown);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->at, QPoint(k.textX, 17 + 2 - 5));
    EXPECT_EQ(op->clip.left(), k.clipLeft);
    EXPECT_EQ(op->clip.right() + 1, k.clipRight);
    EXPECT_EQ(op->clip.top(), 0);
    EXPECT_EQ(op->clip.height(), 17);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LListAlign,
    testing::Values(
        LListCase{"LeftFits", 0, QString(4, 'a'), 0, 2, 2, 520},
        LListCase{"LeftTooWide", 0, QString(10, 'a'), 0, 2, 2, 92},
        LListCase{"CentreFits", 1, QString(4, 'a'), 0, 30, 30, 70},
        LListCase{"CentreTooWide", 1, QString(15, 'a'), 0, 2 - 27, 2, 98},
        LListCase{"RightFits", 2, QString(4, 'a'), 0, 58, 58, 158},
        LListCase{"RightTooWide", 2, QString(15, 'a'), 0, 2 - 54, 2, 102},
        // A number is copied whole, with its cell's room (and that of the empty cells it runs
        // over) around it.
        LListCase{"DecimalFits", 3, QStringLiteral("123.45"), -23, 52, 52, 100},
        LListCase{"DecimalNoRoomLeftOfPoint", 3, QStringLiteral("12345678901.1"), -23, 2, 2, 100},
        // Too wide for the column: a text from the first character, cut at the right margin; a
        // number as many "#" (10 units each) as fit inside the margins, never cut, or whole
        // over the empty cell beside it.
        LListCase{"DecimalTooWide", 3, QString(15, 'a'), -23, 2, 2, 98},
        LListCase{"DecimalNumberTooWide", 3, QStringLiteral("1234567890123.891"), -23, 2, 2, 100, QString(9, '#')},
        LListCase{"DecimalPlacesTooMany", 3, QStringLiteral("1.2345678901234"), -23, 2, 2, 100, QString(9, '#')},
        LListCase{"DecimalNumberOverAnEmptyCell", 3, QStringLiteral("1234567890123.891"), -23, 2, 2, 200, {}, true},
        LListCase{"RightNumberTooWide", 2, QStringLiteral("-1234567890123"), 0, 2, 2, 100, QString(9, '#')},
        LListCase{"CentreNumberTooWide", 1, QStringLiteral("123456789012345"), 0, 2, 2, 100, QString(9, '#')}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LList, CheckBoxColumnPrintsTheStateAsAWordWithoutStyles)
{
    FixedWidths fixed;
    Grid g = eightColumns(2);
    g.checks[{0, 1}] = true;
    auto s = g.source();
    editLooks(*s.table, [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::CheckBox; });
    editLooks(*s.table, [](model::ColumnLooks &edit) { edit.bold[1] = edit.italic[1] = edit.underline[1] = true; });
    editLooks(*s.table, [&](model::ColumnLooks &edit) { edit.colors[1] = QColor(200, 0, 0); });
    const auto rows = PrintFileLList(s, 0, 1, 0, 0, 518, 693, false);
    const PictureOp *on = findText(*rows, QStringLiteral("true"));
    const PictureOp *off = findText(*rows, QStringLiteral("false"));
    ASSERT_TRUE(on && off);
    EXPECT_EQ(on->at, QPoint(102, 14));
    EXPECT_EQ(off->at, QPoint(102, 17 + 14));
    for (const PictureOp *op : {on, off}) {
        EXPECT_FALSE(op->state.bold || op->state.italic || op->state.underline);
        EXPECT_EQ(op->state.color, QColor(200, 0, 0));
    }
}

TEST(LList, ColumnsPastTheWidthLimitAreSkippedAndFramesFollowTheOption)
{
    FixedWidths fixed;
    const auto s = eightColumns().source();
    const auto plain = PrintFileLList(s, 0, 0, 0, 0, 518, 693, false);
    EXPECT_EQ(texts(*plain).size(), 6u); // strip positions 0 to 500
    EXPECT_TRUE(fills(*plain).empty());
    const auto framed = PrintFileLList(s, 0, 0, 0, 0, 518, 693, true);
    PrintPicture expected(801, 693);
    for (int c = 0; c < 6; ++c)
        PrintFileDotLine(expected, 100 * c, 0, 100, 17);
    EXPECT_TRUE(sameRects(fills(*framed), fills(expected)));
}

TEST(LList, EmptyRangeOrFirstColumnPastTheEndDrawsNothing)
{
    const auto s = eightColumns(3).source();
    for (const auto &p : {PrintFileLList(s, 2, 1, 0, 0, 518, 693, true),
                          PrintFileLList(s, 0, 2, 8, 0, 518, 693, true)}) {
        EXPECT_TRUE(p->ops().empty());
        EXPECT_EQ(p->width(), 801);
        EXPECT_EQ(p->height(), 693);
    }
}

TEST(LList, RowsStackByTheirHeightsAndKeepTheBaselineFromTheTop)
{
    FixedWidths fixed;
    Grid g;
    g.widths = {100};
    g.heights = {20, 35, 17};
    const auto rows = PrintFileLList(g.source(), 0, 2, 0, 0, 518, 693, false);
    for (const char *t : {"r0c0", "r1c0", "r2c0"})
        ASSERT_TRUE(findText(*rows, t)) << t;
    EXPECT_EQ(findText(*rows, "r0c0")->at.y(), 14);
    EXPECT_EQ(findText(*rows, "r1c0")->at.y(), 20 + 14);
    EXPECT_EQ(findText(*rows, "r2c0")->at.y(), 55 + 14);
}

TEST(LList, EachLineOfACellGoesOnItsOwnLinePlacedByTheAlignment)
{
    FixedWidths fixed;
    Grid g;
    g.widths = {100, 100};
    g.heights = {60, 17};
    g.cells[{0, 0}] = QStringLiteral("ab\rcdef\r\rgh");
    g.cells[{0, 1}] = QStringLiteral("ab\rcdef");
    g.cells[{1, 0}] = QStringLiteral("one\rtwo"); // a row of one line's height cuts the second
    auto s = g.source();
    editLooks(*s.table, [&](model::ColumnLooks &edit) { edit.align[1] = model::CellAlign::Right; });
    const auto rows = PrintFileLList(s, 0, 1, 0, 0, 518, 693, false);
    // Lines follow each other one line height of the document's font apart (17 units, not the
    // text size's 12); an empty line keeps its place.
    ASSERT_EQ(s.document->lineHeight(), 17);
    struct Line { const char *text; int column; QPoint at; };
    for (const Line &k : {Line{"ab", 0, {2, 14}}, Line{"cdef", 0, {2, 31}}, Line{"gh", 0, {2, 65}},
                          Line{"ab", 1, {100 + 100 - 2 - 20, 14}}, Line{"cdef", 1, {100 + 100 - 2 - 40, 31}}}) {
        bool found = false;
        for (const auto &op : rows->ops())
            found = found || (op.kind == PictureOp::Text && op.text == k.text && op.at == k.at);
        EXPECT_TRUE(found) << k.text << " in column " << k.column;
    }
    ASSERT_NE(findText(*rows, "gh"), nullptr);
    EXPECT_EQ(findText(*rows, "gh")->clip.bottom(), 59); // cut by the row's height
    EXPECT_EQ(findText(*rows, QStringLiteral("ab\rcdef")), nullptr);
    EXPECT_NE(findText(*rows, "one"), nullptr);
    const PictureOp *two = findText(*rows, "two");
    EXPECT_TRUE(!two || two->clip.bottom() < 60 + 17); // never below its row
}

TEST(LList, ZeroWidthColumnGetsOnlyItsDegenerateFrame)
{
    FixedWidths fixed;
    Grid g;
    g.widths = {0, 100};
    g.heights = {17};
    const auto rows = PrintFileLList(g.source(), 0, 0, 0, 0, 518, 693, true);
    EXPECT_EQ(findText(*rows, "r0c0"), nullptr);
    EXPECT_NE(findText(*rows, "r0c1"), nullptr);
    const auto dashes = fills(*rows);
    EXPECT_NE(std::find(dashes.begin(), dashes.end(), QRect(0, 3, 1, 2)), dashes.end());
}

TEST(LHeader, CentresHeadingsThatFitAndShowsTheMiddleOfWiderOnes)
{
    FixedWidths fixed;
    Grid g;
    g.widths = {100, 100, 100};
    g.headings = {{0, QString(4, 'a')}, {1, QString(10, 'b')}, {2, QString(15, 'c')}};
    const auto strip = PrintFileLHeader(g.source(), 0, 0, 518, true);
    EXPECT_EQ(strip->width(), 301);
    EXPECT_EQ(strip->height(), 20);
    const PictureOp *a = findText(*strip, QString(4, 'a'));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->at, QPoint(30, 15));
    EXPECT_EQ(a->clip, QRect(30, 0, 40, 20));
    const PictureOp *b = findText(*strip, QString(10, 'b')); // exactly as wide: clipped
    ASSERT_TRUE(b);
    EXPECT_EQ(b->at, QPoint(100 + 2 - 2, 15));
    EXPECT_EQ(b->clip, QRect(102, 0, 96, 20));
    const PictureOp *c = findText(*strip, QString(15, 'c'));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->at, QPoint(200 + 2 - 27, 15));
    EXPECT_EQ(c->clip, QRect(202, 0, 96, 20));
    EXPECT_EQ(a->state.font, "osaka");
    EXPECT_EQ(a->state.size, 12);
    PrintPicture expected(301, 20);
    for (int col = 0; col < 3; ++col)
        PrintFileDotLine(expected, 100 * col, 0, 100, 20);
    EXPECT_TRUE(sameRects(fills(*strip), fills(expected))); // open at the bottom: row 20 is cut
}

TEST(LHeader, XOriginShiftsTheColumns)
{
    FixedWidths fixed;
    Grid g;
    g.widths = {100, 100, 100};
    g.headings = {{0, "aaaa"}, {1, "bbbb"}, {2, "cccc"}};
    const auto strip = PrintFileLHeader(g.source(), 0, 82, 518, false);
    ASSERT_TRUE(findText(*strip, "aaaa") && findText(*strip, "bbbb"));
    EXPECT_EQ(findText(*strip, "aaaa")->at.x(), 82 + 30);
    EXPECT_EQ(findText(*strip, "bbbb")->at.x(), 182 + 30);
    // The strip is wide enough for every column shifted by the x origin.
    ASSERT_TRUE(findText(*strip, "cccc"));
    EXPECT_EQ(findText(*strip, "cccc")->at.x(), 282 + 30);
    EXPECT_EQ(strip->width(), 82 + 300 + 1);
    EXPECT_TRUE(PrintFileLHeader(g.source(), 3, 0, 518, true)->ops().empty());
}

TEST(QHeader, HeadingsCentredThreeUnitsRightOnTheBand)
{
    FixedWidths fixed;
    Grid g = eightColumns();
    g.headings[0] = "aaaa";
    PrintPicture page(578, 793);
    page.setBold(true);
    PrintFileQHeader(page, g.source(), 0, 77, 518, true);
    const PictureOp *a = findText(page, "aaaa");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->at, QPoint(78, 65));
    EXPECT_TRUE(a->state.bold); // style flags are taken as the page holds them
    EXPECT_EQ(texts(page).size(), 6u); // strip positions 0 to 500, the sixth whole
    ASSERT_TRUE(findText(page, "h5"));
    EXPECT_EQ(findText(page, "h5")->at.x(), 500 + 2 + 46 + 41); // "h5" is 17 wide
    PrintPicture expected(578, 793);
    for (int c = 0; c < 6; ++c)
        PrintFileDotLine(expected, 45 + 100 * c, 50, 100, 20);
    EXPECT_TRUE(sameRects(fills(page), fills(expected)));
    EXPECT_EQ(page.state.font, "osaka");
    EXPECT_EQ(page.state.size, 12);
}

struct QListCase {
    const char *name;
    int align;
    QString text;
    int periodOffset;
    int x;
    QString shown = {};     // what is drawn, when not the text: the marks of a number too wide
    bool nextEmpty = false; // the cell right of it holds nothing
};

class QListAlign : public testing::TestWithParam<QListCase> {};

TEST_P(QListAlign, PlacesEachLineByTheColumnsAlignment)
{
    FixedWidths fixed;
    const QListCase &k = GetParam();
    Grid g = eightColumns();
    g.cells[{0, 0}] = k.text;
    if (k.nextEmpty)
        g.cells[{0, 1}] = QString();
    auto s = g.source();
    editLooks(*s.table, [&](model::ColumnLooks &edit) { edit.align[0] = model::CellAlign(k.align); });
    s.periodOffset[0] = k.periodOffset;
    PrintPicture page(578, 793);
    PrintFileQList(page, s, 0, 0, 0, 0, 518, 693, false);
    const PictureOp *op = findText(page, k.shown.isEmpty() ? k.text : k.shown);
    ASSERT_TRUE(op);
    EXPECT_EQ(op->at, QPoint(k.x, 84));
}

INSTANTIATE_TEST_SUITE_P(
    Table, QListAlign,
    testing::Values(QListCase{"Left", 0, "aaaa", 0, 47}, QListCase{"Centre", 1, "aaaa", 0, 77},
                    QListCase{"Right", 2, "aaaa", 0, 103}, QListCase{"OtherCodeIsLeft", 7, "aaaa", 0, 47},
                    QListCase{"DecimalThreeDigits", 3, "123.45", -23, 62},
                    QListCase{"DecimalOneDigit", 3, "1.5", -23, 76},
                    // The part before the point wider than the room left of it: from the margin.
                    QListCase{"DecimalNoRoomLeftOfPoint", 3, "12345", 0, 47},
                    // A number too wide for its column: "#" marks inside it, or the number whole
                    // over the empty cell beside it; one that would run off the strip's left
                    // edge has no cell to run over.
                    QListCase{"DecimalNumberTooWide", 3, "1234567890123.891", -23, 47, QString(9, '#')},
                    QListCase{"DecimalNumberOverAnEmptyCell", 3, "1234567890123.891", -23, 47, {}, true},
                    QListCase{"RightNumberTooWide", 2, "123456789012345", 0, 47, QString(9, '#'), true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(QList, CutsCellsIntoLinesAndEndsInTheHeaderState)
{
    FixedWidths fixed;
    Grid g;
    g.widths = {100, 100};
    g.heights = {17, 20, 35};
    g.cells[{0, 0}] = QStringLiteral("one\rtwo\rthree\r");
    g.checks[{0, 1}] = true;
    auto s = g.source();
    editLooks(*s.table, [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::CheckBox; });
    editLooks(*s.table, [&](model::ColumnLooks &edit) { edit.align[1] = model::CellAlign::Right; });
    editLooks(*s.table, [&](model::ColumnLooks &edit) { edit.bold[0] = true; });
    PrintPicture page(578, 793);
    PrintFileQList(page, s, 0, 2, 0, 40, 518, 693, true);
    for (const char *t : {"one", "two", "three", "r1c0", "r2c0"})
        ASSERT_TRUE(findText(page, t)) << t;
    EXPECT_EQ(findText(page, "one")->at, QPoint(47, 84));
    // A line height of the document's font (17) apart, running over the rows below.
    EXPECT_EQ(findText(page, "two")->at, QPoint(47, 84 + 17));
    EXPECT_EQ(findText(page, "three")->at, QPoint(47, 84 + 2 * 17));
    EXPECT_TRUE(findText(page, "one")->state.bold);
    const PictureOp *box = findText(page, "true");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->at, QPoint(147, 84)); // left margin whatever the alignment
    EXPECT_FALSE(box->state.bold);
    EXPECT_EQ(findText(page, "r1c0")->at.y(), 17 + 84);
    EXPECT_EQ(findText(page, "r2c0")->at.y(), 37 + 84);
    // Frames follow the rows' heights: the third row starts at page y 107.
    const auto dashes = fills(page);
    EXPECT_NE(std::find(dashes.begin(), dashes.end(), QRect(45, 107, 2, 1)), dashes.end());
    EXPECT_EQ(page.state.font, "osaka");
    EXPECT_EQ(page.state.size, 9);
    EXPECT_FALSE(page.state.bold || page.state.italic || page.state.underline);
    EXPECT_EQ(page.state.color, QColor(0, 0, 0));
}

TEST(QList, NothingToDrawStillResetsTheState)
{
    const auto s = eightColumns(2).source();
    for (auto range : {std::pair{1, 0}, std::pair{0, 1}}) {
        PrintPicture page(578, 793);
        page.setTextSize(20);
        page.setItalic(true);
        const int firstColumn = range.first > range.second ? 0 : 9;
        PrintFileQList(page, s, range.first, range.second, firstColumn, 0, 518, 693, true);
        EXPECT_TRUE(page.ops().empty());
        EXPECT_EQ(page.state.size, 9);
        EXPECT_FALSE(page.state.italic);
    }
}

namespace {

// The rows of one sheet on a page of 578 by 793, as the print job puts them there.
void drawRows(PrintGraphics &page, const PrintSource &s, bool quality)
{
    if (quality) {
        PrintFileQList(page, s, 0, s.rowCount - 1, 0, 0, 518, 693, false);
    } else {
        const auto rows = PrintFileLList(s, 0, s.rowCount - 1, 0, 0, 518, 693, false);
        page.DrawPicture(*rows, 46, 70, 518, 693, 0, 0, 518, 693);
    }
}

// Lines "line 1", "line 2", ... separated by carriage returns.
QString numberedLines(int count)
{
    QString s;
    s.reserve(qsizetype(count) * 13);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            s += QChar(13);
        s += QStringLiteral("line ") + QString::number(i);
    }
    return s;
}

// A cell with the given text in the first of two columns 100 wide, in one row of the height.
Source oneCell(const QString &text, int rowHeight, int align = 0)
{
    Grid g;
    g.widths = {100, 100};
    g.heights = {rowHeight};
    g.cells[{0, 0}] = text;
    auto s = g.source();
    editLooks(*s.table, [&](model::ColumnLooks &edit) { edit.align[0] = model::CellAlign(align); });
    return s;
}

bool inkIn(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

// The huge texts of these tests are each longer than 32 MB: the C library keeps a freed block
// of up to that size for the process's later allocations, which would make every print after
// these tests faster than a first print (and the progress window needs a print of some length to
// show more than one sheet number).
constexpr int kHugeLines = 3000000;          // "line 1" to "line 3000000": 76 MB
constexpr qsizetype kHugeCharacters = 20000000; // 40 MB

const char *rendererName(bool quality)
{
    return quality ? "quality-first" : "layout-first";
}

} // namespace

TEST(HugeCellSlow, MillionsOfLinesPrintAsTheirFirstLinesAloneWould)
{
    // A row fitted to all its lines reaches far below the sheet, which shows only its top.
    const QString huge = numberedLines(kHugeLines);
    const QString small = numberedLines(100);
    for (bool quality : {false, true}) {
        PrintPicture hugePage(578, 793), smallPage(578, 793);
        drawRows(hugePage, oneCell(huge, 15 * kHugeLines), quality);
        drawRows(smallPage, oneCell(small, 15 * kHugeLines), quality);
        const auto a = texts(hugePage), b = texts(smallPage);
        ASSERT_EQ(a.size(), b.size()) << rendererName(quality);
        EXPECT_GT(a.size(), 40u) << rendererName(quality); // the sheet is full of lines
        EXPECT_LT(a.size(), 60u) << rendererName(quality); // and none drawn below it
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i]->text, b[i]->text) << rendererName(quality) << " " << i;
            EXPECT_EQ(a[i]->at, b[i]->at) << rendererName(quality) << " " << i;
            EXPECT_EQ(a[i]->clip, b[i]->clip) << rendererName(quality) << " " << i;
        }
        ASSERT_TRUE(findText(hugePage, QStringLiteral("line 1"))) << rendererName(quality);
        EXPECT_NE(findText(hugePage, QStringLiteral("r0c1")), nullptr) << rendererName(quality);
    }
}

TEST(HugeCell, ALineOfMillionsOfCharactersShowsOnPaperAsItsStartAloneWould)
{
    // Japanese and Latin letters, digits and spaces; the first few thousand fill any sheet.
    const QString unit = QStringLiteral("東京都 abc 123 ｶﾀｶﾅ 𠮷野家 ");
    QString huge;
    huge.reserve(kHugeCharacters + unit.size());
    while (huge.size() < kHugeCharacters)
        huge += unit;
    const QString start = huge.left(3000);
    for (bool quality : {false, true}) {
        QImage hugeImage(578, 793, QImage::Format_RGB32), startImage(578, 793, QImage::Format_RGB32);
        for (auto [image, text] : {std::pair<QImage *, const QString *>{&hugeImage, &huge},
                                   std::pair<QImage *, const QString *>{&startImage, &start}}) {
            image->fill(Qt::white);
            QPainter p(image);
            PainterGraphics g(p);
            drawRows(g, oneCell(*text, 17), quality);
        }
        EXPECT_TRUE(hugeImage == startImage) << rendererName(quality);
        // The line is on paper, across its column.
        for (int x : {50, 100})
            EXPECT_TRUE(inkIn(startImage, QRect(x, 70, 10, 17))) << rendererName(quality) << " " << x;
    }
}

struct HugeLineCase {
    const char *name;
    int align;
    QChar mark;    // the character that shows: the line's first, middle or last
    int lEnd;      // layout-first: where the text ends in the rows picture, or 0 when unchecked
    int qEnd;      // quality-first: where it ends on the page, or 0
};

class HugeLine : public testing::TestWithParam<HugeLineCase> {};

TEST_P(HugeLine, ShowsThePartItsAlignmentShows)
{
    FixedWidths fixed;
    const HugeLineCase &k = GetParam();
    // "S", millions of "a", "M", millions of "a", "E".
    QString line(kHugeCharacters + 1, QLatin1Char('a'));
    line[0] = QLatin1Char('S');
    line[kHugeCharacters / 2] = QLatin1Char('M');
    line[kHugeCharacters] = QLatin1Char('E');
    for (bool quality : {false, true}) {
        PrintPicture page(578, 793);
        const auto s = oneCell(line, 17, k.align);
        std::unique_ptr<PrintPicture> rows;
        if (quality)
            PrintFileQList(page, s, 0, 0, 0, 0, 518, 693, false);
        else
            rows = PrintFileLList(s, 0, 0, 0, 0, 518, 693, false);
        const PrintPicture &drawn = quality ? page : *rows;
        const PictureOp *op = nullptr;
        for (const PictureOp *t : texts(drawn))
            if (t->text != QStringLiteral("r0c1"))
                op = t;
        ASSERT_TRUE(op) << rendererName(quality);
        EXPECT_LT(op->text.size(), 100000) << rendererName(quality); // never the whole line
        EXPECT_TRUE(op->text.contains(k.mark)) << rendererName(quality);
        const int end = quality ? k.qEnd : k.lEnd;
        if (end) {
            EXPECT_EQ(op->at.x() + int(fixedWidth(op->state, op->text)), end) << rendererName(quality);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HugeLine,
    testing::Values(HugeLineCase{"Left", 0, QLatin1Char('S'), 0, 0},
                    HugeLineCase{"Centre", 1, QLatin1Char('M'), 0, 0},
                    // Right-aligned, a line ends at the column's right margin in layout-first and 4
                    // units in from the column's right edge on the page in quality-first.
                    HugeLineCase{"Right", 2, QLatin1Char('E'), 100 - 2, 45 + 2 + 100 - 4},
                    // At the decimal point a line without one is all before the point: it shows
                    // from its first character.
                    HugeLineCase{"Decimal", 3, QLatin1Char('S'), 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HugeHeading, ShowsItsMiddleAtTheColumnsMiddle)
{
    FixedWidths fixed;
    QString heading(kHugeCharacters + 1, QLatin1Char('a'));
    heading[kHugeCharacters / 2] = QLatin1Char('M');
    Grid g;
    g.widths = {100, 100};
    g.heights = {17};
    g.headings[0] = heading;
    const auto s = g.source();
    const auto strip = PrintFileLHeader(s, 0, 0, 518, false);
    PrintPicture page(578, 793);
    PrintFileQHeader(page, s, 0, 0, 518, false);
    // The middle of the column: 50 in the strip, 45 + 2 + 50 on the page.
    for (auto [drawn, middle] : {std::pair<const PrintPicture *, int>{strip.get(), 50},
                                 std::pair<const PrintPicture *, int>{&page, 97}}) {
        const PictureOp *op = nullptr;
        for (const PictureOp *t : texts(*drawn))
            if (t->text != QStringLiteral("h1"))
                op = t;
        ASSERT_TRUE(op) << middle;
        EXPECT_LT(op->text.size(), 100000) << middle;
        const qsizetype at = op->text.indexOf(QLatin1Char('M'));
        ASSERT_GE(at, 0) << middle;
        EXPECT_NEAR(op->at.x() + 10 * at, middle, 10) << middle;
        EXPECT_TRUE(op->clip.contains(op->at.x() + 10 * int(at), 10)) << middle;
    }
}
