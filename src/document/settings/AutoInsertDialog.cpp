#include "document/settings/AutoInsertDialog.h"

#include "common/SettingsInUse.h"
#include "common/NumberField.h"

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
    if (!s_instance || s_instance->closed())
        s_instance = new AutoInsertDialog();
    return s_instance;
}

AutoInsertDialog::AutoInsertDialog()
    : SettingsDialog(QStringLiteral("AutoInsertDialog"), QStringLiteral("自動挿入の設定"), 400, 298)
{
    StaticText1 = label(QStringLiteral("StaticText1"), QStringLiteral("列番号"), 20, 15, 50, 20);
    ColNo = label(QStringLiteral("ColNo"), QStringLiteral("1"), 80, 15, 70, 20);
    QFont bold = ColNo->font();
    bold.setBold(true);
    ColNo->setFont(bold);
    EditField1 = field(QStringLiteral("EditField1"), QString(), 165, 15, 35, 22);
    StaticText2 = label(QStringLiteral("StaticText2"), QStringLiteral("行目から"), 205, 15, 60, 20);
    EditField2 = field(QStringLiteral("EditField2"), QString(), 265, 15, 35, 22);
    StaticText6 = label(QStringLiteral("StaticText6"), QStringLiteral("行目まで"), 305, 15, 60, 20);

    GroupBox2 = make<QGroupBox>(QStringLiteral("GroupBox2"), 20, 42, 360, 206);
    GroupBox2->setTitle(QStringLiteral("種別"));
    QWidget *g = GroupBox2;
    RadioButton5 = radio(QStringLiteral("RadioButton5"), QStringLiteral("固定文字列"), 30, 64, 90, 20, g);
    EditField31 = field(QStringLiteral("EditField31"), QString(), 145, 62, 110, 22, g);
    CheckBox3 = check(QStringLiteral("CheckBox3"), QStringLiteral("空白行のみ挿入"), 262, 64, 108, 20, g);
    auto *sep3 = make<QFrame>(QStringLiteral("Separator3"), 28, 90, 340, 4, g);
    sep3->setFrameShape(QFrame::HLine);
    RadioButton1 = radio(QStringLiteral("RadioButton1"), QStringLiteral("数値"), 30, 102, 60, 20, g);
    StaticText3 = label(QStringLiteral("StaticText3"), QStringLiteral("初期値"), 102, 104, 42, 20, g);
    EditField11 = field(QStringLiteral("EditField11"), QString(), 145, 102, 50, 22, g);
    StaticText4 = label(QStringLiteral("StaticText4"), QStringLiteral("ピッチ"), 202, 104, 40, 20, g);
    EditField12 = field(QStringLiteral("EditField12"), QString(), 242, 102, 50, 22, g);
    auto *sep1 = make<QFrame>(QStringLiteral("Separator1"), 28, 130, 340, 4, g);
    sep1->setFrameShape(QFrame::HLine);
    RadioButton2 = radio(QStringLiteral("RadioButton2"), QStringLiteral("月日"), 30, 140, 70, 20, g);
    EditField21 = field(QStringLiteral("EditField21"), QStringLiteral("1"), 145, 140, 55, 22, g);
    EditField22 = field(QStringLiteral("EditField22"), QStringLiteral("/"), 205, 140, 25, 22, g);
    EditField23 = field(QStringLiteral("EditField23"), QStringLiteral("1"), 235, 140, 25, 22, g);
    EditField24 = field(QStringLiteral("EditField24"), QStringLiteral("/"), 265, 140, 25, 22, g);
    EditField25 = field(QStringLiteral("EditField25"), QStringLiteral("1"), 295, 140, 25, 22, g);
    RadioButton3 = radio(QStringLiteral("RadioButton3"), QStringLiteral("年月日"), 30, 165, 70, 20, g);
    CheckBox2 = check(QStringLiteral("CheckBox2"), QStringLiteral("1桁の月日に0を付加する"), 150, 164, 170, 20, g);
    StaticText5 = label(QStringLiteral("StaticText5"), QStringLiteral("うるう年計算のため、年を指定して下さい"),
                        146, 184, 180, 20, g);
    QFont small = StaticText5->font();
    small.setPixelSize(9);
    StaticText5->setFont(small);
    auto *sep2 = make<QFrame>(QStringLiteral("Separator2"), 28, 204, 340, 4, g);
    sep2->setFrameShape(QFrame::HLine);
    RadioButton4 = radio(QStringLiteral("RadioButton4"), QStringLiteral("曜日"), 30, 216, 70, 20, g);
    PopupMenu1 = make<QComboBox>(QStringLiteral("PopupMenu1"), 145, 216, 60, 20, g);
    PopupMenu1->addItems({QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"),
                          QStringLiteral("水"), QStringLiteral("木"), QStringLiteral("金"),
                          QStringLiteral("土")});
    PopupMenu1->setCurrentIndex(0);
    CheckBox1 = check(QStringLiteral("CheckBox1"), QStringLiteral("「曜日」を付加する"), 215, 216, 140, 20, g);

    Cancel = button(QStringLiteral("Cancel"), QStringLiteral("キャンセル"), 212, 258, 82, 20);
    Save = button(QStringLiteral("Save"), QStringLiteral("実行"), 306, 258, 70, 20);
    makeButtons(Save, Cancel);

    auto *kinds = new QButtonGroup(this);
    QRadioButton *buttons[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5};
    for (int k = 0; k < 5; ++k) {
        QRadioButton *b = buttons[k];
        kinds->addButton(b, k + 1);
        // A selection made by code counts as a click: the fields follow the kind either way.
        connect(b, &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                SetEnable(k + 1);
        });
    }
    RadioButton1->setChecked(true);
}

void AutoInsertDialog::SetEnable(int32_t kind)
{
    if (kind < 1 || kind > 5)
        return;
    auto colour = [](QLabel *l, bool black) {
        QPalette p = l->palette();
        const AppSettings &app = Globals::gSettings();
        p.setColor(QPalette::WindowText,
                   black ? app.enabledLabelColour() : app.disabledLabelColour());
        l->setPalette(p);
    };
    colour(StaticText3, kind == 1);
    colour(StaticText4, kind == 1);
    colour(StaticText5, kind == 2);
    EditField11->setEnabled(kind == 1);
    EditField12->setEnabled(kind == 1);
    EditField21->setEnabled(kind == 2 || kind == 3);
    EditField22->setEnabled(kind == 3);
    EditField23->setEnabled(kind == 2 || kind == 3);
    EditField24->setEnabled(kind == 2 || kind == 3);
    EditField25->setEnabled(kind == 2 || kind == 3);
    EditField31->setEnabled(kind == 5);
    PopupMenu1->setEnabled(kind == 4);
    CheckBox1->setEnabled(kind == 4);
    CheckBox2->setEnabled(kind == 2 || kind == 3);
}

int32_t AutoInsertDialog::selectedKind() const
{
    if (RadioButton2->isChecked())
        return 2;
    if (RadioButton3->isChecked())
        return 3;
    if (RadioButton4->isChecked())
        return 4;
    if (RadioButton5->isChecked())
        return 5;
    return 1;
}

void AutoInsertDialog::okAction()
{
    using NumberField::read;
    constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
    // The rows are the table's; "to row 0" (what an empty table is preset with) fills nothing.
    const int32_t rows = pRowCount < 0 ? kMost : pRowCount;
    if (!read(this, EditField1, QStringLiteral("開始行"), 1, std::max<int32_t>(1, rows))
        || !read(this, EditField2, QStringLiteral("終了行"), 0, rows))
        return;
    const int32_t kind = selectedKind();
    if (kind == 1
        && (!read(this, EditField11, QStringLiteral("初期値"), kLeast, kMost)
            || !read(this, EditField12, QStringLiteral("ピッチ"), kLeast, kMost)))
        return;
    if ((kind == 2 || kind == 3)
        && (!read(this, EditField21, QStringLiteral("年"), 1, 9999)
            || !read(this, EditField23, QStringLiteral("月"), 1, 12)
            || !read(this, EditField25, QStringLiteral("日"), 1, 31)))
        return;
    SettingsDialog::okAction();
}
