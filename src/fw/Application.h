#pragma once
// The application object. Every event goes through it: one whose handling runs out of memory (a
// paint, a key, a timer) is dropped there instead of ending the program, what it had built is
// let go, and the user hears 「メモリが足りません。」 once the event loop is back. Commands catch
// their own shortage first (fw/Memory.h), so that they can leave their document as it was.
// From its start the application holds the room and the threads that the person needs after a
// shortage to read the message and save every document (Application.cpp, fw/Memory.h).

#include <QApplication>

namespace fw {

class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // How many events were dropped for want of memory (tests read it).
    static int eventsDropped();

private:
    bool telling_ = false;
};

} // namespace fw
