#pragma once
// The application preferences dialog: start-up action, documents folder and start-up document,
// list scroll position, window position carry-over, text creator code, printing, beep, and the
// editor of the defaults that new documents take. A new dialog is made for every use.

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <map>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class PreferencesDialog : public QDialog {
public:
    PreferencesDialog();

    bool pReturn = false;
    QString pDpath;                     // start-up document below the documents folder, names joined by ":"
    QString pRpath;                     // documents folder, absolute, ending with the separator
    // The document defaults confirmed in the dialog, kept until the preferences are saved.
    struct DocumentDefaults {
        int32_t horizontalBorder = 0;   // 1
        int32_t verticalBorder = 0;     // 2
        int32_t stripesOn = 0;          // 3
        int32_t stripedRows = 0;        // 4
        int32_t stripeColour = 0;       // 5
        int32_t headerLook = 0;         // 6
        int32_t fontSize = 0;           // 7
        QString fontName;               // pPrefS 0
    };
    DocumentDefaults pPref;
    bool pDone = false;                 // the document defaults were confirmed in this dialog

    QTabWidget *TabPanel1 = nullptr;
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr, *GroupBox4 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr,
                 *RadioButton4 = nullptr, *RadioButton5 = nullptr, *RadioButton6 = nullptr,
                 *RadioButton7 = nullptr, *RadioButton8 = nullptr;
    QComboBox *PopupMenu1 = nullptr, *PopupMenu2 = nullptr;
    QPushButton *SetDoc = nullptr, *SetDocClr = nullptr, *SetFolder = nullptr, *FindEditor = nullptr,
                *PushButton1 = nullptr, *Save = nullptr, *Cancel = nullptr;
    QCheckBox *ChkDocFolder = nullptr, *CheckPname = nullptr, *CheckPdate = nullptr, *CheckPpage = nullptr,
              *CheckPline = nullptr, *CheckBeep = nullptr, *CheckPdlg = nullptr, *CheckWinPos = nullptr,
              *CheckBox1 = nullptr;
    QLabel *StaticText1 = nullptr, *StaticText2 = nullptr;
    QLineEdit *EditCre = nullptr;

    // ---- handlers -------------------------------------------------------------------------------
    void RadioButton1_Action();
    void RadioButton2_Action();
    void RadioButton3_Action();
    void RadioButton4_Action();
    void PopupMenu1_Change();
    void PopupMenu2_Change();
    void SetDoc_Action();
    void SetDocClr_Action();
    void ChkDocFolder_Action();
    void SetFolder_Action();
    void FindEditor_Action();
    void PushButton1_Action();
    void Save_Action();
    void Cancel_Action();
    void Event_Open();
    // Runs the enabling rules of the documents-folder box and the start-up action for the values
    // as they stand; the caller presets values only, then calls this once.
    void ApplyEnablingRules();

    // Makes the path the documents folder and shows it, the folder's own name first.
    void SetDocPopUp1(const QString &path);
    // Makes the names (joined by ":") the start-up document and shows them, the file name first.
    void SetDocPopUp2(const QString &path);
    bool ChkPaths();
    bool ChkCre();
    void CreateDocumentPage();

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

    // Shows the dialog modally (no owner); returns when it has hidden itself. In scripted mode
    // the test's answer acts on it instead (request kind "dialog:PreferencesDialog").
    void ShowModal();
    void Close();

protected:
    void reject() override;

private:
    void CreateControls();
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
    std::map<QWidget *, QPoint> origins_; // window coordinates of each container's top left
};
