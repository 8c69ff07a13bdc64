// The commands offered by the cell and header context menus of both window kinds.
#include "window/SettingsCommands.h"
#include "window/DocumentWindow.h"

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
        gridFollowLines();
    };
    runCommand(command, item);
}

void DocumentWindow::contextCommand(const QString &item)
{
    if (!contextItemAllowed(item))
        return;
    storeEditor();
    if (item == QStringLiteral("列設定...")) {
        endEditBeforeCommand();
        if (pLw->showColumnSettingsDialog())
            headerDrawCanvas();
    } else if (item == QStringLiteral("自動挿入...")) {
        if (openAutoInsertDialog())
            headerDrawCanvas();
    } else if (item == QStringLiteral("列の値を合計")) {
        pLw->showColumnSum(selection.pHighLight, selection.pHighStRow, selection.pHighEdRow, selection.pHighStCol, selection.pHighEdCol);
    } else if (item == QStringLiteral("昇順にソート")) {
        SortA(true);
    } else if (item == QStringLiteral("昇順にソート（数値）")) {
        SortA(false);
    } else if (item == QStringLiteral("降順にソート")) {
        SortD(true);
    } else if (item == QStringLiteral("降順にソート（数値）")) {
        SortD(false);
    } else if (item == QStringLiteral("行を選択")) {
        selectRowOrColumn(QStringLiteral("row"));
    } else if (item == QStringLiteral("列を選択")) {
        selectRowOrColumn(QStringLiteral("col"));
    } else if (item == QStringLiteral("アクセス")) {
        openCellLink(selection.pRow, selection.pColumn);
    } else if (item == QStringLiteral("全てチェックする")) {
        setAllCheckBoxes(true);
    } else if (item == QStringLiteral("全てクリアする")) {
        setAllCheckBoxes(false);
    }
}
