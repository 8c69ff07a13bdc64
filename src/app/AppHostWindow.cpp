#include "app/AppHostWindow.h"

#include "app/App.h"
#include "common/AppMenuBar.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPalette>

AppHostWindow::AppHostWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("AppHostWindow"));
    AppMenuBar::instance()->install(this);
    // The window stands for the program, not for a document: it bears the program's name.
    setWindowTitle(QGuiApplication::applicationDisplayName());
    auto *content = new QWidget(this);
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, QColor(0xE5, 0xE5, 0xE5));
    content->setPalette(pal);
    content->setMinimumSize(64, 64);
    setCentralWidget(content);
    resize(400, 90 + (menuWidget() ? menuWidget()->sizeHint().height() : 0));
}

void AppHostWindow::closeEvent(QCloseEvent *e)
{
    App *app = App::instance();
    if (app && !app->quitting()) {
        // The window stands for the application: closing it is the quit command.
        e->ignore();
        AppMenuBar::instance()->choose(QStringLiteral("FileQuit"));
        return;
    }
    e->accept();
}
