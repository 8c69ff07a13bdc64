#include "exchange/Addons.h"

#include "common/Globals.h"
#include "common/MenuBar1.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace exchange {

QString addonFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Quelmo/Add-On");
}

int &describeTimeoutMs()
{
    static int ms = 10000;
    return ms;
}

qint64 &addonOutputLimit()
{
    static qint64 bytes = qint64(512) * 1024 * 1024;
    return bytes;
}

QString sizeText(qint64 bytes)
{
    constexpr qint64 kb = 1024, mb = 1024 * 1024;
    if (bytes >= mb)
        return QString::number(double(bytes) / mb, 'g', 4) + QStringLiteral(" MB");
    if (bytes >= kb)
        return QString::number(double(bytes) / kb, 'g', 4) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" バイト");
}

QString programOf(const QFileInfo &item)
{
    if (!item.isDir())
        return item.absoluteFilePath();
    const QFileInfo inner(QDir(item.absoluteFilePath()).filePath(item.fileName()));
    return inner.exists() ? inner.absoluteFilePath() : QString();
}

bool describeAddon(const QFileInfo &item, AddonInfoLine &info)
{
    const QString program = programOf(item);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const AddonRun run = program.isEmpty() ? AddonRun{}
                                           : runAddon(program, {}, nullptr, describeTimeoutMs(), &out,
                                                      kDescriptionReadLimit);
    if (!run.ran || run.exitCode != 0) {
        info = AddonInfoLine::fallback(item.fileName());
        return true;
    }
    return parseDescription(out.data().left(kDescriptionKeep), info);
}

QString locateProgram(const QString &itemName, QWidget *owner)
{
    const QFileInfo item(QDir(addonFolder()).filePath(itemName));
    if (itemName.isEmpty() || !item.exists()) {
        Globals::gCautionDlg1(owner, QStringLiteral("アドオン・プログラムを取得できませんでした。"), itemName);
        return QString();
    }
    const QString program = programOf(item);
    if (program.isEmpty()) {
        Globals::gCautionDlg1(owner, QStringLiteral("アドオン・ソフトウェアを取得できませんでした。"), itemName);
        return QString();
    }
    return program;
}

QAction *addonItem(int index)
{
    return MenuBar1::instance()->item(QStringLiteral("AddonName"), index);
}

AddonInfoLine addonInfo(int index)
{
    const QAction *a = addonItem(index);
    if (!a)
        return {};
    const QStringList f = a->data().toStringList();
    return {f.value(0), f.value(1), f.value(2), f.value(3)};
}

void reportAddonError(QWidget *owner, int code)
{
    Globals::gCautionDlg1(owner, QStringLiteral("アドオン・ソフトウェア内でエラーが発生しました。"),
                          QStringLiteral("code = ") + QString::number(code));
}

void reportAddonError(QWidget *owner, const AddonRun &run)
{
    Globals::gCautionDlg1(owner, QStringLiteral("アドオン・ソフトウェア内でエラーが発生しました。"),
                          failureText(run));
}

} // namespace exchange
