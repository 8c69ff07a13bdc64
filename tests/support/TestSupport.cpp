/*
 * Helpers shared by the tests: checks for outside tools, rendering a widget to an image, a
 * scripted cancel of the next progress window, pumping events until a condition holds, fixture
 * paths, and the process's memory figures. Those figures come from glibc's allocator and from
 * /proc/self, so elsewhere they read 0.
 */
#include "support/TestSupport.h"

#include "fw/LongTask.h"
#include "fw/Testing.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <functional>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace testsupport {

bool toolMissing(const char *program)
{
    return QStandardPaths::findExecutable(QString::fromUtf8(program)).isEmpty();
}

bool toolsRequired() { return !qEnvironmentVariableIsEmpty("QUELMO_REQUIRE_TOOLS"); }

QImage grab(QWidget *w)
{
    QImage img(w->size(), QImage::Format_ARGB32);
    // Pixels the widget does not paint stay transparent instead of holding whatever the new
    // image's memory held.
    img.fill(Qt::transparent);
    w->render(&img);
    return img;
}

CancelNextProgress::CancelNextProgress()
{
    fw::testing::Answer cancel;
    cancel.expectKind = QStringLiteral("progress");
    cancel.act = [](QWidget *w) {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("キャンセル"))
                b->click();
    };
    fw::testing::push(cancel);
    // Zero makes the next long task show its window at once, so the queued answer finds it; the
    // destructor puts kShowAfter back.
    fw::LongTask::setShowAfter(0);
}

CancelNextProgress::~CancelNextProgress()
{
    fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
}

bool waitFor(const std::function<bool()> &cond, int ms)
{
    QDeadlineTimer dl(ms);
    while (!cond()) {
        // On timeout the result is false without asking cond once more.
        if (dl.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

QString dataPath(const QString &name)
{
#ifdef QUELMO_TEST_DATA
    return QStringLiteral(QUELMO_TEST_DATA) + "/" + name;
#else
    return name;
#endif
}

} // namespace testsupport

bool testsupport::onRealX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

namespace testsupport {

namespace {
qint64 statusBytes(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}
} // namespace

qint64 heapInUse()
{
#ifdef __GLIBC__
    // Bytes in use in the arenas plus bytes in separately mapped blocks.
    return qint64(mallinfo2().uordblks + mallinfo2().hblkhd);
#else
    return 0;
#endif
}

qint64 residentNow()
{
    return statusBytes("VmRSS:");
}

qint64 peakResident()
{
    return statusBytes("VmHWM:");
}

void resetPeakResident()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace testsupport
