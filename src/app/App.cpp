#include "app/App.h"

#include "app/AppCommands.h"
#include "app/AppHostWindow.h"
#include "window/CommandTable.h"
#include "common/AppHost.h"
#include "common/FileTypes.h"
#include "common/CautionDialog.h"
#include "common/Globals.h"
#include "common/AppMenuBar.h"
#include "dialogs/AboutPanel.h"
#include "fw/KeyMap.h"
#include "fw/FileDialog.h"
#include "fw/core/FilePath.h"
#include "fw/Memory.h"
#include "fw/ModalDialog.h"
#include "fw/PendingInput.h"
#include "fw/Ticks.h"
#include "fw/WindowFront.h"
#include "model/TableModel.h"
#include "printing/PageSetup.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#ifndef QUELMO_EDITION
#define QUELMO_EDITION MultiLine
#endif
#ifndef QUELMO_HOME_PAGE
#define QUELMO_HOME_PAGE ""
#endif

static void initIconResources()
{
    // The icons live in a static library; naming their initialiser keeps the linker from
    // dropping them.
    static bool done = false;
    if (!done) {
        done = true;
        Q_INIT_RESOURCE(icons);
    }
}

namespace {
App *g_app = nullptr;
} // namespace

void App::handMenuTables()
{
    AppMenuBar::useTables(commandtable::entries(), appcommands::entries());
}

App::App()
    : edition_(buildEdition()), homePage_(QString::fromUtf8(QUELMO_HOME_PAGE)),
      quitHandler_([] { QCoreApplication::quit(); })
{
    g_app = this;
    // What one run keeps for its whole length starts anew: the page setup and the folder last
    // chosen in a file chooser (the find state is the application's own).
    PageSetup::setCurrent(QString());
    fw::forgetChosenFolder();
    // A question beeps first when the preferences ask for it, as they stand when it is asked.
    Globals::setCautionBeepCheck([this] { return settings_.beep() == 1; });
    // An engine's answer to a conversion left in any field (the find field, a dialog's) must
    // not land in a cell.
    fw::followEveryField();
    // The file types, then the application object with its menu bar, then its commands.
    FileTypes::registerAll();
    handMenuTables();
    AppMenuBar *bar = AppMenuBar::instance();
    bar->setApplicationTarget(this);
    bindCommands();
    connect(&documentList_, &DocumentList::inFront, this, &App::documentInFront);
    connect(&documentList_, &DocumentList::retitled, this, &App::renameDocumentInWindowMenu);
    connect(&documentList_, &DocumentList::closed, this, &App::documentClosed);
    // Without a window manager a clicked window would stay behind the one over it.
    fw::bringClickedWindowsToFront();
    // The quit item's own action, after its handler has returned false.
    bar->setFallbackAction(QStringLiteral("FileQuit"), [this] { quit(); });
    // A command stopped for want of memory says so as every caution does (with its beep).
    fw::setMemoryShortageReporter([](QWidget *owner, const QString &explanation) {
        Globals::gShowCaution(owner, fw::memoryShortageMessage(), explanation);
    }); // A table whose views could not hear of a change for want of memory keeps the failure for
    // the command that made the change to end with.
    fw::setKeptShortageCheck([] { return model::TableModel::takeListenersFailure(); });
}

App::~App()
{
    if (AppMenuBar *bar = AppMenuBar::instance()) {
        bar->setFallbackAction(QStringLiteral("FileQuit"), {});
        if (bar->applicationTarget() == this)
            bar->setApplicationTarget(nullptr);
    }
    fw::setMemoryShortageReporter(nullptr);
    fw::setKeptShortageCheck(nullptr);
    quitting_ = true; // the default window closes without asking
    delete hostWindow_.data();
    if (g_app == this)
        g_app = nullptr;
    Globals::setCautionBeepCheck(nullptr);
}

App *App::instance()
{
    return g_app;
}

Edition App::buildEdition()
{
    return Edition::QUELMO_EDITION;
}

QString App::editionName() const
{
    const std::optional<Edition> e = edition();
    return e ? AppHost::editionName(*e) : QString();
}

QString App::programName(Edition edition)
{
    return AppHost::editionName(edition).toLower();
}

QIcon App::programIcon(Edition edition)
{
    initIconResources();
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1/%2.png").arg(size).arg(programName(edition)), QSize(size, size));
    return icon;
}

// ---- start-up and quit --------------------------------------------------------------------------

void App::run(const QStringList &documents)
{
    makeDefaultWindow();
    // The start and the start-up documents come from the event loop.
    QTimer::singleShot(0, this, [this, documents] {
        initialize();
        openStartupDocuments(documents);
    });
}

void App::start(const QStringList &documents)
{
    makeDefaultWindow();
    initialize();
    openStartupDocuments(documents);
}

void App::makeDefaultWindow()
{
    // Every window of the program shows the edition's icon (title bars, task bars, switchers).
    QApplication::setWindowIcon(programIcon(edition_));
    if (!hostWindow_)
        hostWindow_ = new AppHostWindow();
    updateDefaultWindow();
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
AppHostWindow *App::defaultWindow() const
{
    return hostWindow_;
}
#endif

void App::openStartupDocuments(const QStringList &documents)
{
    if (documents.isEmpty()) {
        runStartupAction();
        return;
    }
    QStringList paths;
    for (const QString &d : documents)
        paths << commandLinePath(d);
    const QStringList handed = handOverToFittingEdition(paths);
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const QString &d = documents[i], &path = paths[i];
        // Refused by the name the user gave: among several files, the one that did not open.
        if (path.isEmpty() && !d.isEmpty())
            Globals::gShowCaution(nullptr, QStringLiteral("指定されたファイルが見つかりません。"), d);
        else if (!handed.contains(path))
            openNamedDocument(path);
    }
    // Every document went to the other edition: this start has nothing left to show.
    const auto wentOver = [&handed](const QString &p) { return handed.contains(p); };
    if (!handed.isEmpty() && std::all_of(paths.cbegin(), paths.cend(), wentOver))
        quit();
}

QStringList App::commandLineDocuments(int argc, char **argv)
{
    QStringList documents;
    for (int i = 1; i < argc; ++i)
        documents << fw::pathFromNative(argv[i]);
    return documents;
}

QString App::commandLinePath(const QString &argument)
{
    if (!argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return argument;
    const QUrl url(argument);
    // Only a file of this machine: no host, or the machine itself.
    if (!url.isValid() || !url.isLocalFile() ||
        !(url.host().isEmpty() || url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0))
        return QString();
    // A query or a fragment names no part of a file: dropping it would open a file the URI does
    // not name. Nor does a path relative to wherever the program happens to run name a file.
    if (url.hasQuery() || url.hasFragment() || !url.path().startsWith(QLatin1Char('/')))
        return QString();
    // The path's bytes as the name holds them, whatever they are; but no name holds a NUL (the
    // system would read the name up to it) or a "/" (it would end a folder's name instead).
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded);
    if (bytes.contains('\0') || encoded.toUpper().contains("%2F"))
        return QString();
    return fw::pathFromNative(bytes);
}

void App::initialize()
{
    startTicks_ = fw::Ticks();
    markStarted();
    resetRunState();
    initPalette();
    loadAddons();
    resetPreferences();
    readPreferences();
    Globals::gDebugTime(settings_.debugMode(), startTicks_, QStringLiteral("Pref Read End"));
    resetKeyAssignments();
    readKeyAssignments();
    Globals::gDebugTime(settings_.debugMode(), startTicks_, QStringLiteral("Pref Read End"));
}

void App::markStarted()
{
    started_ = true;
}

void App::resetRunState()
{
    startDate_ = QDate::currentDate();
    fw::KeyState::install(); // key state is tracked from the first key event on
    windows_.lastSingleLine = 0;
    windows_.lastMultiLine = 0;
    AppMenuBar *bar = AppMenuBar::instance();
    bar->item(QStringLiteral("AppleAbout"))->setText(editionName() + QStringLiteral("について..."));
    bar->item(QStringLiteral("AppleHome"))->setText(editionName() + QStringLiteral("のホームページに接続..."));
    if (hostWindow_)
        hostWindow_->setWindowTitle(editionName());
    windowMenuRows_ = 0;
}

void App::initPalette()
{
    settings_.initPalette();
}

void App::saveSettingsFiles()
{
    savePreferences();
    saveKeyAssignments();
}

bool App::quit()
{
    quitting_ = true;
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == hostWindow_ || !w->isVisible() || qobject_cast<QMenu *>(w) ||
            w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        windows.append(w);
    }
    for (const QPointer<QWidget> &w : windows) {
        if (w && w->isVisible() && !w->close()) {
            // A document kept open (its unsaved-changes question was cancelled): no quit.
            quitting_ = false;
            updateDefaultWindow();
            return false;
        }
    }
    if (hostWindow_)
        hostWindow_->hide();
    if (quitHandler_)
        quitHandler_();
    return true;
}

void App::updateDefaultWindow()
{
    if (!hostWindow_ || quitting_)
        return;
    if (openDocuments_ == 0) {
        if (!hostWindow_->isVisible()) {
            hostWindow_->show();
            hostWindow_->activateWindow();
        }
    } else {
        hostWindow_->hide();
    }
}

// ---- menu commands ----------------------------------------------------------------------------

void App::bindCommands()
{
    for (const menus::Entry &e : appcommands::entries()) {
        const menus::AppRun run = e.appRun;
        // A command that leaves its item to the bar's own action (the quit) reports it as not
        // handled: the action follows.
        AddMenuHandler(QString::fromLatin1(e.item),
                       [this, run](int index) { return run(*this, index) != menus::Result::NotHandled; });
    }
}

void App::Event_EnableMenuItems()
{
    AppMenuBar *bar = AppMenuBar::instance();
    for (const menus::Entry &e : appcommands::entries()) {
        const QString item = QString::fromLatin1(e.item);
        if (e.when == menus::When::Always) {
            bar->item(item)->setEnabled(true);
        } else if (e.when == menus::When::Listed) {
            // A list's row is offered while it holds a document or an add-on.
            for (int i = 0; i < bar->count(item); ++i)
                if (QAction *a = bar->item(item, i); a && a->text() != AppMenuBar::noneText())
                    a->setEnabled(true);
        }
    }
    bar->item(QStringLiteral("EditSepPref"))->setVisible(false);
}

void App::newDocument()
{
    openDocumentWindow(QString());
}

void App::showPageSetup()
{
    QPrinter printer;
    const QString pageSetup = PageSetup::current();
    if (!pageSetup.isEmpty())
        if (const auto layout = PageSetup::fromSetupString(pageSetup))
            printer.setPageLayout(*layout);
    // Over the window it was chosen from, as that window's own dialogs are.
    QPageSetupDialog dlg(&printer, windowInUse());
    dlg.setObjectName(QStringLiteral("PageSetupDialog"));
    fw::ModalScript script;
    script.message = pageSetup;
    if (fw::ExecModal(&dlg, script) == QDialog::Accepted)
        PageSetup::setCurrent(PageSetup::toSetupString(printer.pageLayout()));
}

// ---- about box and home page --------------------------------------------------------------------

void App::showAboutPanel()
{
    // The panel's texts break their lines with carriage returns.
    const QString cr = QStringLiteral("\r");
    AboutPanel panel(windowInUse());
    panel.setEditionName(editionName());
    panel.setVersion(QStringLiteral("Version 1.0") + cr + QStringLiteral("for") + cr + QStringLiteral("Linux"));
    panel.setBuildCredit(cr + QStringLiteral("Qt ") + QString::fromLatin1(qVersion()) +
                         QStringLiteral(" で作成されています"));
    if (isEdition(Edition::MultiLine))
        panel.setCredits(QStringLiteral("Zudirevivav : セル内で改行できる表エディタ") + cr + cr +
                         QStringLiteral("連絡先：プロジェクトの README をご覧下さい") + cr.repeated(7) +
                         QStringLiteral("プロジェクトのライセンスに従って配布されています"));
    panel.ShowModal();
    panel.close();
}

void App::openHomePage()
{
    // Only a web address is ever handed to the desktop. Anything else set for this build counts
    // as no address at all, so that the user is told before agreeing to a connection that could
    // never happen.
    const QUrl url(homePage_.trimmed(), QUrl::StrictMode);
    const bool web = url.isValid() && !url.host().isEmpty() &&
                     (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
    if (!web) {
        Globals::gShowCaution(windowInUse(), QStringLiteral("ホームページのアドレスが設定されていません。"), QString());
        return;
    }
    const int32_t answer = Globals::gAskCaution(
        windowInUse(), 2, QStringLiteral("接続する"), QStringLiteral("キャンセル"), QString(),
        editionName() + QStringLiteral("のホームページに接続しますか？"), QString());
    if (answer != Globals::CautionAction)
        return;
    QDesktopServices::openUrl(url);
}
