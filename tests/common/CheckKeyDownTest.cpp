#include "common/CheckKeyDown.h"
#include "fw/KeyMap.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace CheckKeyDown;

namespace {
struct KeysFixture : ::testing::Test {
    void SetUp() override
    {
        fw::KeyState::install();
        fw::KeyState::instance().clear();
    }
    void TearDown() override { fw::KeyState::instance().clear(); }
    void hold(std::initializer_list<int> codes)
    {
        fw::KeyState::instance().clear();
        for (int c : codes)
            fw::KeyState::instance().press(c);
    }
};
using Keys = KeysFixture;
} // namespace

TEST_F(Keys, HeldCombinations)
{
    struct Case {
        std::initializer_list<int> held;
        int code;
    } cases[] = {
        {{}, -1},
        {{0x38}, -1},                 // Shift alone
        {{0x39, 0x00}, 0},            // Caps Lock is ignored
        {{0x3F}, -1},                 // Fn alone
        {{0x3B, 0x3A, 0x73}, 3187},   // Control + Option + Home
        {{0x38, 0x30}, 4144},         // Shift + Tab
        {{0x24}, 36},                 // Return
        {{0x00, 0x01}, -1},           // A and S
        {{0x37, 0x08}, 512 + 8},      // Command + C
        {{0x3C}, 0x3C},               // right-hand codes count as ordinary keys
    };
    for (const Case &c : cases) {
        hold(c.held);
        EXPECT_EQ(gGetKeyCode(), c.code);
    }
    hold({0x7F});
    EXPECT_EQ(gGetKeyCode(), -1); // 127 is never tested
}

TEST_F(Keys, KeyDownOutsideTheRange)
{
    hold({0x00});
    EXPECT_TRUE(gCheckKeyDown(0));
    EXPECT_FALSE(gCheckKeyDown(-1));
    EXPECT_FALSE(gCheckKeyDown(128));
}

TEST_F(Keys, TrackedFromRealKeyEvents)
{
    QLineEdit w;
    w.show();
    QTest::keyPress(&w, Qt::Key_Control);
    QTest::keyPress(&w, Qt::Key_Alt, Qt::ControlModifier);
    QTest::keyPress(&w, Qt::Key_Home, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(gGetKeyCode(), 3187);
    QTest::keyRelease(&w, Qt::Key_Home, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(gGetKeyCode(), -1);
    QTest::keyRelease(&w, Qt::Key_Alt, Qt::ControlModifier);
    QTest::keyRelease(&w, Qt::Key_Control);
    // A modifier held before the focus came is read from the event's flags.
    QTest::keyPress(&w, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(gGetKeyCode(), 4144);
    QTest::keyRelease(&w, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_FALSE(gCheckKeyDown(0x30));
    EXPECT_FALSE(gCheckKeyDown(0x38));
}

TEST_F(Keys, ForgottenWhenTheApplicationIsLeft)
{
    hold({0x00, 0x38});
    QEvent e(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &e);
    EXPECT_FALSE(gCheckKeyDown(0x00));
    EXPECT_FALSE(gCheckKeyDown(0x38));
}

TEST(KeyNames, Table)
{
    EXPECT_EQ(gGetKeyName(0x28), u"K");
    EXPECT_EQ(gGetKeyName(0x29), u";");
    EXPECT_EQ(gGetKeyName(0x24), u"Return");
    EXPECT_EQ(gGetKeyName(0x66), u"英数");
    EXPECT_EQ(gGetKeyName(0x68), u"かな");
    EXPECT_EQ(gGetKeyName(0x5D), u"\\");
    EXPECT_EQ(gGetKeyName(0x7B), u"←");
    EXPECT_EQ(gGetKeyName(0x4C), u"Enter(TenKey)");
    EXPECT_EQ(gGetKeyName(0x74), u"Page up");
    for (int c : {0x0A, 0x32, 0x34, 0x36, 0x37, 0x38, 0x3A, 0x3B, 0x3C, 0x3F, 0x40, 0x42, 0x6A, 0x7F, 200, -1})
        EXPECT_EQ(gGetKeyName(c), QString()) << c;
    int named = 0;
    for (int c = 0; c < 128; ++c)
        named += gGetKeyName(c).isEmpty() ? 0 : 1;
    EXPECT_EQ(named, 100);
}
