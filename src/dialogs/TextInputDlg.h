#pragma once
// The small dialog that asks for one count (rows or columns to generate). It hands the typed
// text back untouched; the caller reads it as a number and applies its own limits.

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
    static std::optional<QString> Ask(const QString &prompt = QString());

    // The prompt the dialog starts with.
    static QString DefaultPrompt();

    bool pReturn = false;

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
