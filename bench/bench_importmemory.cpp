// Memory that a text import holds after its window is closed: three cycles of importing a
// 100 000-row file into a window and closing it ("保存しない"). The heap in use (mallinfo2) and
// the resident size are read before the first cycle and after each; what stays after the third
// cycle is the import's lasting cost (limit: 8 MB of heap, the bounded debug log included).
// Then three imports of a 1 000 000-row file, each cancelled in its progress window when most
// rows are in (limit: 5 MB resident held after the third), and one import of a single 50 MB
// line, shown and painted (its peak resident size, limit 8 times the file, and its time).
#include "BenchHome.h"
#include "app/App.h"
#include "common/DebugConsole.h"
#include "common/DebugConsoleModule.h"
#include "common/CautionDlg.h"
#include "common/Globals.h"
#include "document/window/ListWin.h"
#include "app/AppExchange.h"
#include "exchange/Exchange.h"
#include "fw/Testing.h"

#include "fw/LongTask.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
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

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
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

    // Cancelled imports of a million rows: the person presses キャンセル at 80 %.
    {
        QByteArray big;
        for (int r = 0; r <= 1000000; ++r)
            big += QStringLiteral("東京%1,りんご,%2,x\n").arg(r).arg(r * 7).toUtf8();
        const QString bigPath = home.filePath(QStringLiteral("million.txt"));
        if (!writeBytes(bigPath, big))
            return 1;
        std::printf("cancelled imports of %lld MB (1 000 000 rows):\n", static_cast<long long>(big.size() >> 20));
        big = QByteArray();
        settle();
        malloc_trim(0);
        const long cancelRss0 = statusKb("VmRSS");
        const double cancelHeap0 = heapMb();
        fw::LongTask::setShowAfter(0);
        long held = 0;
        for (int cycle = 1; cycle <= 3; ++cycle) {
            fw::testing::Answer a;
            a.expectKind = QStringLiteral("progress");
            a.act = [](QWidget *w) {
                auto *d = static_cast<QProgressDialog *>(w);
                auto *watch = new QTimer(d);
                QObject::connect(watch, &QTimer::timeout, d, [d, watch] {
                    if (d->value() < 800)
                        return;
                    watch->stop();
                    std::printf("(キャンセル at %d %%, heap %.1f MB) ", d->value() / 10, heapMb());
                    for (QPushButton *b : d->findChildren<QPushButton *>())
                        if (b->text() == QStringLiteral("キャンセル"))
                            b->click();
                });
                watch->start(0);
            };
            fw::testing::push(a);
            const QPointer<ListWin> w = exchange::openTextImport(o, bigPath, QStringLiteral("million"));
            settle();
            if (w) {
                std::printf("cycle %d: the import was not cancelled\n", cycle);
                return 1;
            }
            held = statusKb("VmRSS") - cancelRss0;
            std::printf("cancel %d: heap %+.1f MB, resident %+.1f MB\n", cycle, heapMb() - cancelHeap0, double(held) / 1024);
        }
        fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
        if (held > 5 * 1024) {
            std::printf("FAIL: %.1f MB resident held after three cancelled imports (limit 5 MB)\n", double(held) / 1024);
            ++failures;
        }
    }

    // One line of 50 MB, imported, shown and painted.
    {
        const QByteArray line = QByteArray("abcdefghij").repeated(5 << 20) + "\n";
        const QString linePath = home.filePath(QStringLiteral("line.txt"));
        if (!writeBytes(linePath, line))
            return 1;
        settle();
        malloc_trim(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5"), clear.close();
        const long rss = statusKb("VmRSS");
        const double cpu = cpuSeconds();
        exchange::ImportOptions lo = o;
        lo.header = false;
        QPointer<ListWin> w = exchange::openTextImport(lo, linePath, QStringLiteral("line"));
        if (!w)
            return 1;
        w->grab();
        const double spent = cpuSeconds() - cpu;
        const long peak = statusKb("VmHWM") - rss;
        std::printf("one 50 MB line: %.2f s of CPU, peak resident %+.1f MB (%.1f times the file)\n", spent,
                    double(peak) / 1024, double(peak) * 1024 / double(line.size()));
        if (double(peak) * 1024 > 8.0 * double(line.size())) {
            std::printf("FAIL: the peak is over 8 times the file\n");
            ++failures;
        }
        fw::testing::pushButton(Globals::CautionAlternate); // 保存しない
        w->close();
        settle();
    }
    return failures == 0 ? 0 : 1;
}
