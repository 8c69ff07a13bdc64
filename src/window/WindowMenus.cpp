// The document window's menu side: the commands bound by item name, the item
// accessors, the enabling of the window's items by the document's state, and the two Paste
// items traded on activation.
#include "window/DocumentWindow.h"

#include "common/AppMenuBar.h"
#include "dialogs/FindDialog.h"
#include "window/SettingsCommands.h"
#include "window/WindowStorage.h"

#include <QAction>
#include <QPointer>
#include <QKeySequence>

// ---- menus -------------------------------------------------------------------------------------

std::span<const DocumentWindow::MenuCommand> DocumentWindow::MenuCommands()
{
    // A new command is one line here (the count follows the lines); see the README for what else
    // it joins.
    static const auto table = std::to_array<MenuCommand>({
        {"TableAddCol", &DocumentWindow::_TableAddCol_Action},
        {"TableAddRow", &DocumentWindow::_TableAddRow_Action},
        {"TableDelRow", &DocumentWindow::_TableDelRow_Action},
        {"TableDelCol", &DocumentWindow::_TableDelCol_Action},
        {"TableInsCol", &DocumentWindow::_TableInsCol_Action},
        {"TableInsRow", &DocumentWindow::_TableInsRow_Action},
        {"TableDelAll", &DocumentWindow::_TableDelAll_Action},
        {"TableGenCol", &DocumentWindow::_TableGenCol_Action},
        {"TableGenRow", &DocumentWindow::_TableGenRow_Action},
        {"OpSetCol", &DocumentWindow::_OpSetCol_Action},
        {"OpSortA", &DocumentWindow::_OpSortA_Action},
        {"OpSortD", &DocumentWindow::_OpSortD_Action},
        {"OpAutoIns", &DocumentWindow::_OpAutoIns_Action},
        {"TableDelAllRow", &DocumentWindow::_TableDelAllRow_Action},
        {"FileClose", &DocumentWindow::_FileClose_Action},
        {"FileSave", &DocumentWindow::_FileSave_Action},
        {"FileSaveAs", &DocumentWindow::_FileSaveAs_Action},
        {"FilePrint", &DocumentWindow::_FilePrint_Action},
        {"OpClrCol", &DocumentWindow::_OpClrCol_Action},
        {"OpClrAll", &DocumentWindow::_OpClrAll_Action},
        {"OpSetDoc", &DocumentWindow::_OpSetDoc_Action},
        {"OpFind", &DocumentWindow::_OpFind_Action},
        {"OpFindNext", &DocumentWindow::_OpFindNext_Action},
        {"FileExport", &DocumentWindow::_FileExport_Action},
        {"OpSortAn", &DocumentWindow::_OpSortAn_Action},
        {"OpSortDn", &DocumentWindow::_OpSortDn_Action},
        {"EditCopy", &DocumentWindow::_EditCopy_Action},
        {"EditCut", &DocumentWindow::_EditCut_Action},
        {"EditClear", &DocumentWindow::_EditClear_Action},
        {"OpCalc", &DocumentWindow::_OpCalc_Action},
        {"OpResetColW", &DocumentWindow::_OpResetColW_Action},
        {"OpSortColAn", &DocumentWindow::_OpSortColAn_Action},
        {"OpSortColA", &DocumentWindow::_OpSortColA_Action},
        {"OpSortColD", &DocumentWindow::_OpSortColD_Action},
        {"OpSortColDn", &DocumentWindow::_OpSortColDn_Action},
        {"EditPasteDoc", &DocumentWindow::_EditPasteDoc_Action},
    });
    return table;
}

void DocumentWindow::AddMenuHandlers()
{
    // The handlers are virtual-free members of the shared base; what differs by kind is reached
    // from inside them. After each, rows whose heights follow their lines fit what it wrote.
    for (const MenuCommand &c : MenuCommands()) {
        const auto handler = c.handler;
        AddMenuHandler(QString::fromLatin1(c.item), std::function<bool()>([this, handler] {
                           const QPointer<DocumentWindow> alive(this);
                           const bool result = (this->*handler)();
                           if (alive)
                               gridFollowLines();
                           return result;
                       }));
    }
}

bool DocumentWindow::RunMenuCommand(const QString &item, bool *handled)
{
    Event_BeforeMenuCommand();
    return runMenuHandler(item, 0, handled);
}

#define QUELMO_DEFINE_ITEM(name)                                    \
    QAction *DocumentWindow::name() const                           \
    {                                                               \
        return AppMenuBar::instance()->item(QStringLiteral(#name)); \
    }
QUELMO_DOCUMENT_MENU_ITEMS(QUELMO_DEFINE_ITEM)
#undef QUELMO_DEFINE_ITEM

QAction *DocumentWindow::WinDoc(int32_t index) const
{
    return AppMenuBar::instance()->item(QStringLiteral("WinDoc"), index);
}

QAction *DocumentWindow::AddonName(int32_t index) const
{
    return AppMenuBar::instance()->item(QStringLiteral("AddonName"), index);
}

namespace {
enum class When { Always, HasColumns, Savable, EditOrBlock, ColumnSelected, FoundMatch };
struct EnableRule {
    const char *item;
    When when;
};
// The window's own items and when each is offered. Items not listed here are either the
// application's or always offered by the menu bar itself (the column-ordering submenu).
// clang-format off
constexpr EnableRule kEnableRules[] = {
    {"FileClose", When::Always},         {"FileSave", When::Savable},
    {"FileSaveAs", When::Savable},       {"FileExport", When::HasColumns},
    {"FilePrint", When::HasColumns},     {"EditCut", When::EditOrBlock},
    {"EditCopy", When::EditOrBlock},     {"EditPasteDoc", When::EditOrBlock},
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
// clang-format on
} // namespace

QStringList DocumentWindow::EnabledItems() const
{
    const bool columns = headerHasColumns();
    const bool editOrBlock = cellEditor.pEditCell || selection.pHighLight;
    const int32_t heading = gridHeadingIndex();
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
        case When::FoundMatch: on = FindDialog::foundMatch(); break;
        }
        if (on)
            out.append(QLatin1String(r.item));
    }
    return out;
}

void DocumentWindow::Event_EnableMenuItems()
{
    fw::MenuBar *bar = AppMenuBar::instance();
    for (const QString &name : EnabledItems())
        if (QAction *a = bar->item(name))
            a->setEnabled(true);
}

void DocumentWindow::setPasteOwner(bool documentActive)
{
    // Two Paste items share one text: while a document is in front Command-V belongs to the
    // window's own paste command, otherwise to the item that nothing serves.
    QAction *plain = EditPaste();
    QAction *own = EditPasteDoc();
    if (!plain || !own)
        return;
    if (documentActive) {
        plain->setVisible(false);
        fw::MenuBar::setCommandKey(plain, QString());
        own->setVisible(true);
        fw::MenuBar::setCommandKey(own, QStringLiteral("V"));
        // Option-V pastes a text as a block; Alt+V is no variant of Ctrl+V here, so it is a key
        // of its own. The desktop's other paste keys (Shift+Insert) paste as Ctrl+V does, not
        // into the editor by its own rules.
        QList<QKeySequence> keys = own->shortcuts();
        keys.append(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V));
        for (const QKeySequence &k : QKeySequence::keyBindings(QKeySequence::Paste))
            if (!keys.contains(k))
                keys.append(k);
        own->setShortcuts(keys);
    } else {
        plain->setVisible(true);
        fw::MenuBar::setCommandKey(plain, QStringLiteral("V"));
        own->setVisible(false);
        fw::MenuBar::setCommandKey(own, QString());
    }
}

// The handlers are thin: every check, dialog and message belongs to the method they call.
bool DocumentWindow::_TableAddCol_Action()
{
    ListAddCol();
    return false;
}
bool DocumentWindow::_TableAddRow_Action()
{
    ListAddRow();
    return false;
}
bool DocumentWindow::_TableDelRow_Action()
{
    ListRemoveRow();
    return false;
}
bool DocumentWindow::_TableDelCol_Action()
{
    ListRemoveCol();
    return false;
}
bool DocumentWindow::_TableInsCol_Action()
{
    ListInsCol();
    return false;
}
bool DocumentWindow::_TableInsRow_Action()
{
    ListInsRow();
    return false;
}
bool DocumentWindow::_TableDelAll_Action()
{
    ListDelAll();
    return false;
}
bool DocumentWindow::_TableGenCol_Action()
{
    ListGenCol();
    return false;
}
bool DocumentWindow::_TableGenRow_Action()
{
    ListGenRow();
    return false;
}
bool DocumentWindow::_OpSortA_Action()
{
    SortA(true);
    return false;
}
bool DocumentWindow::_OpSortD_Action()
{
    SortD(true);
    return false;
}
bool DocumentWindow::_TableDelAllRow_Action()
{
    ListDelAllRow();
    return false;
}
bool DocumentWindow::_FilePrint_Action()
{
    PrintFile();
    return false;
}
bool DocumentWindow::_OpClrCol_Action()
{
    ClearCol();
    return false;
}
bool DocumentWindow::_OpClrAll_Action()
{
    ClearAll();
    return false;
}
bool DocumentWindow::_OpFind_Action()
{
    ShowFindDialog();
    return false;
}
bool DocumentWindow::_OpFindNext_Action()
{
    FindNext();
    return false;
}
bool DocumentWindow::_FileExport_Action()
{
    ShowExportDlg();
    return false;
}
bool DocumentWindow::_OpSortAn_Action()
{
    SortA(false);
    return false;
}
bool DocumentWindow::_OpSortDn_Action()
{
    SortD(false);
    return false;
}
bool DocumentWindow::_EditCopy_Action() { return EditMenuCopy(); }
bool DocumentWindow::_EditCut_Action() { return EditMenuCut(); }
bool DocumentWindow::_EditClear_Action() { return EditMenuClear(); }
bool DocumentWindow::_OpResetColW_Action()
{
    ResetColWidth();
    return false;
}
bool DocumentWindow::_OpSortColAn_Action()
{
    SortCol(true, true);
    return false;
}
bool DocumentWindow::_OpSortColA_Action()
{
    SortCol(true, false);
    return false;
}
bool DocumentWindow::_OpSortColD_Action()
{
    SortCol(false, false);
    return false;
}
bool DocumentWindow::_OpSortColDn_Action()
{
    SortCol(false, true);
    return false;
}
bool DocumentWindow::_EditPasteDoc_Action() { return EditMenuPaste(); }

bool DocumentWindow::_OpSetCol_Action()
{
    endEditBeforeCommand();
    if (pLw->showColumnSettingsDialog())
        headerDrawCanvas();
    return false;
}

bool DocumentWindow::_OpAutoIns_Action()
{
    if (openAutoInsertDialog())
        headerDrawCanvas();
    return false;
}

bool DocumentWindow::openAutoInsertDialog()
{
    endEditBeforeCommand();
    if (selection.pHighLight)
        return pLw->openAutoInsertDialog(selection.pHighStRow, selection.pHighEdRow).has_value();
    return pLw->openAutoInsertDialog(0, gridRowCount() - 1).has_value();
}

bool DocumentWindow::_FileSave_Action()
{
    return WindowStorage(*this).FileSaveAction(false);
}

bool DocumentWindow::_FileSaveAs_Action()
{
    return WindowStorage(*this).FileSaveAction(true);
}

bool DocumentWindow::_FileClose_Action()
{
    close();
    return false;
}

bool DocumentWindow::_OpCalc_Action()
{
    pLw->showColumnSum(selection.pHighLight, selection.pHighStRow, selection.pHighEdRow, selection.pHighStCol, selection.pHighEdCol);
    return false;
}

bool DocumentWindow::_OpSetDoc_Action()
{
    const std::optional<DocumentSettings> chosen = pLw->openDocumentSettingsDialog(document().settings());
    if (chosen)
        applyChosenSettings(*chosen);
    applyDocumentSettings();
    // The stripes and the highlight colour are the window's, not the table's.
    if (chosen)
        repaintGridView();
    SetChanged(chosen.has_value());
    // The dialog took the pointer off the grid: the status line names the cell being edited.
    showEditedCellPlace();
    return false;
}
