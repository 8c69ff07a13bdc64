#pragma once
// The application object: start-up and quit, the twelve application-level menu commands and their
// enabling, the window registry behind the Window menu, the roads by which documents reach a
// window, and the preferences and key-assignment files.
//
// main() makes one App, then run(). Tests make one App and call start() (everything main does,
// minus the event loop), with scripted dialogs and the preferences folder redirected through
// QStandardPaths test mode.

#include "app/DocumentWindows.h"
#include "app/WindowCascade.h"
#include "common/AppHost.h"
#include "common/AppSettings.h"
#include "common/DocumentList.h"
#include "dialogs/FindState.h"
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

class AppHostWindow;
class DocumentWindow;
class MultiLineWindow;
class SingleLineWindow;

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
    // Hands the menu bar its two tables, the document window's and the application's: the
    // start-up does it before anything asks for the bar (the application object's construction,
    // and the tests' start-up).
    static void handMenuTables();
    void setEdition(Edition edition) { edition_ = edition; }
    // The edition the program runs as, from start-up on (markStarted): the kind of window new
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
    // Makes the default window, then, from the event loop, starts the program and opens the
    // start-up documents (files named on the command line, or the start-up action when there are
    // none).
    void run(const QStringList &documents);
    // The same, at once and without the event loop.
    void start(const QStringList &documents);
    // The small window that carries the menu bar while no document is open.
    void makeDefaultWindow();
    // The files named on the command line, each opened or refused by name; without any, the
    // start-up action of the preferences.
    void openStartupDocuments(const QStringList &documents);
    // A document as the command line names it: a path, or a "file:" URI (what desktop launchers
    // hand over), percent-encoded bytes and all; anything else as it is. Empty for a "file:" URI
    // that names no file of this machine, or that names one only by cutting its name at a NUL, by
    // reading an encoded "/" inside a name as a folder's end, by dropping a query or a fragment,
    // or relative to the folder the program runs in (another file than the named one).
    static QString commandLinePath(const QString &argument);
    // The documents named on the command line (argv after the program's name) as their bytes
    // are: Qt's own list of arguments reads them as UTF-8 and loses every byte that is not.
    static QStringList commandLineDocuments(int argc, char **argv);
    // Everything the program sets up once at its start: the edition, the run's state, the
    // palette, the add-ons, the preferences and the key assignments.
    void initialize();
    // From here on the program runs as its edition.
    void markStarted();
    // The run's own state: its start date, the key state, the window counters, the items named
    // after the edition.
    void resetRunState();
    void initPalette();
    // The add-on menu, filled once every add-on has described itself.
    void loadAddons();
    // The preferences and key assignments written back (the quit command's first step).
    void saveSettingsFiles();
    // The quit that follows File > Quit: closes every window (each may refuse, which ends the
    // quit), then ends the event loop. Returns whether the application is quitting.
    bool quit();
    // What ends the event loop; tests replace it.
    void setQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }
    bool quitting() const { return quitting_; }
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    AppHostWindow *defaultWindow() const;
#endif

    // ---- menu commands ------------------------------------------------------------------------
    // The application's commands are the entries of its table (app/AppCommands.h); each runs one
    // of the functions below.
    void Event_EnableMenuItems() override;
    // A new, empty document in the edition's kind of window.
    void newDocument();
    // A document the user chooses in the open dialog.
    void openDocument();
    void showPageSetup();
    void showPreferencesDialog();
    void showKeyAssignmentDialog();
    // The text import: its options, then the file, opened as a new document.
    void showImportDialog();
    // The add-on of that row of the add-on menu: an import, or an export of the document in front.
    void runAddon(int32_t index);
    void showAddonInfo();
    void showAboutPanel();
    void openHomePage();
    // The document of that Window-menu row comes to the front.
    void bringDocumentToFront(int32_t row);

    // ---- window registry and Window menu ------------------------------------------------------
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // The document windows this application made, by kind, and the window of each Window-menu row.
    DocumentWindows &documentWindows() { return windows_; }
    const DocumentWindows &documentWindows() const { return windows_; }
#endif
    // The Window menu: a new document's entry, one taken away, the mark on the document in front,
    // and a document's new title. Rows are counted as the menu's document entries are.
    void addDocumentToWindowMenu(const QString &title, int32_t kind);
    void removeDocumentFromWindowMenu(int32_t row);
    void checkDocumentInWindowMenu(int32_t row);
    void renameDocumentInWindowMenu(int32_t row, const QString &title);
    // The row of the checked document (the one in front), or -1.
    int32_t checkedWindowMenuRow() const;
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // The Window menu's document rows, closed ones included until the last document closes.
    int32_t windowMenuRows() const { return windowMenuRows_; }
    // The documents open.
    int32_t openDocumentCount() const { return openDocuments_; }
    // How many AddonName entries hold an add-on.
    int32_t addonCount() const { return addonCount_; }
#endif

    // ---- creating and opening documents -------------------------------------------------------
    // The start-up action of the preferences: a new document, the start-up document, the open
    // dialog, or nothing.
    void runStartupAction();
    // A document named outside the program (the command line): opened when it is a document
    // file, else refused by name.
    void openNamedDocument(const QString &path);
    // The document's window: the one that already shows the file comes to the front, else a new
    // window of the edition's kind opens it (a new, empty document when path is empty).
    void openDocumentWindow(const QString &path);
    // The registry index of the window of that kind that shows the file, or -1.
    int32_t singleLineWindowOf(const QString &path) const;
    int32_t multiLineWindowOf(const QString &path) const;
    // Whether a document's file may be opened: it opens, its header is of a version this one
    // reads, and (in the single-line edition) the user agrees to open a multi-line document.
    // Tells the user why not.
    bool acceptsDocumentHeader(const QString &path);
    // The documents named from outside that fit the other edition better (in the single-line
    // edition: multi-line documents) handed to that edition's installed program; returns the
    // ones handed over (none where that program is not installed or does not start).
    QStringList handOverToFittingEdition(const QStringList &paths);
    // A new document window joins the application before it loads its document: listed by kind,
    // given the settings, the start date and the edition, and told of the list of documents with
    // the Window-menu row it will take.
    void adoptDocumentWindow(SingleLineWindow *w);
    void adoptDocumentWindow(MultiLineWindow *w);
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
    // The name of the preferences folder.
    static constexpr char16_t kPrefFolderName[] = u"Quelmo初期設定";
    // The preferences folder: "Quelmo初期設定" in the user's configuration folder.
    static QString prefFolder();
    // The preferences as a first start has them.
    void resetPreferences();
    // The preferences file read (the defaults stay where it is missing, damaged or refused).
    void readPreferences();
    // A preferences file without new-document defaults takes the built-in ones.
    void completeDocumentDefaults();
    void savePreferences();

    // ---- key assignment -----------------------------------------------------------------------
    void resetKeyAssignments();
    void readKeyAssignments();
    void saveKeyAssignments();
    QString shortcutKeyText(int32_t row) const;

private:
    template <class W>
    void createDocumentWindow(const QString &path, int32_t kind);
    void prepareDocumentWindow(DocumentWindow *w);
    void updateDefaultWindow();
    void bringToFront(QWidget *w);
    // The document window of a Window-menu row, or null when the row holds none (any more).
    QWidget *windowOfRow(int32_t row) const;
    // The window an application command is used from, which its dialogs open over: the window
    // whose menu bar it was chosen in (a document's, or the small menu window), else the
    // document in front; null when none stands.
    QWidget *windowInUse() const;
    // A document came to the front: it goes first in the order of the documents in front.
    void documentInFront(int32_t row);
    // A document closed: its entry goes, and when it was the window in front, the document in
    // front before it comes to the front again in its place.
    void documentClosed(int32_t row);
    // The application's commands bound under their items' names.
    void bindCommands();

    AppSettings settings_;
    // The date the program started (at resetRunState): the windows' automatic insertion proposes it.
    QDate startDate_ = QDate::currentDate();
    int64_t startTicks_ = 0; // the ticks at the start of initialize, for the debug trace
    // The list the document windows tell of themselves; the Window menu follows it: a window in
    // front gets the check mark, a renamed document's entry its new title, and a closed
    // window's entry goes.
    DocumentList documentList_;
    // Whether this run's last search step found a match: a new run starts without one.
    FindState findState_;
    DocumentWindows windows_;
    Edition edition_;
    bool started_ = false; // markStarted has run
    QString homePage_;
    int32_t windowMenuRows_ = 0;
    int32_t openDocuments_ = 0;
    // Window-menu rows of the open documents, the one most recently in front first.
    QList<int32_t> frontRows_;
    QPointer<AppHostWindow> hostWindow_; // carries the menu bar while no document is open
    int32_t addonCount_ = 0;
    WindowCascade cascade_;
    bool quitting_ = false;
    std::function<void()> quitHandler_;
};
