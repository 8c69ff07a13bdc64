// Closing one of two documents on a real X server without a window manager: the document left
// in front comes to the front by itself, holds the X keyboard focus and is the active window, so
// what is typed and Ctrl+S reach it without a click, and the Window menu marks it.
#include "journeys/Journey.h"
#include "support/TestSupport.h"

#include "common/CautionDialog.h"

#include <QMenuBar>
#include <cstdlib>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define HAVE_XCB_HEADERS 1
#endif

namespace documentclose {

#ifdef HAVE_XCB_HEADERS
// The window that has the server's keyboard focus.
xcb_window_t serverKeyboardFocus()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return XCB_WINDOW_NONE;
    xcb_get_input_focus_reply_t *r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t w = r ? r->focus : xcb_window_t(XCB_WINDOW_NONE);
    free(r);
    return w;
}
#endif

// By the menu item or its key; or, with a change typed into it, by the key and 保存しない.
enum class CloseBy { Menu,
                     CtrlW,
                     CtrlWNotSaving };

struct Case {
    journey::Kind kind;
    CloseBy by;
};

const Case kCases[] = {
    {journey::kBothKinds[0], CloseBy::Menu},
    {journey::kBothKinds[0], CloseBy::CtrlW},
    {journey::kBothKinds[0], CloseBy::CtrlWNotSaving},
    {journey::kBothKinds[1], CloseBy::Menu},
    {journey::kBothKinds[1], CloseBy::CtrlW},
    {journey::kBothKinds[1], CloseBy::CtrlWNotSaving},
};

std::string caseName(const Case &c)
{
    const char *by = c.by == CloseBy::Menu ? "Menu" : c.by == CloseBy::CtrlW ? "CtrlW"
                                                                             : "CtrlWNotSaving";
    return std::string(c.kind.multiLine ? "MultiLine" : "SingleLine") + by;
}

void PrintTo(const Case &c, std::ostream *os)
{
    *os << caseName(c);
}

class DocumentCloseOnX11 : public journey::Journey, public ::testing::WithParamInterface<Case> {
protected:
    QMenu *barMenu(QWidget *w, const QString &title) const
    {
        auto *win = qobject_cast<QMainWindow *>(w);
        if (!win || !win->menuBar())
            return nullptr;
        for (QAction *a : win->menuBar()->actions())
            if (a->menu() && a->text().remove(QLatin1Char('&')) == title)
                return a->menu();
        return nullptr;
    }
    // The item of a document's own menu as a person picks it, and nothing after: whatever comes
    // to the front afterwards comes by itself.
    void pick(QWidget *w, const QString &menu, const QString &item)
    {
        QMenu *m = barMenu(w, menu);
        ASSERT_NE(m, nullptr) << "no menu " << menu.toStdString();
        emit m->aboutToShow();
        QAction *chosen = nullptr;
        for (QAction *a : m->actions())
            if (!a->menu() && a->text().remove(QLatin1Char('&')) == item && a->isVisible())
                chosen = a;
        emit m->aboutToHide();
        ASSERT_NE(chosen, nullptr) << "no item " << item.toStdString();
        ASSERT_TRUE(chosen->isEnabled());
        chosen->trigger();
    }
    // The documents' Window menu entries that carry the check mark.
    QStringList checkedEntries(QWidget *w) const
    {
        QStringList checked;
        QMenu *m = barMenu(w, QStringLiteral("ウィンドウ"));
        if (!m)
            return checked;
        emit m->aboutToShow();
        for (QAction *a : m->actions())
            if (a->isVisible() && a->isChecked() && a->text().endsWith(QStringLiteral(".qlm")))
                checked << a->text();
        emit m->aboutToHide();
        return checked;
    }
};

TEST_P(DocumentCloseOnX11, TheDocumentLeftTakesTheKeyboardAndTheMark)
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
    const QString first = writeDocument(QStringLiteral("a.qlm"), shape);
    const QString second = writeDocument(QStringLiteral("b.qlm"), shape);
    start({first, second}, kind.edition);

    // The document chosen in the Window menu comes to the front when the server's word of it
    // reaches the program, which on a busy machine is well after the menu item ran: the next
    // step waits for it, in the server (the keyboard focus) and in the program (the active
    // window and its focus widget, which the keys and the close go by).
    const auto inFront = [&](const QString &file) {
        QPointer<DocumentWindow> w;
        const bool came = QTest::qWaitFor(
            [&] {
                w = qobject_cast<DocumentWindow *>(QApplication::activeWindow());
                return w && w->sourceFile() == file && serverKeyboardFocus() == xcb_window_t(w->winId()) &&
                       w->isAncestorOf(QApplication::focusWidget());
            },
            kPatience);
        EXPECT_TRUE(came) << file.toStdString() << " did not come to the front; the keyboard focus is on window "
                          << serverKeyboardFocus();
        return came ? w : QPointer<DocumentWindow>();
    };
    choose(QStringLiteral("ウィンドウ"), QStringLiteral("a.qlm"));
    QPointer<DocumentWindow> kept = inFront(first);
    ASSERT_TRUE(kept);
    click(2, 0);
    choose(QStringLiteral("ウィンドウ"), QStringLiteral("b.qlm"));
    QPointer<DocumentWindow> closing = inFront(second);
    ASSERT_TRUE(closing);

    if (GetParam().by == CloseBy::CtrlWNotSaving) {
        click(1, 1);
        type(QStringLiteral("q"));
        fw::testing::pushButton(Globals::CautionAlternate);
    }
    if (GetParam().by == CloseBy::Menu)
        pick(closing, QStringLiteral("ファイル"), QStringLiteral("閉じる"));
    else
        key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closing; }, kPatience)) << "the document stayed open";
    EXPECT_EQ(fw::testing::pending(), 0);
    EXPECT_EQ(journey::readDocument(second).cells.value(1 * 3 + 1), QStringLiteral("r1c1"));

    EXPECT_TRUE(QTest::qWaitFor([&] { return serverKeyboardFocus() == xcb_window_t(kept->winId()); }, kPatience))
        << "the keyboard focus is on window " << serverKeyboardFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kept->isActiveWindow(); }, kPatience));
    EXPECT_EQ(checkedEntries(kept), QStringList{QStringLiteral("a.qlm")});
    type(QStringLiteral("x"));
    key(Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_EQ(journey::readDocument(first).cells.value(2 * 3), QStringLiteral("x"));
#endif
}

INSTANTIATE_TEST_SUITE_P(Kinds, DocumentCloseOnX11, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return caseName(info.param); });

} // namespace documentclose
