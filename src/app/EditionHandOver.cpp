#include "app/EditionHandOver.h"

#include "fw/core/FilePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace handover {

QString installedProgram(const QString &name)
{
    // A link that leads back here would hand the documents round for ever.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const auto usable = [&self](const QString &path) {
        const QFileInfo f(path);
        return !path.isEmpty() && f.isFile() && f.isExecutable() && f.canonicalFilePath() != self;
    };
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (usable(beside))
        return beside;
    const QString onPath = QStandardPaths::findExecutable(name);
    return usable(onPath) ? onPath : QString();
}

bool passesAsArgument(const QString &path)
{
    // The process takes its arguments in the locale's encoding.
    return QFile::encodeName(path) == fw::nativePath(path);
}

bool startProgram(const QString &program, const QStringList &documents)
{
    // The program and its arguments as a list: no shell reads the names.
    return QProcess::startDetached(program, documents);
}

} // namespace handover
