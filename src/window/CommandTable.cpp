// The table of menus: every row of the menu bar in its order, and for each command of a document
// window its item, text, shortcut, when it is offered and what it runs. The context a command
// runs in follows: the window's document, its cursor, its questions and its progress window.
#include "window/CommandTable.h"
#include "window/TableCommandSupport.h"

#include "common/AppMenuBar.h"
#include "common/Globals.h"
#include "fw/LongTask.h"
#include "grid/ColumnHeader.h"
#include "grid/ColumnLayout.h"
#include "window/WindowStorage.h"
#include "model/TableModel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <algorithm>
#include <array>

using menus::When;

namespace {

using menus::appItem;
using menus::command;
using menus::menu;
using menus::separator;
using menus::submenu;

bool sortUp(CommandContext &c) { return tablerun::sortRows(c, 1, true); }
bool sortUpByNumber(CommandContext &c) { return tablerun::sortRows(c, 1, false); }
bool sortDown(CommandContext &c) { return tablerun::sortRows(c, -1, true); }
bool sortDownByNumber(CommandContext &c) { return tablerun::sortRows(c, -1, false); }

// clang-format off
constexpr auto kEntries = std::to_array<menus::Entry>({
    menu("File", "ファイル"),
    appItem("File", "FileNew", "新規", "Cmd+N"),
    appItem("File", "FileOpen", "開く...", "Cmd+O"),
    command("File", "FileClose", "閉じる", "Cmd+W", When::Always,
            [](CommandContext &c) { c.window().close(); return false; }),
    command("File", "FileSave", "保存", "Cmd+S", When::Savable,
            [](CommandContext &c) { return WindowStorage(c.window()).FileSaveAction(false); }),
    command("File", "FileSaveAs", "別名で保存...", "Cmd+Shift+S", When::Savable,
            [](CommandContext &c) { return WindowStorage(c.window()).FileSaveAction(true); }),
    separator("File", "FileSepText", true),
    appItem("File", "FileImport", "テキスト読み込み..."),
    command("File", "FileExport", "テキスト書き出し...", "", When::HasColumns,
            [](CommandContext &c) { c.window().ShowExportDlg(); return false; }),
    separator("File", "FileSepPrint"),
    appItem("File", "FilePageSetup", "ページ設定..."),
    command("File", "FilePrint", "プリント...", "Cmd+P", When::HasColumns,
            [](CommandContext &c) { c.window().PrintFile(); return false; }),
    separator("File", "FileSepQuit"),
    appItem("File", "FileQuit", "終了", "Cmd+Q", true),

    menu("Edit", "編集"),
    appItem("Edit", "EditUndo", "取り消し", "Cmd+Z"),
    separator("Edit", "EditSepClipboard"),
    command("Edit", "EditCut", "カット", "Cmd+X", When::EditOrBlock,
            [](CommandContext &c) { return c.window().EditMenuCut(); }),
    command("Edit", "EditCopy", "コピー", "Cmd+C", When::EditOrBlock,
            [](CommandContext &c) { return c.window().EditMenuCopy(); }),
    // Two Paste items share one text: the plain one while no document is in front, the window's
    // own (its key given when a document comes to the front) while one is.
    appItem("Edit", "EditPaste", "ペースト", "Cmd+V"),
    command("Edit", "EditPasteDoc", "ペースト", "", When::EditOrBlock,
            [](CommandContext &c) { return c.window().EditMenuPaste(); }),
    command("Edit", "EditClear", "クリア", "", When::EditOrBlock,
            [](CommandContext &c) { return c.window().EditMenuClear(); }),
    separator("Edit", "EditSepPref"),
    appItem("Edit", "EditPref", "環境設定..."),
    separator("Edit", "EditSepKey"),
    appItem("Edit", "EditKey", "キーアサイン設定..."),

    menu("Table", "表"),
    command("Table", "TableAddCol", "一列生成", "Cmd+J", When::Always, tablerun::addColumn, true),
    command("Table", "TableGenCol", "ｎ列生成...", "", When::Always, tablerun::generateColumns, true),
    command("Table", "TableInsCol", "一列挿入", "", When::HasColumns, tablerun::insertColumn, true),
    command("Table", "TableDelCol", "一列削除", "", When::HasColumns, tablerun::removeColumn, true),
    separator("Table", "TableSepRow"),
    command("Table", "TableAddRow", "一行生成", "Cmd+H", When::HasColumns, tablerun::addRow, true),
    command("Table", "TableGenRow", "ｎ行生成...", "", When::HasColumns, tablerun::generateRows, true),
    command("Table", "TableInsRow", "一行挿入", "", When::HasColumns, tablerun::insertRow, true),
    command("Table", "TableDelRow", "一行削除", "", When::HasColumns, tablerun::removeRow, true),
    separator("Table", "TableSepDelAll"),
    command("Table", "TableDelAllRow", "全行削除", "", When::HasColumns, tablerun::removeAllRows, true),
    command("Table", "TableDelAll", "全削除", "", When::HasColumns, tablerun::deleteAll),

    menu("Op", "操作"),
    command("Op", "OpSetDoc", "文書設定...", "", When::Always,
            [](CommandContext &c) { c.window().openDocumentSettings(); return false; }),
    separator("Op", "OpSepCol"),
    command("Op", "OpSetCol", "列設定...", "", When::ColumnSelected,
            [](CommandContext &c) { c.window().openColumnSettings(); return false; }),
    command("Op", "OpAutoIns", "自動挿入...", "", When::ColumnSelected,
            [](CommandContext &c) { c.window().openAutoInsert(); return false; }),
    command("Op", "OpCalc", "列の値を合計", "", When::ColumnSelected,
            [](CommandContext &c) { c.window().showColumnSum(); return false; }),
    submenu("Op", "OpSortCol", "列の並べ替え"),
    command("OpSortCol", "OpSortColA", "昇順にソート", "", When::ByBar,
            [](CommandContext &c) { return tablerun::sortColumns(c, true, false); }, true),
    command("OpSortCol", "OpSortColAn", "昇順にソート（数値）", "", When::ByBar,
            [](CommandContext &c) { return tablerun::sortColumns(c, true, true); }, true),
    command("OpSortCol", "OpSortColD", "降順にソート", "", When::ByBar,
            [](CommandContext &c) { return tablerun::sortColumns(c, false, false); }, true),
    command("OpSortCol", "OpSortColDn", "降順にソート（数値）", "", When::ByBar,
            [](CommandContext &c) { return tablerun::sortColumns(c, false, true); }, true),
    command("Op", "OpResetColW", "列幅をリセット...", "", When::HasColumns, tablerun::resetColumnWidths),
    separator("Op", "OpSepSort"),
    command("Op", "OpSortA", "昇順にソート", "", When::ColumnSelected, sortUp, true),
    command("Op", "OpSortAn", "昇順にソート（数値）", "", When::ColumnSelected, sortUpByNumber, true),
    command("Op", "OpSortD", "降順にソート", "", When::ColumnSelected, sortDown, true),
    command("Op", "OpSortDn", "降順にソート（数値）", "", When::ColumnSelected, sortDownByNumber, true),
    separator("Op", "OpSepClear"),
    command("Op", "OpClrCol", "列クリア", "", When::ColumnSelected, tablerun::clearColumn, true),
    command("Op", "OpClrAll", "全クリア", "", When::HasColumns, tablerun::clearAll),
    separator("Op", "OpSepFind"),
    command("Op", "OpFind", "検索...", "Cmd+F", When::HasColumns,
            [](CommandContext &c) { c.window().ShowFindDialog(); return false; }),
    command("Op", "OpFindNext", "次を検索...", "Cmd+G", When::FoundMatch,
            [](CommandContext &c) { c.window().FindNext(); return false; }),

    menu("Addon", "アドオン"),
    appItem("Addon", "AddonInfo", "情報..."),
    separator("Addon", "AddonSepList", true),
    appItem("Addon", "AddonName", "＜なし＞"),

    menu("Win", "ウィンドウ"),
    appItem("Win", "WinDoc", "＜なし＞"),
    separator("Win", "WinSepApp"),
    appItem("Win", "AppleAbout", "Quelmoについて..."),
    appItem("Win", "AppleHome", "Quelmoのホームページに接続..."),
});
// clang-format on

// The menu bar is made from the table: it has it before anything can ask for the bar.
[[maybe_unused]] const bool kHandedOver = (AppMenuBar::useTable(kEntries), true);

} // namespace

std::span<const menus::Entry> commandtable::entries()
{
    return kEntries;
}

const menus::Entry *commandtable::find(const QString &item)
{
    for (const menus::Entry &e : kEntries)
        if (e.isCommand() && QLatin1String(e.item) == item)
            return &e;
    return nullptr;
}

// ---- the context --------------------------------------------------------------------------------

CommandContext::CommandContext(DocumentWindow &window, bool gridKind)
    : window_(window), gridKind_(gridKind)
{
}

bool CommandContext::rowBlocks() const
{
    // A command that reads its grid's kind says so in its entry.
    Q_ASSERT(gridKind_);
    return window_.kind() == DocumentWindow::KindSingle;
}

int CommandContext::newRowHeight() const
{
    return rowBlocks() ? 0 : window_.gridDefaultRowHeight();
}

commands::DressRows CommandContext::dressNewRows() const
{
    ColumnLayout *layout = window_.columns();
    return [layout](int from, int to) { layout->applyRowLooks(from, to); };
}

void CommandContext::caution(const QString &message) const
{
    Globals::gShowCaution(&window_, message, QString());
}

bool CommandContext::confirmed(const QString &question) const
{
    return tablecommands::confirmed(&window_, question);
}

commands::GoOn CommandContext::progressOf(fw::LongTask &task)
{
    // The last step is the end of the work: a press of キャンセル meanwhile is seen then.
    return [&task](qint64 done, qint64 total) { return done >= total ? task.stillWanted() : task.step(done, total); };
}

CommandContext::EditPlace CommandContext::leaveEdit() const
{
    EditPlace place;
    DocumentWindow &w = window_;
    place.open = w.cellEditor.pEditCell && w.gridEditorCell() && *w.gridEditorCell() == DocumentWindow::Cell{w.cellEditor.pPosCellRow, w.cellEditor.pPosCellCol};
    if (place.open && !w.editorSelStart(place.caret))
        place.caret = 0;
    endEdit();
    return place;
}

void CommandContext::backToEdit(const EditPlace &place) const
{
    DocumentWindow &w = window_;
    const int32_t row = w.cellEditor.pPosCellRow, column = w.cellEditor.pPosCellCol;
    if (!place.open || row < 0 || column < 0 || row >= table().rows() || column >= tableColumns())
        return;
    w.gridRevealCell(row, column);
    w.gridEditCell(row, column);
    w.setEditorSelStart(place.caret);
}

void CommandContext::endEdit() const
{
    // The editor's text is stored before the cells it may stand on go, move or change under it.
    window_.columns()->grid().commitEdit();
}

namespace {
// The span first..last of a block after `count` lines were inserted (count > 0) or one removed
// (count -1) at `at`; false where the block no longer covers only its own cells (a line inserted
// inside it) or none is left.
bool spanFollows(int32_t &first, int32_t &last, int32_t at, int32_t count)
{
    if (at > last)
        return true;
    if (count > 0) {
        if (at > first)
            return false;
        first += count;
        last += count;
        return true;
    }
    if (at < first)
        --first;
    --last;
    return first <= last;
}
} // namespace

void CommandContext::blockFollowsRows(int32_t at, int32_t count) const
{
    auto &s = window_.selection;
    if (s.pHighLight && !spanFollows(s.pHighStRow, s.pHighEdRow, at, count))
        dropBlock();
}

void CommandContext::blockFollowsColumns(int32_t at, int32_t count) const
{
    auto &s = window_.selection;
    if (s.pHighLight && !spanFollows(s.pHighStCol, s.pHighEdCol, at, count))
        dropBlock();
}

void CommandContext::dropBlock() const
{
    auto &s = window_.selection;
    if (!s.pHighLight)
        return;
    s.pHighLight = false;
    s.pMultiCheck = -1;
    window_.gridSetHighlightFrame(-1);
}

void CommandContext::dropStaleSelection() const
{
    // Rows or columns went away: a block, a current cell, an editor position or a selected column
    // past the table must not be used to reach cells that no longer exist.
    DocumentWindow &w = window_;
    const int rows = table().rows(), cols = tableColumns();
    if (w.selection.pHighLight && (w.selection.pHighEdRow >= rows || w.selection.pHighEdCol >= cols)) {
        w.selection.pHighLight = false;
        w.selection.pMultiCheck = -1;
        w.gridSetHighlightFrame(-1);
    }
    if (w.selection.pPosRow >= rows || w.selection.pPosCol >= cols)
        w.selection.pPosRow = w.selection.pPosCol = -1;
    if (w.cellEditor.pPosCellRow >= rows || w.cellEditor.pPosCellCol >= cols)
        w.cellEditor.pPosCellRow = w.cellEditor.pPosCellCol = -1;
    if (columns().selectedColumn() >= cols)
        columns().setSelectedColumn(-1);
}

void CommandContext::rowsInserted(int32_t at, int32_t count) const
{
    // The current cell and the editor's cell stay on their records.
    DocumentWindow &w = window_;
    if (w.cellEditor.pPosCellRow >= at)
        w.cellEditor.pPosCellRow += count;
    if (w.selection.pPosRow >= at)
        w.selection.pPosRow += count;
}

bool CommandContext::rowRemoved(int32_t at) const
{
    DocumentWindow &w = window_;
    const bool kept = w.cellEditor.pPosCellRow != at;
    if (w.cellEditor.pPosCellRow > at)
        --w.cellEditor.pPosCellRow;
    if (w.selection.pPosRow > at)
        --w.selection.pPosRow;
    return kept;
}

void CommandContext::rowsSorted(const std::vector<int32_t> &order) const
{
    DocumentWindow &w = window_;
    const int32_t current = w.cellEditor.pPosCellRow;
    if (current < 0 || size_t(current) >= order.size())
        return;
    const auto at = std::find(order.begin(), order.end(), current);
    const int32_t moved = int32_t(at - order.begin());
    if (w.selection.pPosRow == current)
        w.selection.pPosRow = moved;
    w.cellEditor.pPosCellRow = moved;
}

void CommandContext::columnInserted(int32_t at) const
{
    DocumentWindow &w = window_;
    if (w.selection.pPosCol >= at)
        ++w.selection.pPosCol;
    if (w.cellEditor.pPosCellCol >= at)
        ++w.cellEditor.pPosCellCol;
}

void CommandContext::columnMoved(int32_t from, int32_t to) const
{
    auto follow = [from, to](int32_t &c) {
        if (c == from)
            c = to;
        else if (from < to && c > from && c <= to)
            --c;
        else if (to < from && c >= to && c < from)
            ++c;
    };
    follow(window_.selection.pPosCol);
    follow(window_.cellEditor.pPosCellCol);
}

void CommandContext::columnsPermuted(const std::vector<int> &order) const
{
    // Column c now holds the one that was order[c].
    auto follow = [&order](int32_t &c) {
        const auto at = std::find(order.begin(), order.end(), c);
        if (c >= 0 && at != order.end())
            c = int32_t(at - order.begin());
    };
    follow(window_.selection.pPosCol);
    follow(window_.cellEditor.pPosCellCol);
}

void CommandContext::dropCursor() const
{
    DocumentWindow &w = window_;
    if (w.selection.pHighLight) {
        w.selection.pHighLight = false;
        w.gridSetHighlightFrame(-1);
    }
    w.selection.pMultiCheck = -1;
    w.selection.pPosRow = w.selection.pPosCol = w.cellEditor.pPosCellRow = w.cellEditor.pPosCellCol = -1;
}

int32_t CommandContext::shiftableColumn(const QString &noRows) const
{
    const int32_t c = selectedColumn();
    if (c < 0) {
        caution(QStringLiteral("列を指定して下さい。"));
        return -1;
    }
    if (table().rows() < 1) {
        caution(noRows);
        return -1;
    }
    return c;
}

void CommandContext::leaveCellsForShift() const
{
    DocumentWindow &w = window_;
    w.DmyField->setFocus(Qt::OtherFocusReason);
    w.gridSetListIndex(-1);
    if (w.selection.pHighLight) {
        w.selection.pHighLight = false;
        w.repaintGridView();
    }
    endEdit();
}

void CommandContext::columnsMade() const
{
    if (!window_.headerHasColumns() && columns().hasColumns())
        window_.header()->setShowsColumns(true); // the placeholder became the first real column
}

void CommandContext::columnsGone() const
{
    window_.header()->setShowsColumns(false);
    columns().setSelectedColumn(-1);
    window_.gridSetListIndex(-1);
}

void CommandContext::showNoColumns() const
{
    window_.docState.pRCinfo = QStringLiteral("0列 x 0行");
    window_.statusLabel->setText(QStringLiteral("[0,0] ") + window_.docState.pRCinfo);
}

bool CommandContext::holdPainting() const
{
    const bool updates = window_.gridView->updatesEnabled();
    window_.gridView->setUpdatesEnabled(false);
    return updates;
}

void CommandContext::resumePainting(bool updates) const
{
    window_.gridView->setUpdatesEnabled(updates);
}
