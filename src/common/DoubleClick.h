#pragma once
// Tells a second click from a first one: a click counts as the second of a double click when it
// comes within the double-click interval of the last click tested, and the mouse went up less
// than 6 pixels from where it went down.

#include <cstdint>
#include <optional>

class DoubleClick {
public:
    // Tests a click that went down at (downX, downY) and up at (upX, upY), now; every click
    // tested starts the interval again, whatever the answer.
    bool isSecondClick(int32_t upX, int32_t upY, int32_t downX, int32_t downY);
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // The ticks of the last click tested; none before the first.
    std::optional<int64_t> lastClickTicks() const { return lastClickTicks_; }
#endif

private:
    std::optional<int64_t> lastClickTicks_;
};
