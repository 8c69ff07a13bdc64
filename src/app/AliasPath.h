#pragma once
// Folder references as the preferences file keeps them. A reference here is the folder's
// absolute path as UTF-8 bytes, stored and read back unchanged. A folder that is no longer there
// is not found again by itself: the user is told and asked to point at it again.

#include <QByteArray>
#include <QString>

namespace AliasPath {

// The reference for a path: empty for an empty path or a path that leads to nothing.
QByteArray gAlsPath_dc(const QString &path);
// The path a reference leads to. A reference whose item exists comes back as it is. Otherwise
// the user is told "「path」が見つかりません。再指定して下さい。" and asked for a folder (for a
// file when askForFile); empty when the reference is empty or the user cancels.
QString gAbsPath_dc(const QByteArray &reference, bool askForFile);

} // namespace AliasPath
