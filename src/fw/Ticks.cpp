#include "fw/Ticks.h"

#include <QApplication>
#include <QStyleHints>
#include <chrono>

namespace fw {
namespace {
std::function<int64_t()> &source()
{
    static std::function<int64_t()> s;
    return s;
}
} // namespace

int64_t Ticks()
{
    if (auto &s = source())
        return s();
    using namespace std::chrono;
    // Microseconds keep the product far from overflow for any uptime (nanoseconds × 60 would
    // overflow after a few years).
    const auto us = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    return us * 60 / 1000000;
}

void setTickSource(std::function<int64_t()> s) { source() = std::move(s); }

int64_t DoubleClickTicks()
{
    int ms = 400;
    if (qApp)
        ms = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    return (int64_t(ms) * 60 + 999) / 1000;
}

ManualTicks::ManualTicks()
{
    setTickSource([this] { return now; });
}
ManualTicks::~ManualTicks() { setTickSource(nullptr); }

} // namespace fw
