/*
 * Shows the colour held in Clr and lets a click replace it through the colour picker. Colours pass
 * through the Globals colour codes, and the picker's prompt is set when the widget opens.
 */
#include "common/ClrCanvas.h"

#include "model/ValueCodes.h"
#include "fw/FileDialog.h"

ClrCanvas::ClrCanvas(QWidget *parent) : fw::Canvas(parent)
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

void ClrCanvas::Event_Paint(fw::Graphics &g)
{
    g.setForeColor(QColor(0, 0, 0));
    g.FillRect(0, 0, width(), height());
    g.setForeColor(ClrItoC(Clr));
    g.FillRect(1, 1, width() - 2, height() - 2);
}

bool ClrCanvas::Event_MouseDown(int, int)
{
    QColor c = ClrItoC(Clr);
    // The picker edits c in place, and Clr changes only when the picker reports OK; nothing here
    // repaints the swatch.
    if (fw::SelectColor(c, Caption, window()))
        Clr = ClrCtoI(c);
    return false;
}
