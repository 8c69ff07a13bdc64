#pragma once
// The application object: start-up and quit, the twelve application-level menu commands and their
// enabling, the window registry behind the Window menu, the roads by which documents reach a
// window, and the preferences and key-assignment files.
//
// main() makes one App, then Run(). Tests make one App and call Startup() (everything main does,
// minus the event loop), with scripted dialogs and the preferences folder redirected through
// QStandardPaths test mode.

#include "app/DocumentWindows.h"
#include "app/WindowCascade.h"
#include "common/AppHost.h"
#include "common/AppSettings.h"
#include "common/DocumentList.h"
#include "fw/Menu.h"

#include <QDate>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class DocumentWindow;
class AppHostWindow;

class App : public QObject, public fw::MenuTarget {
    Q_OBJECT

public:
    App();
    ~App() override;

    // The one application object (null before it is made and after it is gone).
    static App *instance();

    // The edition this build makes: the multi-line one unless the build chose the single-line
    // one. Tests may pick the other edition, before start-up or while the program runs.
    static Edition buildEdition();
    void setEdition(Edition edition) { edition_ = edition; }
    // The edition the program runs as, from start-up on (AsiginTarget): the kind of window new
    // documents get, the messages' owners and the About panel follow it. None before.
    std::optional<Edition> edition() const { return started_ ? std::optional<Edition>(edition_) : std::nullopt; }
    bool isEdition(Edition e) const { return edition() == e; }
    // The running edition's name; empty before start-up.
    QString editionName() const;
    // The name an edition is installed under (its program, desktop entry, icon and document
    // type files), so that the two editions can be installed side by side.
    static QString programName(Edition edition);
    // An edition's own icon, at every size it is drawn in.
    static QIcon programIcon(Edition edition);
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // The maker's home page address: a build setting, empty unless the build gave one.
    void setHomePage(const QString &address) { homePage_ = address; }
#endif

    // ---- start-up and quit ------------------------------------------------------------------
    // Makes the default window, then, from the event loop, the Open event and the start-up
    // request (files named on the command line, or a new-document request when there are none).
    void Run(const QStringList &documents);
    // The same, at once and without the event loop.
    void Startup(const QStringList &documents);
    void MakeDefaultView();
    void Event_Open();
    void HandleStartupRequest(const QStringList &documents);
    // A document as the command line names it: a path, or a "file:" URI (what desktop launchers
    // hand over), percent-encoded bytes and all; anything else as it is. Empty for a "file:" URI
    // that names no file of this machine, or that names one only by cutting its name at a NUL, by
    // reading an encoded "/" inside a name as a folder's end, by dropping a query or a fragment,
    // or relative to the folder the program runs in (another file than the named one).
    static QString commandLinePath(const QString &argument);
    // The documents named on the command line (argv after the program's name) as their bytes
    // are: Qt's own list of arguments reads them as UTF-8 and loses every byte that is not.
    static QStringList commandLineDocuments(int argc, char **argv);
    void InitApp();
    void AsiginTarget();
    void InitVal();
    void InitColor();
    void InitPlugins();
    void CloseApp();
    // The quit that follows File > Quit: closes every window (each may refuse, which ends the
    // quit), then ends the event loop. Returns whether the application is quitting.
    bool Quit();
    // What ends the event loop; tests replace it.
    void setQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }
    bool quitting() const { return quitting_; }
    AppHostWindow *defaultWindow() const;

    // ---- menu commands ------------------------------------------------------------------------
    void AddMenuHandlers(); // the twelve bindings
    void Event_EnableMenuItems() override;
    bool _AppleAbout_Action();
    bool _EditPref_Action();
    bool _FileNew_Action();
    bool _FileOpen_Action();
    bool _AppleHome_Action();
    bool _WinDoc_Action(int32_t index);
    bool _FilePageSetup_Action();
    bool _FileQuit_Action();
    bool _EditKey_Action();
    bool _AddonName_Action(int32_t index);
    bool _FileImport_Action();
    bool _AddonInfo_Action();

    // Commands whose dialogs come with their own parts of the program.
    void ShowPreferencesDialog();
    void ShowShortcutDialog();
    void ShowImportDlg();
    void Plugins(int32_t index);
    void ShowAddonInfo();

    // ---- about box and home page ----------------------------------------------------------------
    void GenAboutPanel();
    void ConnectHP();

    // ---- window registry and Window menu ------------------------------------------------------
    // The list the document windows tell of themselves; the Window menu follows it: a window in
    // front gets the check mark, a renamed document's entry its new title, and a closed
    // window's entry goes.
    DocumentList &documentList() { return documentList_; }
    // The document windows this application made, by kind, and the window of each Window-menu row.
    DocumentWindows &documentWindows() { return windows_; }
    const DocumentWindows &documentWindows() const { return windows_; }
    // The Window menu: a new document's entry, one taken away, the mark on the document in front,
    // and a document's new title. Rows are counted as the menu's document entries are.
    void MenuAddDoc(const QString &title, int32_t kind);
    void MenuDelDoc(int32_t row);
    void MenuCheckDoc(int32_t row);
    void MenuRenameDoc(int32_t row, const QString &title);
    int32_t MenuCurrentNo() const;
    int32_t pWcnt() const { return pWcnt_; }
    int32_t pWEcnt() const { return pWEcnt_; }
    // How many AddonName entries hold an add-on.
    int32_t addonCount() const { return addonCount_; }

    // ---- creating and opening documents -------------------------------------------------------
    void Event_NewDocument();
    void Event_OpenDocument(const QString &path);
    void GenWinOpen();
    void GenWinDoc(const QString &path);
    int32_t ChkWinOpenS(const QString &path) const;
    int32_t ChkWinOpenM(const QString &path) const;
    // Whether a document's file may be opened: it opens, its header is of a version this one
    // reads, and (in the single-line edition) the user agrees to open a multi-line document.
    // Tells the user why not.
    bool acceptsDocumentHeader(const QString &path);
    // A new window of that kind for the document (a new, empty document when path is empty).
    void openSingleLineWindow(const QString &path);
    void openMultiLineWindow(const QString &path);
    // Places a new document window, before it is shown, where it has no place of its own (see
    // WindowCascade); a window that took its stored place keeps it.
    void placeNewWindow(QWidget *w);

    // ---- preferences --------------------------------------------------------------------------
    // The application's settings: preferences, palette and key table. The windows it makes follow
    // them (a const reference each), and the export and printing they run are handed them; a
    // change goes through this object (the preferences and key-assignment dialogs).
    AppSettings &settings() { return settings_; }
    const AppSettings &settings() const { return settings_; }
    // The date the program started (at InitVal): the windows' automatic insertion proposes it.
    QDate startDate() const { return startDate_; }
    // The name of the preferences folder.
    static constexpr char16_t kPrefFolderName[] = u"Quelmo初期設定";
    // The preferences folder: "Quelmo初期設定" in the user's configuration folder.
    static QString prefFolder();
    void InitPref();
    void OpenPref();
    void OpenPrefDefault();
    void SavePref();

    // ---- key assignment -----------------------------------------------------------------------
    void InitShortCut();
    void OpenShortCut();
    void SaveShortCut();
    QString shortcutKeyText(int32_t row) const;

private:
    template <class W>
    void createDocumentWindow(const QString &path, int32_t kind);
    void updateDefaultWindow();
    void bringToFront(QWidget *w);
    // The document window of a Window-menu row, or null when the row holds none (any more).
    QWidget *windowOfRow(int32_t row) const;
    // A document came to the front: it goes first in the order of the documents in front.
    void documentInFront(int32_t row);
    // A document closed: its entry goes, and when it was the window in front, the document in
    // front before it comes to the front again in its place.
    void documentClosed(int32_t row);

    AppSettings settings_;
    QDate startDate_ = QDate::currentDate();
    int64_t startTicks_ = 0; // the ticks at the start of InitApp, for the debug trace
    DocumentList documentList_;
    DocumentWindows windows_;
    Edition edition_;
    bool started_ = false; // AsiginTarget has run
    QString homePage_;
    int32_t pWcnt_ = 0;
    int32_t pWEcnt_ = 0;
    // Window-menu rows of the open documents, the one most recently in front first.
    QList<int32_t> frontRows_;
    QPointer<AppHostWindow> hostWindow_; // carries the menu bar while no document is open
    int32_t addonCount_ = 0;
    WindowCascade cascade_;
    bool quitting_ = false;
    std::function<void()> quitHandler_;
};
