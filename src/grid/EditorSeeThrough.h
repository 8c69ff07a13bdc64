#pragma once
// A cell editor that shows nothing paints no background of its own, so that a number running
// over its cell shows whole through it; one that shows text paints the grid's base again.

#include <QColor>
#include <QPalette>
#include <QWidget>

// field: the editor whose palette paints its text's background; filled: the widget that fills
// it (the field itself, or its viewport).
inline void letEditorShowThrough(QWidget &field, QWidget &filled, bool through, const QColor &base)
{
    QPalette colours = field.palette();
    colours.setColor(QPalette::Base, through ? QColor(Qt::transparent) : base);
    field.setPalette(colours);
    filled.setAutoFillBackground(!through);
}
