// The application's preference and key-assignment dialogs, as the application starts them.
#include "app/App.h"
#include "app/AppHostWindow.h"
#include "common/AppMenuBar.h"
#include "model/ValueCodes.h"
#include "dialogs/PreferencesDialog.h"
#include "dialogs/ShortcutDialog.h"
#include "fw/KeyMap.h"
#include "printing/PrintJob.h"

#include <QGuiApplication>
#include <QMainWindow>

// Tries three windows in order and takes the first that qualifies. The first is the command
// window, if it is a visible QMainWindow. The second is the window of the checked Window-menu row.
// The third is the small host window, if it is visible.
QWidget *App::windowInUse() const
{
    // Never a tool window (the find window) or a dialog: the windows with a menu bar.
    QWidget *w = AppMenuBar::instance()->commandWindow();
    // A null command window, or a tool window such as the find window, fails the qobject_cast and
    // falls through to the document in front.
    if (qobject_cast<QMainWindow *>(w) && w->isVisible())
        return w;
    // With no checked row, checkedWindowMenuRow gives -1, for which windowOfRow gives null.
    if (QWidget *front = windowOfRow(checkedWindowMenuRow()))
        return front;
    return hostWindow_ && hostWindow_->isVisible() ? hostWindow_.data() : nullptr;
}

// Copies the settings into a Preferences value for the dialog, then writes every field back only
// when the dialog is confirmed. A cancel leaves the settings untouched.
void App::showPreferencesDialog()
{
    using namespace Globals;
    Preferences current;
    // A stored action outside the four shows none chosen.
    current.startupAction = Preferences::StartupAction(settings_.startupAction());
    current.startupDocument = settings_.startupDocument();
    current.documentFolderOn = codeToFlag(settings_.documentFolderOn(), true);
    current.documentFolder = settings_.documentFolder();
    // The stored header/footer code is split into its name, date and page parts. On return they
    // are packed as 100 × page + 10 × date + name.
    const printing::HeaderFooterDigits printed =
        printing::headerFooterDigits(settings_.printHeaderFooter());
    current.printName = codeToFlag(printed.name, true);
    current.printDate = codeToFlag(printed.date, true);
    current.printPage = codeToFlag(printed.page, true);
    current.printGridLines = codeToFlag(settings_.printGridLines(), true);
    // Any nonzero renderer code reads as quality first. It is written back as exactly 1 or 0.
    current.printQualityFirst = settings_.printRenderer() != 0;
    current.printOptionsDialog = codeToFlag(settings_.printOptionsDialog(), true);
    current.scrollToLastPosition = settings_.scrollWithPosition() != 0;
    current.exportCreator = settings_.exportCreator();
    current.beep = codeToFlag(settings_.beep(), true);
    current.carryWindowPosition = codeToFlag(settings_.positionOnlyOnSave(), false);
    // The smaller minimum height is offered only with Option (Alt) held as the dialog opens.
    current.smallWindowsOffered = fw::KeyState::instance().isDown(fw::mackey::Option) ||
                                  (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier);
    current.smallWindows = codeToFlag(settings_.smallWindows(), true);
    NewDocumentDefaults &defaults = current.newDocumentDefaults;
    defaults.horizontalBorder = settings_.defaultHorizontalBorder();
    defaults.verticalBorder = settings_.defaultVerticalBorder();
    defaults.stripesOn = settings_.defaultStripesOn();
    defaults.stripedRows = settings_.defaultStripedRows();
    defaults.stripeColour = settings_.defaultStripeColour();
    defaults.headerLook = settings_.defaultHeaderLook();
    defaults.fontSize = settings_.defaultFontSize();
    defaults.fontName = settings_.defaultFontName();

    // A null optional means the dialog was cancelled.
    const std::optional<Preferences> chosen = PreferencesDialog::Ask(current, windowInUse());
    if (!chosen)
        return;
    settings_.setStartupAction(int32_t(chosen->startupAction));
    settings_.setStartupDocument(chosen->startupDocument);
    settings_.setDocumentFolderOn(flagToCode(chosen->documentFolderOn, true));
    settings_.setDocumentFolder(chosen->documentFolder);
    // The packing is the reverse of headerFooterDigits above. For example, codes 1, 0 and 1 for
    // page, date and name store 101.
    settings_.setPrintHeaderFooter(100 * flagToCode(chosen->printPage, true) + 10 * flagToCode(chosen->printDate, true) +
                                   flagToCode(chosen->printName, true));
    settings_.setPrintGridLines(flagToCode(chosen->printGridLines, true));
    settings_.setPrintRenderer(chosen->printQualityFirst ? 1 : 0);
    settings_.setPrintOptionsDialog(flagToCode(chosen->printOptionsDialog, true));
    settings_.setScrollWithPosition(chosen->scrollToLastPosition ? 1 : 0);
    settings_.setExportCreator(chosen->exportCreator);
    settings_.setBeep(flagToCode(chosen->beep, true));
    settings_.setPositionOnlyOnSave(flagToCode(chosen->carryWindowPosition, false));
    // Unconfirmed defaults come back as they were given.
    const NewDocumentDefaults &confirmed = chosen->newDocumentDefaults;
    settings_.setDefaultHorizontalBorder(confirmed.horizontalBorder);
    settings_.setDefaultVerticalBorder(confirmed.verticalBorder);
    settings_.setDefaultStripesOn(confirmed.stripesOn);
    settings_.setDefaultStripedRows(confirmed.stripedRows);
    settings_.setDefaultStripeColour(confirmed.stripeColour);
    settings_.setDefaultHeaderLook(confirmed.headerLook);
    settings_.setDefaultFontSize(confirmed.fontSize);
    settings_.setDefaultFontName(confirmed.fontName);
    // Only when the box was offered: otherwise an ordinary "保存" would erase the setting.
    if (chosen->smallWindowsOffered)
        settings_.setSmallWindows(flagToCode(chosen->smallWindows, true));
}

// Offers the eight key rows, 0 to 7, each with its item name, its shortcut text and its key code.
// It stores back only the codes the dialog returns.
void App::showKeyAssignmentDialog()
{
    QList<ShortcutDialog::Assignment> rows;
    // keyItems and keyCodes are indexed 0 to 7, so each must hold at least eight entries.
    for (int i = 0; i <= 7; ++i)
        rows.append({settings_.keyItems[size_t(i)], shortcutKeyText(i), settings_.keyCodes[size_t(i)]});
    const std::optional<QList<ShortcutDialog::Assignment>> chosen = ShortcutDialog::ask(rows, windowInUse());
    if (!chosen)
        return;
    // The user may have sorted the list by a heading: rows are matched by their labels.
    for (const ShortcutDialog::Assignment &row : *chosen) {
        for (int i = 0; i <= 7; ++i)
            if (settings_.keyItems[size_t(i)] == row.command) {
                settings_.keyCodes[size_t(i)] = row.code;
                break;
            }
    }
}
