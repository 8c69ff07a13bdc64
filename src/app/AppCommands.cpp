/*
 * Holds the application's twelve menu entries in one table, each tying an item name to its label,
 * shortcut, enabling rule and a lambda that calls one App function. The menu code reaches the
 * table through entries(), or one entry by item name through find(). Listed entries (the add-ons
 * and the Window menu's documents) get the row chosen. The other entries ignore it. FileQuit only
 * writes the settings files and answers NotHandled, so that the bar's own quit still runs and
 * closes the windows.
 */
#include "app/AppCommands.h"

#include "app/App.h"

#include <array>

namespace {

using menus::appCommand;
using menus::Result;
using menus::When;

// clang-format off
constexpr auto kApplicationEntries = std::to_array<menus::Entry>({
    appCommand("FileNew", "新規", "Cmd+N", When::Always, [](App &a, int) { a.newDocument(); return Result::Done; }),
    appCommand("FileOpen", "開く...", "Cmd+O", When::Always, [](App &a, int) { a.openDocument(); return Result::Done; }),
    appCommand("FileImport", "テキスト読み込み...", "", When::Always,
               [](App &a, int) { a.showImportDialog(); return Result::Done; }),
    appCommand("FilePageSetup", "ページ設定...", "", When::Always, [](App &a, int) { a.showPageSetup(); return Result::Done; }),
    // The settings files are written first; the bar's own quit follows (it closes the windows).
    appCommand("FileQuit", "終了", "Cmd+Q", When::ByBar, [](App &a, int) { a.saveSettingsFiles(); return Result::NotHandled; }),
    appCommand("EditPref", "環境設定...", "", When::Always, [](App &a, int) { a.showPreferencesDialog(); return Result::Done; }),
    appCommand("EditKey", "キーアサイン設定...", "", When::Always,
               [](App &a, int) { a.showKeyAssignmentDialog(); return Result::Done; }),
    appCommand("AddonInfo", "情報...", "", When::Always, [](App &a, int) { a.showAddonInfo(); return Result::Done; }),
    appCommand("AddonName", "＜なし＞", "", When::Listed, [](App &a, int row) { a.runAddon(row); return Result::Done; }),
    appCommand("WinDoc", "＜なし＞", "", When::Listed, [](App &a, int row) { a.bringDocumentToFront(row); return Result::Done; }),
    // Named after the edition once the program runs.
    appCommand("AppleAbout", "Quelmoについて...", "", When::Always, [](App &a, int) { a.showAboutPanel(); return Result::Done; }),
    appCommand("AppleHome", "Quelmoのホームページに接続...", "", When::Always,
               [](App &a, int) { a.openHomePage(); return Result::Done; }),
});
// clang-format on

} // namespace

// Returns a view of the constexpr array itself, which lives for the whole run.
std::span<const menus::Entry> appcommands::entries()
{
    return kApplicationEntries;
}

const menus::Entry *appcommands::find(const QString &item)
{
    // Linear scan over the table: the first entry whose item name equals the text wins.
    for (const menus::Entry &e : kApplicationEntries)
        if (QLatin1String(e.item) == item)
            return &e;
    // Null for any item outside this table, such as a command that belongs to a document window.
    return nullptr;
}
