#pragma once
// The about box: the edition's name in large type, the version and the credits. It has no
// buttons; a click anywhere in it dismisses it.

#include <QDialog>

class QLabel;

class AboutPanel : public QDialog {
    Q_OBJECT

public:
    explicit AboutPanel(QWidget *parent = nullptr);

    QLabel *StaticText2 = nullptr; // credits block
    QLabel *StaticText5 = nullptr; // build credit line
    QLabel *StaticText1 = nullptr; // version block
    QLabel *StaticText3 = nullptr; // the edition name

    // Label texts use carriage returns as line breaks, as the rest of the program does.
    static void setText(QLabel *label, const QString &text);
    // Shows the box modally; returns once it has been dismissed.
    void ShowModal();

    void Event_Open();
    bool Event_MouseDown(int x, int y);

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    QLabel *makeLabel(const QString &name, int left, int top, int width, int height, int points,
                      const QColor &colour, bool italic);
};
