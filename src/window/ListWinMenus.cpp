// The document window's menu side: the commands bound by item name, the item
// accessors, the enabling of the window's items by the document's state, and the two Paste
// items traded on activation.
#include "window/ListWinBase.h"

#include "common/MenuBar1.h"
#include "dialogs/FindWin.h"
#include "window/ListWinExec.h"
#include "window/WindowStorage.h"

#include <QAction>
#include <QKeySequence>

// ---- menus -------------------------------------------------------------------------------------

std::span<const ListWinBase::MenuCommand> ListWinBase::MenuCommands()
{
    // A new command is one line here (the count follows the lines); see the README for what else
    // it joins.
    static const auto table = std::to_array<MenuCommand>({
        {"TableAddCol", &ListWinBase::_TableAddCol_Action},
        {"TableAddRow", &ListWinBase::_TableAddRow_Action},
        {"TableDelRow", &ListWinBase::_TableDelRow_Action},
        {"TableDelCol", &ListWinBase::_TableDelCol_Action},
        {"TableInsCol", &ListWinBase::_TableInsCol_Action},
        {"TableInsRow", &ListWinBase::_TableInsRow_Action},
        {"TableDelAll", &ListWinBase::_TableDelAll_Action},
        {"TableGenCol", &ListWinBase::_TableGenCol_Action},
        {"TableGenRow", &ListWinBase::_TableGenRow_Action},
        {"OpSetCol", &ListWinBase::_OpSetCol_Action},
        {"OpSortA", &ListWinBase::_OpSortA_Action},
        {"OpSortD", &ListWinBase::_OpSortD_Action},
        {"OpAutoIns", &ListWinBase::_OpAutoIns_Action},
        {"TableDelAllRow", &ListWinBase::_TableDelAllRow_Action},
        {"FileClose", &ListWinBase::_FileClose_Action},
        {"FileSave", &ListWinBase::_FileSave_Action},
        {"FileSaveAs", &ListWinBase::_FileSaveAs_Action},
        {"FilePrint", &ListWinBase::_FilePrint_Action},
        {"OpClrCol", &ListWinBase::_OpClrCol_Action},
        {"OpClrAll", &ListWinBase::_OpClrAll_Action},
        {"OpSetDoc", &ListWinBase::_OpSetDoc_Action},
        {"OpFind", &ListWinBase::_OpFind_Action},
        {"OpFindNext", &ListWinBase::_OpFindNext_Action},
        {"FileExport", &ListWinBase::_FileExport_Action},
        {"OpSortAn", &ListWinBase::_OpSortAn_Action},
        {"OpSortDn", &ListWinBase::_OpSortDn_Action},
        {"EditCopy", &ListWinBase::_EditCopy_Action},
        {"EditCut", &ListWinBase::_EditCut_Action},
        {"EditClear", &ListWinBase::_EditClear_Action},
        {"OpCalc", &ListWinBase::_OpCalc_Action},
        {"OpResetColW", &ListWinBase::_OpResetColW_Action},
        {"OpSortColAn", &ListWinBase::_OpSortColAn_Action},
        {"OpSortColA", &ListWinBase::_OpSortColA_Action},
        {"OpSortColD", &ListWinBase::_OpSortColD_Action},
        {"OpSortColDn", &ListWinBase::_OpSortColDn_Action},
        {"EditPaste2", &ListWinBase::_EditPaste2_Action},
    });
    // The table is a function-local static, built once on the first call, so the span returned
    // here stays valid for the rest of the program; each item name maps to exactly one handler.
    return table;
}

// Every table entry becomes a handler registered under its item name, read as Latin-1; the table
// order is the order of registration.
void ListWinBase::AddMenuHandlers()
{
    // The handlers are virtual-free members of the shared base; what differs by kind is reached
    // from inside them.
    for (const MenuCommand &c : MenuCommands()) {
        // The member pointer is copied out of the entry so the lambda holds its own value and
        // needs nothing of the loop variable once the loop has moved on.
        const auto handler = c.handler;
        // The lambda calls the member through this window's pointer and hands back the handler's
        // bool unchanged.
        AddMenuHandler(QString::fromLatin1(c.item), std::function<bool()>([this, handler] {
                           return (this->*handler)();
                       }));
    }
}

// Each command first gets the before-command event, then goes by item name to the handler
// registered in AddMenuHandlers; handled is passed through untouched.
bool ListWinBase::RunMenuCommand(const QString &item, bool *handled)
{
    Event_BeforeMenuCommand();
    return runMenuHandler(item, 0, handled);
}

// One accessor per name in QUELMO_DOCUMENT_MENU_ITEMS; #name makes the function's own name the
// item it looks up, so EditPaste() fetches the item "EditPaste" from the shared menu bar.
#define QUELMO_DEFINE_ITEM(name)                                                                \
    QAction *ListWinBase::name() const                                                          \
    {                                                                                           \
        return MenuBar1::instance()->item(QStringLiteral(#name));                               \
    }
QUELMO_DOCUMENT_MENU_ITEMS(QUELMO_DEFINE_ITEM)
#undef QUELMO_DEFINE_ITEM

QAction *ListWinBase::WinDoc(int32_t index) const
{
    // The index picks one of the items filed under the single name "WinDoc"; AddonName below works
    // the same way.
    return MenuBar1::instance()->item(QStringLiteral("WinDoc"), index);
}

QAction *ListWinBase::AddonName(int32_t index) const
{
    return MenuBar1::instance()->item(QStringLiteral("AddonName"), index);
}

namespace {
// The conditions an item can depend on; each rule in kEnableRules names exactly one.
enum class When { Always, HasColumns, Savable, EditOrBlock, ColumnSelected, FoundMatch };
struct EnableRule {
    const char *item;
    When when;
};
// The window's own items and when each is offered. Items not listed here are either the
// application's or always offered by the menu bar itself (the column-ordering submenu).
constexpr EnableRule kEnableRules[] = {
    {"FileClose", When::Always},         {"FileSave", When::Savable},
    {"FileSaveAs", When::Savable},       {"FileExport", When::HasColumns},
    {"FilePrint", When::HasColumns},     {"EditCut", When::EditOrBlock},
    {"EditCopy", When::EditOrBlock},     {"EditPaste2", When::EditOrBlock},
    {"EditClear", When::EditOrBlock},    {"TableAddCol", When::Always},
    {"TableGenCol", When::Always},       {"TableAddRow", When::HasColumns},
    {"TableGenRow", When::HasColumns},   {"TableInsRow", When::HasColumns},
    {"TableDelRow", When::HasColumns},   {"TableDelAllRow", When::HasColumns},
    {"TableInsCol", When::HasColumns},   {"TableDelCol", When::HasColumns},
    {"TableDelAll", When::HasColumns},   {"OpResetColW", When::HasColumns},
    {"OpClrAll", When::HasColumns},      {"OpFind", When::HasColumns},
    {"OpSetDoc", When::Always},          {"OpSetCol", When::ColumnSelected},
    {"OpAutoIns", When::ColumnSelected}, {"OpCalc", When::ColumnSelected},
    {"OpSortA", When::ColumnSelected},   {"OpSortAn", When::ColumnSelected},
    {"OpSortD", When::ColumnSelected},   {"OpSortDn", When::ColumnSelected},
    {"OpClrCol", When::ColumnSelected},  {"OpFindNext", When::FoundMatch},
};
} // namespace

// The document facts are worked out once, then the rules are walked in table order; the result
// holds only names from kEnableRules, each at most once, in that order.
QStringList ListWinBase::EnabledItems() const
{
    const bool columns = headerHasColumns();
    // Either an open cell editor or a highlighted block makes the Cut, Copy, Paste and Clear items
    // available.
    const bool editOrBlock = cellEditor.pEditCell || selection.pHighLight;
    const int32_t heading = gridHeadingIndex();
    // The heading counts as a selected column only inside 0..columnCount-1: with 3 columns,
    // heading 2 passes, while 3 or any negative value fails.
    const bool selected = heading >= 0 && heading <= gridColumnCount() - 1;
    QStringList out;
    for (const EnableRule &r : kEnableRules) {
        bool on = false;
        switch (r.when) {
        case When::Always: on = true; break;
        case When::HasColumns: on = columns; break;
        // A change is always worth saving, also one that took the last column away.
        case When::Savable: on = columns || document().isModified(); break;
        case When::EditOrBlock: on = editOrBlock; break;
        case When::ColumnSelected: on = selected; break;
        // Asked of FindWin itself, not of this window, so it reflects the find window's last
        // search.
        case When::FoundMatch: on = FindWin::foundMatch(); break;
        }
        if (on)
            out.append(QLatin1String(r.item));
    }
    return out;
}

// Items are only switched on here: one left out of EnabledItems keeps whatever state it already
// had, and a name the menu bar returns no action for is skipped.
void ListWinBase::Event_EnableMenuItems()
{
    fw::MenuBar *bar = MenuBar1::instance();
    for (const QString &name : EnabledItems())
        if (QAction *a = bar->item(name))
            a->setEnabled(true);
}

// The documentActive flag decides which of the two Paste items is shown and owns the V command
// key; the other is hidden with its key cleared.
void ListWinBase::setPasteOwner(bool documentActive)
{
    // Two Paste items share one text: while a document is in front Command-V belongs to the
    // window's own paste command, otherwise to the item that nothing serves.
    QAction *plain = EditPaste();
    QAction *own = EditPaste2();
    // With either item absent from the menu bar, neither is touched.
    if (!plain || !own)
        return;
    if (documentActive) {
        plain->setVisible(false);
        // The hidden item gives up V before the shown one takes it, so the two never hold the same
        // key at the same moment.
        fw::MenuBar::setCommandKey(plain, QString());
        own->setVisible(true);
        fw::MenuBar::setCommandKey(own, QStringLiteral("V"));
        // Option-V pastes a text as a block; Alt+V is no variant of Ctrl+V here, so it is a key
        // of its own.
        QList<QKeySequence> keys = own->shortcuts();
        // The list is read after setCommandKey, so it already holds the V key just set; Ctrl+Alt+V
        // is added beside it rather than replacing it.
        keys.append(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V));
        own->setShortcuts(keys);
    } else {
        plain->setVisible(true);
        fw::MenuBar::setCommandKey(plain, QStringLiteral("V"));
        own->setVisible(false);
        fw::MenuBar::setCommandKey(own, QString());
    }
}

// The handlers are thin: every check, dialog and message belongs to the method they call.
bool ListWinBase::_TableAddCol_Action() { ListAddCol(); return false; }
// Each handler reports false after doing its work; only Copy, Cut, Clear and Paste2 pass on the
// result of the method they call.
bool ListWinBase::_TableAddRow_Action() { ListAddRow(); return false; }
bool ListWinBase::_TableDelRow_Action() { ListRemoveRow(); return false; }
bool ListWinBase::_TableDelCol_Action() { ListRemoveCol(); return false; }
bool ListWinBase::_TableInsCol_Action() { ListInsCol(); return false; }
bool ListWinBase::_TableInsRow_Action() { ListInsRow(); return false; }
bool ListWinBase::_TableDelAll_Action() { ListDelAll(); return false; }
bool ListWinBase::_TableGenCol_Action() { ListGenCol(); return false; }
bool ListWinBase::_TableGenRow_Action() { ListGenRow(); return false; }
// SortA and SortD take true for the plain items and false for the items ending in n (OpSortAn,
// OpSortDn).
bool ListWinBase::_OpSortA_Action() { SortA(true); return false; }
bool ListWinBase::_OpSortD_Action() { SortD(true); return false; }
bool ListWinBase::_TableDelAllRow_Action() { ListDelAllRow(); return false; }
bool ListWinBase::_FilePrint_Action() { PrintFile(); return false; }
bool ListWinBase::_OpClrCol_Action() { ClearCol(); return false; }
bool ListWinBase::_OpClrAll_Action() { ClearAll(); return false; }
bool ListWinBase::_OpFind_Action() { ShowFindWin(); return false; }
bool ListWinBase::_OpFindNext_Action() { FindNext(); return false; }
bool ListWinBase::_FileExport_Action() { ShowExportDlg(); return false; }
bool ListWinBase::_OpSortAn_Action() { SortA(false); return false; }
bool ListWinBase::_OpSortDn_Action() { SortD(false); return false; }
bool ListWinBase::_EditCopy_Action() { return EditMenuCopy(); }
bool ListWinBase::_EditCut_Action() { return EditMenuCut(); }
bool ListWinBase::_EditClear_Action() { return EditMenuClear(); }
bool ListWinBase::_OpResetColW_Action() { ResetColWidth(); return false; }
// SortCol takes the direction first and the n variant second: OpSortColAn passes (true, true),
// OpSortColD passes (false, false).
bool ListWinBase::_OpSortColAn_Action() { SortCol(true, true); return false; }
bool ListWinBase::_OpSortColA_Action() { SortCol(true, false); return false; }
bool ListWinBase::_OpSortColD_Action() { SortCol(false, false); return false; }
bool ListWinBase::_OpSortColDn_Action() { SortCol(false, true); return false; }
bool ListWinBase::_EditPaste2_Action() { return EditMenuPaste(); }

// The cell edit is ended before the row-info dialog opens; the header is redrawn only when the
// dialog returns true.
bool ListWinBase::_OpSetCol_Action()
{
    endEditBeforeCommand();
    if (pLw->ShowRowInfoDlg())
        headerDrawCanvas();
    return false;
}

bool ListWinBase::_OpAutoIns_Action()
{
    if (ShowAutoInsDlg())
        headerDrawCanvas();
    return false;
}

// The dialog gets the highlighted block's first and last rows, otherwise every row: with 5 rows
// and no block it gets 0..4. The result is true only when the dialog returns a value.
bool ListWinBase::ShowAutoInsDlg()
{
    endEditBeforeCommand();
    if (selection.pHighLight)
        return pLw->ShowRowInsDlg(selection.pHighStRow, selection.pHighEdRow).has_value();
    return pLw->ShowRowInsDlg(0, gridRowCount() - 1).has_value();
}

bool ListWinBase::_FileSave_Action()
{
    // A WindowStorage is built on this window for each call; false asks for a plain save and true
    // (below) for Save As.
    return WindowStorage(*this).FileSaveAction(false);
}

bool ListWinBase::_FileSaveAs_Action()
{
    return WindowStorage(*this).FileSaveAction(true);
}

bool ListWinBase::_FileClose_Action()
{
    // Close reports false like the other handlers.
    close();
    return false;
}

bool ListWinBase::_OpCalc_Action()
{
    // The block flag and the block's corners go to Calc together; when no block is highlighted,
    // the corner fields are passed exactly as they stand.
    pLw->Calc(selection.pHighLight, selection.pHighStRow, selection.pHighEdRow, selection.pHighStCol, selection.pHighEdCol);
    return false;
}

bool ListWinBase::_OpSetDoc_Action()
{
    // The preferences dialog opens on the document's current settings; an empty optional means no
    // settings were chosen.
    const std::optional<DocumentSettings> chosen = pLw->ShowPrefDlg(document().settings());
    if (chosen)
        applyChosenSettings(*chosen);
    // Runs whether or not settings were chosen, after any chosen ones have been applied.
    applyDocumentSettings();
    // The stripes and the highlight colour are the window's, not the table's.
    if (chosen)
        repaintGridView();
    // The change mark follows the choice: true only when the dialog returned settings.
    SetChanged(chosen.has_value());
    return false;
}
