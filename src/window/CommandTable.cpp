// The table of menus: every row of the menu bar in its order, and for each command of a document
// window its item, text, shortcut, when it is offered and what it runs. The context a command
// runs in follows: the window's document, its cursor, its questions and its progress window.
#include "window/CommandTable.h"
#include "window/TableCommandSupport.h"

#include "common/Globals.h"
#include "fw/LongTask.h"
#include "grid/ColumnHeader.h"
#include "grid/ColumnLayout.h"
#include "window/WindowStorage.h"
#include "model/CellView.h"
#include "model/TableModel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <algorithm>
#include <array>

using menus::When;

namespace {

using menus::applicationItem;
using menus::barItem;
using menus::command;
using menus::menu;
using menus::separator;
using menus::submenu;

using menus::contextCommand;
using menus::NeedsBlockDropped;
using menus::NeedsEditKept;
using menus::NeedsEditorClosed;
using menus::NeedsSelectedColumn;
using menus::Result;

// A sort moves every cell: what is typed goes into its cell and the edit goes on in that cell at
// its new place; a block would stand on other cells.
constexpr uint8_t kMovesCells = NeedsEditKept | NeedsBlockDropped;

// The link of the cell last clicked opened, as the window's kind shows it.
void openClickedLink(CommandContext &c)
{
    const EditSession::Selection &clicked = c.session().selection();
    c.window().openCellLink(clicked.clickedRow, clicked.clickedColumn);
}

// The row or the column of the cell last clicked becomes the block.
Result selectClicked(CommandContext &c, EditSession::RowOrColumn which)
{
    c.session().selectRowOrColumn(which);
    return Result::Done;
}

Result sortUp(CommandContext &c) { return tablerun::sortRows(c, 1, true); }
Result sortUpByNumber(CommandContext &c) { return tablerun::sortRows(c, 1, false); }
Result sortDown(CommandContext &c) { return tablerun::sortRows(c, -1, true); }
Result sortDownByNumber(CommandContext &c) { return tablerun::sortRows(c, -1, false); }

// clang-format off
constexpr auto kEntries = std::to_array<menus::Entry>({
    menu("File", "ファイル"),
    applicationItem("File", "FileNew"),
    applicationItem("File", "FileOpen"),
    command("File", "FileClose", "閉じる", "Cmd+W", When::Always,
            [](CommandContext &c) { c.window().close(); return Result::Done; }).keepingEditor(),
    command("File", "FileSave", "保存", "Cmd+S", When::Savable,
            [](CommandContext &c) { c.storage().saveCommand(false); return Result::Done; }).keepingEditor(),
    command("File", "FileSaveAs", "別名で保存...", "Cmd+Shift+S", When::Savable,
            [](CommandContext &c) { c.storage().saveCommand(true); return Result::Done; }).keepingEditor(),
    separator("File", "FileSepText", true),
    applicationItem("File", "FileImport"),
    command("File", "FileExport", "テキスト書き出し...", "", When::HasColumns,
            [](CommandContext &c) { c.dialogs().openExportDialog(); return Result::Done; }).keepingEditor(),
    separator("File", "FileSepPrint"),
    applicationItem("File", "FilePageSetup"),
    command("File", "FilePrint", "プリント...", "Cmd+P", When::HasColumns,
            [](CommandContext &c) { c.dialogs().printDocument(); return Result::Done; }).keepingEditor(),
    separator("File", "FileSepQuit"),
    applicationItem("File", "FileQuit"),

    menu("Edit", "編集"),
    barItem("Edit", "EditUndo", "取り消し", "Cmd+Z"),
    separator("Edit", "EditSepClipboard"),
    command("Edit", "EditCut", "カット", "Cmd+X", When::EditOrBlock,
            [](CommandContext &c) { c.clipboard().cut(); return Result::Done; }).keepingEditor(),
    command("Edit", "EditCopy", "コピー", "Cmd+C", When::EditOrBlock,
            [](CommandContext &c) { c.clipboard().copy(); return Result::Done; }).keepingEditor(),
    // Two Paste items share one text: the plain one while no document is in front, the window's
    // own (its key given when a document comes to the front) while one is.
    barItem("Edit", "EditPaste", "ペースト", "Cmd+V"),
    command("Edit", "EditPasteDoc", "ペースト", "", When::EditOrBlock,
            [](CommandContext &c) { return c.clipboard().paste(); }).keepingEditor(),
    command("Edit", "EditClear", "クリア", "", When::EditOrBlock,
            [](CommandContext &c) { c.clipboard().clear(); return Result::Done; }).keepingEditor(),
    separator("Edit", "EditSepPref"),
    applicationItem("Edit", "EditPref"),
    separator("Edit", "EditSepKey"),
    applicationItem("Edit", "EditKey"),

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
    command("Table", "TableDelAllRow", "全行削除", "", When::HasColumns, tablerun::removeAllRows, true)
        .asking("本当に全ての行を削除しますか？").needing(NeedsEditorClosed),
    command("Table", "TableDelAll", "全削除", "", When::HasColumns, tablerun::deleteAll)
        .asking("本当に全ての行列を削除しますか？").needing(NeedsEditorClosed),

    menu("Op", "操作"),
    command("Op", "OpSetDoc", "文書設定...", "", When::Always,
            [](CommandContext &c) { c.dialogs().openDocumentSettings(); return Result::Done; }),
    separator("Op", "OpSepCol"),
    command("Op", "OpSetCol", "列設定...", "", When::ColumnSelected,
            [](CommandContext &c) { c.dialogs().openColumnSettings(); return Result::Done; }),
    command("Op", "OpAutoIns", "自動挿入...", "", When::ColumnSelected,
            [](CommandContext &c) { c.dialogs().openAutoInsert(); return Result::Done; }).needing(NeedsEditorClosed),
    command("Op", "OpCalc", "列の値を合計", "", When::ColumnSelected,
            [](CommandContext &c) { c.dialogs().showColumnSum(); return Result::Done; }).keepingEditor(),
    submenu("Op", "OpSortCol", "列の並べ替え"),
    command("OpSortCol", "OpSortColA", "昇順にソート", "", When::ByBar,
            [](CommandContext &c) { return tablerun::sortColumns(c, true, false); }, true).needing(kMovesCells),
    command("OpSortCol", "OpSortColAn", "昇順にソート（数値）", "", When::ByBar,
            [](CommandContext &c) { return tablerun::sortColumns(c, true, true); }, true).needing(kMovesCells),
    command("OpSortCol", "OpSortColD", "降順にソート", "", When::ByBar,
            [](CommandContext &c) { return tablerun::sortColumns(c, false, false); }, true).needing(kMovesCells),
    command("OpSortCol", "OpSortColDn", "降順にソート（数値）", "", When::ByBar,
            [](CommandContext &c) { return tablerun::sortColumns(c, false, true); }, true).needing(kMovesCells),
    command("Op", "OpResetColW", "列幅をリセット...", "", When::HasColumns, tablerun::resetColumnWidths),
    separator("Op", "OpSepSort"),
    command("Op", "OpSortA", "昇順にソート", "", When::ColumnSelected, sortUp, true).needing(kMovesCells),
    command("Op", "OpSortAn", "昇順にソート（数値）", "", When::ColumnSelected, sortUpByNumber, true).needing(kMovesCells),
    command("Op", "OpSortD", "降順にソート", "", When::ColumnSelected, sortDown, true).needing(kMovesCells),
    command("Op", "OpSortDn", "降順にソート（数値）", "", When::ColumnSelected, sortDownByNumber, true).needing(kMovesCells),
    separator("Op", "OpSepClear"),
    command("Op", "OpClrCol", "列クリア", "", When::ColumnSelected, tablerun::clearColumn, true)
        .needing(NeedsSelectedColumn).asking("本当に列の全ての内容をクリアしますか？").needing(NeedsEditorClosed),
    command("Op", "OpClrAll", "全クリア", "", When::HasColumns, tablerun::clearAll)
        .asking("本当に行列の全ての内容をクリアしますか？").needing(NeedsEditorClosed),
    separator("Op", "OpSepFind"),
    command("Op", "OpFind", "検索...", "Cmd+F", When::HasColumns,
            [](CommandContext &c) { c.dialogs().openFindDialog(); return Result::Done; }).keepingEditor(),
    command("Op", "OpFindNext", "次を検索...", "Cmd+G", When::FoundMatch,
            [](CommandContext &c) { c.dialogs().findNext(); return Result::Done; }).keepingEditor(),

    menu("Addon", "アドオン"),
    applicationItem("Addon", "AddonInfo"),
    separator("Addon", "AddonSepList", true),
    applicationItem("Addon", "AddonName"),

    menu("Win", "ウィンドウ"),
    applicationItem("Win", "WinDoc"),
    separator("Win", "WinSepApp"),
    applicationItem("Win", "AppleAbout"),
    applicationItem("Win", "AppleHome"),

    // Offered by the context menus alone: the cells' menu acts on the cell last clicked, the
    // header's on the selected column.
    contextCommand("CellAccess", "アクセス", When::Always,
                   [](CommandContext &c) { openClickedLink(c); return Result::Done; }).keepingEditor(),
    contextCommand("CellSelectRow", "行を選択", When::Always,
                   [](CommandContext &c) { return selectClicked(c, EditSession::RowOrColumn::Row); }).keepingEditor(),
    contextCommand("CellSelectColumn", "列を選択", When::Always,
                   [](CommandContext &c) { return selectClicked(c, EditSession::RowOrColumn::Column); }).keepingEditor(),
    contextCommand("ColCheckAll", "全てチェックする", When::ColumnSelected,
                   [](CommandContext &c) { c.session().setAllCheckBoxes(true); return Result::Done; }),
    contextCommand("ColUncheckAll", "全てクリアする", When::ColumnSelected,
                   [](CommandContext &c) { c.session().setAllCheckBoxes(false); return Result::Done; }),
});

// The context menus: the names of their entries in their order ("" a separator).
constexpr const char *kHeaderMenu[] = {"OpSetCol", "OpAutoIns", "OpCalc", "", "OpSortA", "OpSortAn", "OpSortD", "OpSortDn"};
constexpr const char *kCheckHeaderMenu[] = {"OpSetCol", "ColCheckAll", "ColUncheckAll"};
constexpr const char *kCellMenu[] = {"CellAccess", "CellSelectRow", "CellSelectColumn"};
// clang-format on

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

std::span<const char *const> commandtable::headerMenu(bool checkBoxes)
{
    if (checkBoxes)
        return kCheckHeaderMenu;
    return kHeaderMenu;
}

std::span<const char *const> commandtable::cellMenu(bool link)
{
    // A cell that holds no link has nothing to open: the multi-line grid leaves the item out.
    return link ? std::span<const char *const>(kCellMenu) : std::span<const char *const>(kCellMenu).subspan(1);
}

// ---- the context --------------------------------------------------------------------------------

CommandContext::CommandContext(CommandHost &host, bool gridKind)
    : host_(host), parts_(host.parts()), gridKind_(gridKind)
{
}

QWidget *CommandContext::owner() const
{
    return &host_.window();
}

ColumnLayout &CommandContext::columns() const
{
    return parts_.controls.columns();
}

bool CommandContext::rowBlocks() const
{
    // A command that reads its grid's kind says so in its entry.
    Q_ASSERT(gridKind_);
    return host_.window().kind() == DocumentWindow::KindSingle;
}

int CommandContext::newRowHeight() const
{
    return rowBlocks() ? 0 : parts_.controls.grid().defaultRowHeight();
}

commands::GoOn CommandContext::progressOf(fw::LongTask &task)
{
    // The last step is the end of the work: a press of キャンセル meanwhile is seen then.
    return [&task](qint64 done, qint64 total) { return done >= total ? task.stillWanted() : task.step(done, total); };
}

int32_t CommandContext::selectedRow() const
{
    return parts_.controls.grid().listIndex();
}

void CommandContext::selectRow(int32_t row) const
{
    parts_.controls.grid().chooseRow(row);
}

void CommandContext::dropBlock() const
{
    if (!host_.cursor().blockShown)
        return;
    host_.cursor().hideBlock();
    parts_.controls.grid().setHighlightFrame(HighlightFrame::Erasing);
}

void CommandContext::dropStaleSelection() const
{
    // The cursor followed the rows and columns that went; a table left without real columns has
    // no cells for it, and a selected column past the table selects none.
    const int cols = parts_.controls.tableColumns();
    if (cols == 0)
        dropCursor();
    if (columns().selectedColumn() >= cols)
        columns().setSelectedColumn(-1);
}

void CommandContext::dropCursor() const
{
    WindowCursor &cursor = host_.cursor();
    if (cursor.blockShown)
        parts_.controls.grid().setHighlightFrame(HighlightFrame::Erasing);
    cursor.hideBlock();
    cursor.forgetCells();
}

int32_t CommandContext::shiftableColumn(const QString &noRows) const
{
    const int32_t c = parts_.controls.selectedColumn();
    if (c < 0) {
        asker().caution(QStringLiteral("列を指定して下さい。"));
        return -1;
    }
    if (table().rows() < 1) {
        asker().caution(noRows);
        return -1;
    }
    return c;
}

void CommandContext::leaveCellsForShift() const
{
    host_.keysToWindow();
    parts_.controls.grid().chooseRow(-1);
    if (host_.cursor().blockShown) {
        host_.cursor().hideBlock();
        parts_.controls.redrawGrid();
    }
}

void CommandContext::columnsGone() const
{
    columns().setSelectedColumn(-1);
    parts_.controls.grid().chooseRow(-1);
}

void CommandContext::done() const
{
    parts_.statusLine.refreshTableSize();
}

void CommandContext::columnsChanged() const
{
    parts_.controls.drawHeader();
    done();
}

bool CommandContext::holdPainting() const
{
    const bool updates = parts_.controls.grid().widget()->updatesEnabled();
    parts_.controls.grid().widget()->setUpdatesEnabled(false);
    return updates;
}

void CommandContext::resumePainting(bool updates) const
{
    parts_.controls.grid().widget()->setUpdatesEnabled(updates);
}
