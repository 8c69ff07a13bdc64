// A menu of the menu bar opened with the mouse and closed with Escape, on a real X server without
// a window manager: the keys typed next go on into the cell being edited, as before the menu
// opened, without a click on the cell. Keys and clicks go through the server's test extension,
// as a keyboard and a mouse send them.
#include "journeys/Journey.h"
#include "support/TestSupport.h"
#include "x11/FakeInput.h"
#include "x11/XServer.h"

#include <QKeyEvent>

namespace {

#ifdef XCB_NONE
using xserver::kA;
using xserver::kB;
using xserver::kC;
using xserver::kControl;
using xserver::kEscape;
using xserver::kS;

// Counts the key releases the program reads, before any window sees them: a key typed at the
// keyboard has been read once its release has.
class ReleaseCounter : public QObject {
public:
    ReleaseCounter() { qApp->installEventFilter(this); }
    int of(int key) const { return counts_.value(key); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyRelease && !static_cast<QKeyEvent *>(e)->isAutoRepeat())
            ++counts_[static_cast<QKeyEvent *>(e)->key()];
        return false;
    }

private:
    QHash<int, int> counts_;
};
#endif

class MenuEscapeOnX11 : public journey::Journey, public ::testing::WithParamInterface<journey::Kind> {};

TEST_P(MenuEscapeOnX11, TypingGoesOnIntoTheEditedCell)
{
    if (!testsupport::onRealX11())
        GTEST_SKIP() << "needs an X server";
#ifndef XCB_NONE
    GTEST_SKIP() << "needs the xcb headers";
#else
    xserver::FakeKeyboard keyboard;
    xserver::FakeMouse mouse;
    if (!keyboard.usable())
        GTEST_SKIP() << "the X server has no test extension";
    journey::DocShape shape;
    shape.multiLine = GetParam().multiLine;
    shape.cell = [](int r, int c) { return r == 2 && c == 0 ? QString() : QStringLiteral("r%1c%2").arg(r).arg(c); };
    const QString path = writeDocument(QStringLiteral("a.qlm"), shape);
    start({path}, GetParam().edition);
    DocumentWindow *doc = front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return xserver::keyboardFocus() == xcb_window_t(doc->winId()); }, kPatience));
    ReleaseCounter read;
    const auto typeKey = [&](uint8_t code, int key) {
        const int before = read.of(key);
        keyboard.tap(code);
        EXPECT_TRUE(QTest::qWaitFor([&] { return read.of(key) > before; }, kPatience)) << "key " << key << " was never read";
        settle();
    };
    click(2, 0);
    typeKey(kA, Qt::Key_A);

    QAction *editMenu = nullptr;
    for (QAction *a : doc->menuBar()->actions())
        if (a->text().remove(QLatin1Char('&')) == QStringLiteral("編集"))
            editMenu = a;
    ASSERT_NE(editMenu, nullptr);
    QMenuBar *bar = doc->menuBar();
    // Twice: the bar opens its menu again after an Escape.
    for (const auto &[code, key] : {std::pair{kB, Qt::Key_B}, std::pair{kC, Qt::Key_C}}) {
        mouse.clickAt(bar->mapToGlobal(bar->actionGeometry(editMenu).center()));
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, kPatience))
            << "the menu did not open";
        typeKey(kEscape, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, kPatience))
            << "the menu stayed open";
        typeKey(code, key);
    }
    keyboard.press(kControl);
    typeKey(kS, Qt::Key_S);
    keyboard.release(kControl);
    EXPECT_TRUE(keyboard.waitUntil({kControl}, false));
    settle();
    const docfile::Document saved = journey::readDocument(path);
    ASSERT_EQ(saved.columns(), 3) << "not saved";
    EXPECT_EQ(saved.cells.value(2 * 3), QStringLiteral("abc"));
#endif
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, MenuEscapeOnX11, ::testing::ValuesIn(journey::kBothKinds), journey::kindName);

} // namespace
