#pragma once
// What tells one version of a file from another, as a program that wrote it or put another file
// in its place leaves it: the file (device and inode), its size and its modification time to the
// nanosecond. Whatever else changes (attributes, access times) leaves it alone. A document keeps
// the one of its file as it was read or last written.

#include <QtGlobal>

namespace fw {

struct FileIdentity {
    bool known = false; // false: nothing was there, or nothing was recorded
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

} // namespace fw
