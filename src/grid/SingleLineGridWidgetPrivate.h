#pragma once
// What the list box's source files share beside its class: the bits of a cell's style byte.

#include <cstdint>

namespace singleline {

inline constexpr uint8_t kCheck = 1, kBold = 2, kItalic = 4, kUnderline = 8;

} // namespace singleline
