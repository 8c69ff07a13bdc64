#pragma once
// A colour swatch: the colour inside a one-pixel black frame; a click opens the colour picker.
// Owners write Clr before showing their dialog and read it back after OK.

#include "fw/Canvas.h"

#include <QColor>
#include <cstdint>

class ClrCanvas : public fw::Canvas {
    Q_OBJECT
public:
    explicit ClrCanvas(QWidget *parent = nullptr);

    int32_t Clr = 0;   // R*65536 + G*256 + B; writing it does not repaint
    QString Caption;   // the colour picker's prompt

    static int32_t ClrCtoI(const QColor &c);
    static QColor ClrItoC(int32_t v);

    void Event_Open() override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Paint(fw::Graphics &g) override;

    QSize sizeHint() const override { return {25, 20}; }
};
