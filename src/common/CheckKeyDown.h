#pragma once
// Key state and key names, by Mac virtual key codes (the codes stored in key assignments).

#include <QString>
#include <cstdint>

namespace CheckKeyDown {

// Whether the key with that code (0..127) is held now.
bool gCheckKeyDown(int32_t code);
// The KeyComboCode held now: the one ordinary key held plus the weights of the modifiers held
// (Command 512, Control 1024, Option 2048, Shift 4096); -1 unless exactly one ordinary key is
// held. Caps Lock and Fn are ignored.
int32_t gGetKeyCode();
// The key's name, or "" for a code without one.
QString gGetKeyName(int32_t code);

} // namespace CheckKeyDown
