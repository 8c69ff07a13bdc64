#include "document/settings/ColumnWidthDialog.h"

#include "common/NumberField.h"
#include "document/settings/SettingsText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPointer<ColumnWidthDialog> ColumnWidthDialog::s_instance;

ColumnWidthDialog *ColumnWidthDialog::Instance()
{
    if (!s_instance || s_instance->closed())
        s_instance = new ColumnWidthDialog();
    return s_instance;
}

ColumnWidthDialog::ColumnWidthDialog()
    : SettingsDialog(QStringLiteral("ColumnWidthDialog"), QStringLiteral("列幅をリセット"), 300, 125)
{
    StaticText2 = label(QStringLiteral("StaticText2"), QStringLiteral("全ての列の幅を指定値に揃えます。"), 20, 15, 260, 20);
    StaticText2->setAlignment(Qt::AlignCenter);
    QPalette p = StaticText2->palette();
    p.setColor(QPalette::WindowText, QColor(0x3E, 0x3E, 0x3E));
    StaticText2->setPalette(p);
    EditField1 = field(QStringLiteral("EditField1"), QStringLiteral("100"), 90, 43, 60, 22);
    StaticText1 = label(QStringLiteral("StaticText1"), QStringLiteral("ピクセル"), 152, 45, 100, 20);
    PushButton1 = button(QStringLiteral("PushButton1"), QStringLiteral("キャンセル"), 112, 85, 82, 20);
    PushButton2 = button(QStringLiteral("PushButton2"), QStringLiteral("変更"), 206, 85, 70, 20);
    makeButtons(PushButton2, PushButton1);
}

void ColumnWidthDialog::okAction()
{
    if (NumberField::read(this, EditField1, QStringLiteral("列幅"), settingsText::kMinColumnWidth,
                          settingsText::kMaxColumnWidth))
        SettingsDialog::okAction();
}
