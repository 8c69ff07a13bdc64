#pragma once
// The small dialog of the column-width reset: one width in pixels for every column.

#include "document/settings/SettingsDialog.h"

#include <QPointer>

class ListWinColW : public SettingsDialog {
    Q_OBJECT
public:
    // The live instance, made in its layout state when there is none; Close() ends it.
    static ListWinColW *Instance();

    QLabel *StaticText2, *StaticText1;
    QLineEdit *EditField1;
    QPushButton *PushButton1, *PushButton2; // "キャンセル", "変更"

    void okAction() override; // a width the grid cannot take keeps the dialog open

private:
    ListWinColW();
    static QPointer<ListWinColW> s_instance;
};
