#pragma once
// The dialogs of text import, text export and the add-ons. Each is made anew for every use and
// deleted after it, so every import and export starts from the layout's defaults.
//
// Controls carry their names as objectName. Shown through ask(), which in scripted mode (tests)
// asks fw::testing (kind "dialog:<class name>") and runs the answer's act on the dialog; an
// answer without act presses "実行" for button 1 (or QDialog::Accepted) and "キャンセル"
// otherwise.

#include "exchange/Addons.h"
#include "exchange/ExportWriter.h"
#include "exchange/ImportRules.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
struct AppSettings;

namespace exchange {

// The folder the import and export file choosers open in: where the user last chose a file this
// session, else the documents folder of the preferences, else home (each only while it exists).
QString exchangeFolder(const AppSettings &settings);
// The folder a file made from a document is proposed in (an export, a print to a file): the
// document's own folder, or for a document with no file yet, the folder above.
QString exportFolder(const AppSettings &settings, const QString &documentPath);

// What stands over an add-on's run: owner's window comes back when it ends, and a run without a
// time limit has a progress window over owner ("AddonProgress"), shown once the run takes half a
// second, whose "キャンセル" (or its closing) stops the run; none in scripted mode, where nobody
// is there to press it.
AddonRunWindow addonProgressOver(QWidget *owner);

// A space count as typed in the export dialog: the leading number, truncated toward zero (0 when
// there is none; bounded to the 32-bit range).
int32_t spaceCountOf(const QString &typed);

// The encodings of JapaneseEncodings::kEncodings: "Shift-JIS", "UTF-8", "UTF-16", a separator line, "JIS",
// "EUC".
void fillEncodingPopup(QComboBox *popup);

class ImportOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // What the options are for: an add-on splits the file's fields itself, so its import offers
    // no separators.
    enum class For { Text, Addon };
    explicit ImportOptionsDialog(For use = For::Text, QWidget *parent = nullptr);

    // Shows the dialog; the options as the controls stand when "実行" ended it, else nothing.
    std::optional<ImportOptions> ask();

    // Escape and the close box count as "キャンセル".
    void reject() override;

private:
    void confirm();
    void cancel();
    // Mixed separators let the kinds be ticked; a single one clears and locks them.
    void followSeparator();
    // The separator code of the controls as they stand.
    int32_t sepCode() const;
    ImportOptions options() const;

    bool confirmed_ = false;

    QPushButton *cancelButton_, *okButton_;
    QGroupBox *separatorGroup_;
    QRadioButton *commaButton_, *tabButton_, *mixedButton_;
    QCheckBox *mixedCommaBox_, *mixedTabBox_, *mixedSpaceBox_;
    QCheckBox *headerBox_;
    QLabel *encodingLabel_;
    QComboBox *encodingPopup_;
    QCheckBox *removeQuotesBox_, *removeZerosBox_, *backslashCommaBox_;
};

// What the export dialog was left with: the options, and for an add-on whether the columns'
// attributes go on its command line.
struct ExportAnswer {
    ExportOptions options;
    bool columnAttrs = false;
};

class ExportOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // What the options are for: an add-on writes the fields itself, so its export offers no
    // separators; only an add-on takes the columns' attributes.
    enum class For { Text, Addon };
    explicit ExportOptionsDialog(For use = For::Text, QWidget *parent = nullptr);

    // Shows the dialog; the choices as the controls stand when "実行" ended it, else nothing.
    std::optional<ExportAnswer> ask();

    // Escape and the close box count as "キャンセル".
    void reject() override;

private:
    void confirm();
    void cancel();
    void followSeparator();
    void followLineEndComma();
    void followTranspose();
    int32_t sepKind() const;
    ExportOptions options() const;

    bool confirmed_ = false;
    bool attrsBeforeTranspose_ = false;

    QPushButton *cancelButton_, *okButton_;
    QGroupBox *separatorGroup_;
    QRadioButton *commaButton_, *tabButton_, *spaceButton_;
    QCheckBox *lineEndCommaBox_, *noLineBreaksBox_;
    QLineEdit *spaceCountField_;
    QLabel *spaceUnitLabel_, *encodingLabel_;
    QComboBox *encodingPopup_;
    QCheckBox *headerBox_, *transposeBox_, *columnAttrsBox_;
};

class AddonInfoDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddonInfoDialog(QWidget *parent = nullptr);
    // Adds one row: the four fields of a description line.
    void addRow(const QStringList &fields);
    void ShowModal();

private:
    QTableWidget *addonList_;
    QLabel *encodingNote_;
    QPushButton *closeButton_;
};

} // namespace exchange
