#pragma once
// Held by a copy of the program while it makes sure a file is still the version it read and puts
// its new version in its place, so that two copies saving one file at the same moment take
// turns: the second finds the first's version, never writes over it unseen. It is a lock on a
// small file beside the document (".name.saving"), which the holder removes when it lets go;
// the system lets go of it too when the holder dies, so a copy that crashed blocks nobody (the
// file it leaves is taken and removed by the next save). Where the folder takes no such file or
// its file system knows no locks, there is nothing to hold, and a save goes on without.

#include <QByteArray>
#include <QString>

namespace fw {

class SaveLock {
public:
    enum class Wait {
        No,      // another copy holding it is told at once (Busy)
        Bounded, // a holder is waited for a few seconds (its replacing takes a moment); then Busy
    };
    enum class State {
        Held,
        Busy,        // another copy is replacing the file right now
        Unavailable, // nothing to lock: the folder takes no new file, or its file system no locks
    };
    SaveLock(const QString &path, Wait wait);
    ~SaveLock();
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

    State state() const { return state_; }

private:
    State take(Wait wait);

    QByteArray lockPath_;
    int fd_ = -1;
    State state_ = State::Unavailable;
};

} // namespace fw
