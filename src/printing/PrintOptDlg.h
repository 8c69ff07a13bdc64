#pragma once
// The print options dialog: renderer, header and footer parts, frames, for one print. The print
// job presets the controls before every showing and reads them back; the dialog is only ever
// hidden, so one instance serves every print of the run.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class PrintOptDlg : public QDialog {
    Q_OBJECT

public:
    // The one instance, made on first use.
    static PrintOptDlg *instance();

    bool pReturn = false; // ended with "実行"

    QPushButton *Save = nullptr;
    QPushButton *Cancel = nullptr;
    QCheckBox *CheckPname = nullptr;
    QCheckBox *CheckPdate = nullptr;
    QCheckBox *CheckPpage = nullptr;
    QCheckBox *CheckPline = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    QRadioButton *RadioButton7 = nullptr;
    QRadioButton *RadioButton8 = nullptr;

    // Shows the dialog modally; returns when it has been hidden.
    void ShowModal();

    void Save_Action();
    void Cancel_Action();

protected:
    void reject() override { Cancel_Action(); }

private:
    PrintOptDlg();
    void CreateControls();

    bool ended_ = false;
};
