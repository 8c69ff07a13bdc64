#include "exchange/Addons.h"

#include "app/MenuBar1.h"
#include "common/DebugConsoleModule.h"
#include "common/Globals.h"
#include "fw/Testing.h"
#include "fw/TextEncoding.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>

namespace exchange {

AddonInfoLine AddonInfoLine::parse(const QString &line)
{
    const QStringList f = line.split(u',', Qt::KeepEmptyParts);
    return {f.value(0), f.value(1), f.value(2), f.value(3)};
}

AddonInfoLine AddonInfoLine::fallback(const QString &itemName)
{
    return {itemName, QStringLiteral("unknown"), QStringLiteral("import"), QStringLiteral("Shift-JIS")};
}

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

QString firstLine(const QString &out)
{
    for (const QString &end : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")}) {
        const qsizetype at = out.indexOf(end);
        if (at >= 0)
            return out.left(at);
    }
    return out;
}

namespace {

void traceError(const QByteArray &err)
{
    if (err.isEmpty())
        return;
    // Into the log, kept out of sight: an add-on's complaints are no table rows.
    DebugConsoleModule::gDCRelease = true;
    for (const QString &line : QString::fromUtf8(err).split(u'\n', Qt::SkipEmptyParts))
        DebugConsoleModule::print(line);
    DebugConsoleModule::gDCRelease = false;
}

// The program of an add-on folder item, or "" when a folder holds none.
QString programOf(const QFileInfo &item)
{
    if (!item.isDir())
        return item.absoluteFilePath();
    const QFileInfo inner(QDir(item.absoluteFilePath()).filePath(item.fileName()));
    return inner.exists() ? inner.absoluteFilePath() : QString();
}

// Waits for a run without a time limit. The interface stays alive, a progress window appears
// once the run takes a while, and its cancel button stops the add-on. True when the add-on ended
// by itself.
bool waitOrCancel(QProcess &p, QWidget *owner)
{
    if (fw::testing::scripted()) {
        // Scripted runs have nobody to press cancel: wait as the add-on takes.
        return p.waitForFinished(-1);
    }
    QProgressDialog progress(QStringLiteral("アドオン・ソフトウェアを実行しています…"),
                             QStringLiteral("キャンセル"), 0, 0, owner);
    progress.setObjectName(QStringLiteral("AddonProgress"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    progress.setValue(0); // starts the clock after which the window shows itself
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    if (p.state() != QProcess::NotRunning)
        loop.exec();
    return p.state() == QProcess::NotRunning;
}

} // namespace

AddonRun runAddon(const QString &program, const QStringList &arguments, const QByteArray *input,
                  int timeoutMs, bool keepOutput, QWidget *owner)
{
    AddonRun run;
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    if (!input)
        p.setStandardInputFile(QProcess::nullDevice());
    if (!keepOutput)
        p.setStandardOutputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted()) {
        traceError(p.errorString().toUtf8());
        return run;
    }
    if (input) {
        p.write(*input);
        // The byte 04 ends the stream for the add-on; closing the channel ends it for a reader
        // that reads to the end of its input.
        p.closeWriteChannel();
    }
    const bool ended = timeoutMs >= 0 ? p.waitForFinished(timeoutMs) : waitOrCancel(p, owner);
    if (!ended) {
        run.cancelled = timeoutMs < 0;
        p.kill();
        p.waitForFinished();
        traceError(p.readAllStandardError());
        return run;
    }
    if (keepOutput)
        run.out = p.readAllStandardOutput();
    traceError(p.readAllStandardError());
    if (p.exitStatus() != QProcess::NormalExit)
        return run;
    run.ran = true;
    run.exitCode = p.exitCode();
    return run;
}

bool describeAddon(const QFileInfo &item, AddonInfoLine &info)
{
    const QString program = programOf(item);
    const AddonRun run = program.isEmpty() ? AddonRun{} : runAddon(program, {}, nullptr, describeTimeoutMs());
    if (!run.ran || run.exitCode != 0) {
        info = AddonInfoLine::fallback(item.fileName());
        return true;
    }
    // Add-ons written for Linux print UTF-8; older ones print Shift-JIS, which is seldom valid
    // UTF-8, so whatever is not UTF-8 reads as Shift-JIS.
    bool utf8 = false;
    QString text = fw::TextEncoding(fw::TextEncoding::UTF8).decode(run.out, &utf8);
    if (!utf8)
        text = fw::TextEncoding(fw::TextEncoding::ShiftJIS).decode(run.out);
    const QString line = firstLine(text);
    if (line.isEmpty())
        return false;
    info = AddonInfoLine::parse(line);
    return true;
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

} // namespace exchange
