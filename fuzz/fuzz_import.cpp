// Feeds arbitrary bytes through the whole text-import road: the file is decoded (or its encoding
// guessed), cut into lines and fields, and loaded into a real document window's grid. The first
// byte chooses the import options (ImportOptionByte.h), the rest is the file.
#include "common/DebugConsoleModule.h"
#include "common/JapaneseEncodings.h"
#include "window/SingleLineWindow.h"
#include "app/AppExchange.h"
#include "exchange/Exchange.h"
#include "exchange/ImportRules.h"
#include "fw/Testing.h"
#include "model/TableModel.h"
#include "ImportOptionByte.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
QTemporaryDir *g_dir = nullptr;
QtMessageHandler g_previousHandler = nullptr;

// The offscreen platform's word on every window the import raises says nothing about the input;
// without it the fuzzer's own lines can be read. Every other message still shows.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text == QLatin1String("This plugin does not support raise()"))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_previousHandler = qInstallMessageHandler(quietHandler);
    static QApplication app(*argc, *argv);
    fw::testing::setScripted(true);
    g_dir = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const exchange::ImportOptions options = fuzzinput::importOptionsOf(data[0]);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    // Detection on its own, as the guess of the file's encoding.
    (void)JapaneseEncodings::decode(bytes, QString::fromUtf16(JapaneseEncodings::kGuessName));

    const QString path = g_dir->filePath(QStringLiteral("in.txt"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            std::abort();
    }
    fw::testing::reset();
    fw::testing::setDeclineWhenEmpty(true);
    SingleLineWindow *w = exchange::openTextImport(options, path, QStringLiteral("in"));
    if (w) {
        if (w->document().table().columns() < 1)
            std::abort();
        w->hide();
        delete w;
    }
    DebugConsoleModule::Release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
