#pragma once
// What the settings dialogs share: whether OK or Cancel ended the run, the modal run (answered
// by the test script in scripted mode) and the instance that ends when the caller closes it, so
// that every use starts from the layout.

#include <QDialog>
#include <QString>
#include <QVariant>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // True when OK ended the last run of the dialog, false after Cancel (or before any run).
    bool confirmed() const { return confirmed_; }

    // Runs the dialog modally until a button hides it. In scripted mode the request
    // "dialog:<objectName>" is answered instead: an answer with act runs it on the dialog (which
    // presses the buttons itself); otherwise button 1 (or QDialog::Accepted) presses OK and any
    // other value Cancel. With an owner, the dialog opens over the owner's window (its document
    // window, wherever that stands) and belongs to it, as the other dialogs of a document do.
    void ShowModal(QWidget *owner = nullptr);
    // Ends this use of the dialog; the next use gets a fresh one.
    void Close();
    // Close() has ended this use; the instance is on its way out and must not be handed out again.
    bool closed() const { return m_closed; }

    // Escape and the close box act as the cancel button.
    void reject() override;

protected:
    // The OK and Cancel buttons' handlers.
    virtual void okAction();
    virtual void cancelAction();

    SettingsDialog(const QString &name, const QString &title, int width, int height);

    // Control makers: each control carries its name as objectName and its place in window
    // coordinates (a parent group or tab page is given window coordinates as well).
    template <typename T>
    T *make(const QString &name, int left, int top, int width, int height, QWidget *parent = nullptr);
    QLabel *label(const QString &name, const QString &text, int l, int t, int w, int h,
                  QWidget *parent = nullptr);
    QPushButton *button(const QString &name, const QString &text, int l, int t, int w, int h,
                        QWidget *parent = nullptr);
    QRadioButton *radio(const QString &name, const QString &text, int l, int t, int w, int h,
                        QWidget *parent = nullptr);
    QCheckBox *check(const QString &name, const QString &text, int l, int t, int w, int h,
                     QWidget *parent = nullptr);
    QLineEdit *field(const QString &name, const QString &text, int l, int t, int w, int h,
                     QWidget *parent = nullptr);
    // The two buttons that end the dialog, wired to okAction and cancelAction.
    void makeButtons(QPushButton *ok, QPushButton *cancel);
    // Where a container's inside starts in window coordinates. A tab page's place is only known
    // once laid out, so its maker records it as the property "origin".
    QPoint windowOrigin(const QWidget *w) const;

private:
    bool confirmed_ = false;
    bool m_closed = false;
};

template <typename T>
T *SettingsDialog::make(const QString &name, int left, int top, int width, int height, QWidget *parent)
{
    QWidget *p = parent ? parent : this;
    auto *w = new T(p);
    w->setObjectName(name);
    const QPoint origin = windowOrigin(p);
    w->setGeometry(left - origin.x(), top - origin.y(), width, height);
    return w;
}
