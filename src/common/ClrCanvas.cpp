#include "common/ClrCanvas.h"

#include "common/Globals.h"
#include "fw/FileDialog.h"

#include <QMouseEvent>
#include <QPainter>

ClrCanvas::ClrCanvas(QWidget *parent) : QWidget(parent)
{
    resize(25, 20);
}

int32_t ClrCanvas::ClrCtoI(const QColor &c)
{
    return Globals::gClrCtoI(c);
}

QColor ClrCanvas::ClrItoC(int32_t v)
{
    return Globals::gClrItoC(v);
}

void ClrCanvas::Event_Open()
{
    Caption = QStringLiteral("色を指定して下さい。");
}

void ClrCanvas::showEvent(QShowEvent *e)
{
    // The swatch "opens" with its window, after the owner has preset it.
    if (!m_opened) {
        m_opened = true;
        Event_Open();
    }
    QWidget::showEvent(e);
}

void ClrCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(0, 0, width(), height(), QColor(0, 0, 0));
    p.fillRect(1, 1, width() - 2, height() - 2, ClrItoC(Clr));
}

bool ClrCanvas::Event_MouseDown(int, int)
{
    QColor c = ClrItoC(Clr);
    if (fw::SelectColor(c, Caption, window()))
        Clr = ClrCtoI(c);
    repaint();
    return false;
}

void ClrCanvas::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        Event_MouseDown(int(e->position().x()), int(e->position().y()));
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}
