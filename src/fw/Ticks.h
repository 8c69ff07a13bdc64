#pragma once
// The clock in ticks of 1/60 s, from a monotonic clock; tests can set it.
#include <cstdint>
#include <functional>

namespace fw {

int64_t Ticks();
// Tests: replace the clock (nullptr restores the real one).
void setTickSource(std::function<int64_t()> source);
// The double-click interval in ticks (the desktop's setting).
int64_t DoubleClickTicks();

// A settable clock for tests.
struct ManualTicks {
    int64_t now = 1000;
    ManualTicks();
    ~ManualTicks();
    void advance(int64_t t) { now += t; }
};

} // namespace fw
