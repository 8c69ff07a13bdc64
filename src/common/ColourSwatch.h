#pragma once
// A colour swatch: the colour inside a one-pixel black frame; a click opens the colour picker.
// Owners write Clr before showing their dialog and read it back after OK.

#include "fw/Canvas.h"

#include <QColor>
#include <cstdint>

class ColourSwatch : public fw::Canvas {
    Q_OBJECT
public:
    explicit ColourSwatch(QWidget *parent = nullptr);

    // The colour as R*65536 + G*256 + B. Writing a different colour repaints the swatch, so
    // code that changes it (a reset to the default, a column turned into links) is seen at once.
    class Colour {
    public:
        explicit Colour(ColourSwatch *owner) : owner_(owner) {}
        Colour(const Colour &) = delete;
        Colour &operator=(const Colour &) = delete;
        Colour &operator=(int32_t v)
        {
            if (v != v_) {
                v_ = v;
                owner_->Refresh();
            }
            return *this;
        }
        operator int32_t() const { return v_; }

    private:
        ColourSwatch *owner_;
        int32_t v_ = 0;
    };
    Colour Clr{this};
    QString Caption;   // the colour picker's prompt

    static int32_t ClrCtoI(const QColor &c);
    static QColor ClrItoC(int32_t v);

    void Event_Open() override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Paint(fw::Graphics &g) override;

    QSize sizeHint() const override { return {25, 20}; }
};
