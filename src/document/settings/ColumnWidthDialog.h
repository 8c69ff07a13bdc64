#pragma once
// The small dialog of the column-width reset: one width in pixels for every column.

#include "document/settings/SettingsDialog.h"

#include <QPointer>
#include <optional>

class ColumnWidthDialog : public SettingsDialog {
    Q_OBJECT
public:
    // One whole use of a fresh dialog, its field preset with the width given and selected: the
    // width typed (a number in range) when "変更" ended it, else nothing. In scripted mode the
    // test's answer acts on the dialog (request kind "dialog:ColumnWidthDialog").
    static std::optional<QString> ask(const QString &preset, QWidget *owner = nullptr);

    // The live instance, made in its layout state when there is none; Close() ends it.
    static ColumnWidthDialog *Instance();

private:
    ColumnWidthDialog();
    void okAction() override; // a width the grid cannot take keeps the dialog open

    static QPointer<ColumnWidthDialog> s_instance;

    QLabel *explanationLabel_, *pixelsLabel_;
    QLineEdit *widthField_;
    QPushButton *cancelButton_; // "キャンセル"
    QPushButton *okButton_;     // "変更"
};
