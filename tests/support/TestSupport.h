#pragma once
// Small helpers shared by the tests.
#include "support/Printers.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

namespace testsupport {

// Renders a widget into an image, as it would show on screen.
QImage grab(QWidget *w);
// Pumps the event loop until cond() holds or the time runs out; returns cond().
bool waitFor(const std::function<bool()> &cond, int ms = 5000);
// The fixture folder tests/data.
QString dataPath(const QString &name);
// Built with AddressSanitizer: freed memory is held in its quarantine, so a process's memory
// figures say nothing of the program's own, and tests of them skip.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
// Queues the person who presses キャンセル in the next progress window, the window shown at
// once (a long task's window otherwise waits). The returned guard puts the usual wait back.
struct CancelNextProgress {
    CancelNextProgress();
    ~CancelNextProgress();
    CancelNextProgress(const CancelNextProgress &) = delete;
    CancelNextProgress &operator=(const CancelNextProgress &) = delete;
};
// Where a program a test reads its results with (pdftotext, pdftoppm) is not installed, the test
// skips, or fails where the run promised the tools (QUELMO_REQUIRE_TOOLS, which tools/test sets:
// the bootstrap installs them).
bool toolMissing(const char *program);
bool toolsRequired();
#define QUELMO_NEEDS_TOOL(program)                                                      \
    do {                                                                                \
        if (testsupport::toolMissing(program)) {                                        \
            if (testsupport::toolsRequired())                                           \
                FAIL() << program << " is not installed (QUELMO_REQUIRE_TOOLS is set)"; \
            GTEST_SKIP() << program << " is not installed";                             \
        }                                                                               \
    } while (false)
// Whether the test runs on a real X server (the xcb platform); tests that need one skip elsewhere.
bool onRealX11();

// The process's own memory, in bytes: what the allocator has handed out and not had back (0
// where the allocator does not tell, as under a sanitizer), what is resident now, and the most
// that was resident since the last resetPeakResident().
qint64 heapInUse();
qint64 residentNow();
qint64 peakResident();
void resetPeakResident();

} // namespace testsupport
