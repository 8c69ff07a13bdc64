// The program's entry: the application object with its menu bar, the small window that carries
// the bar while no document is open, then the event loop. Files named on the command line open
// as documents; without any, the start-up action of the preferences runs.
#include "app/App.h"
#include "common/AppHost.h"
#include "common/DebugConsoleModule.h"
#include "common/AppMenuBar.h"
#include "fw/Application.h"
#include "fw/Memory.h"
#include "fw/core/SystemText.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Before the first thread: no thread started when memory is short finds no room to allocate.
    fw::allocateEveryThreadFromOneArena();
    fw::Application qapp(argc, argv);
    QApplication::setApplicationName(AppHost::editionName(App::buildEdition()));
    QApplication::setApplicationDisplayName(AppHost::editionName(App::buildEdition()));
    // The desktop entry the edition installs, whose icon and name the desktop shows for it.
    QApplication::setDesktopFileName(App::programName(App::buildEdition()));
    // Qt's own dialogs (files, printing, colours) and standard buttons speak Japanese too.
    fw::installQtTranslation();
    // Closing the last document leaves the small menu window; the application ends by its quit command.
    QApplication::setQuitOnLastWindowClosed(false);

    // QApplication has taken its own options out of argv by now.
    const QStringList documents = App::commandLineDocuments(argc, argv);

    int result = 0;
    {
        App app;
        app.run(documents);
        result = QApplication::exec();
    }
    DebugConsoleModule::Release();
    AppMenuBar::release();
    return result;
}
