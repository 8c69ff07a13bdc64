#pragma once
// The column settings dialog: heading, width, cell kind, alignment with decimal places,
// decoration and text colour of one column. Beyond showing and returning the values, it guards a
// change of cell kind: content the new kind cannot show is found in the column, the user is
// asked, and the answer (pCheck) is carried out by the command once the dialog ends with OK.

#include "document/settings/SettingsDialog.h"

#include <QPointer>
#include <cstdint>
#include <functional>

class ColourSwatch;

class ColumnSettingsDialog : public SettingsDialog {
    Q_OBJECT
public:
    // The live instance, made in its layout state when there is none; Close() ends it.
    static ColumnSettingsDialog *Instance();
    // The instance in use, or null when none is open.
    static ColumnSettingsDialog *Live();

    // Whether the column holds what a change of kind would lose: check marks (true) or texts
    // (false). The caller looks into its grid; unset, there is nothing to lose.
    std::function<bool(bool marks)> columnHolds;
    int32_t pCheck = 0;               // 0 nothing, 1 clear the column's texts, 2 its check marks after OK
    QString pTmpChk;                  // kind word in force: "text", "check" or "url"
    QString pOpenKind;                // kind word the column had when the dialog opened
    bool pEnable = false;             // code is selecting a kind button: its handler keeps quiet

    QPushButton *Save, *Cancel;
    QLabel *StaticText1, *ColNo, *StaticText2, *StaticText5, *StaticText4, *StaticText3;
    QLineEdit *EditField1, *EditField3, *EditField2;
    QGroupBox *GroupBox3, *GroupBox1;
    QRadioButton *RadioButton5, *RadioButton6, *RadioButton7;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
    QCheckBox *CheckBox4, *CheckBox1, *CheckBox2, *CheckBox3;
    ColourSwatch *TxtClr;

    // Selects the kind button of a kind word without asking anything.
    void selectKind(const QString &word);

    void okAction() override; // Save_Action
    void kindAction(const QString &word);
    void SetEnable(bool enable, const QString &kind);
    bool FillCheck(const QString &kind);
    bool FillCheck2();
    bool FillCheck3(int32_t code);

private:
    ColumnSettingsDialog();
    void revert();
    static QPointer<ColumnSettingsDialog> s_instance;
};
