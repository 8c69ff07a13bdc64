#pragma once
// The texts the system gives, in the program's language: Qt's own Japanese translation for its
// dialogs and standard buttons, and Japanese reasons for failed file operations (the system's
// own wording goes to the log, where a developer reads it).

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>
#include <functional>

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
// What was written into f so far goes onto its disk now (best effort: a failure shows at the
// final sync), so that the final sync of a long write has little left to do.
void pushToDisk(QFileDevice &f);

} // namespace fw
