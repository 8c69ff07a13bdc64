// Dialogs on a real X server. The key-assignment capture takes the keys the keyboard holds,
// whatever key events the program did or did not see, and keys held past it never act on the
// dialog (keys are held through the server's test extension, as a keyboard holds them), also
// when the program reads them late. The about box asks the window manager for no frame. Every
// wait is for what it waits for, so a busy machine only makes them longer.
#include "journeys/Journey.h"
#include "support/TestSupport.h"
#include "x11/FakeInput.h"

#include "common/SettingsInUse.h"
#include "dialogs/ShortcutDialog.h"

#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <cstdlib>

#if __has_include(<xcb/xcbext.h>)
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#define HAVE_XCB_HEADERS 1
#endif

namespace {

// How long a wait may take at most; it ends as soon as what it waits for holds.
constexpr int kPatience = 30000;

#ifdef HAVE_XCB_HEADERS
using xserver::FakeKeyboard;
#endif

using xserver::kControl;
using xserver::kEscape;
using xserver::kK;
using xserver::kReturn;

// Counts the Escape key events the program reads, before any window sees them.
class EscapeCounter : public QObject {
public:
    EscapeCounter() { qApp->installEventFilter(this); }
    int presses = 0, releases = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
            && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape)
            ++(e->type() == QEvent::KeyPress ? presses : releases);
        return false;
    }
};

class DialogsOnX11 : public journey::Journey {};

TEST_F(DialogsOnX11, TheCaptureTakesWhatTheKeyboardHoldsAndHeldKeysLeaveTheDialogAlone)
{
    if (!testsupport::onRealX11())
        GTEST_SKIP() << "needs an X server";
#ifndef HAVE_XCB_HEADERS
    GTEST_SKIP() << "needs the xcb headers";
#else
    start({});
    FakeKeyboard keyboard;
    if (!keyboard.usable())
        GTEST_SKIP() << "the X server has no test extension";

    bool stayedOpen = false;
    // The capture reads the keyboard once it holds the keys (the length of the wait is not
    // under test, and a busy server takes its time with them): the wait ends when the keys are
    // down.
    ShortcutDialog::setHoldTime(3600 * 1000);
    auto restoreHoldTime = qScopeGuard([] { ShortcutDialog::setHoldTime(ShortcutDialog::kHoldTime); });
    fw::testing::pushAct([&](QWidget *d) {
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d, kPatience));
        auto *list = d->findChild<QTableWidget *>(QStringLiteral("keyList"));
        auto *captureButton = d->findChild<QPushButton *>(QStringLiteral("captureButton"));
        ASSERT_TRUE(list && captureButton);
        const QString idle = captureButton->text();
        auto cell = [list](int row, int column) { return list->item(row, column)->text(); };
        auto capture = [&](int row, const std::function<void()> &during) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(row, 0)).center());
            QTest::mouseClick(captureButton, Qt::LeftButton);
            ASSERT_NE(captureButton->text(), idle) << "no capture began";
            during();
            ShortcutDialog::setHoldTime(0);
            EXPECT_TRUE(QTest::qWaitFor([&] { return captureButton->text() == idle; }, kPatience));
            ShortcutDialog::setHoldTime(3600 * 1000);
        };
        // A Return press whose release went elsewhere: the keyboard holds nothing.
        capture(6, [&] { QTest::keyPress(list, Qt::Key_Return); });
        EXPECT_EQ(cell(6, 2), "4144");
        capture(6, [&] {
            keyboard.press(kControl);
            keyboard.press(kK);
            EXPECT_TRUE(keyboard.waitUntil({kControl, kK}, true));
        });
        keyboard.release(kK);
        keyboard.release(kControl);
        EXPECT_TRUE(keyboard.waitUntil({kControl, kK}, false));
        EXPECT_EQ(cell(6, 1), "Control + K");
        // Escape held well past the capture (auto-repeating) is no キャンセル.
        EscapeCounter escapes;
        capture(0, [&] {
            keyboard.press(kEscape);
            EXPECT_TRUE(keyboard.waitUntil({kEscape}, true));
            // A person holds it through the capture's second: the program has read the press
            // before the capture ends (on a busy machine it reads it well after the server has it).
            EXPECT_TRUE(QTest::qWaitFor([&] { return escapes.presses > 0; }, kPatience));
        });
        const int pressed = escapes.presses;
        EXPECT_TRUE(d->isVisible()) << "closed by the capture of a held Escape";
        EXPECT_TRUE(QTest::qWaitFor([&] { return escapes.presses >= pressed + 3; }, kPatience))
            << "the held key never repeated: " << escapes.presses - pressed << " presses and " << escapes.releases
            << " releases seen, the dialog " << (d->isVisible() ? "open" : "closed");
        // Let go while the program is busy: the last repeats come after the keyboard let the key
        // go, the first of them read as a release and a press of one moment.
        keyboard.release(kEscape);
        EXPECT_TRUE(keyboard.waitUntil({kEscape}, false, false));
        const int released = escapes.releases;
        QKeyEvent lateRelease(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, kEscape, 0, 0);
        QKeyEvent latePress(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, kEscape, 0, 0);
        lateRelease.setTimestamp(1000);
        latePress.setTimestamp(1000);
        QApplication::sendEvent(d, &lateRelease);
        QApplication::sendEvent(d, &latePress);
        // Either way the checks below tell what happened.
        (void)QTest::qWaitFor([&] { return escapes.releases > released + 1 || !d->isVisible(); }, kPatience);
        settle();
        stayedOpen = d->isVisible();
        EXPECT_EQ(cell(0, 1), "Esc");
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    });
    // The refusal goes on the Return key, pressed and released at the keyboard.
    fw::testing::pushAct([&](QWidget *box) {
        box->show();
        box->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box, kPatience));
        keyboard.press(kReturn);
        EXPECT_TRUE(QTest::qWaitFor([box] { return !box->isVisible(); }, kPatience));
        keyboard.release(kReturn);
        EXPECT_TRUE(keyboard.waitUntil({kReturn}, false));
        EXPECT_FALSE(box->isVisible());
    });
    choose(QStringLiteral("編集"), QStringLiteral("キーアサイン設定..."));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(fw::testing::unanswered(), 0);
    EXPECT_EQ(App::instance()->settings().keyCodes[6], 1024 + 0x28);
    EXPECT_EQ(App::instance()->settings().keyCodes[0], 0x35);
#endif
}

#ifdef HAVE_XCB_HEADERS
// The decorations a window asks the window manager for (the Motif hints Qt sets): -1 when it
// asks nothing.
int askedDecorations(QWidget *w)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return -1;
    const QByteArray name("_MOTIF_WM_HINTS");
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return -1;
    xcb_get_property_reply_t *prop = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(w->winId()), atom->atom, XCB_ATOM_ANY, 0, 5), nullptr);
    free(atom);
    int result = -1;
    if (prop && xcb_get_property_value_length(prop) >= 12) {
        const auto *hints = static_cast<const uint32_t *>(xcb_get_property_value(prop));
        if (hints[0] & 2) // decorations given
            result = int(hints[2]);
    }
    free(prop);
    return result;
}
#endif

TEST_F(DialogsOnX11, TheAboutBoxHasNoTitleBar)
{
    if (!testsupport::onRealX11())
        GTEST_SKIP() << "needs an X server";
#ifndef HAVE_XCB_HEADERS
    GTEST_SKIP() << "needs the xcb headers";
#else
    start({});
    int decorations = -2;
    QString title;
    fw::testing::pushAct([&](QWidget *w) {
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w, kPatience));
        decorations = askedDecorations(w);
        title = w->windowTitle();
        w->hide();
    });
    choose(QStringLiteral("ウィンドウ"), QStringLiteral("Zudirevivavについて..."));
    EXPECT_EQ(decorations, 0) << "the window manager is asked for no frame";
    EXPECT_EQ(title, QStringLiteral("Zudirevivavについて"));
    EXPECT_EQ(menuWindow()->windowTitle(), QStringLiteral("Zudirevivav")) << "the menu bar's window";
#endif
}

} // namespace
