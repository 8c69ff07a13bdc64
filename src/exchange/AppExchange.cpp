// Text import and add-ons as the application starts them. Until that code exists the Add-on
// menu keeps its placeholder and the commands change nothing.
#include "app/App.h"

void App::InitPlugins() {}
void App::ShowImportDlg() {}
void App::Plugins(int32_t) {}
void App::ShowAddonInfo() {}
