#include "window/ContentArea.h"

#include <QMainWindow>
#include <QPalette>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>

// The area's widget: white, no smaller than the layout size, and it lays the controls out by
// their anchors whenever its size changes.
class ContentArea::Area : public QWidget {
public:
    Area(ContentArea &owner, QWidget *parent) : QWidget(parent), owner_(owner)
    {
        setObjectName(QStringLiteral("content"));
        setMinimumSize(owner.layoutSize_);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }
    QSize sizeHint() const override { return owner_.layoutSize_; }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        owner_.resized(e->size());
    }

private:
    ContentArea &owner_;
};

ContentArea::ContentArea(QMainWindow &window, QSize layoutSize, std::function<void()> sizeChanged)
    : window_(window), layoutSize_(layoutSize), sizeChanged_(std::move(sizeChanged))
{
    area_ = new Area(*this, &window);
    window.setCentralWidget(area_);
}

void ContentArea::destroy()
{
    delete area_;
    area_ = nullptr;
}

QWidget *ContentArea::widget() const
{
    return area_;
}

void ContentArea::add(const QString &name, QWidget *parent, const QRect &rect, int anchors, QWidget *w)
{
    w->setObjectName(name);
    w->setParent(parent ? parent : area_);
    placed_.append(Placed{w, rect, anchors});
    applyAnchors(area_->size());
    w->show();
}

QWidget *ContentArea::control(const QString &name) const
{
    for (const Placed &p : placed_)
        if (p.w->objectName() == name)
            return p.w;
    return nullptr;
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
QRect ContentArea::controlRect(const QString &name) const
{
    QWidget *w = control(name);
    if (!w)
        return {};
    QRect r = w->geometry();
    // Controls inside the placard are laid out in content coordinates too.
    for (QWidget *p = w->parentWidget(); p && p != area_; p = p->parentWidget())
        r.translate(p->pos());
    return r;
}
#endif

void ContentArea::applyAnchors(const QSize &size)
{
    const int dx = size.width() - layoutSize_.width();
    const int dy = size.height() - layoutSize_.height();
    for (const Placed &p : placed_) {
        QRect r = p.rect;
        if (p.anchors != AnchorNone) {
            const bool l = p.anchors & AnchorLeft, t = p.anchors & AnchorTop;
            const bool rt = p.anchors & AnchorRight, b = p.anchors & AnchorBottom;
            if (l && rt)
                r.setWidth(std::max(0, r.width() + dx));
            else if (rt)
                r.moveLeft(r.left() + dx);
            if (t && b)
                r.setHeight(std::max(0, r.height() + dy));
            else if (b)
                r.moveTop(r.top() + dy);
        }
        // A control inside another is placed relative to its parent's current position.
        for (QWidget *parent = p.w->parentWidget(); parent && parent != area_; parent = parent->parentWidget())
            r.translate(-parent->pos());
        if (p.w->geometry() != r)
            p.w->setGeometry(r);
    }
}

void ContentArea::resized(const QSize &size)
{
    applyAnchors(size);
    // Showing a window delivers its first size again; only a real change counts as a resize.
    if (size != lastSize_ && sizeChanged_)
        sizeChanged_();
    lastSize_ = size;
}

void ContentArea::moveControlTop(QWidget *w, int top)
{
    for (Placed &p : placed_)
        if (p.w == w)
            p.rect.moveTop(top);
    applyAnchors(area_->size());
}

int ContentArea::minimumWidth() const
{
    return area_->minimumWidth();
}

int ContentArea::minimumHeight() const
{
    return area_->minimumHeight();
}

void ContentArea::setMinimumHeight(int height)
{
    area_->setMinimumHeight(height);
}

void ContentArea::resize(int width, int height)
{
    const int bar = window_.menuWidget() ? window_.menuWidget()->sizeHint().height() : 0;
    window_.setMinimumSize(layoutSize_.width(), area_->minimumHeight() + bar);
    window_.resize(width, height + bar);
    area_->resize(width, height);
    // A hidden window gets its resize events only when shown; lay out now all the same.
    if (!area_->isVisible())
        resized(area_->size());
}
