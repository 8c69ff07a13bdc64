/*
 * Turns paths into the references the preferences keep (absolute paths as UTF-8 bytes) and back,
 * asking the user to point at a missing item again, and converts a relative path to the
 * colon-joined names the preferences hold and back.
 */
#include "common/AliasPath.h"

#include "common/FileTypes.h"
#include "common/FileNames.h"
#include "fw/FileDialog.h"
#include "fw/MessageDialog.h"

#include <QFileInfo>

namespace AliasPath {

QByteArray gAlsPath_dc(const QString &path)
{
    if (path.isEmpty())
        return QByteArray();
    const QFileInfo fi(path);
    // A path that leads to nothing gets the empty reference, as an empty path does.
    if (!fi.exists())
        return QByteArray();
    return fi.absoluteFilePath().toUtf8();
}

QString gAbsPath_dc(const QByteArray &reference, bool askForFile)
{
    if (reference.isEmpty())
        return QString();
    const QString path = QString::fromUtf8(reference);
    // An existing item comes back unchanged; only a missing one brings up the message and then a
    // file or folder chooser.
    if (QFileInfo::exists(path))
        return path;
    fw::MsgBox(QStringLiteral("「") + fw::shortName(QString::fromUtf8(Globals::gAbsPath_ex(reference))) +
               QStringLiteral("」が見つかりません。再指定して下さい。"));
    if (askForFile)
        return fw::GetOpenFile(nullptr, QStringLiteral("開く"), QString(),
                               FileTypes::dialogFilter(QStringLiteral("anyFile")));
    return fw::SelectFolder(nullptr, QString());
}

QString namesFromRelativePath(const QString &relative)
{
    // Empty parts are dropped, so "/sub//a:b/" gives the names "sub" and "a/b", joined as
    // "sub:a/b".
    QStringList names = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (QString &n : names)
        n.replace(QLatin1Char(':'), QLatin1Char('/'));
    return names.join(QLatin1Char(':'));
}

QStringList nameList(const QString &names)
{
    // An empty string gives no names, where splitting it would give one empty name.
    if (names.isEmpty())
        return {};
    QStringList list = names.split(QLatin1Char(':'));
    for (QString &n : list)
        n.replace(QLatin1Char('/'), QLatin1Char(':'));
    return list;
}

QString relativePathFromNames(const QString &names)
{
    return nameList(names).join(QLatin1Char('/'));
}

} // namespace AliasPath
