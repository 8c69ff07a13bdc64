// The commands offered by the cell and header context menus of both window kinds.
#include "window/SettingsCommands.h"
#include "window/CommandTable.h"

bool DocumentWindow::contextItemAllowed(const QString &item) const
{
    if (item == QStringLiteral("列設定...") || item == QStringLiteral("自動挿入..."))
        return selectedColumn() >= 0;
    return true;
}

void DocumentWindow::onContextMenuItem(const QString &item)
{
    // A command from a context menu runs as one from the menu bar does, also when memory runs
    // out in it.
    const auto command = [&] {
        contextCommand(item);
        view().followLines();
    };
    runCommand(command, item);
}

void DocumentWindow::contextCommand(const QString &item)
{
    if (!contextItemAllowed(item))
        return;
    storeEditor();
    // The items the menu bar has too run as its commands do.
    static const std::pair<const char *, const char *> kAsMenuItem[] = {
        {"列設定...", "OpSetCol"},
        {"自動挿入...", "OpAutoIns"},
        {"列の値を合計", "OpCalc"},
        {"昇順にソート", "OpSortA"},
        {"昇順にソート（数値）", "OpSortAn"},
        {"降順にソート", "OpSortD"},
        {"降順にソート（数値）", "OpSortDn"},
    };
    for (const auto &[text, name] : kAsMenuItem)
        if (item == QString::fromUtf8(text)) {
            const menus::Entry *e = commandtable::find(QString::fromLatin1(name));
            CommandContext context(*this, e->gridKind);
            e->run(context);
            return;
        }
    if (item == QStringLiteral("行を選択")) {
        selectRowOrColumn(QStringLiteral("row"));
    } else if (item == QStringLiteral("列を選択")) {
        selectRowOrColumn(QStringLiteral("col"));
    } else if (item == QStringLiteral("アクセス")) {
        openCellLink(selection.clickedRow, selection.clickedColumn);
    } else if (item == QStringLiteral("全てチェックする")) {
        setAllCheckBoxes(true);
    } else if (item == QStringLiteral("全てクリアする")) {
        setAllCheckBoxes(false);
    }
}
