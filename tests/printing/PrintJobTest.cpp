// Pagination, column strips and the order and content of the sheets, recorded page by page.
#include "printing/PrintJob.h"
#include "PrintKit.h"

#include <gtest/gtest.h>

using namespace printing;
using namespace printkit;

TEST(PrintOptionsFromPrefs, EachDigitCountsOnlyWhenItIsOne)
{
    struct Case { int v, frames, mode; bool name, date, page, fr, quality; };
    for (const Case &k : {Case{0, 0, 0, false, false, false, false, false},
                          Case{101, 1, 1, true, false, true, true, true},
                          Case{110, 2, 0, false, true, true, true, false},
                          Case{111, 0, 5, true, true, true, false, true},
                          Case{222, 0, 0, false, false, false, false, false}}) {
        const PrintOptions o = optionsFromPrefs(k.v, k.frames, k.mode);
        EXPECT_EQ(o.name, k.name) << k.v;
        EXPECT_EQ(o.date, k.date) << k.v;
        EXPECT_EQ(o.page, k.page) << k.v;
        EXPECT_EQ(o.frames, k.fr) << k.v;
        EXPECT_EQ(o.quality, k.quality) << k.v;
    }
}

TEST(PrintSourceRows, RowsWithoutAUsableHeightTakeTheDefaultWhereAsked)
{
    const std::vector<int32_t> stored{30, 0, -4};
    auto read = [&](int r) { return r < int(stored.size()) ? stored[size_t(r)] : 0; };
    PrintSource s;
    s.defaultRowHeight = 17;
    s.setRowHeights(5, read, true);
    EXPECT_EQ(s.rowCount, 5);
    EXPECT_EQ(s.rowHeight, (std::vector<int32_t>{30, 17, 17, 17, 17}));
    s.setRowHeights(3, read, false);
    EXPECT_EQ(s.rowHeight, (std::vector<int32_t>{30, 0, 0}));
}

TEST(PageBreaks, RowsThatDoNotFitStartTheNextRowPage)
{
    struct Case { std::vector<int32_t> heights; std::vector<int> breaks; };
    const Case cases[] = {
        {std::vector<int32_t>(40, 17), {0, 39}},
        {std::vector<int32_t>(41, 17), {0, 40, 40}},
        {{}, {0, -1}},
        {{693, 1}, {0, 1, 1}},       // a row exactly filling the page stays on it
        {{800, 10}, {0, 0, 1, 1}},   // a first row taller than the page: an empty first row page
    };
    for (const Case &k : cases)
        EXPECT_EQ(pageBreaks(k.heights, 693), k.breaks) << k.heights.size();
}

TEST(ColumnStrips, EachStripStartsWithTheColumnItsLeftEdgeCuts)
{
    struct S { int first, xOrigin, sourceX; };
    struct Case { std::vector<int32_t> widths; int W; std::vector<S> strips; };
    const Case cases[] = {
        {std::vector<int32_t>(8, 100), 518, {{0, 0, 0}, {5, 82, 100}}},
        {std::vector<int32_t>(4, 60), 100, {{0, 0, 0}, {1, 20, 60}, {3, 40, 60}}},
        {{300, 200}, 518, {{0, 0, 0}}},
        {{50, 50}, 100, {{0, 0, 0}}},            // an exact multiple needs no empty strip
        {{100, 100, 100, 100}, 200, {{0, 0, 0}, {2, 100, 100}}},
        {{}, 518, {{0, 0, 0}}},
        {{250}, 100, {{0, 0, 0}, {0, 150, 250}, {0, 50, 250}}}, // a wide column over three
    };
    for (const Case &k : cases) {
        const auto strips = columnStrips(k.widths, k.W);
        ASSERT_EQ(strips.size(), k.strips.size()) << k.widths.size();
        for (size_t i = 0; i < strips.size(); ++i) {
            EXPECT_EQ(strips[i].firstColumn, k.strips[i].first) << i;
            EXPECT_EQ(strips[i].xOrigin, k.strips[i].xOrigin) << i;
            EXPECT_EQ(strips[i].sourceX, k.strips[i].sourceX) << i;
        }
    }
}

namespace {

bool has(const PrintPicture &p, const QString &text, QPoint at)
{
    const PictureOp *op = findText(p, text);
    return op && op->at == at;
}

} // namespace

class Sheets : public testing::TestWithParam<bool> {};

TEST_P(Sheets, OneSheetPerStripOfEveryRowPageInOrder)
{
    FixedWidths fixed;
    Grid g;
    g.widths.assign(8, 100);     // two strips at W 518
    g.heights.assign(41, 17);    // two row pages at H 693
    PrintOptions opt = optionsFromPrefs(111, 0, GetParam() ? 1 : 0);
    RecordingSink sink(578, 793);
    ASSERT_TRUE(printSheets(g.source(), opt, {578, 793, "Doc", "26/12/12"}, sink));
    ASSERT_EQ(sink.pages.size(), 4u);
    const char *numbers[] = {"page 1", "page 1", "page 2", "page 2"};
    for (size_t i = 0; i < 4; ++i) {
        const PrintPicture &p = *sink.pages[i];
        EXPECT_TRUE(has(p, "Doc", {40, 30})) << i;
        EXPECT_TRUE(has(p, "26/12/12", {440, 30})) << i;
        EXPECT_TRUE(has(p, numbers[i], {289, 779})) << i;
        const PictureOp *num = findText(p, numbers[i]);
        EXPECT_EQ(num->state.font, "osaka");
        EXPECT_EQ(num->state.size, 9);
    }
    // Row page 1 holds rows 0..39, row page 2 row 40 alone; strip 0 begins with column 0.
    EXPECT_NE(findText(*sink.pages[0], "r39c0"), nullptr);
    EXPECT_EQ(findText(*sink.pages[0], "r40c0"), nullptr);
    EXPECT_NE(findText(*sink.pages[2], "r40c0"), nullptr);
    EXPECT_EQ(findText(*sink.pages[2], "r39c0"), nullptr);
    EXPECT_NE(findText(*sink.pages[2], "h0"), nullptr);
    // Strip 1 begins with column 5 and shows columns 5 to 7.
    for (const char *t : {"h5", "h6", "h7", "r0c7"})
        EXPECT_NE(findText(*sink.pages[1], t), nullptr) << t;
    EXPECT_EQ(findText(*sink.pages[1], "r0c4"), nullptr);
}

TEST_P(Sheets, HeaderPartsFollowTheOptions)
{
    Grid g;
    g.widths = {100};
    g.heights = {17};
    for (int v : {0, 101, 110}) {
        RecordingSink sink(578, 793);
        const PrintOptions opt = optionsFromPrefs(v, 0, GetParam() ? 1 : 0);
        ASSERT_TRUE(printSheets(g.source(), opt, {578, 793, "Doc", "D"}, sink));
        ASSERT_EQ(sink.pages.size(), 1u);
        EXPECT_EQ(findText(*sink.pages[0], "Doc") != nullptr, v == 101) << v;
        EXPECT_EQ(findText(*sink.pages[0], "D") != nullptr, v == 110) << v;
        EXPECT_EQ(findText(*sink.pages[0], "page 1") != nullptr, v != 0) << v;
    }
}

TEST_P(Sheets, ADocumentWithoutRowsPrintsHeadingsOnly)
{
    Grid g;
    g.widths.assign(8, 100);
    RecordingSink sink(578, 793);
    ASSERT_TRUE(printSheets(g.source(), optionsFromPrefs(100, 1, GetParam()), {}, sink));
    ASSERT_EQ(sink.pages.size(), 2u);
    EXPECT_NE(findText(*sink.pages[0], "h0"), nullptr);
    EXPECT_NE(findText(*sink.pages[1], "h5"), nullptr);
    EXPECT_EQ(findText(*sink.pages[0], "r0c0"), nullptr);
}

TEST_P(Sheets, StoppingEndsThePrint)
{
    Grid g;
    g.widths = {100};
    g.heights.assign(200, 17);
    RecordingSink sink(578, 793);
    sink.stopAfter = 2;
    EXPECT_FALSE(printSheets(g.source(), optionsFromPrefs(0, 0, GetParam()), {}, sink));
    EXPECT_LT(sink.pages.size(), 5u);
}

TEST_P(Sheets, APageWithoutPrintableRoomPrintsNothing)
{
    Grid g;
    g.widths = {100};
    g.heights = {17};
    for (auto size : {std::pair{60, 793}, std::pair{578, 100}, std::pair{10, 10}}) {
        RecordingSink sink(size.first, size.second);
        EXPECT_FALSE(printSheets(g.source(), optionsFromPrefs(111, 1, GetParam()),
                                 {size.first, size.second, "Doc", "D"}, sink));
        EXPECT_TRUE(sink.pages[0]->ops().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, Sheets, testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "QualityFirst" : "LayoutFirst"); });

TEST(LayoutFirstSheets, LaterStripsShowTheRestOfTheirFirstColumnAtTheLeftEdge)
{
    FixedWidths fixed;
    Grid g;
    g.widths.assign(8, 100);
    g.heights = {17};
    g.headings[5] = "aaaa"; // 40 wide: centred at strip 30..70 of column 5
    RecordingSink sink(578, 793);
    ASSERT_TRUE(printSheets(g.source(), optionsFromPrefs(0, 0, 0), {}, sink));
    ASSERT_EQ(sink.pages.size(), 2u);
    // Column 5 runs 500..600: 82 units go on strip 1. In the picture it stands at x origin 82,
    // copied from source x 100, so its left edge lies 18 units before the sheet's window.
    const PictureOp *h = findText(*sink.pages[1], "aaaa");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->at.x(), 46 + 82 - 100 + 30);
    EXPECT_EQ(h->clip, QRect(46 + 82 - 100 + 30, 50, 40, 20));
    // The heading lies wholly in the part of the column past the boundary: strip 0 shows none
    // of it.
    EXPECT_EQ(findText(*sink.pages[0], "aaaa"), nullptr);
}

TEST(LayoutFirstSheets, ColumnsBeginningPastTheWidthInALaterStripStillPrint)
{
    FixedWidths fixed;
    Grid g;
    g.widths = {500, 300, 100, 100};
    g.heights = {17};
    RecordingSink sink(578, 793);
    ASSERT_TRUE(printSheets(g.source(), optionsFromPrefs(0, 0, 0), {}, sink));
    ASSERT_EQ(sink.pages.size(), 2u);
    // Strip 1: column 1 with x origin 282, source x 300; column 2 stands at picture x 582, past
    // the width 518, yet inside the window shown from 300 to 818.
    const PictureOp *h2 = findText(*sink.pages[1], "h2");
    ASSERT_TRUE(h2);
    EXPECT_EQ(h2->clip.left(), 46 + 582 - 300 + 41); // "h2" is 17 wide
    EXPECT_NE(findText(*sink.pages[1], "r0c2"), nullptr);
    EXPECT_NE(findText(*sink.pages[1], "r0c3"), nullptr);
}
