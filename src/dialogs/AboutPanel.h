#pragma once
// The about box: the edition's name in large type, the version and the credits. It has no
// buttons; a click anywhere in it dismisses it.

#include <QDialog>

class QLabel;

class AboutPanel : public QDialog {
    Q_OBJECT

public:
    explicit AboutPanel(QWidget *parent = nullptr);

    // The texts of the box; carriage returns in them are line breaks, as in the rest of the
    // program.
    void setVersion(const QString &text) { setText(versionLabel_, text); }
    void setBuildCredit(const QString &text) { setText(buildLabel_, text); }
    void setCredits(const QString &text) { setText(creditsLabel_, text); }
    // The name of the edition the box is about: in large type, and as the window's title.
    void setEditionName(const QString &name);
    // Shows the box modally; returns once it has been dismissed.
    void ShowModal();

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    static void setText(QLabel *label, const QString &text);

    QLabel *creditsLabel_ = nullptr;
    QLabel *buildLabel_ = nullptr;
    QLabel *versionLabel_ = nullptr;
    QLabel *editionLabel_ = nullptr;

    QLabel *makeLabel(const QString &name, int left, int top, int width, int height, int points,
                      const QColor &colour, bool italic);
};
