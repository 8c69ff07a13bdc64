#pragma once
// Memory the program has freed stays with the allocator until it is asked to give it back: after
// a large document or import has gone (closed, cancelled), it is given back to the system, so that
// the program shrinks again.
//
// Running out of memory ends a command, never the program: the work whose memory grows with its
// input or with the table runs inside whileMemoryLasts, which stops it where an allocation failed
// (std::bad_alloc; std::length_error for a size past what a container can hold), gives back what
// the unwinding freed and tells the user 「メモリが足りません。」. The work itself leaves what it
// changes as it was (it builds aside and swaps, or undoes); other documents are never touched.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <new>
#include <stdexcept>

class QDialog;
class QWidget;

namespace fw {

void returnFreedMemory();

// Room held back for the moment memory runs out: a few megabytes of address space, taken at
// start-up and given back as soon as a shortage is caught, so that what the person does next
// (reading the message, saving every document) has room even where the failed work had taken
// nearly all. Taken again (holdMemoryReserve, after a command that ran to its end) only where
// there is room for it and as much again beside it. Releasing allocates nothing.
void holdMemoryReserve();
void releaseMemoryReserve() noexcept;
#ifndef QUELMO_WITHOUT_TEST_HOOKS
bool memoryReserveHeld();
#endif

// A thread other than the main one (Qt's painting, file-chooser and connection threads, and our
// own readers and writers) has no command above it to stop: an allocation that fails there would
// end the program with every unsaved document. From this call on (made on the main thread), such a
// failure (in operator new, or in malloc, which Qt's containers call) gives the reserve back and
// is tried again in that room; with no reserve left, the thread waits a few seconds for memory to
// come free (the main thread's command stopping lets go of what it built) and only then fails. The
// main thread's failures still stop their command (whileMemoryLasts), which gives the reserve back
// for what comes next; those of Qt's own work on it take the reserve's room first (CommandWork).
void keepOtherThreadsThroughAShortage();
#ifndef QUELMO_WITHOUT_TEST_HOOKS
// The threads waiting for memory that way at this moment.
int threadsWaitingForMemory();
namespace testing {
// From the allocation after `passing` others on, the main thread's allocations fail while the
// reserve is held, as where the reserve is the last room there is; negative: none fails.
void failMainThreadAllocationsFrom(int passing);
} // namespace testing
#endif

// The main thread's failed allocations stop the command they belong to (whileMemoryLasts). Qt's
// own work on that thread (painting, laying out text, building and running its dialogs) has no
// command above it that could stop, and Qt takes a null from malloc for memory it may use: there
// a failed allocation takes the reserve's room and is tried again before it fails. Work of the
// program's own on the main thread (a command) runs as a CommandWork, where failures are the
// command's; a Qt dialog shown from within a command runs as a DialogRoom, where they are Qt's
// again.
class CommandWork {
public:
    CommandWork() noexcept;
    ~CommandWork();
    CommandWork(const CommandWork &) = delete;
    CommandWork &operator=(const CommandWork &) = delete;
};

// Work inside a command that keeps what the person has (a save, whose memory goes by pieces, not
// by the size of the table): what the reserve is held back for. Its failed allocations take the
// reserve's room as Qt's do, before they stop the command.
class TakesTheReserve {
public:
    TakesTheReserve() noexcept;
    ~TakesTheReserve();
    TakesTheReserve(const TakesTheReserve &) = delete;
    TakesTheReserve &operator=(const TakesTheReserve &) = delete;
};

// Around one of Qt's own dialogs (a file chooser, the print dialog) shown by a command. Made
// before the dialog is built, it makes sure there is room to build, show and fill it: `needed`
// bytes, beside the reserve where it is held (the reserve stays the room to close the dialog in,
// and what Qt draws on when memory runs out inside it all the same). Where there is not, it
// throws std::bad_alloc: the command is refused with 「メモリが足りません。」 naming it, and
// nothing of it is done. While it lasts:
// - every folder listed on a thread other than the main one (a chooser lists the folder it opens
//   on, and each one the person moves it to, on a thread of its own) first has its room,
//   listingRoom() beside the reserve; a folder without it is not listed (it shows empty) and the
//   dialog closes;
// - an event that runs out of memory inside the dialog (Application::notify) closes the dialog
//   instead of leaving Qt half-updated;
// and throwIfShort() then stops the command the same way.
class DialogRoom {
public:
    explicit DialogRoom(qint64 needed);
    ~DialogRoom();
    DialogRoom(const DialogRoom &) = delete;
    DialogRoom &operator=(const DialogRoom &) = delete;
    // The dialog closed (rejected) when memory runs short inside it.
    void watch(QDialog *dialog);
    // Whether memory ran short inside the dialog (and closed it).
    bool ranShort() const { return short_; }
    // Whether that was a folder it was not given the room to list.
    bool refusedAListing() const { return refusedListing_; }
    // Throws std::bad_alloc when memory ran short.
    void throwIfShort() const;
    // Called by the application for an event dropped for want of memory: true when a dialog
    // shown this way took it (it closes, and its command tells the user).
    static bool takeDroppedEvent();
    // Called on the main thread for a folder the dialog shown in the room numbered `room` was
    // not given the room to list: when that dialog is still up, it closes.
    static void takeRefusedListing(quint64 room);

private:
    void closeShort();

    DialogRoom *outer_ = nullptr;
    QDialog *dialog_ = nullptr;
    quint64 id_ = 0;
    bool reserveHeld_ = false; // the reserve was held as the dialog came up
    bool short_ = false;
    bool refusedListing_ = false;
};

// The address space a thread takes whole as it starts: its stack (every thread started after the
// application is made gets one of this size) and the guard below it.
inline constexpr qint64 kThreadStackBytes = qint64(2) << 20;
inline constexpr qint64 kThreadRoom = kThreadStackBytes + (qint64(64) << 10);

// What listing a folder costs a chooser: its entries and the bytes of their names.
struct FolderSize {
    qint64 entries = 0;
    qint64 nameBytes = 0;
};
// The room a file chooser takes to list a folder of that size.
qint64 listingRoom(const FolderSize &size);
// The room a file chooser needs to come up on a folder of that size: built and drawn empty, the
// thread it lists the folder on, and the listing.
qint64 chooserRoom(const FolderSize &size);
// The size of a folder, its entries counted up to `limit` without reading more than their names.
FolderSize measureFolder(const QString &folder, qint64 limit);

// Every thread allocates from an arena of the allocator's. By default a thread that finds none
// free has one made, and the making maps a large block of address space, aligned, beside what
// the arenas already hold: a thread started once memory is short (the file chooser's lister, a
// writer) finds that refused, tries again at every allocation and takes a whole page for each
// small one, so that a few thousand file names end the program. And arenas made while there was
// room keep address space reserved that a later failed allocation of the main thread would be
// served from, past the point where its command should have stopped. So every thread allocates
// from the main thread's arena, which grows as the program does. Called first thing in main,
// before any thread starts.
void allocateEveryThreadFromOneArena();

// The message of a command stopped for want of memory, with what was not done under it (may be
// empty); over owner when given.
void reportMemoryShortage(QWidget *owner = nullptr, const QString &explanation = QString());
QString memoryShortageMessage();

// Who tells the user (the application shows its own caution dialog, with its beep); without one
// a plain message dialog does. Null puts the plain one back.
void setMemoryShortageReporter(std::function<void(QWidget *owner, const QString &explanation)> reporter);

// A shortage noticed where it could not be thrown (a destructor: a table telling its views of a
// change as a batch of changes closes) is kept where it happened. The program names the check
// once (true: one was kept since the last call); the runners of commands and events ask it
// (throwKeptShortage, which throws std::bad_alloc when one was kept) as their work ends, so that
// the work stops there as if memory had run out in it, and the person is told.
void setKeptShortageCheck(std::function<bool()> check);
void throwKeptShortage();
// Runs work; true when memory ran out inside it and the work stopped there, told to no one yet
// (for a caller that has more to let go of before it tells).
template <class F>
bool runsOutOfMemory(F &&work)
{
    try {
        work();
        return false;
    } catch (const std::bad_alloc &) {
    } catch (const std::length_error &) {
    }
    releaseMemoryReserve();
    return true;
}

// Runs work. False when memory ran out inside it: the work stopped there and the shortage was
// told (after the unwinding let go of what the work had built).
template <class F>
bool whileMemoryLasts(F &&work, QWidget *owner = nullptr, const QString &explanation = QString())
{
    if (!runsOutOfMemory(std::forward<F>(work)))
        return true;
    returnFreedMemory();
    reportMemoryShortage(owner, explanation);
    return false;
}

} // namespace fw
