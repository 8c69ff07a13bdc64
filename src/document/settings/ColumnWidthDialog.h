#pragma once
// The small dialog of the column-width reset: one width in pixels for every column.

#include "document/settings/SettingsDialog.h"

#include <QPointer>

class ColumnWidthDialog : public SettingsDialog {
    Q_OBJECT
public:
    // The live instance, made in its layout state when there is none; Close() ends it.
    static ColumnWidthDialog *Instance();

    QLabel *StaticText2, *StaticText1;
    QLineEdit *EditField1;
    QPushButton *PushButton1, *PushButton2; // "キャンセル", "変更"

    void okAction() override; // a width the grid cannot take keeps the dialog open

private:
    ColumnWidthDialog();
    static QPointer<ColumnWidthDialog> s_instance;
};
