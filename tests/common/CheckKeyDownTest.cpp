/*
 * Checks how held keys become a key code, a key-down answer and a key name, over fw::KeyState's
 * single shared instance. Keys reach it either set directly by the fixture's hold() or through
 * real Qt key events sent to a line edit. Leaving the application or a window forgets them, and a
 * capture keeps the keys held for it from reaching widgets until they are released. The fixture
 * installs the state and clears it before and after each test, because every test shares the one
 * instance.
 */
#include "common/CheckKeyDown.h"
#include "fw/KeyMap.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace CheckKeyDown;

namespace {
struct KeysFixture : ::testing::Test {
    void SetUp() override
    {
        fw::KeyState::install();
        fw::KeyState::instance().clear();
    }
    void TearDown() override { fw::KeyState::instance().clear(); }
    // Clears first so each call sets exactly the keys given, not those left over from the previous
    // case.
    void hold(std::initializer_list<int> codes)
    {
        fw::KeyState::instance().clear();
        for (int c : codes)
            fw::KeyState::instance().press(c);
    }
};
using Keys = KeysFixture;
} // namespace

// The expected codes read as a key's code plus a value for each modifier: Shift + Tab is 4096 +
// 0x30 = 4144, Command + C is 512 + 8, and Control + Option + Home is 1024 + 2048 + 0x73 = 3187.
// Modifiers alone, or two ordinary keys together, give -1.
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

// Codes below 0 and from 128 up answer false even though a key, A at 0, is held.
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
    // Each press carries the modifiers already down, as a real keyboard's events would.
    QTest::keyPress(&w, Qt::Key_Control);
    QTest::keyPress(&w, Qt::Key_Alt, Qt::ControlModifier);
    QTest::keyPress(&w, Qt::Key_Home, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(gGetKeyCode(), 3187);
    QTest::keyRelease(&w, Qt::Key_Home, Qt::ControlModifier | Qt::AltModifier);
    // Once Home is released only modifiers are held, which gives -1 just as Shift alone does.
    EXPECT_EQ(gGetKeyCode(), -1);
    QTest::keyRelease(&w, Qt::Key_Alt, Qt::ControlModifier);
    QTest::keyRelease(&w, Qt::Key_Control);
    // A modifier held before the focus came is read from the event's flags.
    QTest::keyPress(&w, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(gGetKeyCode(), 4144);
    // The release carries no modifier flags, so Shift is dropped along with Tab.
    QTest::keyRelease(&w, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_FALSE(gCheckKeyDown(0x30));
    EXPECT_FALSE(gCheckKeyDown(0x38));
}

TEST_F(Keys, ForgottenWhenTheApplicationIsLeft)
{
    hold({0x00, 0x38});
    // Sent directly to the application object; both the ordinary key and Shift are forgotten.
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
    // Codes with no entry in the name table, including modifiers such as 0x38 and 0x3B and values
    // outside 0 to 127, give an empty string.
    for (int c : {0x0A, 0x32, 0x34, 0x36, 0x37, 0x38, 0x3A, 0x3B, 0x3C, 0x3F, 0x40, 0x42, 0x6A, 0x7F, 200, -1})
        EXPECT_EQ(gGetKeyName(c), QString()) << c;
    // 100 of the 128 codes have names, matching the table in EveryNamedCode.
    int named = 0;
    for (int c = 0; c < 128; ++c)
        named += gGetKeyName(c).isEmpty() ? 0 : 1;
    EXPECT_EQ(named, 100);
}

TEST(KeyNames, EveryNamedCode)
{
    // The names as the key-assignment file's users see them; every other code has none.
    const std::pair<int, const char16_t *> table[] = {
        {0x00, u"A"}, {0x01, u"S"}, {0x02, u"D"}, {0x03, u"F"}, {0x04, u"H"}, {0x05, u"G"},
        {0x06, u"Z"}, {0x07, u"X"}, {0x08, u"C"}, {0x09, u"V"}, {0x0B, u"B"}, {0x0C, u"Q"},
        {0x0D, u"W"}, {0x0E, u"E"}, {0x0F, u"R"}, {0x10, u"Y"}, {0x11, u"T"}, {0x12, u"1"},
        {0x13, u"2"}, {0x14, u"3"}, {0x15, u"4"}, {0x16, u"6"}, {0x17, u"5"}, {0x18, u"^"},
        {0x19, u"9"}, {0x1A, u"7"}, {0x1B, u"-"}, {0x1C, u"8"}, {0x1D, u"0"}, {0x1E, u"["},
        {0x1F, u"O"}, {0x20, u"U"}, {0x21, u"@"}, {0x22, u"I"}, {0x23, u"P"}, {0x24, u"Return"},
        {0x25, u"L"}, {0x26, u"J"}, {0x27, u":"}, {0x28, u"K"}, {0x29, u";"}, {0x2A, u"]"},
        {0x2B, u","}, {0x2C, u"/"}, {0x2D, u"N"}, {0x2E, u"M"}, {0x2F, u"."}, {0x30, u"Tab"},
        {0x31, u"Space"}, {0x33, u"Delete"}, {0x35, u"Esc"}, {0x39, u"Caps"}, {0x41, u".(TenKey)"},
        {0x43, u"*(TenKey)"}, {0x45, u"+(TenKey)"}, {0x47, u"Clear(TenKey)"}, {0x4B, u"/(TenKey)"},
        {0x4C, u"Enter(TenKey)"}, {0x4E, u"-(TenKey)"}, {0x51, u"=(TenKey)"}, {0x52, u"0(TenKey)"},
        {0x53, u"1(TenKey)"}, {0x54, u"2(TenKey)"}, {0x55, u"3(TenKey)"}, {0x56, u"4(TenKey)"},
        {0x57, u"5(TenKey)"}, {0x58, u"6(TenKey)"}, {0x59, u"7(TenKey)"}, {0x5B, u"8(TenKey)"},
        {0x5C, u"9(TenKey)"}, {0x5D, u"\\"}, {0x5E, u"_"}, {0x5F, u",(TenKey)"}, {0x60, u"F5"},
        {0x61, u"F6"}, {0x62, u"F7"}, {0x63, u"F3"}, {0x64, u"F8"}, {0x65, u"F9"}, {0x66, u"英数"},
        {0x67, u"F11"}, {0x68, u"かな"}, {0x69, u"F13"}, {0x6B, u"F14"}, {0x6D, u"F10"},
        {0x6F, u"F12"}, {0x71, u"F15"}, {0x72, u"Help"}, {0x73, u"Home"}, {0x74, u"Page up"},
        {0x75, u"Del"}, {0x76, u"F4"}, {0x77, u"End"}, {0x78, u"F2"}, {0x79, u"Page down"},
        {0x7A, u"F1"}, {0x7B, u"←"}, {0x7C, u"→"}, {0x7D, u"↓"}, {0x7E, u"↑"},
    };
    std::map<int, QString> expected;
    for (const auto &[code, name] : table)
        expected[code] = QString::fromUtf16(name);
    // A code listed twice would collapse in the map and make this 99, so the count checks the
    // table itself.
    ASSERT_EQ(expected.size(), 100u);
    // Runs from -2 to 259 so that codes below zero and past 127 are shown to have no name;
    // failures print the code in hex.
    for (int c = -2; c < 260; ++c) {
        const auto it = expected.find(c);
        EXPECT_EQ(gGetKeyName(c), it == expected.end() ? QString() : it->second) << std::hex << c;
    }
}

TEST_F(Keys, AKeyWhoseReleaseGoesElsewhereIsForgottenWhenAWindowComesOrGoes)
{
    QLineEdit w;
    w.show();
    // Two ways a window can come or go while Control+K is held: a second line edit shown and
    // destroyed at the end of its lambda, and a WindowDeactivate sent to the edit.
    const std::function<void()> windowEvents[] = {
        [] { QLineEdit other; other.show(); },                  // a window opens (and closes)
        [&] {
            QEvent e(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(&w, &e);
        },
    };
    for (const auto &happen : windowEvents) {
        QTest::keyPress(&w, Qt::Key_K, Qt::ControlModifier); // released where we never see it
        // Control + K gives 1024 plus K's code, 0x28.
        EXPECT_EQ(gGetKeyCode(), 1024 + 0x28);
        happen();
        EXPECT_FALSE(gCheckKeyDown(0x28)) << "the key is no longer taken as held";
        EXPECT_TRUE(gCheckKeyDown(0x3B)) << "modifiers follow every key event's flags";
        // Releases Control so the next round starts with nothing held.
        QTest::keyRelease(&w, Qt::Key_Control);
    }
}

TEST_F(Keys, KeysHeldForACaptureAreKeptFromTheWidgetsUntilReleased)
{
    QLineEdit w;
    w.show();
    // Sends a key event whose text is "x" for X and "y" otherwise, so what the edit shows tells
    // which presses reached it; repeat marks autorepeat.
    auto send = [&](bool press, Qt::Key key, bool repeat) {
        QTest::simulateEvent(&w, press, key, {}, key == Qt::Key_X ? "x" : "y", repeat);
    };
    fw::KeyState &keys = fw::KeyState::instance();
    {
        QObject owner;
        // While the capture is on, the keys reach the state but not the widget: none of these
        // presses types into w.
        keys.beginCapture(&owner);
        send(true, Qt::Key_X, false);
        send(false, Qt::Key_Y, false); // a release of a key pressed before: nothing
        send(true, Qt::Key_Y, false);
        send(false, Qt::Key_Y, false); // pressed and released within the capture
        EXPECT_TRUE(gCheckKeyDown(0x07)) << "the capture still sees the keys";
        // X is still held when the capture ends, so it stays kept back.
        keys.endCapture();
        // Autorepeat release and press pairs of the held X are kept back too, and they do not end
        // the keeping back.
        for (int i = 0; i < 3; ++i) {
            send(false, Qt::Key_X, true);
            send(true, Qt::Key_X, true);
        }
        EXPECT_TRUE(keys.keepingKeysBack());
        // Y was not held for the capture, so it types.
        send(true, Qt::Key_Y, false);
        send(false, Qt::Key_Y, false);
        EXPECT_EQ(w.text(), "y") << "only the key held for the capture is kept back";
        // The real release of X ends the keeping back, so the next press of X types.
        send(false, Qt::Key_X, false);
        EXPECT_FALSE(keys.keepingKeysBack());
        send(true, Qt::Key_X, false);
        EXPECT_EQ(w.text(), "yx");
        send(false, Qt::Key_X, false);

        // A release that went elsewhere: the next fresh press acts.
        keys.beginCapture(&owner);
        // X is held when this capture ends and is then pressed again with no release between; that
        // fresh, non-repeat press types, as the check below shows.
        send(true, Qt::Key_X, false);
        keys.endCapture();
        send(true, Qt::Key_X, false);
        EXPECT_EQ(w.text(), "yxx");
        send(false, Qt::Key_X, false);

        // This capture is still on when owner is destroyed at the end of the block.
        keys.beginCapture(&owner);
    }
    EXPECT_FALSE(keys.capturing()) << "the capture ends with its owner";
    // With the capture over, Y types again.
    send(true, Qt::Key_Y, false);
    EXPECT_EQ(w.text(), "yxxy");
}
