/*
 * Checks that Qt key values with their modifiers, and XKB scan codes, map to Mac key codes, and
 * that a key press folds into one combo code: the key's code plus modifier bits.
 */
#include "fw/KeyMap.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace fw;

// The keypad modifier picks the keypad code (Key_1 gives 0x12, with it 0x53) but Shift does not:
// Key_Exclam with Shift gives 0x12 like Key_1, and Backtab gives Tab's 0x30.
TEST(KeyMap, QtKeysToMacCodes)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        // -1 where the key has no Mac code.
        int mac;
    } cases[] = {
        {Qt::Key_A, {}, 0x00},           {Qt::Key_K, {}, 0x28},         {Qt::Key_Return, {}, 0x24},
        {Qt::Key_Enter, Qt::KeypadModifier, 0x4C}, {Qt::Key_Tab, {}, 0x30}, {Qt::Key_Backtab, Qt::ShiftModifier, 0x30},
        {Qt::Key_Home, {}, 0x73},        {Qt::Key_End, {}, 0x77},       {Qt::Key_Left, {}, 0x7B},
        {Qt::Key_Up, {}, 0x7E},          {Qt::Key_Backspace, {}, 0x33}, {Qt::Key_Delete, {}, 0x75},
        {Qt::Key_Escape, {}, 0x35},      {Qt::Key_F1, {}, 0x7A},        {Qt::Key_F12, {}, 0x6F},
        {Qt::Key_1, {}, 0x12},           {Qt::Key_1, Qt::KeypadModifier, 0x53},
        {Qt::Key_Plus, Qt::KeypadModifier, 0x45}, {Qt::Key_Exclam, Qt::ShiftModifier, 0x12},
        {Qt::Key_Shift, {}, 0x38},       {Qt::Key_Control, {}, 0x3B},   {Qt::Key_Alt, {}, 0x3A},
        {Qt::Key_Meta, {}, 0x37},        {Qt::Key_CapsLock, {}, 0x39},  {Qt::Key_unknown, {}, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(macKeyFromQtKey(c.key, c.mods), c.mac) << std::hex << c.key;
    // A lowercase character value maps as its uppercase Qt key does.
    EXPECT_EQ(macKeyFromQtKey('a', {}), 0x00);
}

TEST(KeyMap, ScanCodesByPosition)
{
    // XKB key codes are evdev codes + 8.
    EXPECT_EQ(macKeyFromScanCode(30 + 8), 0x00);  // A
    EXPECT_EQ(macKeyFromScanCode(102 + 8), 0x73); // Home
    EXPECT_EQ(macKeyFromScanCode(28 + 8), 0x24);  // Enter
    EXPECT_EQ(macKeyFromScanCode(96 + 8), 0x4C);  // keypad Enter
    EXPECT_EQ(macKeyFromScanCode(54 + 8), 0x38);  // right Shift counts as Shift
    EXPECT_EQ(macKeyFromScanCode(89 + 8), 0x5E);  // the JIS "ろ" key
    // Code 3 lies below the evdev offset and 0x7FFF past every key; neither maps.
    EXPECT_EQ(macKeyFromScanCode(3), -1);
    EXPECT_EQ(macKeyFromScanCode(0x7FFF), -1);
}

TEST(KeyMap, ComboCodes)
{
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier | Qt::AltModifier);
    // Home is 0x73 = 115, and Control with Alt adds 3072, giving 3187.
    EXPECT_EQ(keyComboCode(&home), 3187);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    // Backtab counts as Tab (0x30 = 48), plus 4096 for Shift.
    EXPECT_EQ(keyComboCode(&tab), 4144);
    QKeyEvent cmd(QEvent::KeyPress, Qt::Key_C, Qt::MetaModifier);
    EXPECT_EQ(keyComboCode(&cmd), 512 + 8);
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    // A modifier key pressed alone makes no combo.
    EXPECT_EQ(keyComboCode(&shift), -1);
    EXPECT_EQ(comboModifiers(Qt::ShiftModifier | Qt::MetaModifier), 4096 + 512);
}
