#include "fw/Canvas.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

namespace fw {

Canvas::Canvas(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

Canvas::~Canvas() { endScreenPainter(); }

void Canvas::open()
{
    if (opened_)
        return;
    opened_ = true;
    Event_Open();
}

void Canvas::ensureScreen()
{
    const QSize s(std::max(1, width()), std::max(1, height()));
    if (screen_.size() != s) {
        endScreenPainter();
        QImage next(s, QImage::Format_RGB32);
        next.fill(Qt::white);
        if (!screen_.isNull()) {
            QPainter p(&next);
            p.drawImage(0, 0, screen_);
        }
        screen_ = std::move(next);
    }
}

void Canvas::endScreenPainter()
{
    screenG_.reset();
    screenPainter_.reset();
}

Graphics &Canvas::graphics()
{
    ensureScreen();
    if (!screenG_) {
        screenPainter_ = std::make_unique<QPainter>(&screen_);
        screenG_ = std::make_unique<Graphics>(screenPainter_.get(), screen_.width(), screen_.height());
    }
    return *screenG_;
}

void Canvas::flush()
{
    endScreenPainter();
    if (!inPaint_)
        update();
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
QImage Canvas::screenImage()
{
    endScreenPainter();
    ensureScreen();
    return screen_;
}
#endif

void Canvas::Refresh()
{
    refreshPending_ = true;
    update();
}

void Canvas::paintEvent(QPaintEvent *)
{
    // A Paint event is raised when the owner asked for one, or when the system exposes the
    // control; an update that only shows what the grid just drew raises none.
    if (refreshPending_) {
        refreshPending_ = false;
        inPaint_ = true;
        Graphics &g = graphics();
        Event_Paint(g);
        inPaint_ = false;
    }
    endScreenPainter();
    ensureScreen();
    QPainter p(this);
    p.drawImage(0, 0, screen_);
}

void Canvas::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    endScreenPainter();
    ensureScreen();
    refreshPending_ = true;
}

void Canvas::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    open();
    refreshPending_ = true;
}

void Canvas::mousePressEvent(QMouseEvent *e)
{
    mods_ = e->modifiers();
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) {
        e->ignore();
        return;
    }
    buttonDown_ = true;
    const QPoint p = e->position().toPoint();
    pressAccepted_ = Event_MouseDown(p.x(), p.y());
}

void Canvas::mouseDoubleClickEvent(QMouseEvent *e)
{
    // No double-click events of our own: the second press is a press like any other. Qt
    // delivers it as a press followed by this event; only when no press came for it does this
    // event stand in for the press.
    if (buttonDown_)
        return;
    mousePressEvent(e);
}

void Canvas::mouseMoveEvent(QMouseEvent *e)
{
    mods_ = e->modifiers();
    const QPoint p = e->position().toPoint();
    if (e->buttons() != Qt::NoButton) {
        if (pressAccepted_)
            Event_MouseDrag(p.x(), p.y());
    } else {
        Event_MouseMove(p.x(), p.y());
    }
}

void Canvas::mouseReleaseEvent(QMouseEvent *e)
{
    mods_ = e->modifiers();
    buttonDown_ = false;
    if (!pressAccepted_)
        return;
    pressAccepted_ = false;
    const QPoint p = e->position().toPoint();
    Event_MouseUp(p.x(), p.y());
}

void Canvas::focusOutEvent(QFocusEvent *e)
{
    QWidget::focusOutEvent(e);
    // The window going to the background (or away) is not the control losing focus: the
    // window handles its own deactivation.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    Event_LostFocus();
}

void Canvas::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    if (MouseExit)
        MouseExit();
}

void Canvas::keyPressEvent(QKeyEvent *e)
{
    mods_ = e->modifiers();
    if (KeyDown && KeyDown(*e))
        return;
    QWidget::keyPressEvent(e);
}

} // namespace fw
