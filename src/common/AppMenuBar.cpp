#include "common/AppMenuBar.h"

#include <QAction>

namespace {
AppMenuBar *g_instance = nullptr;

struct Row {
    const char *name;
    const char *text;     // "-" = separator
    const char *shortcut; // "" none
    bool autoEnable;
};
} // namespace

AppMenuBar *AppMenuBar::instance()
{
    if (!g_instance)
        g_instance = new AppMenuBar();
    return g_instance;
}

void AppMenuBar::release()
{
    delete g_instance;
    g_instance = nullptr;
}

AppMenuBar::AppMenuBar()
{
    buildFileMenu();
    buildEditMenu();
    buildTableMenu();
    buildOpMenu();
    buildAddonMenu();
    buildWinMenu();
}

static void appendMenuRows(fw::MenuBar &bar, const char *menu, const char *title, std::initializer_list<Row> rows)
{
    bar.AppendMenu(QString::fromUtf8(menu), QString::fromUtf8(title));
    for (const Row &r : rows)
        bar.AppendItem(QString::fromUtf8(menu), QString::fromUtf8(r.name), QString::fromUtf8(r.text),
                       QString::fromUtf8(r.shortcut), r.autoEnable);
}

void AppMenuBar::buildFileMenu()
{
    appendMenuRows(*this, "File", "ファイル",
                   {
                       {"FileNew", "新規", "Cmd+N", false},
                       {"FileOpen", "開く...", "Cmd+O", false},
                       {"FileClose", "閉じる", "Cmd+W", false},
                       {"FileSave", "保存", "Cmd+S", false},
                       {"FileSaveAs", "別名で保存...", "Cmd+Shift+S", false},
                       {"FileSepText", "-", "", true},
                       {"FileImport", "テキスト読み込み...", "", false},
                       {"FileExport", "テキスト書き出し...", "", false},
                       {"FileSepPrint", "-", "", false},
                       {"FilePageSetup", "ページ設定...", "", false},
                       {"FilePrint", "プリント...", "Cmd+P", false},
                       {"FileSepQuit", "-", "", false},
                       {"FileQuit", "終了", "Cmd+Q", true},
                   });
    // The quit item stays in the File menu: no other platform menu takes it here.
    item(QStringLiteral("FileQuit"))->setMenuRole(QAction::NoRole);
}

void AppMenuBar::buildEditMenu()
{
    appendMenuRows(*this, "Edit", "編集",
                   {
                       {"EditUndo", "取り消し", "Cmd+Z", false},
                       {"EditSepClipboard", "-", "", false},
                       {"EditCut", "カット", "Cmd+X", false},
                       {"EditCopy", "コピー", "Cmd+C", false},
                       {"EditPaste", "ペースト", "Cmd+V", false},
                       {"EditPasteDoc", "ペースト", "", false},
                       {"EditClear", "クリア", "", false},
                       {"EditSepPref", "-", "", false},
                       {"EditPref", "環境設定...", "", false},
                       {"EditSepKey", "-", "", false},
                       {"EditKey", "キーアサイン設定...", "", false},
                   });
    item(QStringLiteral("EditPref"))->setMenuRole(QAction::NoRole);
    // The two Paste items take turns; until a document window comes to the front the plain one,
    // which carries the shortcut, is the one shown.
    item(QStringLiteral("EditPasteDoc"))->setVisible(false);
}

void AppMenuBar::buildTableMenu()
{
    appendMenuRows(*this, "Table", "表",
                   {
                       {"TableAddCol", "一列生成", "Cmd+J", false},
                       {"TableGenCol", "ｎ列生成...", "", false},
                       {"TableInsCol", "一列挿入", "", false},
                       {"TableDelCol", "一列削除", "", false},
                       {"TableSepRow", "-", "", false},
                       {"TableAddRow", "一行生成", "Cmd+H", false},
                       {"TableGenRow", "ｎ行生成...", "", false},
                       {"TableInsRow", "一行挿入", "", false},
                       {"TableDelRow", "一行削除", "", false},
                       {"TableSepDelAll", "-", "", false},
                       {"TableDelAllRow", "全行削除", "", false},
                       {"TableDelAll", "全削除", "", false},
                   });
}

void AppMenuBar::buildOpMenu()
{
    appendMenuRows(*this, "Op", "操作",
                   {
                       {"OpSetDoc", "文書設定...", "", false},
                       {"OpSepCol", "-", "", false},
                       {"OpSetCol", "列設定...", "", false},
                       {"OpAutoIns", "自動挿入...", "", false},
                       {"OpCalc", "列の値を合計", "", false},
                   });
    AppendSubmenu(QStringLiteral("Op"), QStringLiteral("OpSortCol"), QStringLiteral("列の並べ替え"), true);
    for (const Row &r : {Row{"OpSortColA", "昇順にソート", "", true},
                         Row{"OpSortColAn", "昇順にソート（数値）", "", true},
                         Row{"OpSortColD", "降順にソート", "", true},
                         Row{"OpSortColDn", "降順にソート（数値）", "", true}})
        AppendItem(QStringLiteral("OpSortCol"), QString::fromUtf8(r.name), QString::fromUtf8(r.text),
                   QString(), r.autoEnable);
    for (const Row &r : {
             Row{"OpResetColW", "列幅をリセット...", "", false},
             Row{"OpSepSort", "-", "", false},
             Row{"OpSortA", "昇順にソート", "", false},
             Row{"OpSortAn", "昇順にソート（数値）", "", false},
             Row{"OpSortD", "降順にソート", "", false},
             Row{"OpSortDn", "降順にソート（数値）", "", false},
             Row{"OpSepClear", "-", "", false},
             Row{"OpClrCol", "列クリア", "", false},
             Row{"OpClrAll", "全クリア", "", false},
             Row{"OpSepFind", "-", "", false},
             Row{"OpFind", "検索...", "Cmd+F", false},
             Row{"OpFindNext", "次を検索...", "Cmd+G", false},
         })
        AppendItem(QStringLiteral("Op"), QString::fromUtf8(r.name), QString::fromUtf8(r.text),
                   QString::fromUtf8(r.shortcut), r.autoEnable);
}

void AppMenuBar::buildAddonMenu()
{
    appendMenuRows(*this, "Addon", "アドオン",
                   {
                       {"AddonInfo", "情報...", "", false},
                       {"AddonSepList", "-", "", true},
                       {"AddonName", "＜なし＞", "", false},
                   });
}

void AppMenuBar::buildWinMenu()
{
    appendMenuRows(*this, "Win", "ウィンドウ",
                   {
                       {"WinDoc", "＜なし＞", "", false},
                       {"WinSepApp", "-", "", false},
                       {"AppleAbout", "Quelmoについて...", "", false},
                       {"AppleHome", "Quelmoのホームページに接続...", "", false},
                   });
    item(QStringLiteral("AppleAbout"))->setMenuRole(QAction::NoRole);
    item(QStringLiteral("AppleHome"))->setMenuRole(QAction::NoRole);
}
