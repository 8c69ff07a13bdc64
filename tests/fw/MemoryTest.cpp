#include "fw/Memory.h"
#include "support/AddressSpace.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <dirent.h>
#include <gtest/gtest.h>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

using testsupport::capAddressSpace;
using testsupport::liftCap;

// The application holds its reserve from the start; the first shortage caught gives it back, for
// whatever comes next, and it is taken again once there is room.
TEST(Memory, AShortageCaughtGivesBackTheReserveTakenAgainLater)
{
    fw::holdMemoryReserve();
    ASSERT_TRUE(fw::memoryReserveHeld());
    for (const auto &shortage : std::initializer_list<std::function<void()>>{
             [] { throw std::bad_alloc(); }, [] { throw std::length_error("too long"); }}) {
        EXPECT_TRUE(fw::runsOutOfMemory(shortage));
        EXPECT_FALSE(fw::memoryReserveHeld());
        fw::holdMemoryReserve();
        EXPECT_TRUE(fw::memoryReserveHeld());
    }
    EXPECT_FALSE(fw::runsOutOfMemory([] {}));
    EXPECT_TRUE(fw::memoryReserveHeld());
}

// Where the room is short, taking the reserve again would take the last of it: it waits until
// there is room for it and as much again.
TEST(Memory, TheReserveWaitsForRoomForTwiceItself)
{
#ifdef QUELMO_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer cannot run under an address-space cap (RLIMIT_AS)";
#endif
    fw::releaseMemoryReserve();
    capAddressSpace(qint64(24) << 20);
    fw::holdMemoryReserve();
    const bool heldInTheShortRoom = fw::memoryReserveHeld();
    liftCap();
    EXPECT_FALSE(heldInTheShortRoom);
    fw::holdMemoryReserve();
    EXPECT_TRUE(fw::memoryReserveHeld());
}

// A thread with no command above it (one of Qt's, a reader, a writer) that finds no memory takes
// the reserve's room instead of ending the program; the main thread's shortage still stops its
// command.
TEST(Memory, AnotherThreadsShortageTakesTheReserveInsteadOfEndingTheProgram)
{
#ifdef QUELMO_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer cannot run under an address-space cap (RLIMIT_AS)";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            fw::holdMemoryReserve();
            fw::keepOtherThreadsThroughAShortage();
            std::atomic<int> step{0};
            bool got = false;
            // Started before the cap: its own stack is not what runs short.
            std::thread other([&] {
                while (step.load() == 0)
                    std::this_thread::yield();
                got = std::make_unique<char[]>(size_t(8) << 20) != nullptr;
                step = 2;
            });
            capAddressSpace(qint64(2) << 20);
            bool mainStopped = false;
            try {
                const fw::CommandWork command;
                auto onMain = std::make_unique<char[]>(size_t(8) << 20);
            } catch (const std::bad_alloc &) {
                mainStopped = true;
            }
            const bool keptForTheThread = fw::memoryReserveHeld();
            step = 1;
            other.join();
            liftCap();
            std::exit(mainStopped && keptForTheThread && got && !fw::memoryReserveHeld() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The same through malloc, as Qt's containers allocate (they throw where it fails, on a thread with
// nothing above it to catch): such a thread takes the reserve's room as well.
TEST(Memory, AnotherThreadsMallocTakesTheReserveToo)
{
#ifdef QUELMO_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer cannot run under an address-space cap (RLIMIT_AS)";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            fw::holdMemoryReserve();
            fw::keepOtherThreadsThroughAShortage();
            std::atomic<bool> capped{false};
            void *got = nullptr;
            std::thread other([&] {
                while (!capped.load())
                    std::this_thread::yield();
                got = std::malloc(size_t(8) << 20);
            });
            capAddressSpace(qint64(2) << 20);
            void *onMain = nullptr;
            {
                const fw::CommandWork command;
                onMain = std::malloc(size_t(8) << 20);
            }
            capped = true;
            other.join();
            liftCap();
            std::exit(!onMain && got && !fw::memoryReserveHeld() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Qt's own work on the main thread (a paint, a dialog a command shows) takes a null from malloc
// for memory it may use: it takes the reserve's room instead of failing, where a command's own
// allocation fails at once and stops the command.
TEST(Memory, QtsWorkOnTheMainThreadTakesTheReserveWhereACommandStops)
{
#ifdef QUELMO_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer cannot run under an address-space cap (RLIMIT_AS)";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            fw::holdMemoryReserve();
            fw::keepOtherThreadsThroughAShortage();
            capAddressSpace(qint64(2) << 20);
            void *command = nullptr;
            {
                const fw::CommandWork own;
                command = std::malloc(size_t(8) << 20);
            }
            const bool keptByTheCommand = fw::memoryReserveHeld();
            void *qt = nullptr;
            {
                const fw::CommandWork own;
                const fw::DialogRoom dialog(0);
                qt = std::malloc(size_t(8) << 20);
            }
            liftCap();
            std::exit(!command && keptByTheCommand && qt && !fw::memoryReserveHeld() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A dialog a command shows is refused where there is not room to list what it shows.
TEST(Memory, ADialogWithoutRoomForWhatItListsIsRefused)
{
#ifdef QUELMO_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer cannot run under an address-space cap (RLIMIT_AS)";
#endif
    fw::holdMemoryReserve();
    capAddressSpace(qint64(8) << 20);
    bool refusedThousands = false, refusedAFew = false;
    try {
        const fw::DialogRoom room(fw::chooserRoom({30000, 30000 * 18}));
    } catch (const std::bad_alloc &) {
        refusedThousands = true;
    }
    try {
        const fw::DialogRoom room(fw::chooserRoom({10, 10 * 18}));
    } catch (const std::bad_alloc &) {
        refusedAFew = true;
    }
    liftCap();
    EXPECT_TRUE(refusedThousands);
    EXPECT_FALSE(refusedAFew);
}

namespace {
// 0 where a folder opened for listing on another thread is refused inside a dialog's room under
// a cap, and only there, and the dialog closed for it; 1 otherwise.
int listingRefusedInsideADialog(const QByteArray &path)
{
    const auto opens = [&path] {
        DIR *d = ::opendir(path.constData());
        if (d)
            ::closedir(d);
        return d != nullptr;
    };
    // The lister is started while there is room for its stack.
    std::atomic<int> asked{0};
    std::atomic<int> answered{0};
    std::atomic<bool> openedWithout{false};
    std::atomic<bool> openedWithin{true};
    std::thread lister([&] {
        for (int turn = 1; turn <= 2; ++turn) {
            while (asked.load() < turn)
                std::this_thread::yield();
            (turn == 1 ? openedWithout : openedWithin).store(opens());
            answered.store(turn);
        }
    });
    const auto listOnTheLister = [&](int turn) {
        asked.store(turn);
        while (answered.load() < turn)
            std::this_thread::yield();
    };
    fw::holdMemoryReserve();
    QDialog dialog;
    dialog.show();
    capAddressSpace(qint64(2) << 20);
    listOnTheLister(1);
    bool onTheMainThread = false;
    bool closed = false;
    bool ranShort = false;
    bool refused = false;
    {
        fw::DialogRoom room(0);
        room.watch(&dialog);
        listOnTheLister(2);
        onTheMainThread = opens();
        closed = QTest::qWaitFor([&] { return !dialog.isVisible(); }, 10000);
        ranShort = room.ranShort();
        refused = room.refusedAListing();
    }
    lister.join();
    liftCap();
    return openedWithout.load() && !openedWithin.load() && onTheMainThread && closed && ranShort && refused ? 0 : 1;
}
} // namespace

// A chooser lists each folder it moves to on a thread of its own. While a dialog is up, a folder
// opened for listing on such a thread without the room its listing takes beside the reserve is not
// opened (it lists empty) and the dialog closes, its command to be told of the shortage; without
// a dialog, or on the main thread, the folder opens as ever.
TEST(Memory, AFolderListedForADialogWithoutRoomIsNotListedAndTheDialogCloses)
{
#ifdef QUELMO_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer cannot run under an address-space cap (RLIMIT_AS)";
#endif
    QTemporaryDir crowded;
    ASSERT_TRUE(crowded.isValid());
    const QString longName(180, QLatin1Char('n'));
    for (int i = 0; i < 2000; ++i) {
        QFile f(crowded.filePath(longName + QString::number(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_GT(fw::listingRoom(fw::measureFolder(crowded.path(), 10000)), qint64(4) << 20);
    const QByteArray path = QFile::encodeName(crowded.path());
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(listingRefusedInsideADialog(path)), ::testing::ExitedWithCode(0), "");
}

// The room a chooser is given holds the thread Qt lists the folder on: where the room is there,
// the thread starts (a thread that cannot start would leave the chooser empty without a word).
TEST(Memory, AChoosersRoomHoldsTheThreadItListsOn)
{
#ifdef QUELMO_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer cannot run under an address-space cap (RLIMIT_AS)";
#endif
    fw::holdMemoryReserve();
    const qint64 room = fw::chooserRoom({});
    capAddressSpace(room);
    bool given = false, started = false;
    try {
        const fw::DialogRoom dialog(room);
        given = true;
        std::thread lister([] {});
        started = true;
        lister.join();
    } catch (const std::bad_alloc &) {
    } catch (const std::system_error &) {
    }
    liftCap();
    EXPECT_TRUE(!given || started);
}

// Bytes allocated for real: the compiler may not leave out an allocation whose address is kept.
namespace {
char *volatile g_lastTaken;
std::unique_ptr<char[]> taken(size_t bytes)
{
    std::unique_ptr<char[]> p(new char[bytes]);
    g_lastTaken = p.get();
    return p;
}
} // namespace

// With the reserve spent, such a thread waits for memory instead of ending the program: the main
// thread letting go of what it held (its command stopped) lets the thread's allocation through.
// Memory that never comes back fails the allocation after a few seconds, where the thread can
// catch it.
TEST(Memory, AnotherThreadsShortageWithTheReserveSpentWaitsForMemoryToComeBack)
{
#ifdef QUELMO_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer cannot run under an address-space cap (RLIMIT_AS)";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            fw::releaseMemoryReserve();
            fw::keepOtherThreadsThroughAShortage();
            std::atomic<int> step{0};
            bool got = false;
            bool failedForGood = false;
            std::thread other([&] {
                while (step.load() == 0)
                    std::this_thread::yield();
                got = taken(size_t(8) << 20) != nullptr;
                try {
                    taken(size_t(64) << 20);
                } catch (const std::bad_alloc &) {
                    failedForGood = true;
                }
            });
            capAddressSpace(qint64(12) << 20);
            auto held = taken(size_t(8) << 20);
            step = 1;
            while (fw::threadsWaitingForMemory() == 0)
                std::this_thread::yield();
            held.reset();
            other.join();
            liftCap();
            std::exit(got && failedForGood ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A thread started once the room is short (the file chooser's lister) allocates thousands of
// small blocks, as Qt's containers do with malloc, in the room they take: not a page of address
// space for each, which would use up the room after a few hundred.
TEST(Memory, AThreadStartedInAShortageAllocatesSmallBlocksInTheirOwnRoom)
{
#ifdef QUELMO_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer cannot run under an address-space cap (RLIMIT_AS)";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The tests' main set the allocator up as main does.
            constexpr int kBlocks = 10000;
            capAddressSpace(qint64(8) << 20); // the thread's stack and a little more
            int got = 0;
            std::thread late([&] {
                std::vector<void *> blocks;
                blocks.reserve(kBlocks);
                for (int i = 0; i < kBlocks; ++i) {
                    void *p = std::malloc(48);
                    if (!p)
                        break;
                    blocks.push_back(p);
                }
                got = int(blocks.size());
                for (void *p : blocks)
                    std::free(p);
            });
            late.join();
            liftCap();
            std::exit(got == kBlocks ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A shortage kept where it could not be thrown (a destructor) stops the work it happened in as
// one thrown there does, once: the check forgets it with the answer.
TEST(Memory, AShortageKeptInsteadOfThrownStopsItsWorkOnce)
{
    bool kept = false;
    fw::setKeptShortageCheck([&] { return std::exchange(kept, false); });
    EXPECT_FALSE(fw::runsOutOfMemory([&] { fw::throwKeptShortage(); }));
    EXPECT_TRUE(fw::runsOutOfMemory([&] {
        kept = true;
        fw::throwKeptShortage();
    }));
    EXPECT_FALSE(fw::runsOutOfMemory([&] { fw::throwKeptShortage(); }));
    fw::setKeptShortageCheck(nullptr);
    fw::holdMemoryReserve();
}
