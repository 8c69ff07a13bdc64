#include "fw/Application.h"

#include "fw/Memory.h"

#include <QTimer>

namespace fw {

namespace {
int g_eventsDropped = 0;
} // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
}

int Application::eventsDropped()
{
    return g_eventsDropped;
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    if (!runsOutOfMemory([&] { handled = QApplication::notify(receiver, event); }))
        return handled;
    ++g_eventsDropped;
    returnFreedMemory();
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
