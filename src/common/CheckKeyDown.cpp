/*
 * Reads which keys are held through fw::KeyState, folds them into one key-combination code, and
 * gives a display name for a key code.
 */
#include "common/CheckKeyDown.h"

#include "fw/KeyMap.h"

#include <array>

namespace CheckKeyDown {

bool gCheckKeyDown(int32_t code)
{
    // install runs before every query, so the state is in place before it is read.
    fw::KeyState::install();
    return fw::KeyState::instance().isDown(code);
}

int32_t gGetKeyCode()
{
    int32_t sum = 0;
    int ordinary = 0;
    // Codes 0 to 126 are polled: four codes add the flags 512, 1024, 2048 and 4096, two add
    // nothing, and every other held code adds itself and counts as ordinary. With codes 0x00 and
    // 0x37 held, sum is 0 + 512 = 512 and ordinary is 1.
    for (int32_t k = 0; k <= 126; ++k) {
        if (!gCheckKeyDown(k))
            continue;
        switch (k) {
        case 0x37: sum += 512; break;
        case 0x3B: sum += 1024; break;
        case 0x3A: sum += 2048; break;
        case 0x38: sum += 4096; break;
        case 0x39:
        case 0x3F: break;
        default:
            sum += k;
            ++ordinary;
        }
    }
    // Exactly one ordinary key must be held: none, as with only flag keys down, or two or more
    // give -1.
    return ordinary == 1 ? sum : -1;
}

QString gGetKeyName(int32_t code)
{
    // Built once on the first call; a code missing from the table keeps an empty name.
    static const std::array<QString, 128> names = [] {
        std::array<QString, 128> n;
        const std::pair<int, const char *> table[] = {
            {0x00, "A"}, {0x01, "S"}, {0x02, "D"}, {0x03, "F"}, {0x04, "H"}, {0x05, "G"},
            {0x06, "Z"}, {0x07, "X"}, {0x08, "C"}, {0x09, "V"}, {0x0B, "B"}, {0x0C, "Q"},
            {0x0D, "W"}, {0x0E, "E"}, {0x0F, "R"}, {0x10, "Y"}, {0x11, "T"}, {0x12, "1"},
            {0x13, "2"}, {0x14, "3"}, {0x15, "4"}, {0x16, "6"}, {0x17, "5"}, {0x18, "^"},
            {0x19, "9"}, {0x1A, "7"}, {0x1B, "-"}, {0x1C, "8"}, {0x1D, "0"}, {0x1E, "["},
            {0x1F, "O"}, {0x20, "U"}, {0x21, "@"}, {0x22, "I"}, {0x23, "P"}, {0x24, "Return"},
            {0x25, "L"}, {0x26, "J"}, {0x27, ":"}, {0x28, "K"}, {0x29, ";"}, {0x2A, "]"},
            {0x2B, ","}, {0x2C, "/"}, {0x2D, "N"}, {0x2E, "M"}, {0x2F, "."}, {0x30, "Tab"},
            {0x31, "Space"}, {0x33, "Delete"}, {0x35, "Esc"}, {0x39, "Caps"},
            {0x41, ".(TenKey)"}, {0x43, "*(TenKey)"}, {0x45, "+(TenKey)"},
            {0x47, "Clear(TenKey)"}, {0x4B, "/(TenKey)"}, {0x4C, "Enter(TenKey)"},
            {0x4E, "-(TenKey)"}, {0x51, "=(TenKey)"}, {0x52, "0(TenKey)"}, {0x53, "1(TenKey)"},
            {0x54, "2(TenKey)"}, {0x55, "3(TenKey)"}, {0x56, "4(TenKey)"}, {0x57, "5(TenKey)"},
            {0x58, "6(TenKey)"}, {0x59, "7(TenKey)"}, {0x5B, "8(TenKey)"}, {0x5C, "9(TenKey)"},
            {0x5D, "\\"}, {0x5E, "_"}, {0x5F, ",(TenKey)"}, {0x60, "F5"}, {0x61, "F6"},
            {0x62, "F7"}, {0x63, "F3"}, {0x64, "F8"}, {0x65, "F9"}, {0x66, "英数"},
            {0x67, "F11"}, {0x68, "かな"}, {0x69, "F13"}, {0x6B, "F14"}, {0x6D, "F10"},
            {0x6F, "F12"}, {0x71, "F15"}, {0x72, "Help"}, {0x73, "Home"}, {0x74, "Page up"},
            {0x75, "Del"}, {0x76, "F4"}, {0x77, "End"}, {0x78, "F2"}, {0x79, "Page down"},
            {0x7A, "F1"}, {0x7B, "←"}, {0x7C, "→"}, {0x7D, "↓"}, {0x7E, "↑"},
        };
        for (const auto &[code, name] : table)
            n[static_cast<size_t>(code)] = QString::fromUtf8(name);
        return n;
    }();
    // A code outside 0 to 127 gives an empty name instead of indexing past the array.
    if (code < 0 || code > 127)
        return QString();
    return names[static_cast<size_t>(code)];
}

} // namespace CheckKeyDown
