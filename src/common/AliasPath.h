#pragma once
// Folder references as the preferences file keeps them. A reference here is the folder's
// absolute path as UTF-8 bytes, stored and read back unchanged. A folder that is no longer there
// is not found again by itself: the user is told and asked to point at it again.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace AliasPath {

// The reference for a path: empty for an empty path or a path that leads to nothing.
QByteArray gAlsPath_dc(const QString &path);
// The path a reference leads to. A reference whose item exists comes back as it is. Otherwise
// the user is told "「path」が見つかりません。再指定して下さい。" and asked for a folder (for a
// file when askForFile); empty when the reference is empty or the user cancels.
QString gAbsPath_dc(const QByteArray &reference, bool askForFile);

// The start-up document is kept as its names below the documents folder, joined by ":" as the
// preferences always held it. A name of its own may hold ":" (a Linux name never holds "/"), so
// inside a name ":" is written as "/", the way Mac names and their POSIX paths trade the two.
// A relative path ("sub/a:b.qlm") to those names ("sub:a/b.qlm"), and back.
QString namesFromRelativePath(const QString &relative);
QString relativePathFromNames(const QString &names);
// The names one by one, as the user knows them.
QStringList nameList(const QString &names);

} // namespace AliasPath
