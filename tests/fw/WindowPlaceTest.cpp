// Where a dialog stands over the window it belongs to: centred over it, and moved only as far as
// it takes to stand whole on the screen.
#include "fw/WindowPlace.h"

#include <gtest/gtest.h>

namespace {

struct OverCase {
    const char *name;
    QSize size;
    QRect window;
    QPoint expected;
};

const QRect kScreen(0, 0, 1280, 1024);

const OverCase kOverCases[] = {
    {"centred", {400, 300}, {200, 100, 800, 600}, {400, 250}},
    // Taller than its window at the top of the screen: its top stays on the screen, not above.
    {"keptBelowTheTop", {420, 410}, {4, 32, 400, 200}, {0, 0}},
    {"keptInsideTheRight", {400, 300}, {1100, 500, 300, 300}, {880, 500}},
    {"keptAboveTheBottom", {400, 300}, {500, 900, 200, 200}, {400, 724}},
    // Larger than the screen: its top left corner on the screen.
    {"largerThanTheScreen", {1400, 1100}, {100, 100, 200, 200}, {0, 0}},
};

class WindowPlaceOver : public ::testing::TestWithParam<OverCase> {};

TEST_P(WindowPlaceOver, CentredOverTheWindowAndWholeOnTheScreen)
{
    const OverCase &c = GetParam();
    EXPECT_EQ(fw::placeOver(c.size, c.window, kScreen), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowPlaceOver, ::testing::ValuesIn(kOverCases),
                         [](const ::testing::TestParamInfo<OverCase> &info) { return std::string(info.param.name); });

TEST(WindowPlace, WithoutAScreenADialogIsCentredWhereverTheWindowIs)
{
    EXPECT_EQ(fw::placeOver({100, 100}, {-500, -500, 300, 300}, QRect()), QPoint(-400, -400));
}

} // namespace
