#include "common/ColourSwatch.h"

#include "model/ValueCodes.h"
#include "fw/FileDialog.h"

ColourSwatch::ColourSwatch(QWidget *parent) : fw::Canvas(parent)
{
    resize(25, 20);
}

int32_t ColourSwatch::ClrCtoI(const QColor &c)
{
    return Globals::gClrCtoI(c);
}

QColor ColourSwatch::ClrItoC(int32_t v)
{
    return Globals::gClrItoC(v);
}

void ColourSwatch::Event_Open()
{
    Caption = QStringLiteral("色を指定して下さい。");
}

void ColourSwatch::Event_Paint(fw::Graphics &g)
{
    g.setForeColor(QColor(0, 0, 0));
    g.FillRect(0, 0, width(), height());
    g.setForeColor(ClrItoC(Clr));
    g.FillRect(1, 1, width() - 2, height() - 2);
}

bool ColourSwatch::Event_MouseDown(int, int)
{
    QColor c = ClrItoC(Clr);
    if (fw::SelectColor(c, Caption, window()))
        Clr = ClrCtoI(c);
    return false;
}
