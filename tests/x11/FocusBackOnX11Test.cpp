// Windows that stand in front of a document for a while, on a real X server without a window
// manager: once the find window is closed (by Escape, Ctrl+W or its close box) or the progress
// window of a long save goes, the document is the active window again and holds the X keyboard
// focus, so typing and Ctrl+S reach it without a click on it, and its file commands are offered.
#include "journeys/Journey.h"
#include "support/TestSupport.h"
#include "x11/XServer.h"

#include "fw/LongTask.h"

#include <QLineEdit>
#include <QProgressDialog>
#include <cstdlib>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define HAVE_XCB_HEADERS 1
#endif

namespace {

#ifdef HAVE_XCB_HEADERS
using xserver::xConnection;

xcb_atom_t atomNamed(xcb_connection_t *c, const QByteArray &name)
{
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return atom;
}

using xserver::keyboardFocus;

// What a window manager sends when the close box is clicked.
void clickCloseBox(QWidget *w)
{
    xcb_connection_t *c = xConnection();
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = xcb_window_t(w->winId());
    ev.type = atomNamed(c, "WM_PROTOCOLS");
    ev.data.data32[0] = atomNamed(c, "WM_DELETE_WINDOW");
    ev.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, ev.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&ev));
    xcb_flush(c);
}
#endif

enum class CloseBy { Escape, CtrlW, CloseBox };

struct Case {
    journey::Kind kind;
    CloseBy by;
};

const Case kCases[] = {
    {journey::kBothKinds[0], CloseBy::Escape},   {journey::kBothKinds[0], CloseBy::CtrlW},
    {journey::kBothKinds[0], CloseBy::CloseBox}, {journey::kBothKinds[1], CloseBy::Escape},
    {journey::kBothKinds[1], CloseBy::CtrlW},    {journey::kBothKinds[1], CloseBy::CloseBox},
};

std::string caseName(const Case &c)
{
    const char *by = c.by == CloseBy::Escape ? "Escape" : c.by == CloseBy::CtrlW ? "CtrlW" : "CloseBox";
    return std::string(c.kind.multiLine ? "MultiLine" : "SingleLine") + by;
}

void PrintTo(const Case &c, std::ostream *os)
{
    *os << caseName(c);
}

class FindDialogCloseOnX11 : public journey::Journey, public ::testing::WithParamInterface<Case> {};

TEST_P(FindDialogCloseOnX11, TheDocumentTakesTheKeyboardAgain)
{
    if (!testsupport::onRealX11())
        GTEST_SKIP() << "needs an X server";
#ifndef HAVE_XCB_HEADERS
    GTEST_SKIP() << "needs the xcb headers";
#else
    const journey::Kind kind = GetParam().kind;
    journey::DocShape shape;
    shape.multiLine = kind.multiLine;
    shape.cell = [](int r, int c) { return r == 2 && c == 0 ? QString() : QStringLiteral("r%1c%2").arg(r).arg(c); };
    const QString path = writeDocument(QStringLiteral("a.qlm"), shape);
    start({path}, kind.edition);
    DocumentWindow *doc = front();

    choose(QStringLiteral("操作"), QStringLiteral("検索..."));
    QPointer<QWidget> findWin;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->objectName() == QStringLiteral("FindDialog") && t->isVisible())
                    findWin = t;
            return findWin != nullptr;
        },
        kPatience))
        << "no find window came up";
    // The person clicks into it, as a window manager would bring it to the front.
    findWin->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(findWin, kPatience));
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyboardFocus() == xcb_window_t(findWin->winId()); }, kPatience));

    switch (GetParam().by) {
    case CloseBy::Escape:
        key(Qt::Key_Escape);
        break;
    case CloseBy::CtrlW:
        key(Qt::Key_W, Qt::ControlModifier);
        break;
    case CloseBy::CloseBox:
        clickCloseBox(findWin);
        break;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !findWin; }, kPatience)) << "the find window stayed";

    EXPECT_TRUE(QTest::qWaitFor([&] { return keyboardFocus() == xcb_window_t(doc->winId()); }, kPatience))
        << "the keyboard focus is on window " << keyboardFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return doc->isActiveWindow(); }, kPatience));
    ASSERT_TRUE(doc->isActiveWindow());
    click(2, 0);
    type(QStringLiteral("x"));
    key(Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_EQ(journey::readDocument(path).cells.value(2 * 3), QStringLiteral("x"));
#endif
}

INSTANTIATE_TEST_SUITE_P(Kinds, FindDialogCloseOnX11, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return caseName(info.param); });

class LongSaveOnX11 : public journey::Journey, public ::testing::WithParamInterface<journey::Kind> {
protected:
    void TearDown() override
    {
        fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
        Journey::TearDown();
    }
    // The items of the document's menu as a person sees them when it opens.
    QStringList disabledItems(const QString &menu)
    {
        QStringList off;
        for (QAction *a : menuWindow()->menuBar()->actions())
            if (a->menu() && a->text().remove(QLatin1Char('&')) == menu) {
                emit a->menu()->aboutToShow();
                for (QAction *item : a->menu()->actions())
                    if (!item->isSeparator() && !item->menu() && item->isVisible() && !item->isEnabled())
                        off << item->text();
                emit a->menu()->aboutToHide();
            }
        return off;
    }
};

TEST_P(LongSaveOnX11, AfterTheProgressWindowTheDocumentTakesItsKeysAndOffersItsFileCommands)
{
    if (!testsupport::onRealX11())
        GTEST_SKIP() << "needs an X server";
#ifndef HAVE_XCB_HEADERS
    GTEST_SKIP() << "needs the xcb headers";
#else
    journey::DocShape shape;
    shape.multiLine = GetParam().multiLine;
    shape.rows = 2000;
    shape.cell = [](int r, int c) { return r < 2 && c == 0 ? QString() : QStringLiteral("r%1c%2").arg(r).arg(c); };
    const QString path = writeDocument(QStringLiteral("a.qlm"), shape);
    start({path}, GetParam().edition);
    DocumentWindow *doc = front();
    const QStringList offBefore = disabledItems(QStringLiteral("ファイル"));
    click(0, 0);
    type(QStringLiteral("x"));
    // The save here is short; its window comes up the first time the work looks at the clock,
    // as it does a second into a long one.
    fw::LongTask::setShowAfter(0);
    bool shown = false;
    fw::testing::Answer letRun;
    letRun.expectKind = QStringLiteral("progress");
    letRun.act = [&](QWidget *w) { shown = w->isVisible(); };
    fw::testing::push(letRun);
    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(shown) << "no progress window came up";
    ASSERT_EQ(journey::readDocument(path).cells.value(0), QStringLiteral("x"));

    EXPECT_TRUE(QTest::qWaitFor([&] { return keyboardFocus() == xcb_window_t(doc->winId()); }, kPatience))
        << "the keyboard focus is on window " << keyboardFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return doc->isActiveWindow(); }, kPatience));
    EXPECT_EQ(disabledItems(QStringLiteral("ファイル")).join(u' ').toStdString(), offBefore.join(u' ').toStdString());
    ASSERT_TRUE(doc->isActiveWindow());
    click(1, 0);
    type(QStringLiteral("y"));
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(journey::readDocument(path).cells.value(shape.columns), QStringLiteral("y"));
#endif
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, LongSaveOnX11, ::testing::ValuesIn(journey::kBothKinds), journey::kindName);

} // namespace
