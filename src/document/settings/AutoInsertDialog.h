#pragma once
// The automatic insertion dialog: which sequence goes into the selected column, over which rows.
// Ask presets the column, the rows and the start date, and hands back what the person chose.

#include "document/settings/SettingsDialog.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <optional>

class AutoInsertDialog : public SettingsDialog {
    Q_OBJECT
public:
    // What the dialog opens with: the column and rows counted from 0, the table's rows (which
    // the two row fields are bounded by; -1 leaves them unbounded) and the date the two date
    // kinds start from.
    struct Preset {
        int32_t column = 0;
        int32_t firstRow = 0;
        int32_t lastRow = -1;
        int32_t rowCount = -1;
        int32_t year = 1;
        int32_t month = 1;
        int32_t day = 1;
    };

    // What OK confirmed. The rows are the typed ones counted from 0, not yet held to the table.
    // kind: 1 numbers, 2 month/day, 3 year/month/day, 4 weekdays, 5 one text. The date parts
    // and separators are the fields' texts, as the date kinds read them.
    struct Answer {
        int32_t firstRow = 0;
        int32_t lastRow = -1;
        int32_t kind = 1;
        int32_t start = 0;
        int32_t step = 0;
        QString year, yearMonthSeparator, month, monthDaySeparator, day;
        bool leadingZeros = false;
        int32_t firstWeekday = 0; // 0 日 … 6 土
        bool weekdaySuffix = false;
        QString text;
        bool onlyEmpty = false;
    };

    // One use of a fresh dialog, shown modally (in scripted mode the request
    // "dialog:AutoInsertDialog" is answered): the answer after OK, nothing after Cancel.
    static std::optional<Answer> Ask(const Preset &preset, QWidget *owner = nullptr);
    // The live instance, made in its layout state when there is none (Ask uses it and closes it).
    static AutoInsertDialog *Instance();

private:
    AutoInsertDialog();

    // Enables the fields of one kind (1 to 5) and greys the labels of the others.
    void enableFieldsOf(int32_t kind);
    // The kind whose radio button is selected (1 when, oddly, none is).
    int32_t selectedKind() const;
    Answer answer() const;
    // Refuses a range or a value of the selected kind that is no number or out of range.
    void okAction() override;

    static QPointer<AutoInsertDialog> s_instance;

    int32_t rowCount_ = -1;

    QLabel *columnCaption_ = nullptr; // "列番号"
    QLabel *columnLabel_ = nullptr;   // the column's number
    QLineEdit *firstRowField_ = nullptr;
    QLabel *firstRowLabel_ = nullptr;
    QLineEdit *lastRowField_ = nullptr;
    QLabel *lastRowLabel_ = nullptr;
    QGroupBox *kindGroup_ = nullptr;
    QRadioButton *textButton_ = nullptr;
    QLineEdit *textField_ = nullptr;
    QCheckBox *onlyEmptyCheck_ = nullptr;
    QRadioButton *numbersButton_ = nullptr;
    QLabel *startLabel_ = nullptr;
    QLineEdit *startField_ = nullptr;
    QLabel *stepLabel_ = nullptr;
    QLineEdit *stepField_ = nullptr;
    QRadioButton *monthDayButton_ = nullptr;
    QLineEdit *yearField_ = nullptr;
    QLineEdit *yearMonthSeparatorField_ = nullptr;
    QLineEdit *monthField_ = nullptr;
    QLineEdit *monthDaySeparatorField_ = nullptr;
    QLineEdit *dayField_ = nullptr;
    QRadioButton *yearMonthDayButton_ = nullptr;
    QCheckBox *leadingZerosCheck_ = nullptr;
    QLabel *leapYearNote_ = nullptr;
    QRadioButton *weekdaysButton_ = nullptr;
    QComboBox *weekdayPopup_ = nullptr;
    QCheckBox *weekdaySuffixCheck_ = nullptr;
    QPushButton *cancelButton_ = nullptr;
    QPushButton *okButton_ = nullptr; // "実行"
};
