#include "fw/WindowFront.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace fw {

namespace {

class ClickedWindowToFront : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // The second press of a double click comes as a double click of its own.
        if ((e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick) ||
            !watched->isWidgetType())
            return false;
        QWidget *window = static_cast<QWidget *>(watched)->window();
        // A menu or a tip closes at the click, and a window under a modal dialog hears none.
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool))
            window->raise();
        return false;
    }
};

} // namespace

void bringClickedWindowsToFront()
{
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    static ClickedWindowToFront filter;
    QCoreApplication::instance()->installEventFilter(&filter);
}

} // namespace fw
