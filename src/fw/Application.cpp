#include "fw/Application.h"

#include "fw/Memory.h"

#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <cstdlib> // defines __GLIBC__ where the C library is glibc
#include <memory>
#include <pthread.h>

namespace fw {

namespace {
int g_eventsDropped = 0;

// Qt paints large areas and converts large images in pieces on its global pool of threads and
// waits for every piece. A pool thread that cannot start (its stack is address space too, and
// after a shortage there may be none) leaves its piece undone and that wait, in the middle of a
// paint, lasts for ever. So the pool's threads are all started here, while there is room, and
// kept: they wait idle for the next pieces instead of ending after half a minute unused.
void keepPaintingThreads()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    const int n = pool->maxThreadCount();
    // Each piece holds its thread until every one has started, so that no thread is reused
    // for the next piece and all of them come to be.
    const auto started = std::make_shared<QSemaphore>();
    const auto go = std::make_shared<QSemaphore>();
    for (int i = 0; i < n; ++i)
        pool->start([started, go] {
            started->release();
            go->acquire();
        });
    // A thread that could not start even now is not waited for.
    started->tryAcquire(n, 10000);
    go->release(n);
}

// The stack of every thread started from now on (Qt's pools and file choosers, the program's
// readers and writers) is address space taken whole when the thread starts: eight megabytes each
// by the usual limit, where none of them goes deeper than a few hundred kilobytes. Two
// megabytes leave them more than they use and keep a thread's start, with little memory left,
// from failing or taking the room a save needs.
void keepThreadStacksSmall()
{
#ifdef __GLIBC__
    constexpr size_t kStackBytes = size_t(kThreadStackBytes);
    pthread_attr_t attr;
    if (pthread_getattr_default_np(&attr) != 0)
        return;
    size_t size = 0;
    if (pthread_attr_getstacksize(&attr, &size) == 0 && (size == 0 || size > kStackBytes)
        && pthread_attr_setstacksize(&attr, kStackBytes) == 0)
        pthread_setattr_default_np(&attr);
    pthread_attr_destroy(&attr);
#endif
}
} // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    keepThreadStacksSmall();
    keepPaintingThreads();
    holdMemoryReserve();
    keepOtherThreadsThroughAShortage();
}

int Application::eventsDropped()
{
    return g_eventsDropped;
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    if (!runsOutOfMemory([&] {
            handled = QApplication::notify(receiver, event);
            throwKeptShortage();
        }))
        return handled;
    ++g_eventsDropped;
    returnFreedMemory();
    // Inside one of Qt's dialogs that a command shows, the dialog closes and its command tells.
    if (DialogRoom::takeDroppedEvent())
        return false;
    // Told once, later: not from inside the event that failed, and not once per failed paint.
    if (!telling_) {
        runsOutOfMemory([this] {
            QTimer::singleShot(0, this, [this] {
                reportMemoryShortage();
                telling_ = false;
            });
            telling_ = true;
        });
    }
    return false;
}

} // namespace fw
