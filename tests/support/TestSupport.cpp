#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

namespace testsupport {

QImage grab(QWidget *w)
{
    QImage img(w->size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    w->render(&img);
    return img;
}

bool waitFor(const std::function<bool()> &cond, int ms)
{
    QDeadlineTimer dl(ms);
    while (!cond()) {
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
