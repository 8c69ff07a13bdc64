#include "app/Window1.h"

#include "app/App.h"
#include "common/MenuBar1.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPalette>

Window1::Window1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Window1"));
    MenuBar1::instance()->install(this);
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

void Window1::closeEvent(QCloseEvent *e)
{
    App *app = App::instance();
    if (app && !app->quitting()) {
        // The window stands for the application: closing it is the quit command.
        e->ignore();
        MenuBar1::instance()->choose(QStringLiteral("FileQuit"));
        return;
    }
    e->accept();
}
