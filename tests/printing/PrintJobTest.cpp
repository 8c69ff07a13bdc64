// Pagination, column strips and the order and content of the sheets, recorded page by page.
#include "printing/PrintJob.h"
#include "PrintKit.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace printing;
using namespace printkit;

TEST(PrintOptionsFromPrefs, EachDigitCountsOnlyWhenItIsOne)
{
    // Each case feeds a prefs number, a frames count and a mode to optionsFromPrefs and lists the
    // flags expected back. In the number, the units digit turns on the name, the tens digit the
    // date and the hundreds digit the page number. Only a digit of exactly 1 counts, so 222 turns
    // all three off while 101 gives the name and page number. Frames and quality follow their own
    // arguments: frames 1 and 2 both turn frames on, and modes 1 and 5 both turn quality on.
    struct Case { int v, frames, mode; bool name, date, page, fr, quality; };
    for (const Case &k : {Case{0, 0, 0, false, false, false, false, false},
                          Case{101, 1, 1, true, false, true, true, true},
                          Case{110, 2, 0, false, true, true, true, false},
                          Case{111, 0, 5, true, true, true, false, true},
                          Case{222, 0, 0, false, false, false, false, false}}) {
        // The prefs number goes with each failure so that the failing case can be told apart.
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
    // Row 0 gets a usable height, row 1 zero and row 2 a negative one. Rows past index 2 keep
    // whatever insertRows gave them.
    const std::vector<int32_t> stored{30, 0, -4};
    // Builds a new document on each call so that each half of the test gets its own row count.
    auto table = [&](int rows) {
        auto t = std::make_unique<model::ColumnTable>();
        t->insertRows(0, rows, 0);
        for (int r = 0; r < int(stored.size()); ++r)
            t->setRowHeight(r, stored[size_t(r)]);
        return std::make_unique<model::TableDocument>(std::move(t));
    };
    PrintMetrics m;
    m.defaultRowHeight = 17;
    m.defaultForUnsetRows = true;
    const auto five = table(5);
    const PrintSource s(*five, m);
    EXPECT_EQ(s.rowCount, 5);
    // With defaultForUnsetRows on, the stored 0 and −4 and the rows 3 and 4 all read
    // defaultRowHeight, 17, while 30 stays as it is.
    EXPECT_EQ(s.rowHeight, (std::vector<int32_t>{30, 17, 17, 17, 17}));
    m.defaultForUnsetRows = false;
    const auto three = table(3);
    // With the option off, no default is applied, and the negative −4 is still reported as 0
    // rather than passed through.
    EXPECT_EQ(PrintSource(*three, m).rowHeight, (std::vector<int32_t>{30, 0, 0}));
}

TEST(PageBreaks, RowsThatDoNotFitStartTheNextRowPage)
{
    // Each expected list reads as the first row of each row page followed by the last row index,
    // which is −1 when there are no rows. At a printable height of 693, forty rows of 17 take 680
    // and fit on one page. Forty-one rows need 697, so row 40 starts a second row page and the
    // list becomes {0, 40, 40}.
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

TEST(ColumnStrips, EachColumnThatFitsShowsWholeAndWiderOnesAreCut)
{
    // Holds the Strip fields checked below, in the same order.
    struct S { int first, offset, xOrigin, sourceX, width, limit; bool alone; };
    struct Case { const char *name; std::vector<int32_t> widths; int W; bool quality; std::vector<S> strips; };
    // In layout-first with eight columns of 100 at W 518, five columns make 500 and the sixth
    // would end at 600. So strip 0 covers columns 0 to 4 with width 501 and limit 499, and strip 1
    // starts at column 5. Each strip before the last has a width one more and a limit one less
    // than its columns' total, as 61 and 59 show for one column of 60. The last strip has both
    // equal to W.
    const std::vector<int32_t> eight(8, 100);
    // Quality-first keeps the limit rule but gives every strip width W. In each layout-first cut
    // strip, xOrigin is sourceX minus offset (700 − 518 = 182, 1200 − 1036 = 164, 700 − 418 =
    // 282), and limit is sourceX plus W (1218, 1718).
    const Case cases[] = {
        // Layout-first: a sheet ends before the column that would not fit whole and shows the
        // frame edge of its last column; a column wider than a sheet goes on from sheet to sheet.
        {"eight", eight, 518, false, {{0, 0, 0, 0, 501, 499, false}, {5, 0, 0, 0, 518, 518, false}}},
        {"four of 60", std::vector<int32_t>(4, 60), 100, false,
         {{0, 0, 0, 0, 61, 59, false}, {1, 0, 0, 0, 61, 59, false}, {2, 0, 0, 0, 61, 59, false},
          {3, 0, 0, 0, 100, 100, false}}},
        {"fits", {300, 200}, 518, false, {{0, 0, 0, 0, 518, 518, false}}},
        {"exact", {50, 50}, 100, false, {{0, 0, 0, 0, 100, 100, false}}},
        {"no columns", {}, 518, false, {{0, 0, 0, 0, 518, 518, false}}},
        {"700+100", {700, 100}, 518, false,
         {{0, 0, 0, 0, 518, 518, false}, {0, 518, 182, 700, 518, 1218, false}}},
        {"1200+100+100", {1200, 100, 100}, 518, false,
         {{0, 0, 0, 0, 518, 518, false}, {0, 518, 682, 1200, 518, 1718, false},
          {0, 1036, 164, 1200, 518, 1718, false}}},
        {"100+700+100", {100, 700, 100}, 518, false,
         {{0, 0, 0, 0, 518, 518, false}, {1, 418, 282, 700, 518, 1218, false}}},
        // Quality-first: each sheet begins with a whole column; one wider than a sheet has
        // sheets of its own.
        // A sheet stops before the column that would cross its edge.
        {"eight", eight, 518, true, {{0, 0, 0, 0, 518, 499, false}, {5, 0, 0, 0, 518, 518, false}}},
        {"three of 300", std::vector<int32_t>(3, 300), 518, true,
         {{0, 0, 0, 0, 518, 299, false}, {1, 0, 0, 0, 518, 299, false}, {2, 0, 0, 0, 518, 518, false}}},
        {"700+100", {700, 100}, 518, true,
         {{0, 0, 0, 0, 518, 518, true}, {0, 518, 0, 0, 518, 518, true}, {1, 0, 0, 0, 518, 518, false}}},
        {"1200+100+100", {1200, 100, 100}, 518, true,
         {{0, 0, 0, 0, 518, 518, true}, {0, 518, 0, 0, 518, 518, true},
          {0, 1036, 0, 0, 518, 518, true}, {1, 0, 0, 0, 518, 518, false}}},
        {"100+700+100", {100, 700, 100}, 518, true,
         {{0, 0, 0, 0, 518, 99, false}, {1, 0, 0, 0, 518, 518, true},
          {1, 518, 0, 0, 518, 518, true}, {2, 0, 0, 0, 518, 518, false}}},
        {"no columns", {}, 518, true, {{0, 0, 0, 0, 518, 518, false}}},
    };
    for (const Case &k : cases) {
        // Case names repeat between the two modes, so the mode is added to tell failures apart.
        const std::string what = std::string(k.name) + (k.quality ? " quality" : " layout");
        const auto strips = columnStrips(k.widths, k.W, k.quality);
        // ASSERT rather than EXPECT, so the loop below never indexes past either vector.
        ASSERT_EQ(strips.size(), k.strips.size()) << what;
        for (size_t i = 0; i < strips.size(); ++i) {
            const Strip &s = strips[i];
            const S &e = k.strips[i];
            EXPECT_EQ(s.firstColumn, e.first) << what << " strip " << i;
            EXPECT_EQ(s.offset, e.offset) << what << " strip " << i;
            EXPECT_EQ(s.xOrigin, e.xOrigin) << what << " strip " << i;
            EXPECT_EQ(s.sourceX, e.sourceX) << what << " strip " << i;
            EXPECT_EQ(s.width, e.width) << what << " strip " << i;
            EXPECT_EQ(s.limit, e.limit) << what << " strip " << i;
            EXPECT_EQ(s.alone, e.alone) << what << " strip " << i;
        }
    }
}

namespace {

// True only when findText finds an op for the text and that op is drawn at exactly the given
// point. A missing text gives false instead of a null dereference.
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
    // 111 turns on the name, date and page number. The parameter picks mode 1 for quality-first
    // and 0 for layout-first.
    PrintOptions opt = optionsFromPrefs(111, 0, GetParam() ? 1 : 0);
    RecordingSink sink(578, 793);
    // Paper is 578 by 793, and the title and date given here are the texts the header checks below
    // look for.
    ASSERT_TRUE(printSheets(g.source(), opt, {578, 793, "Doc", "26/12/12"}, sink));
    // Two strips times two row pages.
    ASSERT_EQ(sink.pages.size(), 4u);
    // Each sheet carries its own number, as the print dialog counts them.
    const char *numbers[] = {"page 1", "page 2", "page 3", "page 4"};
    // Every sheet has its header texts at the same points: the name at x 40 and the date at x 440,
    // both on y 30, and the page number at x 289, half of the paper width of 578, on y 779.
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
    // Sheets go strip by strip within a row page, so the first strip of the second row page is the
    // third recorded sheet, index 2.
    EXPECT_NE(findText(*sink.pages[2], "r40c0"), nullptr);
    EXPECT_EQ(findText(*sink.pages[2], "r39c0"), nullptr);
    // h0 there shows that column headings are printed again on each row page.
    EXPECT_NE(findText(*sink.pages[2], "h0"), nullptr);
    // Strip 1 begins with column 5 and shows columns 5 to 7.
    for (const char *t : {"h5", "h6", "h7", "r0c7"})
        EXPECT_NE(findText(*sink.pages[1], t), nullptr) << t;
    // Column 4 ended strip 0, so its cells do not repeat on strip 1.
    EXPECT_EQ(findText(*sink.pages[1], "r0c4"), nullptr);
}

TEST_P(Sheets, HeaderPartsFollowTheOptions)
{
    Grid g;
    g.widths = {100};
    g.heights = {17};
    // 0 turns off all three header parts; 101 gives the name and page number; 110 gives the date
    // and page number.
    for (int v : {0, 101, 110}) {
        RecordingSink sink(578, 793);
        const PrintOptions opt = optionsFromPrefs(v, 0, GetParam() ? 1 : 0);
        ASSERT_TRUE(printSheets(g.source(), opt, {578, 793, "Doc", "D"}, sink));
        ASSERT_EQ(sink.pages.size(), 1u);
        EXPECT_EQ(findText(*sink.pages[0], "Doc") != nullptr, v == 101) << v;
        // findText matches whole texts: "D" must be absent for 101 even though "Doc" is printed.
        EXPECT_EQ(findText(*sink.pages[0], "D") != nullptr, v == 110) << v;
        EXPECT_EQ(findText(*sink.pages[0], "page 1") != nullptr, v != 0) << v;
    }
}

TEST_P(Sheets, ADocumentWithoutRowsPrintsHeadingsOnly)
{
    Grid g;
    g.widths.assign(8, 100);
    RecordingSink sink(578, 793);
    // With no heights there are no data rows, yet both strips of the eight columns still print,
    // each with its headings. The bool parameter is passed straight as the mode.
    ASSERT_TRUE(printSheets(g.source(), optionsFromPrefs(100, 1, GetParam()), {}, sink));
    ASSERT_EQ(sink.pages.size(), 2u);
    EXPECT_NE(findText(*sink.pages[0], "h0"), nullptr);
    EXPECT_NE(findText(*sink.pages[1], "h5"), nullptr);
    // No cell of row 0 is drawn.
    EXPECT_EQ(findText(*sink.pages[0], "r0c0"), nullptr);
}

TEST_P(Sheets, StoppingEndsThePrint)
{
    Grid g;
    g.widths = {100};
    // At 40 rows of 17 per row page (680 of 693), 200 rows give five row pages of the single
    // strip, so an uninterrupted print would record five sheets.
    g.heights.assign(200, 17);
    RecordingSink sink(578, 793);
    sink.stopAfter = 2;
    // stopAfter 2 must make printSheets report failure.
    EXPECT_FALSE(printSheets(g.source(), optionsFromPrefs(0, 0, GetParam()), {}, sink));
    // Fewer than five sheets show the print ended early; the exact count at which it stops is left
    // open.
    EXPECT_LT(sink.pages.size(), 5u);
}

TEST_P(Sheets, APageWithoutPrintableRoomPrintsNothing)
{
    Grid g;
    g.widths = {100};
    g.heights = {17};
    // Each size leaves no printable room: too narrow, too short, or both.
    for (auto size : {std::pair{60, 793}, std::pair{578, 100}, std::pair{10, 10}}) {
        RecordingSink sink(size.first, size.second);
        // Even with the name, date and page number on, printSheets must report false.
        EXPECT_FALSE(printSheets(g.source(), optionsFromPrefs(111, 1, GetParam()),
                                 {size.first, size.second, "Doc", "D"}, sink));
        // The test relies on the sink holding a first picture even when nothing was printed; that
        // picture must stay empty.
        EXPECT_TRUE(sink.pages[0]->ops().empty());
    }
}

namespace {

// Which sheet of the 8-column, 41-row table a recorded sheet is (1 to 4: row page by row page,
// strip by strip), or 0.
int sheetOfTable(const PrintPicture &p)
{
    // Row 0 is only on the first row page and row 40 only on the second. Each is looked for in
    // column 0 or column 5 because a strip shows one or the other.
    const bool first = findText(p, "r0c0") || findText(p, "r0c5");
    const bool second = findText(p, "r40c0") || findText(p, "r40c5");
    const bool left = findText(p, "h0"), right = findText(p, "h5");
    // A sheet showing both rows or neither, or both headings or neither, is not one of the four.
    if (first == second || left == right)
        return 0;
    // For example, row 40 with heading h5 gives 3 + 1 = 4, the right strip of the second row page.
    return (first ? 1 : 3) + (left ? 0 : 1);
}

} // namespace

TEST_P(Sheets, TheRunPrintsTheChosenSheetsInItsOrderAsOftenAsAsked)
{
    Grid g;
    g.widths.assign(8, 100);  // two strips
    g.heights.assign(41, 17); // two row pages: sheets 1 to 4
    // Turns a list of wanted sheet numbers into the sheet filter of a SheetRun.
    const auto only = [](std::vector<int> wanted) {
        return [wanted](int n) { return std::find(wanted.begin(), wanted.end(), n) != wanted.end(); };
    };
    // In each run, the second field is the copy count. The third chooses collated copies (2, 3, 2,
    // 3) over grouped ones (2, 2, 3, 3), and the fourth reverses the order. An empty run prints
    // every sheet once, in order.
    struct Case { const char *name; SheetRun run; std::vector<int> sheets; };
    const Case cases[] = {
        {"all", {}, {1, 2, 3, 4}},
        {"2-3", {only({2, 3}), 1, true, false}, {2, 3}},
        {"2-3 twice collated", {only({2, 3}), 2, true, false}, {2, 3, 2, 3}},
        {"2-3 twice uncollated", {only({2, 3}), 2, false, false}, {2, 2, 3, 3}},
        {"reversed", {{}, 1, true, true}, {4, 3, 2, 1}},
        {"1 and 4 reversed twice", {only({1, 4}), 2, true, true}, {4, 1, 4, 1}},
    };
    const PrintOptions opt = optionsFromPrefs(100, 1, GetParam() ? 1 : 0);
    // sheetCount counts the sheets before any run applies: two strips times two row pages.
    EXPECT_EQ(sheetCount(g.source(), opt, {}), 4);
    for (const Case &k : cases) {
        RecordingSink sink(578, 793);
        ASSERT_TRUE(printSheets(g.source(), opt, {}, sink, k.run)) << k.name;
        std::vector<int> got;
        for (const auto &page : sink.pages)
            got.push_back(sheetOfTable(*page));
        EXPECT_EQ(got, k.sheets) << k.name;
        // runSheetCount must predict the recorded count from the total of 4 and the run, e.g. two
        // chosen sheets times two copies give 4.
        EXPECT_EQ(runSheetCount(4, k.run), int64_t(k.sheets.size())) << k.name;
        // The progress counts the sheets of this print.
        std::vector<std::pair<int, int>> started;
        for (int i = 1; i <= int(k.sheets.size()); ++i)
            started.emplace_back(i, int(k.sheets.size()));
        EXPECT_EQ(sink.started, started) << k.name;
        // Every sheet carries its own number, the one the print dialog asked for it by.
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NE(findText(*sink.pages[i], QStringLiteral("page %1").arg(got[i])), nullptr)
                << k.name << " sheet " << i;
    }
    // A range beyond the last sheet puts nothing on paper.
    RecordingSink none(578, 793);
    // An empty selection is not a failure. printSheets still returns true, no sheet is begun, and
    // runSheetCount gives 0 whatever the copy count.
    EXPECT_TRUE(printSheets(g.source(), opt, {}, none, {only({5, 6}), 1, true, false}));
    EXPECT_TRUE(none.pages[0]->ops().empty());
    EXPECT_TRUE(none.started.empty());
    EXPECT_EQ(runSheetCount(4, {only({5, 6}), 3, true, false}), 0);
}

// Runs every Sheets test twice; the name generator labels the false run LayoutFirst and the true
// run QualityFirst.
INSTANTIATE_TEST_SUITE_P(Renderers, Sheets, testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "QualityFirst" : "LayoutFirst"); });

namespace {

// The first sheet on which the text shows whole (its clip holds its whole width), or −1.
int sheetShowingWhole(const RecordingSink &sink, const QString &text)
{
    for (size_t i = 0; i < sink.pages.size(); ++i) {
        for (const auto &op : sink.pages[i]->ops()) {
            if (op.kind != PictureOp::Text || op.text != text)
                continue;
            // Measures the text in the op's own drawing state, so the font and size set for that
            // op count.
            const int w = int(fixedWidth(op.state, text));
            // Only horizontal cover is checked: the clip must start at or before the text's x and
            // end at or after x plus its width.
            if (op.clip.left() <= op.at.x() && op.clip.left() + op.clip.width() >= op.at.x() + w)
                return int(i);
        }
    }
    // Found sheets are returned as 0-based indexes into sink.pages.
    return -1;
}

} // namespace

TEST(WideColumns, EveryColumnShowsWholeOnSomeSheetInTheOrderOfTheColumns)
{
    FixedWidths fixed;
    // sheets is the count per row page, and each table has two row pages. 700+100 takes two strips
    // in layout-first, where column 1 shares the cut strip, and three in quality-first, where the
    // wide column gets sheets of its own.
    struct Case { const char *name; std::vector<int32_t> widths; bool quality; int sheets; };
    const Case cases[] = {
        {"700+100", {700, 100}, false, 2},
        {"700+100", {700, 100}, true, 3},
        {"1200+100+100", {1200, 100, 100}, false, 3},
        {"1200+100+100", {1200, 100, 100}, true, 4},
        {"eight of 100", std::vector<int32_t>(8, 100), false, 2},
        {"eight of 100", std::vector<int32_t>(8, 100), true, 2},
    };
    for (const Case &k : cases) {
        const std::string what = std::string(k.name) + (k.quality ? " quality" : " layout");
        Grid g;
        g.widths = k.widths;
        g.heights.assign(41, 17); // two row pages
        RecordingSink sink(578, 793);
        ASSERT_TRUE(printSheets(g.source(), optionsFromPrefs(100, 1, k.quality ? 1 : 0), {}, sink));
        ASSERT_EQ(int(sink.pages.size()), 2 * k.sheets) << what;
        // Each sheet carries its own number.
        for (int i = 0; i < 2 * k.sheets; ++i)
            EXPECT_NE(findText(*sink.pages[size_t(i)], QStringLiteral("page %1").arg(i + 1)), nullptr)
                << what << " sheet " << i;
        // Holds the latest sheet on which an earlier column showed whole, so the columns must
        // appear in order.
        int previous = 0;
        for (int c = 0; c < int(k.widths.size()); ++c) {
            const int heading = sheetShowingWhole(sink, QStringLiteral("h%1").arg(c));
            const int cell = sheetShowingWhole(sink, QStringLiteral("r0c%1").arg(c));
            const int later = sheetShowingWhole(sink, QStringLiteral("r40c%1").arg(c));
            // A heading is centred: over a column wider than a sheet it may show on a later
            // sheet of the column than its left-aligned cells.
            EXPECT_GE(heading, cell) << what << " column " << c;
            // The first whole showing of a heading must fall within the sheets of the first row
            // page.
            EXPECT_LT(heading, k.sheets) << what << " column " << c;
            EXPECT_GE(cell, previous) << what << " column " << c;
            // Row 40 is on the second row page, whose sheets follow the first in the same strip
            // order, so it shows whole exactly k.sheets sheets after row 0.
            EXPECT_EQ(later, cell + k.sheets) << what << " column " << c;
            previous = std::max(previous, cell);
        }
        // Layout-first never shows anything past the printable width.
        if (!k.quality) {
            for (const auto &page : sink.pages) {
                for (const auto &op : page->ops()) {
                    // Only texts inside the body band, between y 50 and 770, are checked, which
                    // leaves out the header and the page number.
                    if (op.kind == PictureOp::Text && op.clip.top() >= 50 && op.clip.bottom() < 770) {
                        // 46 + 518 − 1 = 563 is the last unit of the printable width on the sheet.
                        EXPECT_LE(op.clip.right(), 46 + 518 - 1) << what;
                    }
                }
                for (const QRect &dash : fills(*page)) {
                    if (dash.top() >= 50 && dash.bottom() < 770) {
                        EXPECT_LE(dash.right(), 46 + 518 - 1) << what;
                    }
                }
            }
        }
    }
}

TEST(WideColumns, AColumnWiderThanTheSheetGoesOnOnTheNextSheet)
{
    FixedWidths fixed;
    Grid g;
    g.widths = {700, 100};
    g.heights = {17};
    g.cells[{0, 0}] = "end";
    for (bool quality : {false, true}) {
        Grid right = g;
        auto src = right.source();
        editLooks(*src.table, [](model::ColumnLooks &edit) { edit.align[0] = model::CellAlign::Right; }); // "end" ends 2 units before the column's right edge, at 698
        RecordingSink sink(578, 793);
        ASSERT_TRUE(printSheets(src, optionsFromPrefs(0, 1, quality ? 1 : 0), {}, sink));
        // The second sheet shows the column from unit 518 on: "end" (30 wide) lands at sheet x
        // 46 + 668 − 518 (quality-first draws right-aligned texts 2 units further left).
        const PictureOp *end = findText(*sink.pages[1], "end");
        ASSERT_TRUE(end) << quality;
        // Layout-first expects 46 + 668 − 518 = 196, while the quality-first sum 45 + 2 + 670 − 4
        // − 518 gives 195.
        EXPECT_EQ(end->at.x(), quality ? 45 + 2 + 670 - 4 - 518 : 46 + 668 - 518) << quality;
        // The clip must reach from the text's start to at least 29 units past it, covering all 30
        // units of "end".
        EXPECT_TRUE(end->clip.contains(end->at.x(), end->at.y()) && end->clip.right() >= end->at.x() + 29)
            << quality;
        // The column's frame closes on the second sheet at 700 − 518 units from its edge; the
        // cut edges have no frame line.
        bool closing = false;
        for (const QRect &shown : fills(*sink.pages[1])) {
            // A dash below y 70 that starts left of x 40 lies in the left margin.
            if (shown.top() > 70 && shown.left() < 40)
                ADD_FAILURE() << "a dash in the left margin, quality " << quality;
            else if (shown.left() == (quality ? 45 : 46) + 182)
                closing = true;
        }
        // The closing line sits 182 = 700 − 518 units past the left edge: at 228 in layout-first
        // and 227 in quality-first.
        EXPECT_TRUE(closing) << quality;
    }
}


TEST(WideColumns, EachColumnThatFitsASheetIsPrintedOnceOnEachRowPage)
{
    FixedWidths fixed;
    struct Case { const char *name; std::vector<int32_t> widths; int sheets; };
    // For 200+400+100, the first two columns make 600 > 518, so column 1 starts the second strip,
    // where 400 + 100 = 500 fits. 518+30 has a first column exactly one sheet wide.
    const Case cases[] = {
        {"three of 300", std::vector<int32_t>(3, 300), 3},
        {"eight of 100", std::vector<int32_t>(8, 100), 2},
        {"200+400+100", {200, 400, 100}, 2},
        {"518+30", {518, 30}, 2},
    };
    for (const Case &k : cases) {
        for (bool quality : {false, true}) {
            const std::string what = std::string(k.name) + (quality ? " quality" : " layout");
            Grid g;
            g.widths = k.widths;
            g.heights.assign(41, 17); // two row pages
            RecordingSink sink(578, 793);
            ASSERT_TRUE(printSheets(g.source(), optionsFromPrefs(0, 1, quality ? 1 : 0), {}, sink));
            ASSERT_EQ(int(sink.pages.size()), 2 * k.sheets) << what;
            for (int c = 0; c < int(k.widths.size()); ++c) {
                for (const QString &text : {QStringLiteral("h%1").arg(c), QStringLiteral("r0c%1").arg(c),
                                            QStringLiteral("r40c%1").arg(c)}) {
                    // Counts every sheet holding the text at all, whole or clipped, so a column
                    // split across two strips would count twice.
                    int sheets = 0;
                    for (const auto &page : sink.pages)
                        sheets += findText(*page, text) ? 1 : 0;
                    // Headings repeat on both row pages, so they appear twice. Row 0 cells appear
                    // only on the first row page and row 40 cells only on the second, once each.
                    EXPECT_EQ(sheets, text.startsWith(QLatin1Char('h')) ? 2 : 1) << what << " " << text.toStdString();
                }
            }
        }
    }
}
