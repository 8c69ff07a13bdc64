#include "fw/core/SaveLock.h"

#include "fw/core/FilePath.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

// The file a save replaces: the one a symbolic link leads to (the save writes there), so that
// copies that reach one file by different names lock it alike.
QByteArray replacedFile(const QByteArray &path)
{
    if (char *real = ::realpath(path.constData(), nullptr)) {
        QByteArray resolved(real);
        ::free(real);
        return resolved;
    }
    return path;
}

// Long enough for a copy to put a large file in place over a slow disk; a holder stopped for good
// (a process halted in a debugger) is waited for no longer.
constexpr auto kPatience = std::chrono::seconds(3);
constexpr auto kNap = std::chrono::milliseconds(5);

} // namespace

SaveLock::SaveLock(const QString &path, Wait wait)
{
    const QByteArray target = replacedFile(nativePath(path));
    const qsizetype slash = target.lastIndexOf('/');
    lockPath_ = target.left(slash + 1) + '.' + target.mid(slash + 1) + ".saving";
    state_ = take(wait);
}

SaveLock::~SaveLock()
{
    if (fd_ < 0)
        return;
    // Removed while still held: a copy waiting on this file finds it gone and makes a new one.
    ::unlink(lockPath_.constData());
    ::close(fd_);
}

SaveLock::State SaveLock::take(Wait wait)
{
    const auto giveUpAt = std::chrono::steady_clock::now() + kPatience;
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (;;) {
        // Another user's lock file may be one this user can only read: locking needs no more.
        bool writable = true;
        int fd = ::open(lockPath_.constData(), O_RDWR | O_CREAT | flags, 0666);
        if (fd < 0 && errno == EACCES) {
            writable = false;
            fd = ::open(lockPath_.constData(), O_RDONLY | flags);
        }
        if (fd < 0)
            return State::Unavailable;
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd); // something else carries the name: no lock of ours
            return State::Unavailable;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error != EWOULDBLOCK && error != EINTR) {
                // A file system without locks: the file is of no use to anyone there.
                if (writable)
                    ::unlink(lockPath_.constData());
                return State::Unavailable;
            }
            if (wait == Wait::No || std::chrono::steady_clock::now() >= giveUpAt)
                return State::Busy;
            std::this_thread::sleep_for(kNap);
            continue;
        }
        // The holder before may have removed the file between its opening and its locking here:
        // the lock counts only on the file that still carries the name.
        struct stat named {};
        if (::stat(lockPath_.constData(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            fd_ = fd;
            return State::Held;
        }
        ::close(fd);
        if (std::chrono::steady_clock::now() >= giveUpAt)
            return State::Busy;
    }
}

} // namespace fw
