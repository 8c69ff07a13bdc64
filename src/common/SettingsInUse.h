#pragma once
// The sizes of the application's settings tables: preferences, palette and key table.

#include "common/AppSettings.h"

namespace Globals {

inline constexpr int kPrefCount = AppSettings::kPrefCount;   // preference slots 0..50
inline constexpr int kPrefSCount = AppSettings::kPrefSCount; // string preference slots 0..20
inline constexpr int kClrCount = AppSettings::kClrCount;     // palette 0..20
inline constexpr int kKeyCount = AppSettings::kKeyCount;     // key table 0..10

} // namespace Globals
