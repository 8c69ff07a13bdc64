#pragma once
// The application preferences dialog: start-up action, documents folder and start-up document,
// list scroll position, window position carry-over, text creator code, printing, beep, and the
// editor of the defaults that new documents take. A new dialog is made for every use.

#include "dialogs/SaveCancelDialog.h"

#include <QString>
#include <cstdint>
#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// What a new document takes as its settings, in the meanings of the document's own settings.
struct NewDocumentDefaults {
    int32_t horizontalBorder = 2; // border codes 1 to 5
    int32_t verticalBorder = 2;
    int32_t stripesOn = 0;
    int32_t stripedRows = 0;
    int32_t stripeColour = 0;
    int32_t headerLook = 0;
    int32_t fontSize = 12;
    QString fontName;
};

// The preferences the dialog shows and hands back, as the user sees them.
struct Preferences {
    enum class StartupAction : int32_t { Nothing = 0,
                                         NewDocument = 1,
                                         StartupDocument = 2,
                                         OpenDialog = 3 };
    // Any other value shows no choice; "保存" then gives Nothing.
    StartupAction startupAction = StartupAction::NewDocument;
    QString startupDocument; // names below the documents folder, joined by ":"
    bool documentFolderOn = false;
    QString documentFolder;            // absolute, ending with the separator
    bool scrollToLastPosition = false; // else the list opens at the top
    bool carryWindowPosition = true;
    QString exportCreator = QStringLiteral("ttxt");
    bool printName = false, printDate = false, printPage = false;
    bool printGridLines = false;
    bool printQualityFirst = false; // else layout first
    bool printOptionsDialog = false;
    bool beep = false;
    // The smaller minimum window height is offered only when the caller says so; otherwise the
    // answer keeps the value given.
    bool smallWindowsOffered = false;
    bool smallWindows = false;
    // Given: the stored defaults the editor starts from every time. Answered: those confirmed
    // last in the editor, or the given ones when it was never confirmed.
    NewDocumentDefaults newDocumentDefaults;
};

class PreferencesDialog : public SaveCancelDialog {
public:
    // One whole exchange with a fresh dialog showing current, shown modally, then closed. The
    // preferences as the dialog holds them when "保存" ended it, else nothing. In scripted mode
    // the test's answer acts on the dialog (request kind "dialog:PreferencesDialog"). With an
    // owner, the dialog opens over the owner's window (the document in use).
    static std::optional<Preferences> Ask(const Preferences &current, QWidget *owner = nullptr);

    // The rows of the folder popup for an absolute folder path: the folder's own name first,
    // then each enclosing folder, the root last (shown as the separator itself).
    static QStringList FolderRows(const QString &path);
    // The rows of the start-up document popup: the ":"-separated names, last first.
    static QStringList DocumentRows(const QString &names);
    // The start-up document's names below the folder, joined by ":"; "" when the file does not
    // lie inside the folder.
    static QString RelativeNames(const QString &folder, const QString &file);
    // A file's Mac creator code where the file carries one (Finder information kept in an
    // extended attribute); "" when it has none.
    static QString CreatorOf(const QString &file);

private:
    explicit PreferencesDialog(const Preferences &current);

    void createControls();
    void createStartupPage(QWidget *startup);
    void createFolderPage(QWidget *folder);
    void createDocumentsPage(QWidget *docs);
    void createPrintPage(QWidget *print);
    void createOtherPage(QWidget *other);
    void connectControls();
    // A control made, named and placed on parent (left, top, width, height in window coordinates).
    QRadioButton *radio(const QString &name, const QString &text, int l, int t, int w, int h, QWidget *parent);
    QCheckBox *check(const QString &name, const QString &text, int l, int t, int w, int h, QWidget *parent);
    QPushButton *button(const QString &name, const QString &text, int l, int t, int w, int h, QWidget *parent);
    QGroupBox *group(const QString &name, const QString &text, int l, int t, int w, int h, QWidget *parent);
    QComboBox *popup(const QString &name, int l, int t, int w, int h, QWidget *parent);
    QWidget *page(int index) const;
    void place(QWidget *w, const QString &name, int left, int top, int width, int height, QWidget *parent);

    // The controls set from the given preferences, then the enabling rules run once.
    void preset(const Preferences &p);
    Preferences answer() const;

    // The start-up document's controls are usable while "特定の書類を開く" is the choice.
    void followStartupAction();
    // The documents folder's controls follow its box; without a folder no start-up document.
    void followDocumentFolderCheck();
    void applyEnablingRules();
    // The popups only show a path: whatever row is picked, the first one comes back.
    static void keepFirstRow(QComboBox *popup);

    // Makes the path the documents folder and shows it, the folder's own name first.
    void showDocumentFolder(const QString &path);
    // Makes the names (joined by ":") the start-up document and shows them, the file name first.
    void showStartupDocument(const QString &names);
    void chooseStartupDocument();
    void clearStartupDocument();
    void chooseDocumentFolder();
    void takeCreatorFromEditor();
    // Opens the document settings dialog on the stored defaults of new documents; OK keeps
    // its values until the preferences are saved.
    void editNewDocumentDefaults();

    // Each says why with a message when it refuses.
    bool pathsComplete();
    bool creatorValid();
    void save() override;
    void cancel() override;

    // Hides the dialog and lets it go.
    void discard();

    std::map<QWidget *, QPoint> origins_; // window coordinates of each container's top left

    const Preferences given_;
    bool accepted_ = false;
    QString startupDocument_;
    QString documentFolder_;
    std::optional<NewDocumentDefaults> confirmedDefaults_; // confirmed in this dialog

    QTabWidget *tabs_ = nullptr;
    // 起動時
    QGroupBox *startupGroup_ = nullptr;
    QRadioButton *startNewButton_ = nullptr;
    QRadioButton *startDocumentButton_ = nullptr;
    QComboBox *startupDocumentPopup_ = nullptr;
    QPushButton *chooseDocumentButton_ = nullptr;
    QPushButton *clearDocumentButton_ = nullptr;
    QRadioButton *startOpenDialogButton_ = nullptr;
    QRadioButton *startNothingButton_ = nullptr;
    // 書類フォルダ
    QCheckBox *documentFolderCheck_ = nullptr;
    QLabel *folderLabel_ = nullptr;
    QComboBox *folderPopup_ = nullptr;
    QPushButton *chooseFolderButton_ = nullptr;
    // 書類
    QLineEdit *creatorField_ = nullptr;
    QPushButton *findEditorButton_ = nullptr;
    QLabel *creatorLabel_ = nullptr;
    QGroupBox *scrollGroup_ = nullptr;
    QRadioButton *scrollTopButton_ = nullptr;
    QRadioButton *scrollLastButton_ = nullptr;
    QCheckBox *windowPositionCheck_ = nullptr;
    QPushButton *documentDefaultsButton_ = nullptr;
    // 印刷
    QCheckBox *printNameCheck_ = nullptr;
    QCheckBox *printDateCheck_ = nullptr;
    QCheckBox *printPageCheck_ = nullptr;
    QCheckBox *printGridLinesCheck_ = nullptr;
    QGroupBox *headerFooterGroup_ = nullptr;
    QGroupBox *printModeGroup_ = nullptr;
    QRadioButton *layoutFirstButton_ = nullptr;
    QRadioButton *qualityFirstButton_ = nullptr;
    QCheckBox *printDialogCheck_ = nullptr;
    // その他
    QCheckBox *beepCheck_ = nullptr;
    QCheckBox *smallWindowsCheck_ = nullptr;

    QPushButton *saveButton_ = nullptr;
    QPushButton *cancelButton_ = nullptr;
};
