// Where a document's window stood comes back with it, on a real X server without a window
// manager: a person moves the window, saves, closes and opens the document again, and the window
// stands exactly where it stood, in either edition.
#include "journeys/Journey.h"
#include "support/TestSupport.h"

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define HAVE_XCB_HEADERS 1
#endif

namespace {

#ifdef HAVE_XCB_HEADERS
// What the X server does when a person drags the window there (with no window manager, the
// window itself stands at that place on the screen).
void dragWindowTo(QWidget *w, QPoint to)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    const uint32_t values[] = {uint32_t(to.x()), uint32_t(to.y())};
    xcb_configure_window(c, xcb_window_t(w->winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c);
}
#endif

struct PlaceCase {
    journey::Kind kind;
    bool moved; // the person moves the window before saving
    QPoint to;
};

const PlaceCase kPlaces[] = {
    {journey::kBothKinds[0], false, {}},
    {journey::kBothKinds[1], false, {}},
    {journey::kBothKinds[0], true, {0, 0}},
    {journey::kBothKinds[1], true, {0, 0}},
    {journey::kBothKinds[0], true, {-20, 90}},
    {journey::kBothKinds[1], true, {-20, 90}},
    {journey::kBothKinds[0], true, {333, 222}},
    {journey::kBothKinds[1], true, {333, 222}},
};

void PrintTo(const PlaceCase &c, std::ostream *os)
{
    *os << (c.kind.multiLine ? "MultiLine" : "SingleLine") << (c.moved ? " moved" : " as opened");
}

std::string placeName(const ::testing::TestParamInfo<PlaceCase> &info)
{
    const PlaceCase &c = info.param;
    std::string place = c.moved ? "At" + std::to_string(c.to.x() + 1000) + "_" + std::to_string(c.to.y()) : "AsOpened";
    return std::string(c.kind.multiLine ? "MultiLine" : "SingleLine") + place;
}

class WindowPlaceOnX11 : public journey::Journey, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(WindowPlaceOnX11, AReopenedDocumentComesBackWhereItWasSaved)
{
    if (!testsupport::onRealX11())
        GTEST_SKIP() << "needs an X server";
#ifndef HAVE_XCB_HEADERS
    GTEST_SKIP() << "needs the xcb headers";
#else
    const PlaceCase &k = GetParam();
    journey::DocShape shape;
    shape.multiLine = k.kind.multiLine;
    const QString path = writeDocument(QStringLiteral("place.qlm"), shape);
    start({path}, k.kind.edition);
    if (k.moved) {
        QWidget *w = front();
        dragWindowTo(w, k.to);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->geometry().topLeft() == k.to; }, kPatience))
            << "the window did not move to " << k.to.x() << "," << k.to.y();
    }
    const QRect saved = front()->geometry();
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    settle();
    choose(QStringLiteral("ファイル"), QStringLiteral("閉じる"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return front() == nullptr; }, kPatience));

    fw::testing::pushText(path);
    choose(QStringLiteral("ファイル"), QStringLiteral("開く..."));
    ASSERT_TRUE(QTest::qWaitFor([this] { return front() != nullptr && front()->isVisible(); }, kPatience));
    QWidget *reopened = front();
    // However long the server takes to show it, it shows where it was.
    const bool cameBack = QTest::qWaitFor([&] { return reopened->geometry() == saved; }, kPatience);
    EXPECT_TRUE(cameBack) << "saved at " << ::testing::PrintToString(saved) << ", reopened at "
                          << ::testing::PrintToString(reopened->geometry());
    EXPECT_EQ(fw::testing::pending(), 0);
#endif
}

INSTANTIATE_TEST_SUITE_P(Places, WindowPlaceOnX11, ::testing::ValuesIn(kPlaces), placeName);

} // namespace
