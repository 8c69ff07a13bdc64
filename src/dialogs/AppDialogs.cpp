// The application's preference and key-assignment dialogs, as the application starts them.
#include "app/App.h"

void App::ShowPrefDlg() {}
void App::ShowShortCutDlg() {}
