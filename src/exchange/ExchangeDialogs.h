#pragma once
// The dialogs of text import, text export and the add-ons. Each is made anew for every use and
// deleted after it, so every import and export starts from the layout's defaults.
//
// Controls carry their names as objectName. Shown through ShowModal(), which in scripted mode
// (tests) asks fw::testing (kind "dialog:<class name>") and runs the answer's act on the dialog;
// an answer without act presses "実行" for button 1 (or QDialog::Accepted) and "キャンセル"
// otherwise.

#include "exchange/ExportWriter.h"
#include "exchange/ImportRules.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace exchange {

// The encodings of TextEnco::kEncodings: "Shift-JIS", "UTF-8", "UTF-16", a separator line, "JIS",
// "EUC".
void fillEncodingPopup(QComboBox *popup);

class ListWinImport : public QDialog {
    Q_OBJECT
public:
    explicit ListWinImport(QWidget *parent = nullptr);

    bool pReturn = false;

    QPushButton *Cancel, *Save;
    QGroupBox *GroupBox1;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
    QCheckBox *CheckBoxC, *CheckBoxT, *CheckBoxS;
    QCheckBox *CheckBox1;
    QLabel *StaticText1;
    QComboBox *PopupMenu1;
    QCheckBox *CheckBox2, *CheckBox3, *CheckBox4;

    void Save_Action();
    void Cancel_Action();
    void SetBtnStat(int32_t choice);
    // The separator code of the controls as they stand.
    int32_t sepCode() const;
    // The options as the controls stand.
    ImportOptions options() const;
    // Runs the dialog; returns pReturn.
    bool ShowModal();

    // Escape and the close box count as "キャンセル".
    void reject() override;
};

class ListWinExport : public QDialog {
    Q_OBJECT
public:
    explicit ListWinExport(QWidget *parent = nullptr);

    bool pReturn = false;

    QPushButton *Cancel, *Save;
    QGroupBox *GroupBox1;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
    QCheckBox *CheckBoxR, *CheckBoxNR;
    QLineEdit *EditField1;
    QLabel *StaticText2, *StaticText1;
    QComboBox *PopupMenu1;
    QCheckBox *CheckBoxH, *CheckBox1, *CheckBox2;

    void Save_Action();
    void Cancel_Action();
    void SetBtnStat(int32_t kind);
    void CheckBoxR_Action();
    void CheckBox1_Action();
    int32_t sepKind() const;
    // The space count as typed: the leading number, truncated toward zero (0 when there is none;
    // bounded to the 32-bit range).
    int32_t spaceCount() const;
    ExportOptions options() const;
    bool ShowModal();

    // Escape and the close box count as "キャンセル".
    void reject() override;

private:
    bool pCparam = false;
};

class AddonInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit AddonInfoDlg(QWidget *parent = nullptr);
    QTableWidget *ListBox1;
    QLabel *StaticText1;
    QPushButton *PushButton1;
    // Adds one row: the four fields of a description line.
    void addRow(const QStringList &fields);
    void ShowModal();
};

} // namespace exchange
