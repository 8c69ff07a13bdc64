#pragma once
// The column settings dialog: heading, width, cell kind, alignment with decimal places,
// decoration and text colour of one column. Beyond showing and returning the values, it guards a
// change of cell kind: content the new kind cannot show is found in the column, the user is
// asked, and the answer travels with the settings, for the command to carry out once the dialog
// ends with OK.

#include "document/settings/SettingsDialog.h"

#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>

class ColourSwatch;
class QFrame;

class ColumnSettingsDialog : public SettingsDialog {
    Q_OBJECT
public:
    // One column's settings as the dialog shows them and hands them back.
    struct Settings {
        int32_t column = 0; // shown counted from 1
        QString heading;
        int32_t width = 0;
        int32_t kind = 0;  // 0 text, 1 check box, 2 link; another code selects no kind and stays
        int32_t align = 0; // 0 left, 1 centre, 2 right, 3 decimal point; another selects none
        int32_t decimals = 0;
        bool autoDecimals = false;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        int32_t colour = 0; // 0x00RRGGBB
    };
    // What goes from the column with its new kind, as the user agreed.
    enum class Clearing { Nothing,
                          Texts,
                          Marks };
    struct Answer {
        Settings settings;
        Clearing clearing = Clearing::Nothing;
    };
    // Whether the column holds what a change of kind would lose: check marks (true) or texts
    // (false). Unset, there is nothing to lose.
    using ContentProbe = std::function<bool(bool marks)>;

    // One whole use of a fresh dialog, preset with current: the settings and the clearing agreed
    // when "保存" ended it, else nothing. In scripted mode the test's answer acts on the dialog
    // (request kind "dialog:ColumnSettingsDialog").
    static std::optional<Answer> ask(const Settings &current, ContentProbe columnHolds, QWidget *owner = nullptr);

    // The live instance, made in its layout state when there is none; Close() ends it.
    static ColumnSettingsDialog *Instance();
    // The instance in use, or null when none is open.
    static ColumnSettingsDialog *Live();
    // The width as typed in the open dialog.
    QString typedWidth() const;

private:
    ColumnSettingsDialog();
    // The controls, made in the order the keyboard visits them: the column's number, heading
    // and width; the kind buttons in their frame; the alignment and decoration inside it; then
    // the two radio groups and what choosing in them does.
    void makeColumnFields();
    void makeKindButtons();
    void makeDecorationControls();
    void groupRadioButtons();
    void preset(const Settings &current);
    // The controls as they stand, over current (a kind none of whose buttons is on stays).
    Settings shown(const Settings &current) const;

    void okAction() override;
    // A kind button turned on by the user: the change is confirmed, or the button in force comes
    // back.
    void onKindChosen(const QString &word);
    // Selects the kind button of a kind word without asking anything.
    void selectKindQuietly(const QString &word);
    // The decoration as a fresh column of that kind has it; check boxes have none to set.
    void resetDecorationFor(const QString &kind);
    // Whether the change from the kind in force to kind goes ahead; asks when content would go.
    bool confirmKindChange(const QString &kind);
    // Text to link: the texts may be kept, cleared, or the change declined.
    bool askTextsToLink();
    // The other changes that lose content: cleared, or the change declined.
    bool askContentLost(int32_t change);
    void restoreKindInForce();

    static QPointer<ColumnSettingsDialog> s_instance;

    ContentProbe columnHolds_;
    Clearing clearing_ = Clearing::Nothing;
    QString kindInForce_;          // kind word in force: "text", "check" or "url"
    QString openingKind_;          // kind word the column had when the dialog opened
    bool selectingByCode_ = false; // code is selecting a kind button: its handler keeps quiet

    QPushButton *okButton_, *cancelButton_;
    QLabel *columnCaption_, *columnNumberLabel_, *headingCaption_, *widthCaption_;
    QLineEdit *headingField_, *widthField_;
    QGroupBox *kindGroup_;
    QRadioButton *kindTextButton_, *kindCheckButton_, *kindLinkButton_;
    QFrame *kindSeparator_;
    QGroupBox *decorationGroup_;
    QRadioButton *alignLeftButton_, *alignCentreButton_, *alignRightButton_, *alignDecimalButton_;
    QLineEdit *placesField_;
    QLabel *placesCloseLabel_;
    QCheckBox *autoPlacesCheck_;
    QCheckBox *boldCheck_, *italicCheck_, *underlineCheck_;
    QLabel *colourCaption_;
    ColourSwatch *colourSwatch_;
};
