#include "fw/Memory.h"

#include "fw/MessageDialog.h"

#include <QDialog>
#include <QFile>
#include <QTimer>

#include <cstdlib> // defines __GLIBC__ where the C library is glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <algorithm>
#include <atomic>
#include <chrono>
#include <dirent.h>
#include <sys/mman.h>
#include <thread>

// The allocator's entries are the program's own (at the end of this file), where a thread's
// failed allocation waits for memory, except under a sanitizer, which brings its own.
#if defined(__SANITIZE_ADDRESS__)
#define QUELMO_OWN_ALLOCATOR_ENTRIES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUELMO_OWN_ALLOCATOR_ENTRIES 0
#endif
#endif
#if !defined(QUELMO_OWN_ALLOCATOR_ENTRIES) && defined(__GLIBC__)
#define QUELMO_OWN_ALLOCATOR_ENTRIES 1
#endif
#ifndef QUELMO_OWN_ALLOCATOR_ENTRIES
#define QUELMO_OWN_ALLOCATOR_ENTRIES 0
#endif

namespace fw {

namespace {
std::function<void(QWidget *, const QString &)> &reporter()
{
    static std::function<void(QWidget *, const QString &)> r;
    return r;
}
} // namespace

namespace {
// Mapped straight from the system, not through the allocator, so that giving it back frees its
// address space at once, wherever the allocator's heap stands. Never touched: it is room, not
// pages.
constexpr size_t kReserveBytes = size_t(16) << 20;
std::atomic<void *> g_reserve{nullptr};

void *mapRoom(size_t bytes)
{
    void *p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}
} // namespace

void holdMemoryReserve()
{
    if (g_reserve.load())
        return;
    // Only where the reserve leaves as much room again beside it.
    void *beside = mapRoom(kReserveBytes);
    if (!beside)
        return;
    void *reserve = mapRoom(kReserveBytes);
    ::munmap(beside, kReserveBytes);
    if (!reserve)
        return;
    void *expected = nullptr;
    if (!g_reserve.compare_exchange_strong(expected, reserve))
        ::munmap(reserve, kReserveBytes);
}

void releaseMemoryReserve() noexcept
{
    if (void *reserve = g_reserve.exchange(nullptr))
        ::munmap(reserve, kReserveBytes);
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
bool memoryReserveHeld()
{
    return g_reserve.load() != nullptr;
}
#endif

namespace {
std::thread::id g_mainThread;
std::atomic<int> g_waiting{0};

// How long a thread other than the main one waits for memory, once the reserve is spent, before
// its allocation fails after all.
constexpr auto kLongestWait = std::chrono::seconds(3);

std::atomic<bool> g_keepingOtherThreads{false};

// Read and written on the main thread alone.
int g_commandDepth = 0;
int g_reserveTakers = 0;
DialogRoom *g_dialogRoom = nullptr;

#ifndef QUELMO_WITHOUT_TEST_HOOKS
std::atomic<int> g_mainThreadAllocationsBeforeFailing{-1};

// Whether the test hook fails this allocation instead of the allocator.
[[maybe_unused]] bool failedByTheTest()
{
    int left = g_mainThreadAllocationsBeforeFailing.load(std::memory_order_relaxed);
    if (left < 0 || std::this_thread::get_id() != g_mainThread || !g_reserve.load())
        return false;
    if (left == 0)
        return true;
    g_mainThreadAllocationsBeforeFailing.store(left - 1, std::memory_order_relaxed);
    return false;
}
#else
[[maybe_unused]] constexpr bool failedByTheTest()
{
    return false;
}
#endif

// Whether a failed allocation of the main thread is Qt's (outside any command, or inside a
// dialog a command shows) or a save's, to be tried again in the reserve's room.
bool mainThreadDrawsOnReserve()
{
    return g_reserveTakers > 0 || g_commandDepth == 0;
}

void onAllocationFailed()
{
    const bool mainThread = std::this_thread::get_id() == g_mainThread;
    if (mainThread && !QUELMO_OWN_ALLOCATOR_ENTRIES && mainThreadDrawsOnReserve() && g_reserve.load()) {
        releaseMemoryReserve();
        return; // operator new tries again
    }
    if (mainThread || QUELMO_OWN_ALLOCATOR_ENTRIES)
        throw std::bad_alloc();
    if (g_reserve.load()) {
        releaseMemoryReserve();
        return; // operator new tries again
    }
    // No reserve left. A shortage is most often the main thread's command at its peak, which
    // stops there and lets go of what it built: this thread waits for that, trying again every
    // few milliseconds, instead of ending the program. operator new calls this once a try, so a
    // call soon after the last one is the same allocation still waiting.
    using Clock = std::chrono::steady_clock;
    thread_local Clock::time_point since, last;
    const Clock::time_point now = Clock::now();
    if (now - last > std::chrono::seconds(1))
        since = now;
    if (now - since >= kLongestWait) {
        last = {};
        throw std::bad_alloc();
    }
    g_waiting.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    g_waiting.fetch_sub(1);
    last = Clock::now();
}
} // namespace

#ifndef QUELMO_WITHOUT_TEST_HOOKS
int threadsWaitingForMemory()
{
    return g_waiting.load();
}

void testing::failMainThreadAllocationsFrom(int passing)
{
    g_mainThreadAllocationsBeforeFailing.store(passing < 0 ? -1 : passing);
}
#endif

void keepOtherThreadsThroughAShortage()
{
    g_mainThread = std::this_thread::get_id();
    std::set_new_handler(onAllocationFailed);
    g_keepingOtherThreads.store(true);
}

CommandWork::CommandWork() noexcept
{
    ++g_commandDepth;
}

CommandWork::~CommandWork()
{
    --g_commandDepth;
}

TakesTheReserve::TakesTheReserve() noexcept
{
    ++g_reserveTakers;
}

TakesTheReserve::~TakesTheReserve()
{
    --g_reserveTakers;
}

DialogRoom::DialogRoom(qint64 needed)
{
    // Qt builds the dialog in the room asked for, with the reserve behind it where it is held
    // (after a shortage gave it back, what the shortage's command let go of is the room there is).
    holdMemoryReserve();
    if (const size_t room = size_t(std::max<qint64>(needed, 0)); room > 0) {
        void *probe = mapRoom(room);
        if (!probe)
            throw std::bad_alloc();
        ::munmap(probe, room);
    }
    outer_ = g_dialogRoom;
    g_dialogRoom = this;
    ++g_reserveTakers;
}

DialogRoom::~DialogRoom()
{
    --g_reserveTakers;
    g_dialogRoom = outer_;
}

void DialogRoom::watch(QDialog *dialog)
{
    dialog_ = dialog;
}

void DialogRoom::throwIfShort() const
{
    if (short_)
        throw std::bad_alloc();
}

bool DialogRoom::takeDroppedEvent()
{
    DialogRoom *room = g_dialogRoom;
    if (!room)
        return false;
    room->short_ = true;
    // Closed once the event loop is back, not from inside the event Qt left half-done; where
    // even the timer finds no memory, at once.
    if (QDialog *d = room->dialog_) {
        if (runsOutOfMemory([d] { QTimer::singleShot(0, d, &QDialog::reject); }))
            d->reject();
    }
    return true;
}

qint64 chooserRoom(qint64 entries)
{
    // Measured with Qt's own chooser: 1.3 MB of heap to draw it on an empty folder, and for each
    // entry listed its node, its file information and the texts of its columns, 1.1 KB (33 MB
    // for 30 000 files). The reserve stands behind what that leaves out.
    // Qt lists the folder on a thread of its own, which starts as the chooser is built: a thread
    // that cannot start leaves the chooser empty without a word, so its stack is part of the room.
    constexpr qint64 kEmpty = qint64(2) << 20;
    constexpr qint64 kPerEntry = 1152;
    return kEmpty + kThreadRoom + entries * kPerEntry;
}

qint64 countEntries(const QString &folder, qint64 limit)
{
    DIR *d = ::opendir(QFile::encodeName(folder).constData());
    if (!d)
        return 0;
    qint64 n = 0;
    while (n < limit && ::readdir(d))
        ++n;
    ::closedir(d);
    return n;
}

void allocateEveryThreadFromOneArena()
{
#ifdef __GLIBC__
    // Called before any thread: the bound is read when the allocator first looks for an arena
    // for a thread other than the main one. Threads share the one arena's lock, which costs
    // little here: each keeps a cache of its own small blocks, and the program's threads that
    // allocate much (reading, writing) move large pieces.
    mallopt(M_ARENA_MAX, 1);
#endif
}

void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

QString memoryShortageMessage()
{
    return QStringLiteral("メモリが足りません。");
}

namespace {
std::function<bool()> &keptShortageCheck()
{
    static std::function<bool()> check;
    return check;
}
} // namespace

void setKeptShortageCheck(std::function<bool()> check)
{
    keptShortageCheck() = std::move(check);
}

void throwKeptShortage()
{
    if (const auto &check = keptShortageCheck(); check && check())
        throw std::bad_alloc();
}

void setMemoryShortageReporter(std::function<void(QWidget *, const QString &)> r)
{
    reporter() = std::move(r);
}

void reportMemoryShortage(QWidget *owner, const QString &explanation)
{
    // The message needs memory too; where even that is lacking, the command has still stopped
    // and the program goes on, with a beep for a word.
    if (!runsOutOfMemory([&] {
            if (const auto &r = reporter()) {
                r(owner, explanation);
                return;
            }
            MessageDialog d;
            d.setIcon(MessageDialog::Caution);
            d.setMessage(memoryShortageMessage());
            d.setExplanation(explanation);
            if (owner)
                d.ShowModalWithin(owner);
            else
                d.ShowModal();
        }))
        return;
    Beep();
}

} // namespace fw

// Qt's containers (a file chooser's list of names on Qt's lister thread, an X event on the
// connection's) allocate with malloc, whose failure no new handler sees: Qt throws there, on a
// thread with nothing above it to catch, and the program ends. So the allocator's entries for
// the program and every library it loads are these, which keep to the same rule as operator new:
// a thread other than the main one that finds no memory takes the reserve's room, or waits a few
// seconds for memory to come free, before its allocation fails. The main thread's take the
// reserve's room where they are Qt's (mainThreadDrawsOnReserve), and fail at once where they are
// a command's, which stops there.
#if QUELMO_OWN_ALLOCATOR_ENTRIES
namespace fw {
namespace {
template <class Attempt>
void *tryUntilThereIsRoom(Attempt attempt)
{
    void *p = failedByTheTest() ? nullptr : attempt();
    if (p || !g_keepingOtherThreads.load(std::memory_order_relaxed))
        return p;
    if (std::this_thread::get_id() == g_mainThread) {
        // Qt's own work takes the reserve's room; a command's fails at once, and stops.
        if (!mainThreadDrawsOnReserve() || !g_reserve.load())
            return p;
        releaseMemoryReserve();
        return attempt();
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point giveUpAt = Clock::now() + kLongestWait;
    while (!(p = attempt())) {
        if (g_reserve.load()) {
            releaseMemoryReserve();
            continue;
        }
        if (Clock::now() >= giveUpAt)
            break;
        g_waiting.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        g_waiting.fetch_sub(1);
    }
    return p;
}
} // namespace
} // namespace fw

extern "C" {
// The C library's allocator itself, under the names it keeps for those who wrap it.
void *__libc_malloc(size_t size) noexcept;
void *__libc_calloc(size_t count, size_t size) noexcept;
void *__libc_realloc(void *p, size_t size) noexcept;

void *malloc(size_t size) noexcept
{
    return fw::tryUntilThereIsRoom([size] { return __libc_malloc(size); });
}

void *calloc(size_t count, size_t size) noexcept
{
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes))
        return __libc_calloc(count, size); // no memory could ever hold it
    return fw::tryUntilThereIsRoom([count, size] { return __libc_calloc(count, size); });
}

void *realloc(void *p, size_t size) noexcept
{
    if (size == 0)
        return __libc_realloc(p, size); // frees p: nothing to wait for
    // A failed try leaves p as it was, to be tried again.
    return fw::tryUntilThereIsRoom([p, size] { return __libc_realloc(p, size); });
}
}
#endif
