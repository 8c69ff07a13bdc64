/*
 * Builds fixed-size modal dialogs, runs them through fw::ExecModal and records how each run ended.
 * OK and Cancel only set confirmed_ and hide, which ends the modal run. Close then marks the
 * instance closed and schedules its deletion. The control makers place widgets given in window
 * coordinates by subtracting their container's window origin.
 */
#include "document/settings/SettingsDialog.h"

#include "fw/Fonts.h"
#include "fw/ModalDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Made without a parent; ShowModal attaches it to the owner's window at show time.
SettingsDialog::SettingsDialog(const QString &name, const QString &title, int width, int height)
    : QDialog(nullptr)
{
    setObjectName(name);
    setWindowTitle(title);
    setModal(true);
    setFixedSize(width, height);
    setFont(fw::dialogFont());
}

void SettingsDialog::ShowModal(QWidget *owner)
{
    // Without a parent the dialog would open at the middle of the screen, whatever window it
    // serves. A parent's dialog stays a window of its own, centred over the parent on showing.
    if (owner && parentWidget() != owner->window())
        setParent(owner->window(), windowFlags());
    fw::ModalScript script;
    script.accept = [this](const QString &) { okAction(); };
    script.reject = [this] { cancelAction(); };
    // A scripted request that gets no answer counts as Cancel.
    script.unanswered = script.reject;
    fw::ExecModal(this, script);
}

void SettingsDialog::Close()
{
    // The instance stays alive until the event loop deletes it, so closed() marks it as not to be
    // handed out in that gap.
    m_closed = true;
    hide();
    deleteLater();
}

void SettingsDialog::okAction()
{
    confirmed_ = true;
    hide();
}

void SettingsDialog::cancelAction()
{
    confirmed_ = false;
    hide();
}

// Escape and the close box first record Cancel, so confirmed() is false, and only then end the
// dialog.
void SettingsDialog::reject()
{
    cancelAction();
    QDialog::reject();
}

QLabel *SettingsDialog::label(const QString &name, const QString &text, int l, int t, int w, int h,
                              QWidget *parent)
{
    auto *x = make<QLabel>(name, l, t, w, h, parent);
    x->setTextFormat(Qt::PlainText);
    x->setText(text);
    return x;
}

QPushButton *SettingsDialog::button(const QString &name, const QString &text, int l, int t, int w,
                                    int h, QWidget *parent)
{
    auto *x = make<QPushButton>(name, l, t, w, h, parent);
    x->setText(text);
    // Without this a focused button would take Enter; Enter stays with OK, the only default.
    x->setAutoDefault(false);
    return x;
}

QRadioButton *SettingsDialog::radio(const QString &name, const QString &text, int l, int t, int w,
                                    int h, QWidget *parent)
{
    auto *x = make<QRadioButton>(name, l, t, w, h, parent);
    x->setText(text);
    return x;
}

QCheckBox *SettingsDialog::check(const QString &name, const QString &text, int l, int t, int w,
                                 int h, QWidget *parent)
{
    auto *x = make<QCheckBox>(name, l, t, w, h, parent);
    x->setText(text);
    return x;
}

QLineEdit *SettingsDialog::field(const QString &name, const QString &text, int l, int t, int w,
                                 int h, QWidget *parent)
{
    auto *x = make<QLineEdit>(name, l, t, w, h, parent);
    x->setText(text);
    return x;
}

void SettingsDialog::makeButtons(QPushButton *ok, QPushButton *cancel)
{
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { okAction(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cancelAction(); });
}

QPoint SettingsDialog::windowOrigin(const QWidget *w) const
{
    if (!w || w == this)
        return QPoint();
    const QVariant o = w->property("origin");
    if (o.isValid())
        return o.toPoint();
    // Origins add up through the parents. Take a tab page whose "origin" is (5,30) holding a group
    // at (10,20): the group's origin is (15,50), so a control placed at (40,60) lands at (25,10)
    // inside it.
    return windowOrigin(w->parentWidget()) + w->pos();
}
