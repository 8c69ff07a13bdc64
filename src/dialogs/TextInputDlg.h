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

class TextInputDlg : public QDialog {
public:
    // The one live instance, created in its layout state when none is open. Closing it ends
    // the instance, so the next use starts again with the row prompt and an empty field.
    static TextInputDlg *Instance();

    // One whole exchange: take the instance, set the prompt when one is given (else the row
    // prompt stays), show it modally, close it. The typed text when "設定" ended it, else nothing.
    // A count over most is refused with tooMany when given; below 1, or most below 1, too.
    static std::optional<QString> Ask(const QString &prompt = QString(), int32_t most = 999,
                                      const QString &tooMany = QString());

    // The prompt the dialog starts with.
    static QString DefaultPrompt();

    bool pReturn = false;
    int32_t pMost = 999;  // the largest count "設定" takes
    QString pTooMany;     // the message for a count over it (empty: the range is named)

    QLabel *StaticText1 = nullptr;
    QLineEdit *EditField1 = nullptr;
    QPushButton *PushButton1 = nullptr; // "キャンセル"
    QPushButton *PushButton2 = nullptr; // "設定"

    // Shows the dialog modally; returns when it has hidden itself. In scripted mode the test's
    // answer acts on the dialog instead (request kind "dialog:TextInputDlg").
    void ShowModal();
    // Ends the instance; the next use builds a fresh dialog.
    void Close();

    void PushButton1_Action();
    void PushButton2_Action();

protected:
    void reject() override;

private:
    TextInputDlg();
    void CreateControls();
    static QPointer<TextInputDlg> s_instance;
};
