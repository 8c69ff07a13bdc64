#include "document/settings/DocumentSettingsDialog.h"

#include "common/ColourSwatch.h"
#include "common/SettingsInUse.h"
#include "model/ValueCodes.h"
#include "fw/Fonts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

QPointer<DocumentSettingsDialog> DocumentSettingsDialog::s_instance;

DocumentSettingsDialog *DocumentSettingsDialog::Instance()
{
    if (!s_instance || s_instance->closed())
        s_instance = new DocumentSettingsDialog();
    return s_instance;
}

QStringList DocumentSettingsDialog::borderItems()
{
    return {QStringLiteral("なし"), QStringLiteral("破線"), QStringLiteral("実線"),
            QStringLiteral("太線"), QStringLiteral("二重線")};
}

QStringList DocumentSettingsDialog::fontSizes()
{
    return {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"),
            QStringLiteral("18"), QStringLiteral("24"), QStringLiteral("36")};
}

DocumentSettingsDialog::DocumentSettingsDialog()
    : SettingsDialog(QStringLiteral("DocumentSettingsDialog"), QStringLiteral("文書設定"), 420, 300)
{
    Save = button(QStringLiteral("Save"), QStringLiteral("保存"), 326, 260, 70, 20);
    Cancel = button(QStringLiteral("Cancel"), QStringLiteral("キャンセル"), 232, 260, 82, 20);
    makeButtons(Save, Cancel);

    TabPanel1 = make<QTabWidget>(QStringLiteral("TabPanel1"), 15, 15, 390, 230);
    QWidget *tabs[4];
    const QString titles[4] = {QStringLiteral("フォント"), QStringLiteral("ヘッダ"),
                               QStringLiteral("セル修飾"), QStringLiteral("拡張機能")};
    for (int i = 0; i < 4; ++i) {
        tabs[i] = new QWidget;
        tabs[i]->setObjectName(QStringLiteral("TabPage%1").arg(i + 1));
        // The pages' controls are placed in window coordinates; a page starts under the tab bar.
        tabs[i]->setProperty("origin", QPoint(17, 42));
        TabPanel1->addTab(tabs[i], titles[i]);
    }

    StaticText1 = label(QStringLiteral("StaticText1"), QStringLiteral("フォント名"), 45, 72, 70, 20, tabs[0]);
    FontName = make<QComboBox>(QStringLiteral("FontName"), 120, 70, 250, 20, tabs[0]);
    StaticText2 = label(QStringLiteral("StaticText2"), QStringLiteral("フォントサイズ"), 45, 107, 100, 20, tabs[0]);
    FontSize = make<QComboBox>(QStringLiteral("FontSize"), 170, 105, 80, 20, tabs[0]);

    GroupBox2 = make<QGroupBox>(QStringLiteral("GroupBox2"), 60, 60, 250, 90, tabs[1]);
    GroupBox2->setTitle(QStringLiteral("ヘッダの塗り"));
    RadioButton3 = radio(QStringLiteral("RadioButton3"), QStringLiteral("白＆グレー（従来方式）"), 80, 85, 180, 20, GroupBox2);
    RadioButton4 = radio(QStringLiteral("RadioButton4"), QStringLiteral("Aqua風"), 80, 110, 80, 20, GroupBox2);

    StaticText3 = label(QStringLiteral("StaticText3"), QStringLiteral("セル枠の種別（横）"), 60, 62, 120, 20, tabs[2]);
    PopupMenu1 = make<QComboBox>(QStringLiteral("PopupMenu1"), 180, 60, 120, 20, tabs[2]);
    PopupMenu1->addItems(borderItems());
    StaticText4 = label(QStringLiteral("StaticText4"), QStringLiteral("セル枠の種別（縦）"), 60, 97, 120, 20, tabs[2]);
    PopupMenu2 = make<QComboBox>(QStringLiteral("PopupMenu2"), 180, 95, 120, 20, tabs[2]);
    PopupMenu2->addItems(borderItems());
    CheckBox1 = check(QStringLiteral("CheckBox1"), QStringLiteral("行の背景色を有効にする"), 60, 140, 200, 20, tabs[2]);
    GroupBox1 = make<QGroupBox>(QStringLiteral("GroupBox1"), 80, 162, 300, 76, tabs[2]);
    StaticText5 = label(QStringLiteral("StaticText5"), QStringLiteral("背景色"), 100, 174, 50, 20, tabs[2]);
    Canvas1 = make<ColourSwatch>(QStringLiteral("Canvas1"), 160, 172, 25, 20, tabs[2]);
    PushButton1 = button(QStringLiteral("PushButton1"), QStringLiteral("初期値に戻す"), 210, 172, 100, 20, tabs[2]);
    RadioButton1 = radio(QStringLiteral("RadioButton1"), QStringLiteral("奇数行"), 100, 208, 70, 20, GroupBox1);
    RadioButton2 = radio(QStringLiteral("RadioButton2"), QStringLiteral("偶数行"), 180, 208, 80, 20, GroupBox1);
    RadioButton1->setChecked(true);
    // The label, swatch and button lie over the frame but are not inside it.
    StaticText5->raise();
    Canvas1->raise();
    PushButton1->raise();

    GroupBox3 = make<QGroupBox>(QStringLiteral("GroupBox3"), 60, 60, 270, 110, tabs[3]);
    GroupBox3->setTitle(QStringLiteral("セル内の行数"));
    RadioButton5 = radio(QStringLiteral("RadioButton5"), QStringLiteral("シングル"), 80, 85, 150, 20, GroupBox3);
    RadioButton6 = radio(QStringLiteral("RadioButton6"), QStringLiteral("マルチ（行数に応じて高さ自動調節）"), 80, 110, 230, 20, GroupBox3);
    RadioButton7 = radio(QStringLiteral("RadioButton7"), QStringLiteral("マルチ（手動でリサイズ）"), 80, 135, 180, 20, GroupBox3);
    CheckBox2 = check(QStringLiteral("CheckBox2"), QStringLiteral("ハイライトカラーを変更する"), 60, 190, 190, 20, tabs[3]);
    Canvas2 = make<ColourSwatch>(QStringLiteral("Canvas2"), 250, 190, 25, 20, tabs[3]);
    for (ColourSwatch *c : {Canvas1, Canvas2})
        c->setPrompt(QStringLiteral("色を指定して下さい。"));

    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    // Only the user's change runs the handler; a preset by code leaves the enabling alone.
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool on) { BGColorStat(on); });
    TabPanel1->setCurrentIndex(0);
}

void DocumentSettingsDialog::PushButton1_Action()
{
    Canvas1->setColour(Globals::gClrCtoI(Globals::gSettings().stripePaletteColour()));
}

void DocumentSettingsDialog::BGColorStat(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{StaticText5, Canvas1, PushButton1, RadioButton1, RadioButton2})
        w->setEnabled(on);
}

void DocumentSettingsDialog::presetFont(const QString &name)
{
    // Names compare without regard to letter case, so "osaka" selects an installed "Osaka".
    int found = FontName->findText(name, Qt::MatchFixedString);
    if (found < 0 && !name.isEmpty()) {
        FontName->addItem(name);
        found = FontName->count() - 1;
    }
    FontName->setCurrentIndex(found >= 0 ? found : FontName->count() - 1);
}

void DocumentSettingsDialog::presetSize(int32_t size)
{
    int found = -1;
    for (int i = 0; i < FontSize->count() && found < 0; ++i)
        if (FontSize->itemText(i).toInt() == size)
            found = i;
    if (found < 0) {
        FontSize->addItem(QString::number(size));
        found = FontSize->count() - 1;
    }
    FontSize->setCurrentIndex(found);
}

void DocumentSettingsDialog::fillFonts(const QString &name)
{
    FontName->addItems(fw::installedFamilies());
    presetFont(name);
}

void DocumentSettingsDialog::fillSizes(int32_t size)
{
    FontSize->addItems(fontSizes());
    presetSize(size);
}
