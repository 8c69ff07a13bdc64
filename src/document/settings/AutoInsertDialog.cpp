/*
 * Builds and runs the auto-insert settings dialog: Ask fills it from a Preset, shows it modally
 * and returns an Answer only when it was confirmed. One dialog object is kept in s_instance and
 * reused by Ask, which closes it after reading. The five kind buttons (numbers, month-day,
 * year-month-day, weekdays, fixed text) carry ids 1 to 5; enableFieldsOf and selectedKind both
 * follow that numbering. okAction checks the row fields, and the fields of the chosen kind,
 * against their ranges before handing on to SettingsDialog::okAction, and answer() then reads
 * every field.
 */
#include "document/settings/AutoInsertDialog.h"

#include "common/AppSettings.h"
#include "common/NumberField.h"
#include "document/settings/SettingsText.h"
#include "fw/core/Val.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <limits>

QPointer<AutoInsertDialog> AutoInsertDialog::s_instance;

AutoInsertDialog *AutoInsertDialog::Instance()
{
    // A dialog that no longer exists, or that reports itself closed, is replaced by a freshly
    // built one.
    if (!s_instance || s_instance->closed())
        s_instance = new AutoInsertDialog();
    return s_instance;
}

std::optional<AutoInsertDialog::Answer> AutoInsertDialog::Ask(const Preset &preset, QWidget *owner)
{
    AutoInsertDialog *d = Instance();
    // Preset positions are 0-based and the fields show them 1-based; the int64_t widening keeps a
    // preset of INT32_MAX from overflowing when 1 is added.
    d->columnLabel_->setText(QString::number(int64_t(preset.column) + 1));
    d->firstRowField_->setText(QString::number(int64_t(preset.firstRow) + 1));
    d->lastRowField_->setText(QString::number(int64_t(preset.lastRow) + 1));
    // Kept for okAction, which takes the row bounds from it.
    d->rowCount_ = preset.rowCount;
    d->yearField_->setText(QString::number(preset.year));
    d->monthField_->setText(QString::number(preset.month));
    d->dayField_->setText(QString::number(preset.day));
    d->ShowModal(owner);
    std::optional<Answer> chosen;
    // A dialog that was not confirmed gives std::nullopt; the answer is read before Close so the
    // field contents are still there.
    if (d->confirmed())
        chosen = d->answer();
    d->Close();
    return chosen;
}

AutoInsertDialog::AutoInsertDialog()
    : SettingsDialog(QStringLiteral("AutoInsertDialog"), QStringLiteral("自動挿入の設定"), 400, 298)
{
    columnCaption_ = label(QStringLiteral("columnCaption"), QStringLiteral("列番号"), 20, 15, 50, 20);
    columnLabel_ = label(QStringLiteral("columnLabel"), QStringLiteral("1"), 80, 15, 70, 20);
    QFont bold = columnLabel_->font();
    bold.setBold(true);
    columnLabel_->setFont(bold);
    firstRowField_ = field(QStringLiteral("firstRowField"), QString(), 165, 15, 35, 22);
    firstRowLabel_ = label(QStringLiteral("firstRowLabel"), QStringLiteral("行目から"), 205, 15, 60, 20);
    lastRowField_ = field(QStringLiteral("lastRowField"), QString(), 265, 15, 35, 22);
    lastRowLabel_ = label(QStringLiteral("lastRowLabel"), QStringLiteral("行目まで"), 305, 15, 60, 20);

    kindGroup_ = make<QGroupBox>(QStringLiteral("kindGroup"), 20, 42, 360, 206);
    kindGroup_->setTitle(QStringLiteral("種別"));
    QWidget *g = kindGroup_;
    textButton_ = radio(QStringLiteral("textButton"), QStringLiteral("固定文字列"), 30, 64, 90, 20, g);
    textField_ = field(QStringLiteral("textField"), QString(), 145, 62, 110, 22, g);
    onlyEmptyCheck_ = check(QStringLiteral("onlyEmptyCheck"), QStringLiteral("空白行のみ挿入"), 262, 64, 108, 20, g);
    auto *textSeparator = make<QFrame>(QStringLiteral("textSeparator"), 28, 90, 340, 4, g);
    textSeparator->setFrameShape(QFrame::HLine);
    numbersButton_ = radio(QStringLiteral("numbersButton"), QStringLiteral("数値"), 30, 102, 60, 20, g);
    startLabel_ = label(QStringLiteral("startLabel"), QStringLiteral("初期値"), 102, 104, 42, 20, g);
    startField_ = field(QStringLiteral("startField"), QString(), 145, 102, 50, 22, g);
    stepLabel_ = label(QStringLiteral("stepLabel"), QStringLiteral("ピッチ"), 202, 104, 40, 20, g);
    stepField_ = field(QStringLiteral("stepField"), QString(), 242, 102, 50, 22, g);
    auto *numbersSeparator = make<QFrame>(QStringLiteral("numbersSeparator"), 28, 130, 340, 4, g);
    numbersSeparator->setFrameShape(QFrame::HLine);
    monthDayButton_ = radio(QStringLiteral("monthDayButton"), QStringLiteral("月日"), 30, 140, 70, 20, g);
    yearField_ = field(QStringLiteral("yearField"), QStringLiteral("1"), 145, 140, 55, 22, g);
    yearMonthSeparatorField_ = field(QStringLiteral("yearMonthSeparatorField"), QStringLiteral("/"), 205, 140, 25, 22, g);
    monthField_ = field(QStringLiteral("monthField"), QStringLiteral("1"), 235, 140, 25, 22, g);
    monthDaySeparatorField_ = field(QStringLiteral("monthDaySeparatorField"), QStringLiteral("/"), 265, 140, 25, 22, g);
    dayField_ = field(QStringLiteral("dayField"), QStringLiteral("1"), 295, 140, 25, 22, g);
    yearMonthDayButton_ = radio(QStringLiteral("yearMonthDayButton"), QStringLiteral("年月日"), 30, 165, 70, 20, g);
    leadingZerosCheck_ = check(QStringLiteral("leadingZerosCheck"), QStringLiteral("1桁の月日に0を付加する"), 150, 164, 170, 20, g);
    leapYearNote_ = label(QStringLiteral("leapYearNote"), QStringLiteral("うるう年計算のため、年を指定して下さい"),
                          146, 184, 180, 20, g);
    QFont small = leapYearNote_->font();
    small.setPixelSize(9);
    leapYearNote_->setFont(small);
    auto *datesSeparator = make<QFrame>(QStringLiteral("datesSeparator"), 28, 204, 340, 4, g);
    datesSeparator->setFrameShape(QFrame::HLine);
    weekdaysButton_ = radio(QStringLiteral("weekdaysButton"), QStringLiteral("曜日"), 30, 216, 70, 20, g);
    weekdayPopup_ = make<QComboBox>(QStringLiteral("weekdayPopup"), 145, 216, 60, 20, g);
    weekdayPopup_->addItems({QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"),
                             QStringLiteral("水"), QStringLiteral("木"), QStringLiteral("金"),
                             QStringLiteral("土")});
    weekdayPopup_->setCurrentIndex(0);
    weekdaySuffixCheck_ = check(QStringLiteral("weekdaySuffixCheck"), QStringLiteral("「曜日」を付加する"), 215, 216, 140, 20, g);

    cancelButton_ = button(QStringLiteral("cancelButton"), QStringLiteral("キャンセル"), 212, 258, 82, 20);
    okButton_ = button(QStringLiteral("okButton"), QStringLiteral("実行"), 306, 258, 70, 20);
    makeButtons(okButton_, cancelButton_);

    // The group makes the five buttons exclusive; each id is the kind number, numbers first (1)
    // and text last (5).
    auto *kinds = new QButtonGroup(this);
    QRadioButton *buttons[] = {numbersButton_, monthDayButton_, yearMonthDayButton_, weekdaysButton_, textButton_};
    for (int k = 0; k < 5; ++k) {
        QRadioButton *b = buttons[k];
        kinds->addButton(b, k + 1);
        // A selection made by code counts as a click: the fields follow the kind either way.
        connect(b, &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                enableFieldsOf(k + 1);
        });
    }
    // Checking the numbers button fires its toggled handler, so the fields start out enabled for
    // kind 1 without a separate enableFieldsOf call.
    numbersButton_->setChecked(true);
}

void AutoInsertDialog::enableFieldsOf(int32_t kind)
{
    // An id outside 1..5 leaves every field as it is.
    if (kind < 1 || kind > 5)
        return;
    // Labels are not disabled; they are greyed by changing their text colour in the palette.
    auto colour = [](QLabel *l, bool black) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText,
                   QColor(black ? AppSettings::kEnabledLabelRgb : AppSettings::kDisabledLabelRgb));
        l->setPalette(p);
    };
    colour(startLabel_, kind == 1);
    colour(stepLabel_, kind == 1);
    // The note is shown black only for the month-day kind (2), the one kind whose own fields leave
    // out a year.
    colour(leapYearNote_, kind == 2);
    startField_->setEnabled(kind == 1);
    stepField_->setEnabled(kind == 1);
    yearField_->setEnabled(kind == 2 || kind == 3);
    // The year-month separator is only used with kind 3, while the month-day separator serves both
    // date kinds.
    yearMonthSeparatorField_->setEnabled(kind == 3);
    monthField_->setEnabled(kind == 2 || kind == 3);
    monthDaySeparatorField_->setEnabled(kind == 2 || kind == 3);
    dayField_->setEnabled(kind == 2 || kind == 3);
    textField_->setEnabled(kind == 5);
    weekdayPopup_->setEnabled(kind == 4);
    weekdaySuffixCheck_->setEnabled(kind == 4);
    leadingZerosCheck_->setEnabled(kind == 2 || kind == 3);
}

int32_t AutoInsertDialog::selectedKind() const
{
    if (monthDayButton_->isChecked())
        return 2;
    if (yearMonthDayButton_->isChecked())
        return 3;
    if (weekdaysButton_->isChecked())
        return 4;
    if (textButton_->isChecked())
        return 5;
    // Falls back to 1 (numbers) when no other button is checked, the same kind the constructor
    // checks at the start.
    return 1;
}

AutoInsertDialog::Answer AutoInsertDialog::answer() const
{
    using fw::Val;
    using settingsText::toInt32;
    Answer a;
    // The fields are read back as 0-based rows; for example a field showing "1" gives Val 1, minus
    // 1, so row 0.
    a.firstRow = toInt32(Val(firstRowField_->text()) - 1);
    a.lastRow = toInt32(Val(lastRowField_->text()) - 1);
    a.kind = selectedKind();
    a.start = toInt32(Val(startField_->text()));
    a.step = toInt32(Val(stepField_->text()));
    a.year = yearField_->text();
    a.yearMonthSeparator = yearMonthSeparatorField_->text();
    a.month = monthField_->text();
    a.monthDaySeparator = monthDaySeparatorField_->text();
    a.day = dayField_->text();
    a.leadingZeros = leadingZerosCheck_->isChecked();
    a.firstWeekday = weekdayPopup_->currentIndex();
    a.weekdaySuffix = weekdaySuffixCheck_->isChecked();
    a.text = textField_->text();
    a.onlyEmpty = onlyEmptyCheck_->isChecked();
    return a;
}

void AutoInsertDialog::okAction()
{
    using NumberField::read;
    // Start and step of the numbers kind may be any int32 value, so these act as the full range.
    constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
    // The rows are the table's; "to row 0" (what an empty table is preset with) fills nothing.
    const int32_t rows = rowCount_ < 0 ? kMost : rowCount_;
    // With rowCount_ = 10 the first row may be 1..10 and the last row 0..10; with rowCount_ = 0
    // the first row must be 1 and the last row 0; a negative rowCount_ lifts the upper bound to
    // INT32_MAX. Returning here, without calling the base okAction, leaves the dialog open.
    if (!read(this, firstRowField_, QStringLiteral("開始行"), 1, std::max<int32_t>(1, rows)) || !read(this, lastRowField_, QStringLiteral("終了行"), 0, rows))
        return;
    const int32_t kind = selectedKind();
    // Only the fields of the chosen kind are checked, so a bad value in a field that is disabled
    // does not block the dialog.
    if (kind == 1 && (!read(this, startField_, QStringLiteral("初期値"), kLeast, kMost) || !read(this, stepField_, QStringLiteral("ピッチ"), kLeast, kMost)))
        return;
    // The two date kinds check year 1..9999, month 1..12 and day 1..31 one field at a time, so a
    // date such as day 31 of month 2 passes here.
    if ((kind == 2 || kind == 3) && (!read(this, yearField_, QStringLiteral("年"), 1, 9999) || !read(this, monthField_, QStringLiteral("月"), 1, 12) || !read(this, dayField_, QStringLiteral("日"), 1, 31)))
        return;
    // Reached only when every checked field was accepted by read.
    SettingsDialog::okAction();
}
