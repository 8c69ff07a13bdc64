#include "app/WindowCascade.h"

#include "window/DocumentWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The frame the window system draws around windows, learnt from a window that has one, else a
// usual one (none where windows are drawn off screen).
QMargins frameMargins()
{
    for (QWidget *other : QApplication::topLevelWidgets()) {
        const QRect f = other->frameGeometry(), g = other->geometry();
        if (other->isVisible() && other->isWindow() && f != g)
            return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
    return QGuiApplication::platformName() == QLatin1String("offscreen") ? QMargins() : QMargins(4, 32, 4, 4);
}

} // namespace

void WindowCascade::place(QWidget *w)
{
    QScreen *screen = last_ ? QGuiApplication::screenAt(*last_) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins frame = frameMargins();
    const QRect avail = screen->availableGeometry();
    const int step = std::max(frame.top(), 24);
    const QPoint first = avail.topLeft() + QPoint(frame.left(), frame.top());
    const QSize size = w->size();
    const auto fitsDown = [&](QPoint p) { return p.y() + size.height() + frame.bottom() <= avail.bottom() + 1; };
    const auto fitsRight = [&](QPoint p) { return p.x() + size.width() + frame.right() <= avail.right() + 1; };
    // The place after p: a step down and right, or the next diagonal, or the top left again.
    const auto after = [&](QPoint p) {
        p += QPoint(step, step);
        if (!fitsDown(p) || !fitsRight(p)) {
            // The next diagonal, started at the top: it meets none of the earlier ones' places.
            ++column_;
            p = first + QPoint(column_ * step, 0);
            if (!fitsRight(p)) {
                column_ = 0;
                p = first;
            }
        }
        return p;
    };
    // A place another document window already stands at (one that opened at the place its
    // document kept) is passed over: the new window would hide that one exactly.
    QList<QPoint> taken;
    for (QWidget *other : QApplication::topLevelWidgets())
        if (other != w && other->isVisible() && qobject_cast<DocumentWindow *>(other))
            taken << other->geometry().topLeft();
    QPoint p = last_ ? after(*last_) : first;
    for (qsizetype tries = 0; tries < taken.size() && taken.contains(p); ++tries)
        p = after(p);
    last_ = p;
    w->setGeometry(QRect(p, size));
}
