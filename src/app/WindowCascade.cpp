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

// The step between two windows of the cascade: a title bar's height.
int cascadeStep(const QMargins &frame)
{
    return std::max(frame.top(), 24);
}

// The document windows that stand open, besides w.
QList<QWidget *> otherDocumentWindows(const QWidget *w)
{
    QList<QWidget *> others;
    for (QWidget *other : QApplication::topLevelWidgets())
        if (other != w && other->isVisible() && qobject_cast<DocumentWindow *>(other))
            others << other;
    return others;
}

} // namespace

void WindowCascade::keepOthersInSight(QWidget *w)
{
    const QList<QWidget *> others = otherDocumentWindows(w);
    const auto hidesOneWhole = [&others](const QRect &r) {
        return std::any_of(others.cbegin(), others.cend(), [&r](const QWidget *o) { return r.contains(o->geometry()); });
    };
    const QRect stored = w->geometry();
    if (!hidesOneWhole(stored))
        return;
    QScreen *screen = QGuiApplication::screenAt(stored.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QMargins frame = frameMargins();
    // On the screen, or at least no further off it than the stored place stands.
    const QRect room = screen ? screen->availableGeometry().united(stored.marginsAdded(frame)) : QRect();
    const int step = cascadeStep(frame);
    // Down and right first, as the cascade goes; where the screen ends, up and left.
    for (const int direction : {1, -1}) {
        for (int k = 1;; ++k) {
            const QRect r = stored.translated(direction * k * step, direction * k * step);
            if (!room.isValid() || !room.contains(r.marginsAdded(frame)))
                break;
            if (!hidesOneWhole(r)) {
                w->setGeometry(r);
                return;
            }
        }
    }
}

void WindowCascade::place(QWidget *w)
{
    QScreen *screen = last_ ? QGuiApplication::screenAt(*last_) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins frame = frameMargins();
    const QRect avail = screen->availableGeometry();
    const int step = cascadeStep(frame);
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
    for (const QWidget *other : otherDocumentWindows(w))
        taken << other->geometry().topLeft();
    QPoint p = last_ ? after(*last_) : first;
    for (qsizetype tries = 0; tries < taken.size() && taken.contains(p); ++tries)
        p = after(p);
    last_ = p;
    w->setGeometry(QRect(p, size));
}
