#pragma once
// The window's content area and the placing of its controls: each control is laid out at a
// rectangle of the content area at its layout size and follows the edges it is anchored to as
// the area grows or shrinks. The window hands its controls in by name; a person reaches them
// by the same names.

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QMainWindow;
class QWidget;

class ContentArea {
public:
    // Which edges of the content area a control follows.
    enum Anchor { AnchorNone = 0, AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };

    // The area becomes the window's central widget, laid out for a layout size; sizeChanged is
    // told each real change of its size (a window shown gets its first size again: not a change).
    ContentArea(QMainWindow &window, QSize layoutSize, std::function<void()> sizeChanged);
    ContentArea(const ContentArea &) = delete;
    ContentArea &operator=(const ContentArea &) = delete;
    // Deletes the area and its controls now (the window's grid goes before its document).
    void destroy();

    QWidget *widget() const;
    // Places a control, named, in the area (or in a parent control) at content coordinates.
    void add(const QString &name, QWidget *parent, const QRect &rect, int anchors, QWidget *w);
    // The control of that name, or null.
    QWidget *control(const QString &name) const;
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // The rectangle a control has now, in content coordinates; empty for no such control.
    QRect controlRect(const QString &name) const;
#endif
    // Moves a control's laid-out top (start-up moves editors out of sight).
    void moveControlTop(QWidget *w, int top);

    int minimumWidth() const;
    int minimumHeight() const;
    void setMinimumHeight(int height);
    // Resizes the area; the window follows, with its menu bar above.
    void resize(int width, int height);

private:
    class Area;
    void applyAnchors(const QSize &size);
    void resized(const QSize &size);

    struct Placed {
        QWidget *w;
        QRect rect; // content coordinates at the layout size
        int anchors;
    };
    QMainWindow &window_;
    QSize layoutSize_;
    std::function<void()> sizeChanged_;
    Area *area_ = nullptr;
    QList<Placed> placed_;
    QSize lastSize_;
};
