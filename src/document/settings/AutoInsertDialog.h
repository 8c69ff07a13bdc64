#pragma once
// The automatic insertion dialog: which sequence goes into the selected column, over which rows.
// The command presets the column, the rows and the date, and reads the fields back after OK.

#include "document/settings/SettingsDialog.h"

#include <QPointer>

class AutoInsertDialog : public SettingsDialog {
    Q_OBJECT
public:
    // The live instance, made in its layout state when there is none.
    static AutoInsertDialog *Instance();

    QLabel *StaticText1, *ColNo, *StaticText2, *StaticText6, *StaticText3, *StaticText4, *StaticText5;
    QLineEdit *EditField1, *EditField2, *EditField31, *EditField11, *EditField12;
    QLineEdit *EditField21, *EditField22, *EditField23, *EditField24, *EditField25;
    QGroupBox *GroupBox2;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4, *RadioButton5;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3;
    QComboBox *PopupMenu1;
    QPushButton *Cancel, *Save;

    // Enables the fields of one kind (1 to 5) and greys the labels of the others.
    void SetEnable(int32_t kind);
    // The kind whose radio button is selected (1 when, oddly, none is).
    int32_t selectedKind() const;

    // The table's rows, which the two row fields are bounded by (set by the command; -1 leaves
    // them unbounded).
    int32_t pRowCount = -1;

    // Refuses a range or a value of the selected kind that is no number or out of range.
    void okAction() override;

private:
    AutoInsertDialog();
    static QPointer<AutoInsertDialog> s_instance;
};
