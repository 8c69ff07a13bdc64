#pragma once
// The texts the system gives, in the program's language: Qt's own Japanese translation for its
// dialogs and standard buttons, and Japanese reasons for failed file operations (the system's
// own wording goes to the log, where a developer reads it).

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace fw {

// Loads Qt's Japanese translation (qtbase_ja from Qt's translations folder) into the running
// application, once. Returns whether it is in effect.
bool installQtTranslation();

// Why a file operation failed, as a short Japanese sentence. The system's error number is read
// back from the device's error text; where it is not one we know, the kind of failure speaks.
QString fileErrorReason(const QFileDevice &file);
QString fileErrorReason(QFileDevice::FileError kind, const QString &systemText);
// The Japanese reason for a system error number; empty for one we have no text for.
QString errnoReason(int error);

// Writes bytes whole into the open file f and onto its disk. A write the system cuts short (a
// full disk takes what fits, and says nothing) is carried on until the system names its reason;
// the buffer is flushed and the file synced, so that a failure shows here and not as an empty
// file after a "successful" commit. False, with the reason in reason, when any step failed.
bool writeFully(QFileDevice &f, QByteArrayView bytes, QString *reason = nullptr);
// The same a piece of kDiskPieceBytes at a time, each piece taken onto the disk before the next,
// and goOn(done, total) asked after each: a large file's time goes by in steps that a progress
// window can show and cancel, not in one sync at the end. False with no reason when goOn said
// stop (the file then holds only part of the bytes).
inline constexpr qint64 kDiskPieceBytes = qint64(8) << 20;
bool writeFully(QFileDevice &f, QByteArrayView bytes, QString *reason,
                const std::function<bool(qint64 done, qint64 total)> &goOn);
// A long file's bytes on their way to the disk while the next are still being made: each piece
// of kDiskPieceBytes is handed to the disk as it is written, without waiting for it, and only the
// piece two before it is waited for. The writer never stands still for its own file while the
// disk has work (waiting for the piece just before, it stood still while the disk finished that
// piece: a million-row document saved a sixth slower). The bytes not yet on the disk stay within
// three pieces (the final sync has little left), and a progress window that follows the writing
// follows the disk. All of it best effort: a failure shows at the final sync, which the writer
// still makes before the file counts.
class DiskWriteback {
public:
    // fd: the file written from `from` on (its offset then), or -1 for none.
    explicit DiskWriteback(int fd = -1, qint64 from = 0) : fd_(fd), started_(from), previous_(from), waited_(from)
    {
    }
    // The file now holds what was written up to its offset `end`.
    void written(qint64 end);

private:
    int fd_;
    qint64 started_;  // handed to the disk up to here
    qint64 previous_; // where the last piece handed to the disk began
    qint64 waited_;   // on the disk up to here
};

// Writes bytes whole into the open file f, as writeFully does, but without syncing: the pieces go
// to the disk as they come (DiskWriteback), and finish() makes the final sync that says whether
// all of it is there. For a file written a piece at a time, whose pieces each would otherwise
// wait for the disk.
//
// Behind: the bytes are written on a thread of its own while the caller makes the next piece
// (each piece is copied, or its buffer taken in exchange for the one written before, and the
// caller waits only while the piece before it is still being written). A failure then shows at
// the next write or at finish(). The file is the feed's alone until finish() or stop() returns,
// or the feed is gone: nothing else may touch it before.
class DiskFeed {
public:
    enum Mode { Here,
                Behind };
    explicit DiskFeed(QFileDevice &f, Mode mode = Here);
    ~DiskFeed();
    DiskFeed(const DiskFeed &) = delete;
    DiskFeed &operator=(const DiskFeed &) = delete;
    bool write(QByteArrayView bytes, QString *reason = nullptr);
    // The first `size` bytes of `buffer` written as write() writes them, but behind, without a
    // copy: the feed takes the buffer and gives back the one it wrote before (any size, its bytes
    // meaning nothing), for the caller to fill next.
    bool write(std::vector<char> &buffer, qsizetype size, QString *reason = nullptr);
    // The rest written, flushed and synced: false, with the reason, when the file does not hold it
    // all.
    bool finish(QString *reason = nullptr);
    // The writing given up: returns once nothing writes into the file any more (what it holds
    // then is some of what was given).
    void stop();

private:
    struct Writer;
    bool wait(QString *reason);
    void give(qsizetype size); // the thread's piece, its first size bytes, to be written

    QFileDevice &f_;
    DiskWriteback back_;
    qint64 sincePush_ = 0;
    std::unique_ptr<Writer> writer_; // the thread, when behind
};

} // namespace fw
