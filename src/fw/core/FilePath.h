#pragma once
// A file's name as the system holds it (bytes) and as the program holds it (text). On Linux a
// name is any bytes; Qt reads them as UTF-8 and makes every byte that is not UTF-8 a U+FFFD,
// after which the file cannot be found again. Here such a byte stands in the text as one of the
// lone surrogates U+DC80..U+DCFF, which no UTF-8 name can hold, so that the text gives back the
// very bytes. A name that holds such a byte is reached only through these functions (and the
// readers and writers built on them), never through Qt's own file classes.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

namespace fw {

QString pathFromNative(QByteArrayView bytes);
QByteArray nativePath(const QString &path);
// Whether Qt's own file classes reach the file at path: its name is all UTF-8.
bool isQtPath(const QString &path);
// Whether anything is at path (a symbolic link to nothing is nothing).
bool pathExists(const QString &path);

#ifndef QUELMO_WITHOUT_TEST_HOOKS
// Puts bytes in place of the file at path as one step, as QSaveFile does (a new file beside it,
// then renamed over it), for the names QSaveFile cannot reach. The old file's permissions carry
// over. False, with the reason in why, when anything failed; the old file is then as it was.
bool replaceFile(const QString &path, const QByteArray &bytes, QString *why);
#endif
// Where the new file goes once it is whole.
enum class Placement {
    Replace,        // in place of whatever is at path
    WhereNothingIs, // only while nothing is at path: what another program put there meanwhile
                    // is never written over (the new file is thrown away, taken set)
};
// The same with the bytes made while they are written: make hands each piece to the write it is
// given (false from that write: it failed, and make should stop); false from make gives the file
// up (false with an empty why), the old one staying as it was. The pieces go to the disk on a
// thread of their own while make makes the next.
bool replaceFileWith(const QString &path, const std::function<bool(const std::function<bool(QByteArrayView)> &)> &make,
                     QString *why, Placement placement = Placement::Replace, bool *taken = nullptr);

// Why a save failed where its new version could not be made beside the file (a folder that is
// read-only, immutable or full): the folder named, then the system's reason.
QString folderTakesNoNewFile(const QString &folder, const QString &reason);

// The error a new file made in folder fails with, for tests that make a folder refuse new files
// whoever runs them (permissions do not stop root); 0: none.
#ifndef QUELMO_WITHOUT_TEST_HOOKS
int newFileRefusal(const QString &folder);
// From now on new files in folder fail with error (EROFS, ENOSPC...); an empty folder ends it.
void refuseNewFilesIn(const QString &folder, int error);
#else
inline int newFileRefusal(const QString &)
{
    return 0;
}
#endif

} // namespace fw
