#pragma once
// Reading a whole file from outside, bounded: only a regular file is opened (a pipe or a device
// can hold the open, or the read, for ever, and a device can be endless), and no more than a
// stated limit is read, however big the file is or grows while it is read. The bytes come in
// pieces, so that a caller can show progress and be cancelled from the first piece on.

#include "fw/core/FileIdentity.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>

namespace fw {

struct FileBytes {
    enum Status { Read, CannotOpen, NotRegular, TooBig, Failed, Cancelled };
    Status status = Read;
    QByteArray bytes;
    // Why it was refused, as a Japanese sentence (empty for Read and Cancelled).
    QString reason;
    bool ok() const { return status == Read; }
};

// The most bytes a file read may take: 1 GB, tens of millions of cells. The bytes come in pieces
// and are not held whole (an import keeps only the table it makes of them); a reader that holds
// them whole keeps a lower limit of its own. Tests lower it.
inline constexpr qint64 kDefaultFileReadLimit = qint64(1) << 30;
qint64 fileReadLimit();
#ifndef QUELMO_WITHOUT_TEST_HOOKS
void setFileReadLimit(qint64 bytes);
#endif
// A byte count as the messages show it: "256 MB", "64 KB", "100 バイト".
QString byteCountText(qint64 bytes);

// Whether something is at path that is no regular file (a folder, a pipe, a device, a socket),
// looked at without opening it; and the reason given for refusing such a thing.
bool isNonRegularFile(const QString &path);
QString notRegularReason();

// Opens the regular file at path for reading into f, without waiting on it: a pipe, a device or a
// folder is refused (NotRegular) before it is opened. size, when given, takes the file's size.
FileBytes openRegularFile(const QString &path, QFile &f, qint64 *size = nullptr);

// The whole file at path. progress, when given, hears after every piece how many bytes are in
// (done of total, the file's size as the system tells it); false from it stops the read
// (status Cancelled, no bytes).
FileBytes readRegularFile(const QString &path, const std::function<bool(qint64 done, qint64 total)> &progress = {});

// The file at path as readRegularFile reads it, but handed to take a piece at a time as it comes
// in (done bytes so far, this piece's among them, of total), never held whole; take hears of no
// bytes (done 0) before the first read. False from take stops the read (Cancelled). The result
// holds no bytes.
FileBytes readRegularFilePieces(const QString &path,
                                const std::function<bool(QByteArrayView piece, qint64 done, qint64 total)> &take);

// What tells one version of a file from another, as a program that wrote it or put another file
// in its place leaves it: the file (device and inode), its size and its modification time to the
// nanosecond. Whatever else changes (attributes, access times) leaves it alone.
// The file at path now (not known when there is none); of an open file by its handle.
FileIdentity fileIdentity(const QString &path);
FileIdentity fileIdentity(const QFile &open);

} // namespace fw
