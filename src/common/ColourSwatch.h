#pragma once
// A colour swatch: the colour inside a one-pixel black frame; a click opens the colour picker.
// Owners set the colour before showing their dialog and read it back after OK.

#include "fw/Canvas.h"

#include <QColor>
#include <cstdint>

class ColourSwatch : public fw::Canvas {
    Q_OBJECT
public:
    explicit ColourSwatch(QWidget *parent = nullptr);

    // The colour as R*65536 + G*256 + B.
    int32_t colour() const { return colour_; }
    // Setting a different colour repaints the swatch, so code that changes it (a reset to the
    // default, a column turned into links) is seen at once.
    void setColour(int32_t rgb);
    // The colour picker's prompt.
    QString prompt() const { return prompt_; }
    void setPrompt(const QString &prompt) { prompt_ = prompt; }

    static int32_t codeOf(const QColor &c);
    static QColor colourOf(int32_t rgb);

    void Event_Open() override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Paint(fw::Graphics &g) override;

    QSize sizeHint() const override { return {25, 20}; }

private:
    int32_t colour_ = 0;
    QString prompt_;
};
