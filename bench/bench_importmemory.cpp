// Memory that a text import holds after its window is closed: three cycles of importing a
// 100 000-row file into a window and closing it ("保存しない"). The heap in use (mallinfo2) and
// the resident size are read before the first cycle and after each; what stays after the third
// cycle is the import's lasting cost (limit: 8 MB of heap, the bounded debug log included).
#include "BenchHome.h"
#include "app/App.h"
#include "common/DebugConsole.h"
#include "common/DebugConsoleModule.h"
#include "common/Globals.h"
#include "document/window/ListWin.h"
#include "exchange/Exchange.h"
#include "fw/Testing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>

namespace {

long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

double heapMb()
{
    return double(mallinfo2().uordblks) / 1048576.0;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QApplication qapp(argc, argv);
    fw::testing::setScripted(true);
    Globals::ResetAll();
    App app;

    const int rows = 100000, cols = 10;
    QByteArray text;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (c)
                text += ',';
            text += r == 0 ? QByteArray("head") + QByteArray::number(c)
                           : QStringLiteral("東京%1").arg(r * cols + c).toUtf8();
        }
        text += '\n';
    }
    const QString path = home.filePath(QStringLiteral("big.txt"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return 1;
    }
    text.clear();
    text.squeeze();

    exchange::ImportOptions o;
    o.encoding = QStringLiteral("UTF-8");
    settle();
    malloc_trim(0);
    const double heap0 = heapMb();
    const long rss0 = statusKb("VmRSS");
    std::printf("before: heap %.1f MB, resident %.1f MB\n", heap0, double(rss0) / 1024);
    int failures = 0;
    double lastHeld = 0;
    for (int cycle = 1; cycle <= 3; ++cycle) {
        QElapsedTimer t;
        t.start();
        QPointer<ListWin> w = exchange::openTextImport(o, path, QStringLiteral("big"));
        if (!w || w->grid()->ListCount() != rows) {
            std::printf("cycle %d: import failed\n", cycle);
            return 1;
        }
        const qint64 importMs = t.elapsed();
        const double heapOpen = heapMb();
        fw::testing::pushButton(Globals::CautionAlternate); // 保存しない
        w->close();
        settle();
        if (w) {
            std::printf("cycle %d: window not closed\n", cycle);
            return 1;
        }
        const double heapAfter = heapMb();
        const long rssAfter = statusKb("VmRSS");
        const qsizetype logLines = DebugConsoleModule::gDebugConsole ? DebugConsoleModule::gDebugConsole->StatLB->count() : 0;
        lastHeld = heapAfter - heap0;
        std::printf("cycle %d: import %.2f s, heap open %.1f MB, after close %.1f MB (held %+.1f MB), "
                    "resident %.1f MB (%+.1f MB), log %lld lines\n",
                    cycle, double(importMs) / 1000, heapOpen, heapAfter, lastHeld,
                    double(rssAfter) / 1024, double(rssAfter - rss0) / 1024, static_cast<long long>(logLines));
    }
    DebugConsoleModule::Release();
    settle();
    std::printf("with the debug log closed: heap held %+.1f MB\n", heapMb() - heap0);
    if (lastHeld > 8.0) {
        std::printf("FAIL: %.1f MB of heap held after three cycles (limit 8 MB)\n", lastHeld);
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
