/*
 * Shows one width field for resetting every column, and hands back the typed text once OK passes
 * the range check. ask presets and selects the field, runs the dialog modally, and reads the field
 * before closing it.
 */
#include "document/settings/ColumnWidthDialog.h"

#include "common/NumberField.h"
#include "document/settings/SettingsText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPointer<ColumnWidthDialog> ColumnWidthDialog::s_instance;

ColumnWidthDialog *ColumnWidthDialog::Instance()
{
    // A deleted or closed dialog is replaced by a new one.
    if (!s_instance || s_instance->closed())
        s_instance = new ColumnWidthDialog();
    return s_instance;
}

std::optional<QString> ColumnWidthDialog::ask(const QString &preset, QWidget *owner)
{
    ColumnWidthDialog *d = Instance();
    d->widthField_->setText(preset);
    // With the preset selected, the first keystroke replaces it.
    d->widthField_->selectAll();
    d->ShowModal(owner);
    std::optional<QString> typed;
    if (d->confirmed())
        typed = d->widthField_->text();
    d->Close();
    return typed;
}

ColumnWidthDialog::ColumnWidthDialog()
    : SettingsDialog(QStringLiteral("ColumnWidthDialog"), QStringLiteral("列幅をリセット"), 300, 125)
{
    explanationLabel_ = label(QStringLiteral("explanationLabel"), QStringLiteral("全ての列の幅を指定値に揃えます。"),
                              20, 15, 260, 20);
    explanationLabel_->setAlignment(Qt::AlignCenter);
    QPalette p = explanationLabel_->palette();
    p.setColor(QPalette::WindowText, QColor(0x3E, 0x3E, 0x3E));
    explanationLabel_->setPalette(p);
    widthField_ = field(QStringLiteral("widthField"), QStringLiteral("100"), 90, 43, 60, 22);
    pixelsLabel_ = label(QStringLiteral("pixelsLabel"), QStringLiteral("ピクセル"), 152, 45, 100, 20);
    cancelButton_ = button(QStringLiteral("cancelButton"), QStringLiteral("キャンセル"), 112, 85, 82, 20);
    okButton_ = button(QStringLiteral("okButton"), QStringLiteral("変更"), 206, 85, 70, 20);
    makeButtons(okButton_, cancelButton_);
}

void ColumnWidthDialog::okAction()
{
    // When the width is not a number or is out of range, the base OK action is skipped and the
    // dialog stays open.
    if (NumberField::read(this, widthField_, QStringLiteral("列幅"), settingsText::kMinColumnWidth,
                          settingsText::kMaxColumnWidth))
        SettingsDialog::okAction();
}
