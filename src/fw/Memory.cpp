#include "fw/Memory.h"

#include "fw/MessageDialog.h"

#include <QCoreApplication>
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
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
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
quint64 g_roomsMade = 0;

// The number of the innermost DialogRoom while one lasts (0: none), for the threads that list
// folders for its dialog.
std::atomic<quint64> g_listingRoom{0};
// Whether the reserve was held as that dialog came up: only then does a reserve missing while it
// lists a folder mean that the dialog itself drew on it.
std::atomic<bool> g_listingRoomHadReserve{false};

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

namespace {
// Whether there are `needed` bytes of room beside the reserve where it is held (after a shortage
// gave it back, what the shortage's work let go of is the room there is). Any thread.
bool roomBesideTheReserve(qint64 needed)
{
    holdMemoryReserve();
    const size_t room = size_t(std::max<qint64>(needed, 0));
    if (room == 0)
        return true;
    void *probe = mapRoom(room);
    if (!probe)
        return false;
    ::munmap(probe, room);
    return true;
}
} // namespace

DialogRoom::DialogRoom(qint64 needed)
{
    // Qt builds the dialog in the room asked for, with the reserve behind it.
    if (!roomBesideTheReserve(needed))
        throw std::bad_alloc();
    outer_ = g_dialogRoom;
    g_dialogRoom = this;
    id_ = ++g_roomsMade;
    reserveHeld_ = g_reserve.load() != nullptr;
    g_listingRoomHadReserve.store(reserveHeld_);
    g_listingRoom.store(id_);
    ++g_reserveTakers;
}

DialogRoom::~DialogRoom()
{
    --g_reserveTakers;
    g_dialogRoom = outer_;
    g_listingRoomHadReserve.store(outer_ && outer_->reserveHeld_);
    g_listingRoom.store(outer_ ? outer_->id_ : 0);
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

void DialogRoom::closeShort()
{
    short_ = true;
    // Closed once the event loop is back, not from inside an event Qt may have left half-done;
    // where even the timer finds no memory, at once.
    if (QDialog *d = dialog_) {
        if (runsOutOfMemory([d] { QTimer::singleShot(0, d, &QDialog::reject); }))
            d->reject();
    }
}

bool DialogRoom::takeDroppedEvent()
{
    DialogRoom *room = g_dialogRoom;
    if (!room)
        return false;
    room->closeShort();
    return true;
}

void DialogRoom::takeRefusedListing(quint64 room)
{
    for (DialogRoom *r = g_dialogRoom; r; r = r->outer_) {
        if (r->id_ == room) {
            r->refusedListing_ = true;
            r->closeShort();
            return;
        }
    }
}

qint64 listingRoom(const FolderSize &size)
{
    // Measured with Qt's own chooser, for each entry listed (its node, its file information, the
    // texts of its columns and of the completion offered as a path is typed): 1.2 KB with names
    // of 18 bytes, 2.2 KB with names of 180, 2.7 KB with names of 231 (and 33 MB for 30 000
    // files of 18). The reserve stands behind what that leaves out.
    constexpr qint64 kPerEntry = 1088;
    return size.entries * kPerEntry + size.nameBytes * 13 / 2;
}

qint64 chooserRoom(const FolderSize &size)
{
    // Measured with Qt's own chooser: 1.3 MB of heap to draw it on an empty folder.
    // Qt lists the folder on a thread of its own, which starts as the chooser is built: a thread
    // that cannot start leaves the chooser empty without a word, so its stack is part of the room.
    constexpr qint64 kEmpty = qint64(2) << 20;
    return kEmpty + kThreadRoom + listingRoom(size);
}

namespace {
FolderSize measureOpenFolder(DIR *d, qint64 limit)
{
    FolderSize size;
    while (size.entries < limit) {
        const dirent *e = ::readdir(d);
        if (!e)
            break;
        ++size.entries;
        size.nameBytes += qint64(std::strlen(e->d_name));
    }
    return size;
}
} // namespace

FolderSize measureFolder(const QString &folder, qint64 limit)
{
    DIR *d = ::opendir(QFile::encodeName(folder).constData());
    if (!d)
        return {};
    const FolderSize size = measureOpenFolder(d, limit);
    ::closedir(d);
    return size;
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

// A chooser lists each folder it opens on, or the person moves it to (a path typed, a folder
// double-clicked, back, up, the side bar, the completion of a typed path), on a thread of its
// own, which opens the folder with opendir: there, while one of Qt's dialogs is up (DialogRoom),
// the folder is first measured and listed only where its listing has room beside the reserve.
// Refused, it shows empty, and the dialog closes with the shortage told: listed all the same, it
// would take the reserve and then more, and Qt, which takes a null from malloc for memory it may
// use, ends the program, on the main thread as the listing arrives or as the dialog closes.
namespace fw {
namespace {
// Past this many entries no machine short of memory has the room to list a folder.
constexpr qint64 kMostEntriesListed = 10'000'000;

using OpenFolder = DIR *(*)(const char *);

DIR *openFolderOnItsOwn(const char *path)
{
    const int fd = ::open(path, O_RDONLY | O_NDELAY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR *d = ::fdopendir(fd);
    if (!d) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return d;
}

DIR *systemOpenFolder(const char *path)
{
    static const auto system = reinterpret_cast<OpenFolder>(::dlsym(RTLD_NEXT, "opendir"));
    return system ? system(path) : openFolderOnItsOwn(path);
}

// On the main thread, for the dialog shown in the room numbered `room`.
void tellListingRefused(quint64 room)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    runsOutOfMemory([app, room] {
        QMetaObject::invokeMethod(app, [room] { DialogRoom::takeRefusedListing(room); }, Qt::QueuedConnection);
    });
}

DIR *openFolderWithRoom(const char *path)
{
    DIR *d = systemOpenFolder(path);
    if (!d || !g_keepingOtherThreads.load() || std::this_thread::get_id() == g_mainThread)
        return d;
    const quint64 room = g_listingRoom.load();
    if (room == 0)
        return d;
    const int error = errno;
    // Where the reserve was spent inside the dialog already (Qt drew on it), the listing leaves
    // as much room again: the dialog closes in it. A dialog that came up without the reserve (a
    // shortage before it spent it: the save after it is what the person needs) lists what it has
    // room for.
    qint64 needed = listingRoom(measureOpenFolder(d, kMostEntriesListed));
    holdMemoryReserve();
    if (!g_reserve.load() && g_listingRoomHadReserve.load())
        needed += qint64(kReserveBytes);
    if (roomBesideTheReserve(needed)) {
        ::rewinddir(d);
        errno = error;
        return d;
    }
    ::closedir(d);
    tellListingRefused(room);
    errno = ENOMEM;
    return nullptr;
}
} // namespace
} // namespace fw

extern "C" {
DIR *opendir(const char *path) noexcept
{
    return fw::openFolderWithRoom(path);
}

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
