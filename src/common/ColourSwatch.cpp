/*
 * A colour swatch widget with a private colour. setColour stores a changed colour and repaints;
 * the paint draws a black frame around it; a click hands the colour to the picker and takes back
 * an accepted choice through setColour.
 */
#include "common/ColourSwatch.h"

#include "model/ValueCodes.h"
#include "fw/FileDialog.h"

ColourSwatch::ColourSwatch(QWidget *parent) : fw::Canvas(parent)
{
    resize(25, 20);
}

void ColourSwatch::setColour(int32_t rgb)
{
    // Setting an equal colour returns early, so it causes no repaint.
    if (rgb == colour_)
        return;
    colour_ = rgb;
    Refresh();
}

int32_t ColourSwatch::codeOf(const QColor &c)
{
    return Globals::colourToCode(c);
}

QColor ColourSwatch::colourOf(int32_t rgb)
{
    return Globals::colourFromCode(rgb);
}

void ColourSwatch::Event_Open()
{
    prompt_ = QStringLiteral("色を指定して下さい。");
}

void ColourSwatch::Event_Paint(fw::Graphics &g)
{
    g.setForeColor(QColor(0, 0, 0));
    g.FillRect(0, 0, width(), height());
    g.setForeColor(colourOf(colour_));
    g.FillRect(1, 1, width() - 2, height() - 2);
}

bool ColourSwatch::Event_MouseDown(int, int)
{
    QColor c = colourOf(colour_);
    // Going through setColour means the swatch repaints only when the chosen colour differs from
    // the old one.
    if (fw::SelectColor(c, prompt_, window()))
        setColour(codeOf(c));
    return false;
}
