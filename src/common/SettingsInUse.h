#pragma once
// The application's settings in use: preferences, palette and key table.

#include "common/AppSettings.h"

namespace Globals {

inline constexpr int kPrefCount = AppSettings::kPrefCount;   // preference slots 0..50
inline constexpr int kPrefSCount = AppSettings::kPrefSCount; // string preference slots 0..20
inline constexpr int kClrCount = AppSettings::kClrCount;     // palette 0..20
inline constexpr int kKeyCount = AppSettings::kKeyCount;     // key table 0..10

// The application object installs the settings it owns; while none is installed, a settings
// object of this module answers. gUseSettings(nullptr) goes back to that one.
AppSettings &gSettings();
void gUseSettings(AppSettings *settings);

} // namespace Globals
