#pragma once
// The small dialog that asks for one count (rows or columns to generate). "設定" takes only a whole
// count from 1 to the caller's most (digits typed in full width too) and hands it back in ASCII;
// anything else is refused with a message and the dialog stays open.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class TextInputDialog : public QDialog {
public:
    // One whole exchange with a fresh dialog: the prompt when one is given (else the row prompt),
    // shown modally, then closed. The typed count in ASCII digits when "設定" ended it, else
    // nothing. A count over most is refused with tooMany when given; below 1, or most below 1,
    // too. In scripted mode the test's answer acts on the dialog (request kind
    // "dialog:TextInputDialog"). The dialog opens over the owner's window when one is given.
    static std::optional<QString> Ask(const QString &prompt = QString(), int32_t most = 999,
                                      const QString &tooMany = QString(), QWidget *owner = nullptr);

    // The prompt the dialog starts with.
    static QString DefaultPrompt();

protected:
    void reject() override;

private:
    explicit TextInputDialog(QWidget *owner);
    // The one live instance, created in its layout state (over the owner) when none is open.
    // Closing it ends the instance, so the next use starts again with the row prompt and an
    // empty field.
    static TextInputDialog *Instance(QWidget *owner = nullptr);
    void CreateControls();
    // Shows the dialog modally; returns when it has hidden itself.
    void ShowModal();
    // Ends the instance; the next use builds a fresh dialog.
    void Close();
    void cancel();
    void acceptCount();

    static QPointer<TextInputDialog> s_instance;

    bool accepted_ = false;
    int32_t most_ = 999; // the largest count "設定" takes
    QString tooMany_;    // the message for a count over it (empty: the range is named)

    QLabel *promptLabel_ = nullptr;
    QLineEdit *countField_ = nullptr;
    QPushButton *cancelButton_ = nullptr; // "キャンセル"
    QPushButton *okButton_ = nullptr;     // "設定"
};
