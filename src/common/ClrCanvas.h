#pragma once
// A colour swatch: the colour inside a one-pixel black frame; a click opens the colour picker.
// Owners write Clr before showing their dialog and read it back after OK.

#include <QColor>
#include <QWidget>
#include <cstdint>

class ClrCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ClrCanvas(QWidget *parent = nullptr);

    int32_t Clr = 0;   // R*65536 + G*256 + B; writing it does not repaint
    QString Caption;   // the colour picker's prompt

    static int32_t ClrCtoI(const QColor &c);
    static QColor ClrItoC(int32_t v);

    // The framework-style events, also reached through Qt's.
    void Event_Open();
    bool Event_MouseDown(int x, int y);

    QSize sizeHint() const override { return {25, 20}; }

protected:
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    bool m_opened = false;
};
