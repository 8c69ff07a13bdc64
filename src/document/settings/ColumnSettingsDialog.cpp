#include "document/settings/ColumnSettingsDialog.h"

#include "common/ColourSwatch.h"
#include "common/CautionDialog.h"
#include "model/ValueCodes.h"
#include "common/NumberField.h"
#include "document/settings/SettingsText.h"
#include "fw/Fonts.h"
#include "fw/Val.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <optional>

QPointer<ColumnSettingsDialog> ColumnSettingsDialog::s_instance;

ColumnSettingsDialog *ColumnSettingsDialog::Instance()
{
    if (!s_instance || s_instance->closed())
        s_instance = new ColumnSettingsDialog();
    return s_instance;
}

ColumnSettingsDialog *ColumnSettingsDialog::Live()
{
    return s_instance && !s_instance->closed() ? s_instance.data() : nullptr;
}

ColumnSettingsDialog::ColumnSettingsDialog()
    : SettingsDialog(QStringLiteral("ColumnSettingsDialog"), QStringLiteral("列の設定"), 420, 410)
{
    Save = button(QStringLiteral("Save"), QStringLiteral("保存"), 326, 370, 70, 20);
    Cancel = button(QStringLiteral("Cancel"), QStringLiteral("キャンセル"), 232, 370, 82, 20);
    makeButtons(Save, Cancel);
    StaticText1 = label(QStringLiteral("StaticText1"), QStringLiteral("列番号"), 15, 15, 50, 20);
    ColNo = label(QStringLiteral("ColNo"), QStringLiteral("1"), 80, 15, 100, 20);
    QFont bold = ColNo->font();
    bold.setBold(true);
    ColNo->setFont(bold);
    StaticText2 = label(QStringLiteral("StaticText2"), QStringLiteral("タイトル"), 15, 46, 50, 20);
    EditField1 = field(QStringLiteral("EditField1"), QString(), 75, 43, 240, 22);
    EditField1->setFont(fw::fontFor(QStringLiteral("Osaka"), 12));
    EditField3 = field(QStringLiteral("EditField3"), QString(), 75, 77, 80, 22);
    StaticText5 = label(QStringLiteral("StaticText5"), QStringLiteral("列幅"), 15, 80, 50, 20);

    GroupBox3 = make<QGroupBox>(QStringLiteral("GroupBox3"), 15, 110, 385, 250);
    GroupBox3->setTitle(QStringLiteral("種別"));
    RadioButton5 = radio(QStringLiteral("RadioButton5"), QStringLiteral("文字列"), 30, 135, 80, 20, GroupBox3);
    RadioButton6 = radio(QStringLiteral("RadioButton6"), QStringLiteral("チェックボックス"), 30, 325, 180, 20, GroupBox3);
    auto *sep = make<QFrame>(QStringLiteral("Separator1"), 75, 263, 300, 4, GroupBox3);
    sep->setFrameShape(QFrame::HLine);
    RadioButton7 = radio(QStringLiteral("RadioButton7"), QStringLiteral("URL ( http, ftp, mailto )"), 180, 135, 190, 20, GroupBox3);
    GroupBox1 = make<QGroupBox>(QStringLiteral("GroupBox1"), 68, 160, 315, 150, GroupBox3);
    GroupBox1->setTitle(QStringLiteral("揃えと文字修飾"));
    RadioButton1 = radio(QStringLiteral("RadioButton1"), QStringLiteral("左"), 78, 182, 50, 20, GroupBox1);
    RadioButton2 = radio(QStringLiteral("RadioButton2"), QStringLiteral("中央"), 133, 182, 50, 20, GroupBox1);
    RadioButton3 = radio(QStringLiteral("RadioButton3"), QStringLiteral("右"), 198, 182, 50, 20, GroupBox1);
    RadioButton4 = radio(QStringLiteral("RadioButton4"), QStringLiteral("小数点（小数点以下の位数："), 78, 210, 177, 20, GroupBox1);
    StaticText4 = label(QStringLiteral("StaticText4"), QStringLiteral("）"), 293, 212, 15, 20, GroupBox1);
    EditField2 = field(QStringLiteral("EditField2"), QString(), 257, 209, 32, 22, GroupBox1);
    EditField2->setMaxLength(2);
    CheckBox4 = check(QStringLiteral("CheckBox4"), QStringLiteral("小数点位置を自動調整する"), 96, 235, 170, 20, GroupBox1);
    CheckBox1 = check(QStringLiteral("CheckBox1"), QStringLiteral("太字"), 78, 275, 60, 20, GroupBox1);
    CheckBox2 = check(QStringLiteral("CheckBox2"), QStringLiteral("斜体"), 153, 275, 60, 20, GroupBox1);
    CheckBox3 = check(QStringLiteral("CheckBox3"), QStringLiteral("下線"), 228, 275, 60, 20, GroupBox1);
    QFont f = CheckBox1->font();
    f.setBold(true);
    CheckBox1->setFont(f);
    f = CheckBox2->font();
    f.setItalic(true);
    CheckBox2->setFont(f);
    f = CheckBox3->font();
    f.setUnderline(true);
    CheckBox3->setFont(f);
    StaticText3 = label(QStringLiteral("StaticText3"), QStringLiteral("色："), 309, 276, 26, 20, GroupBox1);
    TxtClr = make<ColourSwatch>(QStringLiteral("TxtClr"), 335, 276, 25, 20, GroupBox1);
    TxtClr->setPrompt(QStringLiteral("色を指定して下さい。"));

    // Two radio groups: the kinds, and the alignments inside the decoration frame.
    auto *kinds = new QButtonGroup(this);
    const std::pair<QRadioButton *, QString> kindButtons[] = {
        {RadioButton5, QStringLiteral("text")}, {RadioButton6, QStringLiteral("check")},
        {RadioButton7, QStringLiteral("url")}};
    for (const auto &[b, word] : kindButtons) {
        kinds->addButton(b);
        connect(b, &QRadioButton::toggled, this, [this, word = word](bool on) {
            if (on)
                kindAction(word);
        });
    }
    auto *aligns = new QButtonGroup(this);
    for (QRadioButton *b : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) {
        aligns->addButton(b);
        // Selecting by code counts as a click: the decimal places follow the alignment either way.
        connect(b, &QRadioButton::toggled, this, [this, b](bool on) {
            if (!on)
                return;
            const bool decimal = b == RadioButton4;
            EditField2->setEnabled(decimal);
            CheckBox4->setEnabled(decimal);
        });
    }
}

void ColumnSettingsDialog::selectKind(const QString &word)
{
    pEnable = true;
    if (word == QLatin1String("text"))
        RadioButton5->setChecked(true);
    else if (word == QLatin1String("check"))
        RadioButton6->setChecked(true);
    else if (word == QLatin1String("url"))
        RadioButton7->setChecked(true);
    pEnable = false;
}

void ColumnSettingsDialog::kindAction(const QString &word)
{
    if (pEnable)
        return;
    if (!FillCheck(word))
        return;
    SetEnable(word != QLatin1String("check"), word);
    pTmpChk = word;
    // Back at the kind the column has: whatever an earlier answer decided to clear is not
    // needed any more.
    if (word == pOpenKind)
        pCheck = 0;
}

void ColumnSettingsDialog::SetEnable(bool enable, const QString &kind)
{
    GroupBox1->setEnabled(enable);
    const bool url = kind == QLatin1String("url");
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
    CheckBox3->setChecked(url);
    TxtClr->setColour(Globals::gClrCtoI(url ? QColor(0, 0, 255) : QColor(0, 0, 0)));
}

namespace {

int32_t kindChange(const QString &from, const QString &to)
{
    static const struct {
        const char *from, *to;
        int32_t code;
    } table[] = {{"text", "check", 1}, {"text", "url", 2}, {"check", "text", 3},
                 {"check", "url", 4},  {"url", "text", 5}, {"url", "check", 6}};
    for (const auto &t : table)
        if (from == QLatin1String(t.from) && to == QLatin1String(t.to))
            return t.code;
    return 0;
}

} // namespace

bool ColumnSettingsDialog::FillCheck(const QString &kind)
{
    const int32_t code = kindChange(pTmpChk, kind);
    // Nothing to lose: no kind to change from, the same kind, or a link column becoming text.
    if (code == 0 || code == 5)
        return true;
    if (!columnHolds || !columnHolds(code == 3 || code == 4))
        return true;
    return code == 2 ? FillCheck2() : FillCheck3(code);
}

void ColumnSettingsDialog::revert()
{
    selectKind(pTmpChk);
}

bool ColumnSettingsDialog::FillCheck2()
{
    pCheck = 0;
    // A line feed, not the stored texts' CR: the message box would show a CR as a blank.
    const QString explanation = QStringLiteral("url列にすると、テキストは全てクリアされます。\n"
                                               "クリアしたくない場合は、クリアしないボタンを押します。");
    // The default "キャンセル" declines; Escape and the close box decline as well.
    const int32_t r = Globals::gAskCaution(
        this, 3, QStringLiteral("キャンセル"), QStringLiteral("実行"), QStringLiteral("クリアしない"),
        QStringLiteral("既にテキストがセットされています。それでもurl列にしますか？"), explanation,
        Globals::CautionAction);
    if (r == Globals::CautionAlternate)
        return true;
    if (r == Globals::CautionCancel) {
        pCheck = 1;
        return true;
    }
    revert();
    return false;
}

bool ColumnSettingsDialog::FillCheck3(int32_t code)
{
    pCheck = 0;
    QString from, to;
    switch (code) {
    case 1: from = QStringLiteral("テキスト"); to = QStringLiteral("チェックボックス"); break;
    case 3: from = QStringLiteral("チェック"); to = QStringLiteral("テキスト"); break;
    case 4: from = QStringLiteral("チェック"); to = QStringLiteral("url"); break;
    case 6: from = QStringLiteral("url"); to = QStringLiteral("チェックボックス"); break;
    default: return true;
    }
    const int32_t r = Globals::gAskCaution(
        this, 2, QStringLiteral("キャンセル"), QStringLiteral("実行"), QString(),
        QStringLiteral("既に") + from + QStringLiteral("がセットされています。それでも") + to + QStringLiteral("列にしますか？"),
        to + QStringLiteral("列にすると、") + from + QStringLiteral("は全てクリアされます。"),
        Globals::CautionAction);
    if (r == Globals::CautionCancel) {
        pCheck = code == 3 || code == 4 ? 2 : 1;
        return true;
    }
    revert();
    return false;
}

void ColumnSettingsDialog::okAction()
{
    if (!NumberField::read(this, EditField3, QStringLiteral("列幅"), settingsText::kMinColumnWidth,
                           settingsText::kMaxColumnWidth))
        return;
    // The column word holds 0 to 63 decimal places; anything else would spill into its other
    // fields when saved. Only a number above them is told that 63 is the most.
    const std::optional<double> places = fw::fieldNumber(EditField2->text());
    const bool aboveMost = places && std::trunc(*places) > 63;
    if (!NumberField::read(this, EditField2, QStringLiteral("小数点以下位数"), 0, 63,
                           aboveMost ? QStringLiteral("指定できる小数点以下位数は63までです。再設定して下さい。")
                                     : QString()))
        return;
    SettingsDialog::okAction();
}
