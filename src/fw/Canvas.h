#pragma once
// The canvas control: a widget that hands its mouse, focus and paint events to overridable
// handlers, and keeps its own picture (the "canvas's own Graphics") that code may draw on at any
// time. Qt only paints inside paintEvent, so drawing on the canvas updates that picture and
// schedules a repaint; the paint event always shows the latest picture.
//
// Mouse: a press answered false by Event_MouseDown gets no drags and no release. Qt's own
// double-click detection is not used: a second quick press arrives as an ordinary press, so a
// subclass can apply its own rule. Pointer movement without a button goes to Event_MouseMove,
// with a button held (after an accepted press) to Event_MouseDrag.
//
// Events the canvas does not handle itself go to the owner through MouseExit and KeyDown; each is
// raised only when the owner attached a handler (std::function left empty: nothing happens).

#include "fw/Graphics.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

namespace fw {

class Canvas : public QWidget {
public:
    explicit Canvas(QWidget *parent = nullptr);
    ~Canvas() override;

    // Owner events.
    std::function<void()> MouseExit;
    std::function<bool(const QKeyEvent &)> KeyDown;

    // Runs Event_Open once; called by the owner after construction (and by the first show).
    void open();

    // The canvas's own Graphics: drawing on it lands on the canvas at the next paint.
    Graphics &graphics();
    // Ends the current drawing pass on the canvas's own Graphics and schedules a repaint.
    void flush();
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // The canvas's current picture, as the screen shows it after the next paint.
    QImage screenImage();
#endif
    // Asks for a Paint event (the framework's Refresh).
    void Refresh();

    // The keyboard modifiers of the last mouse or key event the canvas received.
    Qt::KeyboardModifiers lastModifiers() const { return mods_; }

    // Handlers; the defaults do nothing and decline presses.
    virtual void Event_Open() {}
    virtual bool Event_MouseDown(int, int) { return false; }
    virtual void Event_MouseDrag(int, int) {}
    virtual void Event_MouseUp(int, int) {}
    virtual void Event_MouseMove(int, int) {}
    virtual void Event_LostFocus() {}
    virtual void Event_Paint(Graphics &) {}

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void focusOutEvent(QFocusEvent *) override;
    void leaveEvent(QEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    void ensureScreen();
    void endScreenPainter();

    QImage screen_;
    std::unique_ptr<QPainter> screenPainter_;
    std::unique_ptr<Graphics> screenG_;
    bool opened_ = false;
    bool pressAccepted_ = false;
    bool refreshPending_ = true;
    bool inPaint_ = false;
    Qt::KeyboardModifiers mods_;
    bool buttonDown_ = false; // a press came and its release not yet
};

} // namespace fw
